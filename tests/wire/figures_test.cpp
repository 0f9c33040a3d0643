// The ORB's figures (orb/core/Figures.h) on real calls over the in-memory
// network, where latency is the network's clock and so exact: each way a
// call ends is counted once per call, whatever its attempts, in the
// operation's row and the right latency bucket; figures off count nothing;
// a connection's bytes and messages are those the server saw and sent.
#include "wire_test.h"

#include "orb/core/Figures.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/orb/ORB_Core.h"

namespace sm_test {
namespace {

using std::chrono::milliseconds;

const std::string op = "refreshStaticTypeViewCache";

class Figures_Test : public Memory_Test {
 protected:
  // The row of `op` on StaticTypeViewManager, or null.
  const TAO::Figures::Operation *row(const TAO::Figures::Snapshot &s) {
    for (const TAO::Figures::Operation &o : s.operations)
      if (o.interface_id == manager_type_id && o.operation == op) return &o;
    return nullptr;
  }
  void call(Norvsm::StaticTypeViewManager_ptr m) {
    catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
  }
};

Handler after(milliseconds delay, Handler then) {
  return [delay, then](const Received_Request &r) {
    Script s = then(r);
    s.insert(s.begin(), Action::wait(delay));
    return s;
  };
}

TEST_F(Figures_Test, EachCallIsCountedOnceByHowItEnded) {
  struct Case {
    const char *what;
    std::vector<std::string> options;
    Handler handler;
    unsigned long long user, system;
    unsigned long long us;  // latency on the network's clock
  } cases[] = {
      {"a reply after 3 ms", {}, after(milliseconds(3), reply_no_exception()), 0, 0, 3000},
      {"a user exception",
       {},
       reply_with([](const Received_Request &r) {
         return Giop_Builder::user_exception_reply(r, "IDL:Norvsm/SM_INVALID_TOKEN:1.0");
       }),
       1, 0, 0},
      {"a system exception after 70 ms",
       {},
       after(milliseconds(70), reply_with([](const Received_Request &r) {
               return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/NO_RESOURCES:1.0",
                                                           3, 1);
             })),
       0, 1, 70000},
      {"CloseConnection, then a reply on a new connection",
       {},
       in_order({on_requests([](const Received_Request &) {
                   return Script{Action::send(Giop_Builder::close_connection()), Action::close()};
                 }),
                 after(milliseconds(1), reply_no_exception())}),
       0, 0, 1000},
      {"a time-out", {"-ORBRequestTimeout", "300"}, no_reply(), 0, 1, 300000},
  };
  int n = 0;
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> options = {"-ORBStats", "1"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    init(options);
    Memory_Server &server = net_.serve("server" + std::to_string(n++), 1, c.handler);
    Norvsm::StaticTypeViewManager_var m = manager(server.ior(manager_type_id));
    call(m.in());
    const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
    EXPECT_TRUE(s.enabled);
    ASSERT_EQ(s.operations.size(), 1u);
    const TAO::Figures::Operation *o = row(s);
    ASSERT_NE(o, nullptr) << TAO::Figures::to_text(s);
    EXPECT_EQ(o->calls, 1u);
    EXPECT_EQ(o->user_exceptions, c.user);
    EXPECT_EQ(o->system_exceptions, c.system);
    EXPECT_EQ(o->total_us, c.us);
    EXPECT_EQ(o->max_us, c.us);
    EXPECT_EQ(o->latency[TAO::Figures::latency_bucket(c.us)], 1u) << TAO::Figures::to_text(s);
  }
}

// Turns every exception the call meets into NO_PERMISSION.
class Refuser : public virtual PortableInterceptor::ClientRequestInterceptor,
                public virtual CORBA::LocalObject {
 public:
  char *name() override { return CORBA::string_dup(""); }
  void send_request(PortableInterceptor::ClientRequestInfo_ptr) override {}
  void send_poll(PortableInterceptor::ClientRequestInfo_ptr) override {}
  void receive_reply(PortableInterceptor::ClientRequestInfo_ptr) override {}
  void receive_exception(PortableInterceptor::ClientRequestInfo_ptr) override {
    throw CORBA::NO_PERMISSION(1, CORBA::COMPLETED_YES);
  }
  void receive_other(PortableInterceptor::ClientRequestInfo_ptr) override {}
};

TEST_F(Figures_Test, AUserExceptionAnInterceptorReplacesCountsAsWhatTheCallRaised) {
  init({"-ORBStats", "1"});
  PortableInterceptor::ClientRequestInterceptor_var refuser = new Refuser;
  orb_->orb_core()->client_interceptors().add(refuser.in());
  Memory_Server &server = net_.serve("server", 1, reply_with([](const Received_Request &r) {
                                       return Giop_Builder::user_exception_reply(
                                           r, "IDL:Norvsm/SM_INVALID_TOKEN:1.0");
                                     }));
  Norvsm::StaticTypeViewManager_var m = manager(server.ior(manager_type_id));
  const Caught e = catch_corba([&] { m->refreshStaticTypeViewCache(token({1})); });
  ASSERT_TRUE(is_system(e, {typeid(CORBA::NO_PERMISSION), CORBA::COMPLETED_YES, 1}));
  const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
  const TAO::Figures::Operation *o = row(s);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->user_exceptions, 0u);
  EXPECT_EQ(o->system_exceptions, 1u);
}

TEST_F(Figures_Test, AForwardedCallIsOneCall) {
  init({"-ORBStats", "1"});
  Memory_Server &target = net_.serve("target", 1, reply_no_exception());
  const std::string target_ior = target.ior(manager_type_id, 1, 2, true, "moved");
  Memory_Server &origin = net_.serve("origin", 1, reply_with([&](const Received_Request &r) {
                                       return Giop_Builder::forward_reply(r, target_ior);
                                     }));
  Norvsm::StaticTypeViewManager_var m = manager(origin.ior(manager_type_id));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1})); }));
  const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
  const TAO::Figures::Operation *o = row(s);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->calls, 2u);
  EXPECT_EQ(o->user_exceptions + o->system_exceptions, 0u);
  EXPECT_EQ(s.connections.size(), 2u) << "origin and target";
}

TEST_F(Figures_Test, OffCountsNothingAndTheSwitchWorksWhileTheOrbRuns) {
  init();
  Memory_Server &server = net_.serve("server", 1, reply_no_exception());
  Norvsm::StaticTypeViewManager_var m = manager(server.ior(manager_type_id));
  call(m.in());
  EXPECT_FALSE(TAO::Figures::enabled(orb_.in()));
  EXPECT_TRUE(TAO::Figures::snapshot(orb_.in()).operations.empty());

  TAO::Figures::enable(orb_.in());
  call(m.in());
  call(m.in());
  ASSERT_NE(row(TAO::Figures::snapshot(orb_.in())), nullptr);
  EXPECT_EQ(row(TAO::Figures::snapshot(orb_.in()))->calls, 2u);

  TAO::Figures::enable(orb_.in(), false);
  call(m.in());
  EXPECT_EQ(row(TAO::Figures::snapshot(orb_.in()))->calls, 2u) << "off keeps what was counted";
  TAO::Figures::reset(orb_.in());
  EXPECT_TRUE(TAO::Figures::snapshot(orb_.in()).operations.empty());
  EXPECT_THROW(TAO::Figures::snapshot(CORBA::ORB::_nil()), CORBA::BAD_PARAM);
}

TEST_F(Figures_Test, AConnectionCountsTheBytesAndMessagesTheServerSawAndSent) {
  init();  // connections count with figures off too
  auto replied = std::make_shared<std::size_t>(0);
  Memory_Server &server = net_.serve("server", 7, reply_with([replied](const Received_Request &r) {
                                       Bytes b = Giop_Builder::reply(r, giop::NO_EXCEPTION, {});
                                       *replied += b.size();
                                       return b;
                                     }));
  Norvsm::StaticTypeViewManager_var m = manager(server.ior(manager_type_id));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(succeeds([&] { m->refreshStaticTypeViewCache(token({1, 2, 3})); }));
  const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
  ASSERT_EQ(s.connections.size(), 1u);
  const TAO::Figures::Connection &c = s.connections[0];
  EXPECT_EQ(c.host, "server");
  EXPECT_EQ(c.port, 7);
  EXPECT_FALSE(c.tls);
  EXPECT_FALSE(c.in_use);
  std::size_t seen = 0;
  for (const Received_Request &r : server.messages()) seen += r.raw.size();
  EXPECT_EQ(c.bytes_sent, seen);
  EXPECT_EQ(c.messages_sent, 3u);
  EXPECT_EQ(c.bytes_received, *replied);
  EXPECT_EQ(c.messages_received, 3u);
  const std::string json = TAO::Figures::to_json(s);
  EXPECT_NE(json.find("\"host\":\"server\",\"port\":7,\"tls\":false"), std::string::npos) << json;
}

}  // namespace
}  // namespace sm_test
