// Client request interceptors on real calls: the points each attempt
// reaches (reply, user and system exceptions, a server's forward, a retry
// after CloseConnection, a time-out), contexts added to the request and
// read from the reply, and an interceptor that raises or forwards; the
// same for asynchronous calls, whose attempts end on the thread that
// drives the ORB.
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/invocation/Async_Invocation.h"
#include "orb/orb/ORB_Core.h"
#include "wire_test.h"

namespace sm_test {
namespace {

constexpr IOP::ServiceId audit_context = 0x4E56AA01;

enum class Act { none, raise, forward };

// Logs "point" (with the exception id or reply status) for each point; at
// send_request it adds a context, and may raise NO_PERMISSION or forward.
class Recorder : public virtual PortableInterceptor::ClientRequestInterceptor,
                 public virtual CORBA::LocalObject {
 public:
  explicit Recorder(std::vector<std::string> &log) : log_(log) {}
  Act act = Act::none;
  CORBA::Object_var forward_to;
  std::string reply_context;  // the reply's audit context, as text

  char *name() override { return CORBA::string_dup("recorder"); }
  void send_request(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    CORBA::String_var op = ri->operation();
    log_.push_back(std::string("send_request ") + op.in());
    IOP::ServiceContext sc;
    sc.context_id = audit_context;
    sc.context_data.length(3);
    sc.context_data[0] = 'a';
    sc.context_data[1] = 'b';
    sc.context_data[2] = 'c';
    ri->add_request_service_context(sc, false);
    if (act == Act::raise) {
      act = Act::none;
      throw CORBA::NO_PERMISSION(9, CORBA::COMPLETED_NO);
    }
    if (act == Act::forward) {
      act = Act::none;
      throw PortableInterceptor::ForwardRequest(forward_to.in());
    }
  }
  void send_poll(PortableInterceptor::ClientRequestInfo_ptr) override { log_.push_back("send_poll"); }
  void receive_reply(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    log_.push_back("receive_reply");
    try {
      IOP::ServiceContext_var sc = ri->get_reply_service_context(audit_context);
      reply_context.assign(sc->context_data.get_buffer(),
                           sc->context_data.get_buffer() + sc->context_data.length());
    } catch (const CORBA::BAD_PARAM &) {
    }
  }
  void receive_exception(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    CORBA::String_var id = ri->received_exception_id();
    log_.push_back(std::string("receive_exception ") + id.in());
  }
  void receive_other(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    log_.push_back("receive_other " + std::to_string(ri->reply_status()));
  }

 private:
  std::vector<std::string> &log_;
};

class Interceptors : public Wire_Test {
 protected:
  void SetUp() override {
    Wire_Test::SetUp();
    recorder_ = new Recorder(log);
    PortableInterceptor::ClientRequestInterceptor_var held =
        PortableInterceptor::ClientRequestInterceptor::_duplicate(recorder_);
    orb_->orb_core()->client_interceptors().add(held.in());
  }
  void TearDown() override {
    Wire_Test::TearDown();
    CORBA::release(recorder_);
  }
  std::vector<std::string> log;
  Recorder *recorder_ = nullptr;
};

const std::string op = "send_request refreshStaticTypeViewCache";

// The outcomes both call forms are tried with.
Handler invalid_token() {
  return reply_with([](const Received_Request &r) {
    return Giop_Builder::user_exception_reply(r, "IDL:Norvsm/SM_INVALID_TOKEN:1.0");
  });
}
Handler no_resources() {
  return reply_with([](const Received_Request &r) {
    return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/NO_RESOURCES:1.0", 3, 1);
  });
}

// The interceptor's context went out in the last request `peer` read.
void expect_context_sent(Giop_Peer &peer) {
  const auto r = peer.requests();
  ASSERT_FALSE(r.empty());
  const Service_Context *sc = r.back().context(audit_context);
  ASSERT_NE(sc, nullptr) << "the interceptor's context is in the request";
  EXPECT_EQ(sc->data, (Bytes{'a', 'b', 'c'}));
}

TEST_F(Interceptors, EachOutcomeEndsTheRequestOnceAndTheContextGoesOut) {
  struct Case {
    const char *what;
    Handler handler;
    std::vector<std::string> expected;
  } cases[] = {
      {"reply", reply_no_exception(), {op, "receive_reply"}},
      {"user exception", invalid_token(),
       {op, "receive_exception IDL:Norvsm/SM_INVALID_TOKEN:1.0"}},
      {"system exception", no_resources(),
       {op, "receive_exception IDL:omg.org/CORBA/NO_RESOURCES:1.0"}},
      {"close connection, then a reply on a new one",
       in_order({[](const Received_Request &) {
                   return Script{Action::send(Giop_Builder::close_connection()), Action::close()};
                 },
                 reply_no_exception()}),
       {op, "receive_other 4", op, "receive_reply"}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Giop_Peer peer(c.handler);
    Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id));
    catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
    EXPECT_EQ(log, c.expected);
    expect_context_sent(peer);
  }
}

TEST_F(Interceptors, ReplyContextsAreReadable) {
  Giop_Peer peer(reply_with([](const Received_Request &r) {
    return Giop_Builder::reply(r.major, r.minor, r.request_id, 0, {}, false,
                               {Service_Context{audit_context, Bytes{'o', 'k'}}});
  }));
  Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  EXPECT_EQ(recorder_->reply_context, "ok");
}

TEST_F(Interceptors, AServersForwardIsAnotherRequest) {
  Giop_Peer target(reply_no_exception());
  const std::string target_ior = target.ior(manager_type_id, 1, 2, true, "moved");
  Giop_Peer origin(reply_with([&](const Received_Request &r) {
    return Giop_Builder::forward_reply(r, target_ior);
  }));
  Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  const std::vector<std::string> expected = {op, "receive_other 3", op, "receive_reply"};
  EXPECT_EQ(log, expected);
}

TEST_F(Interceptors, AnInterceptorThatRaisesStopsTheRequestBeforeItIsSent) {
  Giop_Peer peer(reply_no_exception());
  Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id));
  recorder_->act = Act::raise;
  const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::NO_PERMISSION), CORBA::COMPLETED_NO, 9}));
  EXPECT_TRUE(peer.requests().empty());
  const std::vector<std::string> expected = {op};  // its own start raised: no ending
  EXPECT_EQ(log, expected);
}

TEST_F(Interceptors, AnInterceptorsForwardSendsTheRequestElsewhere) {
  Giop_Peer first(reply_no_exception()), second(reply_no_exception());
  recorder_->forward_to = object(second.ior(manager_type_id, 1, 2, true, "elsewhere"));
  recorder_->act = Act::forward;
  Norvsm::StaticTypeViewManager_var m = manager(first.ior(manager_type_id));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  EXPECT_TRUE(first.requests().empty());
  ASSERT_EQ(second.requests().size(), 1u);
  const std::vector<std::string> expected = {op, op, "receive_reply"};
  EXPECT_EQ(log, expected);
}

// An asynchronous refreshStaticTypeViewCache(token); counts its ends.
class Async_Refresh final : public TAO::Async_Reply {
 public:
  Async_Refresh(const Norvsm::SecurityToken &t, int &ends) : token_(t), in_(token_), ends_(ends) {
    args_[0] = &ret_;
    args_[1] = &in_;
  }
  TAO::Argument *const *arguments() override { return args_; }
  int argument_count() const override { return 2; }
  void reply() override { ++ends_; }
  void exception(const CORBA::Exception &) override { ++ends_; }

 private:
  Norvsm::SecurityToken token_;
  TAO::RetArgument ret_;
  TAO::In_Var_Size_Argument_T<Norvsm::SecurityToken> in_;
  TAO::Argument *args_[2];
  int &ends_;
};

const TAO::Async_Operation async_refresh{"refreshStaticTypeViewCache", 26, nullptr, 0};

// Sends one asynchronous call to `ior` and drives the ORB until it ended.
void call_async(CORBA::ORB_ptr orb, CORBA::Object_ptr target) {
  int ends = 0;
  TAO::async_invoke(target, async_refresh,
                    std::unique_ptr<TAO::Async_Reply>(new Async_Refresh(token({1}), ends)));
  ASSERT_TRUE(TAO::async_wait(orb->orb_core(), [&] { return ends != 0; }, nullptr));
  EXPECT_EQ(ends, 1);
}

TEST_F(Interceptors, AnAsynchronousCallsAttemptsStartAndEndOnceEach) {
  Giop_Peer moved(reply_with([](const Received_Request &r) {
    return Giop_Builder::reply(r.major, r.minor, r.request_id, 0, {}, false,
                               {Service_Context{audit_context, Bytes{'o', 'k'}}});
  }));
  const std::string moved_ior = moved.ior(manager_type_id, 1, 2, true, "moved");
  struct Case {
    const char *what;
    Handler handler;
    std::vector<std::string> expected;
  } cases[] = {
      {"reply", reply_no_exception(), {op, "receive_reply"}},
      {"user exception", invalid_token(),
       {op, "receive_exception IDL:omg.org/CORBA/UNKNOWN:1.0"}},  // not declared
      {"system exception", no_resources(),
       {op, "receive_exception IDL:omg.org/CORBA/NO_RESOURCES:1.0"}},
      {"the server's forward",
       reply_with([&](const Received_Request &r) { return Giop_Builder::forward_reply(r, moved_ior); }),
       {op, "receive_other 3", op, "receive_reply"}},
      {"connection closed", [](const Received_Request &) { return Script{Action::close()}; },
       {op, "receive_exception IDL:omg.org/CORBA/COMM_FAILURE:1.0"}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Giop_Peer peer(c.handler);
    CORBA::Object_var target = object(peer.ior(manager_type_id));
    call_async(orb_.in(), target.in());
    EXPECT_EQ(log, c.expected);
    expect_context_sent(peer);
  }
  EXPECT_EQ(recorder_->reply_context, "ok") << "the forward target's reply context was read";
}

TEST_F(Interceptors, AnInterceptorsForwardSendsAnAsynchronousCallElsewhere) {
  Giop_Peer first(reply_no_exception()), second(reply_no_exception());
  recorder_->forward_to = object(second.ior(manager_type_id, 1, 2, true, "elsewhere"));
  recorder_->act = Act::forward;
  CORBA::Object_var target = object(first.ior(manager_type_id));
  call_async(orb_.in(), target.in());
  EXPECT_TRUE(first.requests().empty());
  ASSERT_EQ(second.requests().size(), 1u);
  const std::vector<std::string> expected = {op, op, "receive_reply"};
  EXPECT_EQ(log, expected);
}

class Timed_Interceptors : public Interceptors {
 protected:
  std::vector<std::string> extra_orb_options() const override {
    return {"-ORBRequestTimeout", "300"};
  }
};

TEST_F(Timed_Interceptors, ATimeOutIsAnAsynchronousRequestsException) {
  Giop_Peer peer;  // never answers
  CORBA::Object_var target = object(peer.ior(manager_type_id));
  call_async(orb_.in(), target.in());
  const std::vector<std::string> expected = {op, "receive_exception IDL:omg.org/CORBA/TIMEOUT:1.0"};
  EXPECT_EQ(log, expected);
}

TEST_F(Timed_Interceptors, ATimeOutIsTheRequestsException) {
  Giop_Peer peer;  // never answers
  Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id));
  const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
  ASSERT_TRUE(e.exception);
  const std::vector<std::string> expected = {op, "receive_exception IDL:omg.org/CORBA/TIMEOUT:1.0"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace sm_test
