// The trace context on the wire, read by omniORB: the reference server's
// --log-trace-context writes what each request carried, and it is the span
// that our client reported for the call.
#include "interop_test.h"

#include "orb/core/Trace.h"
#include "orb/interceptor/Trace_Context.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace sm_test {
namespace {

class Trace_Context_Log : public Shared_Server<Trace_Context_Log> {
 public:
  static std::vector<std::string> server_options() { return {"--log-trace-context", log_path()}; }

  static void SetUpTestSuite() {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_trace_log.XXXXXX";
    if (!::mkdtemp(&dir[0])) throw std::runtime_error("cannot create a temporary directory");
    log_path() = dir + "/trace.log";
    Shared_Server::SetUpTestSuite();
  }

  static void TearDownTestSuite() {
    Shared_Server::TearDownTestSuite();
    std::remove(log_path().c_str());
    ::rmdir(log_path().substr(0, log_path().rfind('/')).c_str());
  }

 protected:
  static std::string &log_path() {
    static std::string path;
    return path;
  }

  // The server's lines for one operation, in order.
  static std::vector<std::string> logged(const std::string &operation) {
    std::ifstream in(log_path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(operation + " ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// The value of "key":"..." in a JSON line.
std::string json_field(const std::string &line, const std::string &key) {
  const std::string at = "\"" + key + "\":\"";
  const std::size_t start = line.find(at);
  if (start == std::string::npos) return "";
  const std::size_t from = start + at.size();
  return line.substr(from, line.find('"', from) - from);
}

TEST_F(Trace_Context_Log, TheServerReadsTheSpanTheClientReportsAndNothingWithoutIt) {
  const std::string parent = "00-4bf92f3577b34da6a3ce929d0e0e4736-00f067aa0ba902b7-01";
  init_orb({"-ORBTraceContext", "1"});
  std::vector<std::string> spans;
  {
    // The trace is the process's: put back as it was, whatever happens.
    struct Restore {
      ~Restore() {
        TAO::Trace_Context::set_parent("");
        TAO::Trace::set_sink({});
        TAO::Trace::set_categories(0);
        TAO::Trace::set_format(TAO::Trace::Format::text);
      }
    } restore;
    TAO::Trace::set_categories(TAO::Trace::span);
    TAO::Trace::set_format(TAO::Trace::Format::json);
    TAO::Trace::set_sink([&](const TAO::Trace::Event &e) { spans.push_back(e.line); });
    ASSERT_TRUE(TAO::Trace_Context::set_parent(parent, "vendor=1"));
    Norvsm::StaticTypeViewManager_var traced = manager(server().corbaloc(manager_name));
    ASSERT_FALSE(CORBA::is_nil(traced.in()));
    EXPECT_EQ(outcome(traced.in(), valid()), normal);
  }

  init_orb();  // no interceptor
  Norvsm::StaticTypeViewManager_var plain = manager(server().corbaloc(manager_name));
  ASSERT_FALSE(CORBA::is_nil(plain.in()));
  EXPECT_EQ(outcome(plain.in(), valid()), normal);

  std::string span_id;
  for (const std::string &s : spans)
    if (json_field(s, "operation") == "refreshStaticTypeViewCache") span_id = json_field(s, "span_id");
  ASSERT_EQ(span_id.size(), 16u) << ::testing::PrintToString(spans);
  const std::vector<std::string> lines = logged("refreshStaticTypeViewCache");
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  std::istringstream fields(lines[0]);
  std::string operation, traceparent, tracestate;
  fields >> operation >> traceparent >> tracestate;
  EXPECT_EQ(traceparent, parent.substr(0, 36) + span_id + "-01") << "the trace's id, the call's span";
  EXPECT_EQ(tracestate, "vendor=1");
  EXPECT_EQ(lines[1], "refreshStaticTypeViewCache -");
}

}  // namespace
}  // namespace sm_test
