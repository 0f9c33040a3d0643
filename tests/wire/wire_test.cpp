#include "wire_test.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <unistd.h>

namespace sm_test {

std::vector<std::string> Trace_File::options() {
  if (!wanted()) return {};
  if (path_.empty()) {
    const char *dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/sm-wire-trace-XXXXXX";
    const int fd = ::mkstemp(&tmpl[0]);
    if (fd < 0) return {};
    ::close(fd);
    path_ = tmpl;
  }
  return {"-ORBTrace", "all", "-ORBLogFile", path_};
}

std::string Trace_File::check_and_remove() {
  if (path_.empty()) return {};
  static const std::regex line(
      "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z \\[\\d+\\] "
      "(connection|tls|invocation|retry|timeout|giop|span) [a-z_]+( .*)?$");
  std::ifstream in(path_);
  std::string l, bad;
  while (bad.empty() && std::getline(in, l))
    if (!std::regex_match(l, line)) bad = l.empty() ? "(an empty line)" : l;
  if (!std::getenv("SM_WIRE_TRACE_KEEP")) ::unlink(path_.c_str());
  path_.clear();
  return bad;
}

void Wire_Test::SetUp() {
  static std::atomic<int> next{0};
  std::vector<std::string> options = {"wire_tests",        "-ORBId",
                                      "wire" + std::to_string(next++),
                                      "-ORBConnectTimeout", "5000",
                                      "-ORBRequestTimeout", "10000"};
  for (const auto &o : extra_orb_options()) options.push_back(o);
  for (const auto &o : trace_.options()) options.push_back(o);
  std::vector<char *> argv;
  for (auto &o : options) argv.push_back(&o[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(options.size());
  orb_ = CORBA::ORB_init(argc, argv.data());
}

void Wire_Test::TearDown() {
  if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  EXPECT_EQ(trace_.check_and_remove(), "") << "not a trace line";
}

void Memory_Test::TearDown() {
  if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  EXPECT_EQ(trace_.check_and_remove(), "") << "not a trace line";
  if (HasFailure()) std::cerr << "traffic of the failed test:\n" << net_.traffic();
}

void Memory_Test::init(std::vector<std::string> options) {
  if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  for (const auto &o : trace_.options()) options.push_back(o);
  orb_ = net_.orb(std::move(options));
}

Bytes octet_seq(const Bytes &v, bool little_endian) {
  Cdr_Out out(little_endian);
  out.write_octet_seq(v);
  return out.bytes();
}

Norvsm::SecurityToken token(const Bytes &octets) {
  Norvsm::SecurityToken t;
  t.length(static_cast<CORBA::ULong>(octets.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = octets[i];
  return t;
}

Bytes longlong_reply(const Received_Request &r, CORBA::LongLong v) {
  return Giop_Builder::reply(r, giop::NO_EXCEPTION, [v](Cdr_Out &out) { out.write_longlong(v); });
}

CORBA::LongLong call_longlong(CORBA::Object_ptr target, const char *op) {
  TAO::Ret_Basic_Argument_T<CORBA::LongLong> ret;
  TAO::Argument *args[] = {&ret};
  TAO::Invocation_Adapter call(target, args, 1, op, std::strlen(op));
  call.invoke(nullptr, 0);
  return ret.retn();
}

std::wstring call_echo_w(CORBA::Object_ptr target, const CORBA::WChar *s) {
  typedef TAO::String_var<CORBA::WChar> WString;
  TAO::Ret_UB_String_Argument_T<WString> ret;
  TAO::In_UB_String_Argument_T<WString> in(s);
  TAO::Argument *args[] = {&ret, &in};
  TAO::Invocation_Adapter call(target, args, 2, "echoW", 5);
  call.invoke(nullptr, 0);
  WString result(ret.retn());
  return result.in() ? std::wstring(result.in()) : std::wstring();
}

::testing::AssertionResult is_system(const Caught &c, const Expected_System &e) {
  if (!c.exception) return ::testing::AssertionFailure() << "nothing was thrown";
  const CORBA::SystemException *s = c.system();
  if (!s) return ::testing::AssertionFailure() << "not a system exception: " << c.exception->_rep_id();
  if (c.type != e.type)
    return ::testing::AssertionFailure() << "thrown " << c.type.name() << ", expected "
                                         << e.type.name() << ": " << s->_info().c_str();
  if (s->completed() != e.completed)
    return ::testing::AssertionFailure() << "completion " << s->completed() << ", expected "
                                         << e.completed << ": " << s->_info().c_str();
  if (!e.any_minor && s->minor() != e.minor)
    return ::testing::AssertionFailure() << std::hex << "minor 0x" << s->minor()
                                         << ", expected 0x" << e.minor << ": "
                                         << s->_info().c_str();
  return ::testing::AssertionSuccess();
}

}  // namespace sm_test
