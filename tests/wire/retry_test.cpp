// When a call is sent again and when it is not, over the in-memory network:
// a CloseConnection instead of the reply, and a cached connection the
// server ended while it was idle, are retried once on a new connection;
// a server lost after reading, a request cut on its way and a reply cut
// short are not. transport_test.cpp checks the same over real sockets.
#include "wire_test.h"

#include "orb/giop/GIOP_Channel.h"

namespace sm_test {
namespace {

using std::chrono::milliseconds;

constexpr CORBA::LongLong value = 0x0102030405060708;

class Retries : public Memory_Test {};

Handler good_replies() {
  return on_requests([](auto &r) { return Script{Action::send(longlong_reply(r, value))}; });
}

TEST_F(Retries, CloseConnectionBeforeTheReplyIsRetriedOnceOnANewConnection) {
  struct Row {
    std::uint8_t minor;
    int closes;  // CloseConnection answers before the server replies
  };
  for (const Row row : {Row{0, 1}, Row{1, 1}, Row{2, 1}, Row{2, 2}}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(row.minor) + ", " + std::to_string(row.closes) +
                 " CloseConnection");
    std::vector<Handler> answers;
    for (int i = 0; i < row.closes; ++i)
      answers.push_back(on_requests([m = row.minor](auto &) {
        return Script{Action::send(Giop_Builder::close_connection(1, m)), Action::close()};
      }));
    answers.push_back(good_replies());
    Memory_Server &server =
        net_.serve("close" + std::to_string(row.minor) + std::to_string(row.closes), 1,
                   in_order(answers));
    CORBA::Object_var obj = object(server.ior(echo_type_id, 1, row.minor));
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    const auto r = server.requests();
    if (row.closes > 1) {
      EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                                TAO::Minor::CLOSE_CONNECTION_RECEIVED}));
      EXPECT_EQ(r.size(), 2u) << "one retry only";
      continue;
    }
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(server.connection_count(), 2u);
    EXPECT_NE(r[0].connection, r[1].connection);
    EXPECT_EQ(r[1].request_id, r[0].request_id) << "a new connection numbers from 1 again";
    if (row.minor > 0) {
      EXPECT_NE(r[1].context(giop::service_context_code_sets), nullptr)
          << "a new connection starts with the CodeSets context again";
    }
  }
}

// The server answers, then closes or resets the connection while the
// client holds it in its cache. The next call must not fail because of
// that: taken unchecked at once, the request meets the closed socket (the
// server's reset tells it was never read) or the reset (the send fails);
// taken after it idled long enough to be looked at, it is found dead
// before anything is sent on it.
TEST_F(Retries, CachedConnectionTheServerEndedWhileIdleIsReplaced) {
  struct Row {
    const char *name;
    Action end;
    milliseconds pause;
    std::size_t sends_on_the_old;  // the second request too, or the first only
  };
  const milliseconds looked_at = GIOP_Channel::LIVENESS_CHECK_AFTER + milliseconds(1);
  const Row rows[] = {
      {"closed, next call at once", Action::close(), milliseconds(0), 2},
      {"reset, next call at once", Action::reset(), milliseconds(0), 1},
      {"closed, next call after the liveness check is due", Action::close(), looked_at, 1},
      {"reset, next call after the liveness check is due", Action::reset(), looked_at, 1},
      {"closed, next call just before the check is due", Action::close(),
       GIOP_Channel::LIVENESS_CHECK_AFTER - milliseconds(1), 2},
  };
  int n = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const Action end = row.end;
    Memory_Server &server = net_.serve("idle" + std::to_string(n++), 1,
                                       in_order({on_requests([end](auto &r) {
                                                   return Script{Action::send(longlong_reply(r, value)),
                                                                 end};
                                                 }),
                                                 good_replies()}));
    CORBA::Object_var obj = object(server.ior(echo_type_id));
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    net_.clock().advance(row.pause);
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
    EXPECT_EQ(server.requests().size(), 2u) << "the server read each call once";
    EXPECT_EQ(server.connection_count(), 2u);
    EXPECT_EQ(server.sent(0).size(), row.sends_on_the_old);
  }
}

// The server reads the request, then closes or aborts the connection
// without a reply. It may have processed the request, so the call fails
// as maybe completed and is not sent again - on a fresh connection as on
// one that served a call a moment ago.
TEST_F(Retries, ServerLostAfterReadingIsNotAskedAgain) {
  int n = 0;
  for (bool reused : {false, true}) {
    for (const Action &end : {Action::close(), Action::reset()}) {
      SCOPED_TRACE(std::string(end.kind == Action::Kind::Close ? "closed" : "reset") +
                   (reused ? " on a reused connection" : " on a new connection"));
      std::vector<Handler> answers;
      if (reused) answers.push_back(good_replies());
      answers.push_back(on_requests([end](auto &) { return Script{end}; }));
      answers.push_back(good_replies());
      Memory_Server &server = net_.serve("lost" + std::to_string(n++), 1, in_order(answers));
      CORBA::Object_var obj = object(server.ior(echo_type_id));
      if (reused) {
        EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
      }
      const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
      EXPECT_TRUE(is_system(e, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0, true}));
      EXPECT_EQ(server.requests().size(), reused ? 2u : 1u);
      EXPECT_EQ(server.connection_count(), 1u);
    }
  }
}

// The connection breaks while the request is on its way (the server read
// only part of it): nothing was processed. On a connection that served a
// call before, the server may have dropped it while idle, so the call goes
// again on a new one; on a new connection it fails as not completed.
TEST_F(Retries, RequestCutOnItsWayIsRetriedOnlyFromAReusedConnection) {
  // How long the first request is, from a server that lets it all through.
  std::size_t request_size = 0;
  {
    Memory_Server &probe = net_.serve("probe", 1, good_replies());
    CORBA::Object_var obj = object(probe.ior(echo_type_id));
    call_longlong(obj.in(), "getLongLong");
    request_size = probe.requests().at(0).raw.size();
  }
  for (bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "reused connection" : "new connection");
    Memory_Server &server = net_.serve(reused ? "cut-reused" : "cut-new", 1, good_replies());
    // The first request of a connection passes whole when the call comes
    // on a reused one; the second is cut.
    server.cut_incoming_after(reused ? request_size + 10 : 10);
    CORBA::Object_var obj = object(server.ior(echo_type_id));
    if (reused) {
      EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    }
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    if (reused) {
      ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
      EXPECT_EQ(got, value);
      EXPECT_EQ(server.requests().size(), 2u) << "the cut request was never read";
      EXPECT_EQ(server.connection_count(), 2u);
    } else {
      EXPECT_TRUE(is_system(e, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_NO,
                                TAO::Minor::SEND_FAILED}));
      EXPECT_TRUE(server.requests().empty());
      EXPECT_EQ(server.connection_count(), 1u);
    }
  }
}

// A reply cut off by the end of the connection, wherever the cut falls,
// is a communication failure after the request was read: COMM_FAILURE,
// maybe completed, not retried; the next call takes a new connection.
TEST_F(Retries, ReplyCutShortByTheConnectionIsCommFailureAndNotRetried) {
  const std::size_t whole = [] {
    Received_Request r;
    r.major = 1;
    r.minor = 2;
    r.request_id = 1;
    r.type = giop::Request;
    return longlong_reply(r, value).size();
  }();
  for (std::size_t cut = 0; cut < whole; ++cut) {
    SCOPED_TRACE("reply cut after " + std::to_string(cut) + " bytes");
    Memory_Server &server = net_.serve("cut" + std::to_string(cut), 1,
                                       in_order({on_requests([cut](auto &r) {
                                                   Bytes b = longlong_reply(r, value);
                                                   b.resize(cut);
                                                   return Script{Action::send(b), Action::close()};
                                                 }),
                                                 good_replies()}));
    CORBA::Object_var obj = object(server.ior(echo_type_id));
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0, true}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
    EXPECT_EQ(server.connection_count(), 2u);
  }
}

TEST_F(Retries, RefusedConnectIsTransientAndNotRetried) {
  Memory_Server &refusing = net_.serve("refusing", 1);
  refusing.refuse();
  for (const std::string &url : {refusing.ior(echo_type_id), corbaloc_url("nobody", 1, "key")}) {
    SCOPED_TRACE(url);
    CORBA::Object_var obj = object(url);
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                              TAO::Minor::CONNECT_FAILED}));
  }
  EXPECT_EQ(refusing.connect_attempts(), 1u);
  EXPECT_EQ(refusing.connection_count(), 0u);
}

}  // namespace
}  // namespace sm_test
