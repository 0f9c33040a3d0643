// Connections that fail and replies that are not what they claim: each
// raises the right system exception with a truthful completion status, and
// the broken connection is not reused.
#include "wire_test.h"

namespace sm_test {
namespace {

using std::chrono::milliseconds;

class Transport_Failures : public Wire_Test {};

constexpr CORBA::LongLong value = 0x0102030405060708;

Bytes good_reply(const Received_Request &r) {
  return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_longlong(value); });
}

Handler script(std::function<Script(const Received_Request &)> f) {
  return [f](const Received_Request &r) { return r.is_request() ? f(r) : Script{}; };
}

TEST_F(Transport_Failures, HostileRepliesRaiseAndTheNextCallStillWorks) {
  // `fresh`: the connection is out of step with the stream (or the server
  // gave up on it), so the next call must use a new one. A complete message
  // whose body does not decode leaves the connection usable.
  struct Case {
    const char *name;
    Handler first;
    Expected_System expect;
    bool fresh;
  } cases[] = {
      {"closed before the reply", script([](auto &) { return Script{Action::close()}; }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::CONNECTION_CLOSED},
       true},
      {"reset before the reply", script([](auto &) { return Script{Action::reset()}; }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0, true}, true},
      {"closed inside the reply header",
       script([](auto &r) {
         const Bytes b = good_reply(r);
         return Script{Action::send(Bytes(b.begin(), b.begin() + 8)), Action::close()};
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::CONNECTION_CLOSED},
       true},
      {"closed inside the reply body",
       script([](auto &r) {
         const Bytes b = good_reply(r);
         return Script{Action::send(Bytes(b.begin(), b.end() - 3)), Action::close()};
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::CONNECTION_CLOSED},
       true},
      {"body shorter than its result",
       reply_with([](auto &r) {
         return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_ulong(1); });
       }),
       {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, 0, true}, false},
      {"MessageError", reply_with([](auto &) { return Giop_Builder::message_error(1, 2); }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_NO, TAO::Minor::MESSAGE_ERROR_RECEIVED},
       true},
      {"garbage instead of GIOP",
       reply_with([](auto &) {
         const std::string http = "HTTP/1.1 400 Bad Request\r\n\r\n";
         return Bytes(http.begin(), http.end());
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_GIOP_MAGIC}, true},
      {"header claims 4 GiB",
       reply_with([](auto &r) {
         Bytes b = good_reply(r);
         b[8] = b[9] = b[10] = 0xFF;  // huge in either byte order
         b[11] = 0xF0;
         return b;
       }),
       {typeid(CORBA::MARSHAL), CORBA::COMPLETED_MAYBE, TAO::Minor::MESSAGE_TOO_LARGE}, true},
      {"unknown GIOP version",
       reply_with([](auto &r) {
         Bytes b = good_reply(r);
         b[5] = 9;
         return b;
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_GIOP_VERSION}, true},
      {"other GIOP version than the request's",
       reply_with([](auto &r) {
         return Giop_Builder::reply(1, 0, r.request_id, giop::NO_EXCEPTION,
                                    [](Cdr_Out &out) { out.write_longlong(value); });
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_GIOP_VERSION}, true},
      {"unknown reply status",
       reply_with([](auto &r) {
         return Giop_Builder::reply(r, 99, [](Cdr_Out &out) { out.write_longlong(value); });
       }),
       {typeid(CORBA::MARSHAL), CORBA::COMPLETED_MAYBE, TAO::Minor::UNKNOWN_REPLY_STATUS}, true},
      {"reply to another request id",
       reply_with([](auto &r) {
         return Giop_Builder::reply(1, 2, r.request_id + 1, giop::NO_EXCEPTION,
                                    [](Cdr_Out &out) { out.write_longlong(value); });
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_REQUEST_ID}, true},
      {"a Request instead of a Reply",
       reply_with([](auto &r) {
         Request_Fields f;
         f.request_id = r.request_id;
         f.operation = "callback";
         return Giop_Builder::request(1, 2, f);
       }),
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_MESSAGE_TYPE}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer(in_order({c.first, reply_with(good_reply)}));
    CORBA::Object_var obj = object(peer.ior(echo_type_id));
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, c.expect));

    CORBA::LongLong got = 0;
    ASSERT_TRUE(succeeds([&] { got = call_longlong(obj.in(), "getLongLong"); }));
    EXPECT_EQ(got, value);
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(peer.connection_count(), c.fresh ? 2u : 1u);
    EXPECT_EQ(r[0].connection != r[1].connection, c.fresh);
  }
}

TEST_F(Transport_Failures, RefusedConnectionIsTransientAndNotCompleted) {
  std::string ior;
  {
    Giop_Peer peer;
    ior = peer.ior(echo_type_id);
    peer.stop();  // the port is closed: connecting is refused
  }
  CORBA::Object_var obj = object(ior);
  const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                            TAO::Minor::CONNECT_FAILED}));
}

TEST_F(Transport_Failures, CloseConnectionBeforeTheReplyIsRetriedOnANewConnection) {
  for (std::uint8_t minor : {0, 1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Giop_Peer peer(in_order({script([minor](auto &) {
                               return Script{Action::send(Giop_Builder::close_connection(1, minor)),
                                             Action::close()};
                             }),
                             reply_with(good_reply)}));
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, minor));
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(peer.connection_count(), 2u);
    EXPECT_NE(r[0].connection, r[1].connection);
    if (minor > 0) {
      EXPECT_NE(r[1].context(giop::service_context_code_sets), nullptr)
          << "a new connection starts with the CodeSets context again";
    }
  }
}

TEST_F(Transport_Failures, SecondRequestAfterTheServerClosedAnIdleConnection) {
  // The server answers, then closes the connection while the client holds it
  // in its cache: the next call must not fail because of that.
  Giop_Peer peer(in_order({script([](auto &r) {
                             return Script{Action::send(good_reply(r)), Action::close()};
                           }),
                           reply_with(good_reply)}));
  CORBA::Object_var obj = object(peer.ior(echo_type_id));
  EXPECT_EQ(call_longlong(obj.in(), "getLongLong"), value);
  ASSERT_TRUE(peer.wait_for_disconnects(1));
  CORBA::LongLong got = 0;
  const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
  ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
  EXPECT_EQ(got, value);
}

}  // namespace
}  // namespace sm_test
