// Asynchronous calls on the wire (TAO::async_invoke, below the handler and
// future forms): many requests on one connection, replies matched by
// request id in whatever order they come, ids the client never sent or
// already ended dropped, a forward followed, and the ends a scripted server
// can cause, each call ending exactly once.
#include "wire_test.h"

#include "orb/core/Minor_Codes.h"
#include "orb/invocation/Async_Invocation.h"

#include <memory>

namespace sm_test {
namespace {

// refreshStaticTypeViewCache(token): no result, one token in. Records
// how often and how it ended.
struct Ends {
  int replies = 0;
  int exceptions = 0;
  std::string last_exception;
  int total() const { return replies + exceptions; }
};

class Refresh_Call final : public TAO::Async_Reply {
 public:
  Refresh_Call(const Norvsm::SecurityToken &t, Ends &ends) : token_(t), in_(token_), ends_(ends) {
    args_[0] = &ret_;
    args_[1] = &in_;
  }
  TAO::Argument *const *arguments() override { return args_; }
  int argument_count() const override { return 2; }
  void reply() override { ++ends_.replies; }
  void exception(const CORBA::Exception &e) override {
    ++ends_.exceptions;
    ends_.last_exception = e._info().c_str();
  }

 private:
  Norvsm::SecurityToken token_;
  TAO::RetArgument ret_;
  TAO::In_Var_Size_Argument_T<Norvsm::SecurityToken> in_;
  TAO::Argument *args_[2];
  Ends &ends_;
};

const TAO::Async_Operation refresh{"refreshStaticTypeViewCache", 26, nullptr, 0};

class Async_Wire : public Wire_Test {
 protected:
  // Short call time-outs: a message that stops halfway ends by them.
  std::vector<std::string> extra_orb_options() const override {
    return {"-ORBRequestTimeout", "300"};
  }
  void send(CORBA::Object_ptr target, const Bytes &token_octets, Ends &ends) {
    TAO::async_invoke(target, refresh,
                      std::unique_ptr<TAO::Async_Reply>(new Refresh_Call(token(token_octets), ends)));
  }
  // Drives the ORB until every one of `all` has ended.
  bool drive(const std::vector<Ends *> &all) {
    return TAO::async_wait(
        orb_->orb_core(),
        [&] {
          for (const Ends *e : all)
            if (e->total() == 0) return false;
          return true;
        },
        nullptr);
  }
};

TEST_F(Async_Wire, RepliesInAnyOrderFindTheirCallsAndStrayIdsAreDropped) {
  // The third request is answered with all three replies, last first, one
  // of them twice, and a reply to an id never sent in between.
  Giop_Peer peer(in_order({no_reply(), no_reply(), reply_with([](const Received_Request &r) {
    const std::uint32_t third = r.request_id;
    return Giop_Builder::join({Giop_Builder::reply(1, 2, third, giop::NO_EXCEPTION),
                               Giop_Builder::reply(1, 2, third - 2, giop::NO_EXCEPTION),
                               Giop_Builder::reply(1, 2, third + 100, giop::NO_EXCEPTION),
                               Giop_Builder::reply(1, 2, third - 2, giop::NO_EXCEPTION),
                               Giop_Builder::reply(1, 2, third - 1, giop::NO_EXCEPTION)});
  })}));
  CORBA::Object_var target = object(peer.ior(manager_type_id));
  Ends a, b, c;
  send(target.in(), {1}, a);
  send(target.in(), {2}, b);
  send(target.in(), {3}, c);
  ASSERT_TRUE(drive({&a, &b, &c}));
  for (const Ends *e : {&a, &b, &c}) {
    EXPECT_EQ(e->replies, 1);
    EXPECT_EQ(e->exceptions, 0) << e->last_exception;
  }
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto &r : requests) EXPECT_EQ(r.connection, 0u) << "one connection for all";
  EXPECT_EQ(requests[1].request_id, requests[0].request_id + 1);
}

TEST_F(Async_Wire, AFragmentedReplyHeaderIsMatchedToItsOwnRequest) {
  // The reply to the first of three requests comes after the third was
  // sent, its service contexts cut by a Fragment (which names the first
  // request's id); the reader must check the fragment against the reply's
  // own id, not against the request the channel sent last.
  Giop_Peer peer(in_order({no_reply(), no_reply(), reply_with([](const Received_Request &r) {
    const std::uint32_t third = r.request_id;
    const Service_Context context{0x53540001u, Bytes(16, 0x5a)};
    // 12 header, request id, status, count, context id, data length: the
    // context's data starts at 32; cut in its middle, on an 8-byte boundary.
    const Bytes first =
        Giop_Builder::reply(1, 2, third - 2, giop::NO_EXCEPTION, {}, false, {context});
    std::vector<Bytes> parts = Giop_Builder::fragmented(first, {40});
    parts.push_back(Giop_Builder::reply(1, 2, third - 1, giop::NO_EXCEPTION));
    parts.push_back(Giop_Builder::reply(1, 2, third, giop::NO_EXCEPTION));
    return Giop_Builder::join(parts);
  })}));
  CORBA::Object_var target = object(peer.ior(manager_type_id));
  Ends a, b, c;
  send(target.in(), {1}, a);
  send(target.in(), {2}, b);
  send(target.in(), {3}, c);
  ASSERT_TRUE(drive({&a, &b, &c}));
  for (const Ends *e : {&a, &b, &c}) {
    EXPECT_EQ(e->replies, 1);
    EXPECT_EQ(e->exceptions, 0) << e->last_exception;
  }
}

TEST_F(Async_Wire, AForwardSendsTheRequestAgainToTheNewTarget) {
  Giop_Peer moved(reply_no_exception());
  const std::string moved_ior = moved.ior(manager_type_id, 1, 2, true, "moved");
  Giop_Peer origin(reply_with(
      [&](const Received_Request &r) { return Giop_Builder::forward_reply(r, moved_ior); }));
  CORBA::Object_var target = object(origin.ior(manager_type_id));
  Ends e;
  send(target.in(), {7, 7}, e);
  ASSERT_TRUE(drive({&e}));
  EXPECT_EQ(e.replies, 1) << e.last_exception;
  ASSERT_EQ(moved.requests().size(), 1u);
  Cdr_In body = moved.requests()[0].body_reader();
  Bytes sent;
  EXPECT_TRUE(body.read_octet_seq(sent));
  EXPECT_EQ(sent, (Bytes{7, 7})) << "the call kept its own copy of its arguments";
}

TEST_F(Async_Wire, EndsAScriptedServerCausesReachEveryCallOutstanding) {
  struct Case {
    const char *what;
    Handler second_request;  // what the second request gets
    const char *expected;    // in each call's exception text
  } cases[] = {
      {"system exception", reply_with([](const Received_Request &r) {
         return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/NO_PERMISSION:1.0", 3,
                                                      1);
       }),
       "NO_PERMISSION"},
      {"user exception the operation does not declare", reply_with([](const Received_Request &r) {
         return Giop_Builder::user_exception_reply(r, "IDL:Norvsm/SM_DB_ERROR:1.0");
       }),
       "UNKNOWN"},
      {"CloseConnection", reply_with([](const Received_Request &) {
         return Giop_Builder::close_connection();
       }),
       "TRANSIENT"},
      {"connection closed", [](const Received_Request &) { return Script{Action::close()}; },
       "COMM_FAILURE"},
      {"not GIOP", reply_with([](const Received_Request &) {
         return Bytes{'G', 'I', 'O', 'X', 1, 2, 0, 1, 0, 0, 0, 0};
       }),
       "COMM_FAILURE"},
      {"a message that stops halfway", reply_with([](const Received_Request &) {
         return Bytes{'G', 'I', 'O', 'P'};
       }),
       "TIMEOUT"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Giop_Peer peer(in_order({no_reply(), c.second_request}));
    CORBA::Object_var target = object(peer.ior(manager_type_id));
    Ends first, second;
    send(target.in(), {1}, first);
    send(target.in(), {2}, second);
    ASSERT_TRUE(drive({&second}));
    EXPECT_EQ(second.total(), 1);
    EXPECT_NE(second.last_exception.find(c.expected), std::string::npos) << second.last_exception;
    // The first call ends too: with its connection when the connection
    // ends, else by its time-out (it is never answered).
    const bool connection_ends = std::string(c.expected) != "NO_PERMISSION" &&
                                 std::string(c.expected) != "UNKNOWN";
    ASSERT_TRUE(drive({&first}));
    EXPECT_NE(first.last_exception.find(connection_ends ? c.expected : "TIMEOUT"),
              std::string::npos)
        << first.last_exception;
    EXPECT_EQ(first.total(), 1);
  }
}

// A reference to `peer` whose profile carries the TLS component as omniORB
// writes it (big-endian: byte order, padding, supports, requires, port):
// TLS on `tls_port`, plain IIOP on `plain_port` (0: none).
std::string with_tls_component(const Giop_Peer &peer, std::uint16_t plain_port,
                               std::uint16_t tls_port, std::uint8_t requires_) {
  Iiop_Profile p = peer.profile();
  p.port = plain_port;
  p.extra_components.push_back({20, {0, 0, 0, 0x66, 0, requires_, std::uint8_t(tls_port >> 8),
                                     std::uint8_t(tls_port & 0xFF)}});
  return Giop_Builder::ior_string(manager_type_id, {Giop_Builder::iiop_profile(p)});
}

// A forward to a target that the ORB refuses to call, or cannot reach,
// ends an asynchronous call as it ends a synchronous one: once, with the
// same exception (or reply), after as many requests to the origin, and
// nothing reaches the target.
class Async_Forward_Refused : public Async_Wire {
 protected:
  struct Case {
    const char *what;
    std::string to;               // where the origin forwards
    bool origin_answers_again;    // else it forwards again
    std::string expected;         // "" for the reply
    std::size_t origin_requests;  // per call
  };

  void expect_both_forms_end_alike(const Case &c, const Giop_Peer &target) {
    SCOPED_TRACE(c.what);
    const Handler forward = reply_with(
        [&](const Received_Request &r) { return Giop_Builder::forward_reply(r, c.to); });
    const Handler second = c.origin_answers_again ? reply_no_exception() : forward;
    // The synchronous call's requests, then the asynchronous call's.
    Giop_Peer origin(in_order({forward, second, forward, second}));

    Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id));
    const Caught sync = catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
    EXPECT_EQ(sync.exception ? std::string(sync.exception->_info().c_str()) : "", c.expected);
    ASSERT_EQ(origin.requests().size(), c.origin_requests);

    CORBA::Object_var obj = object(origin.ior(manager_type_id));
    Ends e;
    send(obj.in(), {2}, e);
    ASSERT_TRUE(drive({&e}));
    EXPECT_EQ(e.total(), 1);
    EXPECT_EQ(e.replies, c.expected.empty() ? 1 : 0);
    EXPECT_EQ(e.last_exception, c.expected);
    EXPECT_FALSE(orb_->work_pending()) << "nothing more is outstanding";
    EXPECT_EQ(origin.requests().size(), 2 * c.origin_requests);
    EXPECT_EQ(giop_messages(target), 0u);
  }

  // What the peer read that was GIOP (a TLS ClientHello is not).
  static std::size_t giop_messages(const Giop_Peer &peer) {
    std::size_t n = 0;
    for (const Received_Request &m : peer.messages())
      if (m.raw.size() >= 4 && std::string(m.raw.begin(), m.raw.begin() + 4) == "GIOP") ++n;
    return n;
  }
};

// Without TLS configured, a target that requires TLS is refused before
// connecting: the forward is dropped and the origin asked once more.
TEST_F(Async_Forward_Refused, ToATargetRequiringTlsWithNoneConfigured) {
  Giop_Peer target(reply_no_exception());
  const std::string refused =
      CORBA::NO_PERMISSION(TAO::Minor::TLS_REQUIRED, CORBA::COMPLETED_NO)._info().c_str();
  const Case cases[] = {
      {"requires TLS, with a plain port",
       with_tls_component(target, target.port(), target.port(), 0x66), false, refused, 2},
      {"a TLS-only profile", with_tls_component(target, 0, target.port(), 0x66), false, refused, 2},
      {"the origin answers the second time", with_tls_component(target, 0, target.port(), 0x66),
       true, "", 2},
  };
  for (const Case &c : cases) expect_both_forms_end_alike(c, target);
  EXPECT_EQ(target.connection_count(), 0u);
}

class Async_Forward_Refused_With_Tls : public Async_Forward_Refused {
  std::vector<std::string> extra_orb_options() const override {
    return {"-ORBRequestTimeout", "300", "-ORBSSLEnable", "1"};
  }
};

// With TLS configured, a forward target whose TLS port does not speak TLS
// fails the handshake: the call fails at once (never in clear, nor back to
// the origin), and the target reads no GIOP message.
TEST_F(Async_Forward_Refused_With_Tls, ToATargetWhoseHandshakeFails) {
  Giop_Peer target(reply_no_exception());
  const std::string failed =
      CORBA::TRANSIENT(TAO::Minor::TLS_HANDSHAKE_REFUSED, CORBA::COMPLETED_NO)._info().c_str();
  expect_both_forms_end_alike(
      {"supports TLS, the TLS port is plain GIOP",
       with_tls_component(target, target.port(), target.port(), 0), false, failed, 1},
      target);
}

}  // namespace
}  // namespace sm_test
