// --log-trace-context: the event log shows the trace context a request
// carries (service context 0x4E565400, a CDR encapsulation of traceparent
// and tracestate), with the operation and the peer, and nothing for a
// request without one. The client side is an omniORB interceptor that adds
// the context the test gives it.
#include "emulator_test.h"

#include <omniORB4/omniInterceptors.h>

#include <mutex>
#include <optional>
#include <sstream>

namespace sm_emulator_test {
namespace {

constexpr CORBA::ULong trace_context_id = 0x4E565400;

// The context data the next calls of this thread carry; none when empty.
thread_local std::optional<std::vector<CORBA::Octet>> outgoing;

CORBA::Boolean add_context(omni::omniInterceptors::clientSendRequest_T::info_T &info) {
  if (!outgoing) return true;
  const CORBA::ULong n = info.service_contexts.length();
  info.service_contexts.length(n + 1);
  IOP::ServiceContext &sc = info.service_contexts[n];
  sc.context_id = trace_context_id;
  sc.context_data.length(static_cast<CORBA::ULong>(outgoing->size()));
  for (CORBA::ULong i = 0; i < sc.context_data.length(); ++i) sc.context_data[i] = (*outgoing)[i];
  return true;
}

void install_interceptor() {
  static std::once_flag once;
  std::call_once(once, [] { omniORB::getInterceptors()->clientSendRequest.add(add_context); });
}

// An encapsulation of CDR strings in either byte order.
std::vector<CORBA::Octet> encapsulation(bool little_endian, const std::vector<std::string> &strings) {
  std::vector<CORBA::Octet> out{static_cast<CORBA::Octet>(little_endian ? 1 : 0)};
  for (const std::string &s : strings) {
    while (out.size() % 4 != 0) out.push_back(0);
    const CORBA::ULong n = static_cast<CORBA::ULong>(s.size() + 1);
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<CORBA::Octet>(n >> (little_endian ? 8 * i : 8 * (3 - i))));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  return out;
}

std::vector<std::string> trace_lines(const std::string &log) {
  std::istringstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find("trace context of") != std::string::npos) lines.push_back(line);
  return lines;
}

TEST(Emulator_Trace_Context, TheLogShowsEachContextWithOperationAndPeerAndNothingWithout) {
  const std::string parent = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
  const std::string other = "00-0af7651916cd43dd8448eb211c80319c-b7ad6b7169203331-00";
  const struct {
    const char *label;
    std::optional<std::vector<CORBA::Octet>> context;
    const char *logged;  // the line's text after the operation and peer; null: no line
  } cases[] = {
      {"little-endian", encapsulation(true, {parent, "vendor=1"}),
       "traceparent 00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01, tracestate \"vendor=1\""},
      {"big-endian, no tracestate", encapsulation(false, {other, ""}),
       "traceparent 00-0af7651916cd43dd8448eb211c80319c-b7ad6b7169203331-00, tracestate \"\""},
      {"a line break in the tracestate", encapsulation(true, {"00-aa", "a=1\n2027-01-01 sm_emulator: forged"}),
       "traceparent 00-aa, tracestate \"a=1?2027-01-01 sm_emulator: forged\""},
      {"no context", std::nullopt, nullptr},
      {"a string longer than the context", std::vector<CORBA::Octet>{1, 0, 0, 0, 200, 0, 0, 0, 'x', 0}, nullptr},
      {"one string only", encapsulation(true, {parent}), nullptr},
  };
  Temp_Dir dir;
  Emulator emu(dir, random_text("admin-pw-"), {"--log-trace-context"});
  emu.start();
  Norvsm::ProductSessionManager_ptr sessions = emu.sessions();  // narrowed before any context
  install_interceptor();
  std::size_t expected_lines = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    outgoing = c.context;
    EXPECT_EQ(outcome([&] { sessions->checkToken(Norvsm::SecurityToken()); }), "SM_INVALID_TOKEN");
    outgoing.reset();
    const std::vector<std::string> lines = trace_lines(emu.output());
    if (!c.logged) {
      EXPECT_EQ(lines.size(), expected_lines) << emu.output();
      continue;
    }
    ASSERT_EQ(lines.size(), ++expected_lines) << emu.output();
    EXPECT_NE(lines.back().find("sm_emulator: trace context of checkToken (peer 127.0.0.1:"), std::string::npos)
        << lines.back();
    EXPECT_EQ(lines.back().substr(lines.back().find("): ") + 3), c.logged);
  }
  EXPECT_EQ(emu.output().find("\n2027-01-01 sm_emulator: forged"), std::string::npos) << "a forged log line";
}

// Without the option the emulator logs no context.
TEST(Emulator_Trace_Context, OffByDefault) {
  Temp_Dir dir;
  Emulator emu(dir, random_text("admin-pw-"));
  emu.start();
  Norvsm::ProductSessionManager_ptr sessions = emu.sessions();
  install_interceptor();
  outgoing = encapsulation(true, {"00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01", ""});
  EXPECT_EQ(outcome([&] { sessions->checkToken(Norvsm::SecurityToken()); }), "SM_INVALID_TOKEN");
  outgoing.reset();
  EXPECT_TRUE(trace_lines(emu.output()).empty()) << emu.output();
}

}  // namespace
}  // namespace sm_emulator_test
