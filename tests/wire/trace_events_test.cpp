// What the trace's connection and giop categories report as a call's
// connections come and go, over the in-memory network: each scenario's
// connection events in order (with the reason of each close) and the GIOP
// message types seen, so that a missing, extra or misnamed event shows.
#include "wire_test.h"

#include "orb/core/Trace.h"
#include "orb/giop/GIOP_Channel.h"

#include <fstream>
#include <regex>

#include <stdlib.h>
#include <unistd.h>

namespace sm_test {
namespace {

constexpr CORBA::LongLong value = 42;

// Answers each request with one send and no close action, so the connection stays open for the
// next call; the scripts below that add Action::close() end it after one message.
Handler good_replies() {
  return on_requests([](auto &r) { return Script{Action::send(longlong_reply(r, value))}; });
}

// Collects the trace's connection and giop events as short strings in the order they are reported.
// SetUp points the sink at record(), which appends to events, and the tests compare the joined
// list with a literal.
class Trace_Events : public Memory_Test {
 protected:
  void SetUp() override {
    TAO::Trace::set_categories(TAO::Trace::connection | TAO::Trace::giop);
    // The sink holds this, so it has to be taken out again before the fixture goes away; TearDown
    // does that.
    TAO::Trace::set_sink([this](const TAO::Trace::Event &e) { record(e); });
  }
  void TearDown() override {
    Memory_Test::TearDown();  // the ORB's destroy reports its closes
    TAO::Trace::set_sink({});
    TAO::Trace::set_categories(0);
  }

  // "connect", "close(orb destroyed)", "giop:sent Request" ...
  void record(const TAO::Trace::Event &e) {
    // Each pattern captures the text between the quotes, which record() reads as m[1]. Being
    // static, they are compiled once and not per event.
    static const std::regex reason("reason=\"([^\"]*)\""), type("type=\"([^\"]*)\"");
    // Only these two (the wire_traced run turns every category on).
    if (e.category != TAO::Trace::connection && e.category != TAO::Trace::giop) return;
    std::smatch m;
    std::string s = e.name;
    if (e.category == TAO::Trace::giop) {
      // A giop event always gets the prefix, and the type only if its line has one: name "sent"
      // with type="Request" becomes "giop:sent Request".
      s = "giop:" + s + (std::regex_search(e.line, m, type) ? " " + m[1].str() : "");
    } else if (std::regex_search(e.line, m, reason)) {
      // A connection event without a reason stays a bare name such as "connect".
      s += "(" + m[1].str() + ")";
    }
    events.push_back(s);
  }

  std::vector<std::string> events;
};

// Puts ", " before each element once s has text, so {"connect", "giop:sent Request"} gives
// "connect, giop:sent Request" and an empty vector gives "".
std::string joined(const std::vector<std::string> &v) {
  std::string s;
  for (const auto &e : v) s += (s.empty() ? "" : ", ") + e;
  return s;
}

TEST_F(Trace_Events, ConnectionsAndMessagesOfEachScenarioInOrder) {
  // One millisecond past the threshold, so that the idle time exceeds it and does not merely equal
  // it.
  const auto looked_at = GIOP_Channel::LIVENESS_CHECK_AFTER + std::chrono::milliseconds(1);
  struct Row {
    const char *name;
    Handler server;
    std::chrono::milliseconds pause;  // between the two calls
    std::string expected;
  };
  const Row rows[] = {
      {"two calls on one connection", good_replies(), std::chrono::milliseconds(0),
       "connect, giop:sent Request, giop:received Reply, giop:sent Request, giop:received Reply"},
      {"CloseConnection instead of the reply: sent again on a new connection",
       in_order({on_requests([](auto &) {
                   return Script{Action::send(Giop_Builder::close_connection(1, 2)),
                                 Action::close()};
                 }),
                 good_replies(), good_replies()}),
       std::chrono::milliseconds(0),
       "connect, giop:sent Request, giop:received CloseConnection, "
       "close(discarded after a failure or out of step), reconnect, giop:sent Request, "
       "giop:received Reply, giop:sent Request, giop:received Reply"},
      {"closed by the server while idle, found stale when looked at",
       in_order({on_requests([](auto &r) {
                   // The reply goes out before the close, so the first call succeeds and only the
                   // second one meets the dead connection.
                   return Script{Action::send(longlong_reply(r, value)), Action::close()};
                 }),
                 good_replies()}),
       looked_at,
       "connect, giop:sent Request, giop:received Reply, "
       "stale(closed by the peer or unusable after idle), connect, giop:sent Request, "
       "giop:received Reply"},
  };
  int n = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts with a fresh ORB, since the previous row destroyed its own; a connection
    // left over would change the expected "connect".
    init();
    events.clear();
    // The counter gives each row its own host name ("events0", "events1", ...), as all rows share
    // net_.
    Memory_Server &server = net_.serve("events" + std::to_string(n++), 1, row.server);
    CORBA::Object_var obj = object(server.ior(echo_type_id));
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    // Moves the in-memory network's clock, so the idle time passes without the test sleeping.
    net_.clock().advance(row.pause);
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    EXPECT_EQ(joined(events), row.expected);
    // Emptied so that the check after destroy() sees only what the shutdown itself reports.
    events.clear();
    orb_->destroy();
    orb_ = CORBA::ORB::_nil();
    EXPECT_EQ(joined(events), "close(orb destroyed)") << "the idle connection, as the ORB ends";
  }
}

TEST_F(Trace_Events, ARefusedConnectNamesItsMinorCodeAndCause) {
  Memory_Server &server = net_.serve("refusing", 1, good_replies());
  server.refuse();
  CORBA::Object_var obj = object(server.ior(echo_type_id));
  std::vector<std::string> lines;
  // Takes the place of the fixture's sink because the whole line is needed here; record() keeps
  // only the name and the reason.
  TAO::Trace::set_sink([&lines](const TAO::Trace::Event &e) {
    if (e.category == TAO::Trace::connection) lines.push_back(e.line);
  });
  const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO, 0, true}));
  // An ASSERT, because lines[0] is read below and must exist.
  ASSERT_EQ(lines.size(), 1u) << joined(lines);
  // The peer is the name and port given to serve(). The search stops at "minor=", so the code's
  // value is not pinned.
  EXPECT_NE(lines[0].find(" connection refused peer=\"refusing:1\" tls=false minor="),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(" cause=\""), std::string::npos) << lines[0];
}

// Lines to a file wait for a batch, but not those of a call that ends with
// an exception: they are on file when the call returns.
TEST_F(Trace_Events, ACallThatEndsWithAnExceptionHasItsLinesOnFileWhenItReturns) {
  // The first request gets a normal reply and the second a user exception, one call for each side
  // of the batching rule.
  Memory_Server &server = net_.serve("server", 1, in_order({good_replies(), reply_with([](auto &r) {
                                       return Giop_Builder::user_exception_reply(
                                           r, "IDL:Norvsm/SM_INVALID_TOKEN:1.0");
                                     })}));
  CORBA::Object_var obj = object(server.ior(echo_type_id));
  char path[] = "/tmp/sm-trace-batch-XXXXXX";
  // mkstemp creates the file and writes the unique name into path, which is why path is a writable
  // array. The descriptor is not used for writing; the trace is given the name.
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  TAO::Trace::set_sink({});
  ASSERT_TRUE(TAO::Trace::set_file(path));
  TAO::Trace::set_categories(TAO::Trace::invocation | TAO::Trace::giop);
  // Opens the file anew on each call, so it counts what has reached the file by then. A line
  // counts once however often it contains the text.
  auto lines_with = [&path](const std::string &what) {
    std::ifstream in(path);
    std::string l;
    size_t n = 0;
    while (std::getline(in, l)) n += l.find(what) != std::string::npos;
    return n;
  };
  EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
  EXPECT_EQ(lines_with(" invocation "), 0u);  // a reply: its lines wait
  const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
  EXPECT_NE(e.exception, nullptr);
  // Its lines, and those that waited before them.
  EXPECT_EQ(lines_with(" invocation request "), 2u);
  // Two of each, one per call: the user exception also arrives as a GIOP message, so it counts as
  // received just like the normal reply.
  EXPECT_EQ(lines_with(" giop sent "), 2u);
  EXPECT_EQ(lines_with(" giop received "), 2u);
  EXPECT_EQ(lines_with(" invocation reply "), 1u);
  EXPECT_EQ(lines_with(" invocation exception "), 1u);
  TAO::Trace::set_file(nullptr);
  TAO::Trace::set_categories(0);
  ::unlink(path);
}

}  // namespace
}  // namespace sm_test
