// Time-outs as the Messaging policies and the ORB options set them, at each
// level (ORB option, ORB policy manager, thread, reference), against a
// server that accepts and never answers and one that never accepts; and
// ORB::destroy ending the calls in flight. The cases run over the
// in-memory network, where time is the network's clock: a time-out is
// reached at once and at exactly its time. Over loopback sockets, one
// level each and destroy check the real waits.
#include "wire_test.h"

#include "orb/giop/Channel_Cache.h"
#include "orb/invocation/Timeout_Policies.h"
#include "orb/orb/ORB_Core.h"
#include "orb/object/Policy.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

namespace {
using namespace sm_test;
using namespace std::chrono_literals;

// A port that is bound and listening but never accepts, its listen queue
// already full (backlog 0, filled by connections of its own): a connect to
// it is left waiting by the kernel, as with a server too busy to accept.
class Unaccepting_Listener {
 public:
  Unaccepting_Listener() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
        ::listen(listen_fd_, 0) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
    for (int i = 0; i < 3; ++i) {  // one fills the queue; the others wait behind it
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
      fillers_.push_back(fd);
    }
  }
  ~Unaccepting_Listener() {
    for (int fd : fillers_) ::close(fd);
    ::close(listen_fd_);
  }
  std::string corbaloc() const {
    return "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port_) + "/key";
  }

 private:
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> fillers_;
};

constexpr TimeBase::TimeT ms_100ns(unsigned ms) { return TimeBase::TimeT(ms) * 10000; }

enum class Level { OPTION, ORB, THREAD, REFERENCE };
const char *name(Level l) {
  switch (l) {
    case Level::OPTION: return "ORB option";
    case Level::ORB: return "ORBPolicyManager";
    case Level::THREAD: return "PolicyCurrent";
    case Level::REFERENCE: return "reference override";
  }
  return "";
}

// An ORB of its own per test, with the options given and no others.
class Timeout_Test : public ::testing::Test {
 protected:
  void init(std::vector<std::string> extra = {}) { orb_ = make_orb(std::move(extra)); }
  // An ORB over loopback sockets, with its own id.
  virtual CORBA::ORB_ptr make_orb(std::vector<std::string> extra) {
    static std::atomic<int> next{0};
    std::vector<std::string> options = {"timeout_tests", "-ORBId",
                                        "timeout" + std::to_string(next++)};
    for (auto &o : extra) options.push_back(o);
    std::vector<char *> argv;
    for (auto &o : options) argv.push_back(&o[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    return CORBA::ORB_init(argc, argv.data());
  }
  void TearDown() override {
    if (!CORBA::is_nil(orb_.in()) && !destroyed_) orb_->destroy();
  }

  CORBA::Object_ptr object(const std::string &url) { return orb_->string_to_object(url.c_str()); }

  CORBA::PolicyList timeout(CORBA::PolicyType type, unsigned ms) {
    CORBA::Any value;
    value <<= ms_100ns(ms);
    CORBA::PolicyList list(1);
    list.length(1);
    list[0] = orb_->create_policy(type, value);
    return list;
  }

  void set_orb_level(const CORBA::PolicyList &l) {
    CORBA::Object_var o = orb_->resolve_initial_references("ORBPolicyManager");
    CORBA::PolicyManager_var m = CORBA::PolicyManager::_narrow(o.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    m->set_policy_overrides(l, CORBA::ADD_OVERRIDE);
  }
  void set_thread_level(const CORBA::PolicyList &l) {
    CORBA::Object_var o = orb_->resolve_initial_references("PolicyCurrent");
    CORBA::PolicyCurrent_var c = CORBA::PolicyCurrent::_narrow(o.in());
    ASSERT_FALSE(CORBA::is_nil(c.in()));
    c->set_policy_overrides(l, CORBA::ADD_OVERRIDE);
  }
  void clear_thread_level() {
    CORBA::Object_var o = orb_->resolve_initial_references("PolicyCurrent");
    CORBA::PolicyCurrent_var c = CORBA::PolicyCurrent::_narrow(o.in());
    c->set_policy_overrides(CORBA::PolicyList(), CORBA::SET_OVERRIDE);
  }

  // A 300 ms time-out of `type` set at `level` (the option's is given to
  // init); the call goes through the reference this returns.
  CORBA::Object_ptr with_timeout(Level level, CORBA::PolicyType type, const std::string &url) {
    CORBA::Object_var obj = object(url);
    if (level == Level::ORB) set_orb_level(timeout(type, 300));
    if (level == Level::THREAD) set_thread_level(timeout(type, 300));
    if (level == Level::REFERENCE)
      return obj->_set_policy_overrides(timeout(type, 300), CORBA::SET_OVERRIDE);
    return obj._retn();
  }

  // Ends the test's current ORB, with the thread's overrides for it.
  void finish() {
    clear_thread_level();
    orb_->destroy();
    orb_ = CORBA::ORB::_nil();
  }

  CORBA::ORB_var orb_;
  bool destroyed_ = false;
};

// The network comes first, so that it outlives the ORBs made over it.
struct Network_Holder {
  Memory_Network net_;
};

// The same over the in-memory network: `silent_` never answers a request and
// `busy_` never accepts a connect, unless a test scripts them otherwise.
class Memory_Timeout_Test : protected Network_Holder, public Timeout_Test {
 protected:
  CORBA::ORB_ptr make_orb(std::vector<std::string> extra) override {
    return net_.orb(std::move(extra));
  }
  void SetUp() override { busy_.never_accept(); }
  void TearDown() override {
    Timeout_Test::TearDown();
    if (HasFailure()) std::cerr << "traffic of the failed test:\n" << net_.traffic();
  }

  // How many ms the network's clock moved since it read `from` (elapsed()).
  long long since(TAO_Clock::Steady::duration from) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(net_.clock().elapsed() - from)
        .count();
  }

  Memory_Server &silent_ = net_.serve("silent", 1);
  Memory_Server &busy_ = net_.serve("busy", 1);
};

const Level every_level[] = {Level::OPTION, Level::ORB, Level::THREAD, Level::REFERENCE};

// The ORB for a 300 ms time-out of `type` set at `level`.
std::vector<std::string> options_for(Level level, const char *option) {
  if (level == Level::OPTION) return {option, "300"};
  return {};
}

// The round-trip time-out at every level: a server that never answers
// gives TIMEOUT after the request went out (MAYBE); one that never accepts
// gives TIMEOUT before it did (NO) - the time-out bounds connecting too,
// with no connect time-out set. Either ends exactly when the time-out says.
TEST_F(Memory_Timeout_Test, RoundtripTimeoutBoundsTheCallAtEveryLevel) {
  struct Case {
    std::string url;
    Expected_System expected;
  };
  const Case targets[] = {
      {silent_.corbaloc(),
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_MAYBE, TAO::Minor::REPLY_TIMEOUT}},
      {busy_.corbaloc(),
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_CALL_TIMEOUT}},
  };
  for (Level level : every_level) {
    for (const Case &target : targets) {
      SCOPED_TRACE(std::string(name(level)) + " -> " + target.url);
      init(options_for(level, "-ORBRequestTimeout"));
      CORBA::Object_var obj =
          with_timeout(level, Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE, target.url);
      const auto start = net_.clock().elapsed();
      const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
      EXPECT_TRUE(is_system(e, target.expected));
      EXPECT_EQ(since(start), 300);
      finish();
    }
  }
}

// The connection time-out at every level against a server that never
// accepts: TRANSIENT, nothing sent, as a refused connection.
TEST_F(Memory_Timeout_Test, ConnectionTimeoutBoundsConnectingAtEveryLevel) {
  for (Level level : every_level) {
    SCOPED_TRACE(name(level));
    init(options_for(level, "-ORBConnectTimeout"));
    CORBA::Object_var obj =
        with_timeout(level, TAO::CONNECTION_TIMEOUT_POLICY_TYPE, busy_.corbaloc());
    const auto start = net_.clock().elapsed();
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                              TAO::Minor::CONNECT_TIMEOUT}));
    EXPECT_EQ(since(start), 300);
    finish();
  }
}

// The narrowest level that sets a time-out wins, whether it is longer or
// shorter: a server that answers after 2 s is waited for when the narrower
// level allows 60 s though a wider one allows only 100 ms, and is not when
// the narrower one allows 100 ms.
TEST_F(Memory_Timeout_Test, NarrowestPolicyWins) {
  Memory_Server &slow = net_.serve("slow", 1, on_requests([](const Received_Request &req) {
                                     return Script{Action::wait(2000ms),
                                                   Action::send(longlong_reply(req, 7))};
                                   }));
  struct Case {
    const char *what;
    int option_ms, orb_ms, thread_ms, reference_ms;  // -1: not set at that level
    bool times_out;
  };
  const Case cases[] = {
      {"ORB policy over option", 100, 60000, -1, -1, false},
      {"thread over ORB", -1, 100, 60000, -1, false},
      {"reference over thread", -1, -1, 100, 60000, false},
      {"reference over all", 60000, 60000, 60000, 100, true},
      {"thread over ORB, shorter", 60000, 60000, 100, -1, true},
  };
  const auto rt = Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.option_ms >= 0)
      init({"-ORBRequestTimeout", std::to_string(c.option_ms)});
    else
      init();
    if (c.orb_ms >= 0) set_orb_level(timeout(rt, static_cast<unsigned>(c.orb_ms)));
    if (c.thread_ms >= 0) set_thread_level(timeout(rt, static_cast<unsigned>(c.thread_ms)));
    CORBA::Object_var obj = object(slow.corbaloc());
    if (c.reference_ms >= 0)
      obj = obj->_set_policy_overrides(timeout(rt, static_cast<unsigned>(c.reference_ms)),
                                       CORBA::SET_OVERRIDE);
    // A proxy narrowed from the reference keeps its overrides.
    Norvsm::StaticTypeViewManager_var proxy =
        Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
    const auto start = net_.clock().elapsed();
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(proxy.in(), "getLongLong"); });
    if (c.times_out) {
      EXPECT_TRUE(is_system(e, {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_MAYBE,
                                TAO::Minor::REPLY_TIMEOUT}));
      EXPECT_EQ(since(start), 100);
    } else {
      EXPECT_FALSE(e.exception) << e.exception->_info().c_str();
      EXPECT_EQ(got, 7);
      EXPECT_EQ(since(start), 2000);
    }
    finish();
  }
}

// One deadline bounds the whole call, connecting included; the connection
// time-out bounds connecting alone, within that deadline. A server that
// accepts after `accept` ms and answers `reply` ms later, under a
// round-trip time-out and a connection time-out (0: none).
TEST_F(Memory_Timeout_Test, DeadlinesOfConnectingAndOfTheWholeCall) {
  const Expected_System returns{typeid(void), CORBA::COMPLETED_NO, 0};
  struct Case {
    int accept, reply, roundtrip, connect;
    Expected_System outcome;
    long long ends_at;  // ms after the call began, on the network's clock
  };
  const Case cases[] = {
      {200, 50, 300, 0, returns, 250},
      {200, 150, 300, 0, {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_MAYBE, TAO::Minor::REPLY_TIMEOUT},
       300},
      {400, 0, 300, 0,
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_CALL_TIMEOUT}, 300},
      {200, 0, 0, 100, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_TIMEOUT},
       100},
      {400, 0, 300, 500,
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_CALL_TIMEOUT}, 300},
      {50, 500, 0, 100, returns, 550},  // the connection time-out ends with the connect
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE("accept after " + std::to_string(c.accept) + " ms, reply after " +
                 std::to_string(c.reply) + " ms, round trip " + std::to_string(c.roundtrip) +
                 " ms, connect " + std::to_string(c.connect) + " ms");
    const int reply = c.reply;
    Memory_Server &server =
        net_.serve("late" + std::to_string(n++), 1, on_requests([reply](auto &r) {
                     return Script{Action::wait(std::chrono::milliseconds(reply)),
                                   Action::send(longlong_reply(r, 7))};
                   }));
    server.accept(std::chrono::milliseconds(c.accept));
    std::vector<std::string> options;
    if (c.roundtrip) options = {"-ORBRequestTimeout", std::to_string(c.roundtrip)};
    if (c.connect) options.insert(options.end(), {"-ORBConnectTimeout", std::to_string(c.connect)});
    init(options);
    CORBA::Object_var obj = object(server.corbaloc());
    const auto start = net_.clock().elapsed();
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    if (c.outcome.type == typeid(void)) {
      EXPECT_FALSE(e.exception) << e.exception->_info().c_str();
      EXPECT_EQ(got, 7);
    } else {
      EXPECT_TRUE(is_system(e, c.outcome));
    }
    EXPECT_EQ(since(start), c.ends_at);
    finish();
  }
}

// Over loopback sockets: the round-trip time-out, set by the ORB option,
// against a peer that never answers and a port that never accepts; the
// connection time-out against the latter.
TEST_F(Timeout_Test, RoundtripAndConnectionTimeoutsEndRealWaits) {
  Giop_Peer silent;  // accepts, reads, never answers
  Unaccepting_Listener busy;
  struct Case {
    const char *option;
    std::string url;
    Expected_System expected;
  };
  const Case cases[] = {
      {"-ORBRequestTimeout", silent.corbaloc(),
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_MAYBE, TAO::Minor::REPLY_TIMEOUT}},
      {"-ORBRequestTimeout", busy.corbaloc(),
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_CALL_TIMEOUT}},
      {"-ORBConnectTimeout", busy.corbaloc(),
       {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO, TAO::Minor::CONNECT_TIMEOUT}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.option) + " -> " + c.url);
    init({c.option, "300"});
    CORBA::Object_var obj = object(c.url);
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, c.expected));
    finish();
  }
}

// What the policy objects and their managers report.
TEST_F(Timeout_Test, PolicyObjectsAndOverrides) {
  init({"-ORBConnectTimeout", "1500"});
  const auto rt = Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE;
  CORBA::PolicyList list = timeout(rt, 250);
  EXPECT_EQ(list[0]->policy_type(), rt);
  Messaging::RelativeRoundtripTimeoutPolicy_var p =
      Messaging::RelativeRoundtripTimeoutPolicy::_narrow(list[0].in());
  ASSERT_FALSE(CORBA::is_nil(p.in()));
  EXPECT_EQ(p->relative_expiry(), ms_100ns(250));
  EXPECT_TRUE(p->_is_a("IDL:omg.org/CORBA/Policy:1.0"));
  EXPECT_TRUE(CORBA::is_nil(TAO::ConnectionTimeoutPolicy::_narrow(list[0].in())));

  // create_policy refuses an unknown type and a value of another type.
  CORBA::Any bad;
  bad <<= CORBA::Long(5);
  CORBA::Any good;
  good <<= TimeBase::TimeT(1);
  const struct {
    CORBA::PolicyType type;
    const CORBA::Any *value;
    CORBA::PolicyErrorCode reason;
  } refused[] = {{rt, &bad, CORBA::BAD_POLICY_TYPE}, {9999, &good, CORBA::UNSUPPORTED_POLICY}};
  for (const auto &r : refused) {
    try {
      CORBA::Policy_var ignored = orb_->create_policy(r.type, *r.value);
      ADD_FAILURE() << "policy type " << r.type << " accepted";
    } catch (const CORBA::PolicyError &e) {
      EXPECT_EQ(e.reason, r.reason);
    }
  }

  CORBA::Object_var obj = object("corbaloc:iiop:1.2@127.0.0.1:9/key");
  // With no override, the effective connect time-out is the option's.
  {
    CORBA::Policy_var eff = obj->_get_policy(TAO::CONNECTION_TIMEOUT_POLICY_TYPE);
    TAO::ConnectionTimeoutPolicy_var c = TAO::ConnectionTimeoutPolicy::_narrow(eff.in());
    ASSERT_FALSE(CORBA::is_nil(c.in()));
    EXPECT_EQ(c->relative_expiry(), ms_100ns(1500));
    EXPECT_TRUE(CORBA::is_nil(CORBA::Policy_var(obj->_get_policy(rt)).in()));
  }
  // SET_OVERRIDE gives a new reference; the old one is unchanged. ADD_OVERRIDE
  // adds to the reference's and replaces one of the same type.
  CORBA::Object_var a = obj->_set_policy_overrides(list, CORBA::SET_OVERRIDE);
  CORBA::Object_var b =
      a->_set_policy_overrides(timeout(TAO::CONNECTION_TIMEOUT_POLICY_TYPE, 40), CORBA::ADD_OVERRIDE);
  CORBA::Object_var c = b->_set_policy_overrides(timeout(rt, 900), CORBA::ADD_OVERRIDE);
  CORBA::PolicyTypeSeq all;
  CORBA::PolicyList_var none = obj->_get_policy_overrides(all);
  CORBA::PolicyList_var in_a = a->_get_policy_overrides(all);
  CORBA::PolicyList_var in_b = b->_get_policy_overrides(all);
  CORBA::PolicyList_var in_c = c->_get_policy_overrides(all);
  EXPECT_EQ(none->length(), 0u);
  EXPECT_EQ(in_a->length(), 1u);
  EXPECT_EQ(in_b->length(), 2u);
  EXPECT_EQ(in_c->length(), 2u);
  CORBA::Policy_var effective = c->_get_policy(rt);
  Messaging::RelativeRoundtripTimeoutPolicy_var in_c_rt =
      Messaging::RelativeRoundtripTimeoutPolicy::_narrow(effective.in());
  ASSERT_FALSE(CORBA::is_nil(in_c_rt.in()));
  EXPECT_EQ(in_c_rt->relative_expiry(), ms_100ns(900));
  EXPECT_TRUE(a->_is_equivalent(obj.in()));

  // A list that names a type twice, or holds a nil policy, changes nothing.
  CORBA::PolicyList twice(2);
  twice.length(2);
  twice[0] = CORBA::Policy::_duplicate(list[0].in());
  twice[1] = CORBA::Policy::_duplicate(list[0].in());
  CORBA::PolicyList nil(1);
  nil.length(1);
  for (const CORBA::PolicyList *l : {&twice, &nil}) {
    const Caught e = catch_corba(
        [&] { CORBA::Object_var x = obj->_set_policy_overrides(*l, CORBA::SET_OVERRIDE); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::BAD_PARAM), CORBA::COMPLETED_NO, 0, true}));
  }

  // The thread's overrides are its own.
  set_thread_level(list);
  CORBA::Object_var cur = orb_->resolve_initial_references("PolicyCurrent");
  CORBA::PolicyCurrent_var pc = CORBA::PolicyCurrent::_narrow(cur.in());
  EXPECT_EQ(CORBA::PolicyList_var(pc->get_policy_overrides(all))->length(), 1u);
  std::thread([&] {
    EXPECT_EQ(CORBA::PolicyList_var(pc->get_policy_overrides(all))->length(), 0u);
    EXPECT_TRUE(CORBA::is_nil(CORBA::Policy_var(obj->_get_policy(rt)).in()));
  }).join();
  EXPECT_FALSE(CORBA::is_nil(CORBA::Policy_var(obj->_get_policy(rt)).in()));
  clear_thread_level();
}

// Runs `calls` threads each calling through `obj`, then destroys the ORB
// once `ready` says they are all under way; every call must end with the
// exception `expected`. A call still blocked after a generous bound fails
// the test (and `unblock` then frees it, so the suite does not hang).
void destroy_during_calls(CORBA::ORB_ptr orb, CORBA::Object_ptr obj, int calls,
                          const std::function<bool()> &ready,
                          const std::function<void()> &unblock, const Expected_System &expected) {
  std::vector<std::future<Caught>> results;
  for (int i = 0; i < calls; ++i)
    results.push_back(std::async(std::launch::async, [obj] {
      return catch_corba([&] { call_longlong(obj, "getLongLong"); });
    }));
  ASSERT_TRUE(ready());
  orb->destroy();
  const auto bound = std::chrono::steady_clock::now() + 30s;  // for all of them
  bool blocked = false;
  for (auto &r : results)
    if (r.wait_until(bound) != std::future_status::ready) blocked = true;
  EXPECT_FALSE(blocked) << "calls still blocked after ORB::destroy";
  if (blocked) unblock();
  for (auto &r : results) EXPECT_TRUE(is_system(r.get(), expected));
  // Calls begun after destroy raise OBJECT_NOT_EXIST.
  const Caught after = catch_corba([&] { call_longlong(obj, "getLongLong"); });
  EXPECT_TRUE(is_system(after, {typeid(CORBA::OBJECT_NOT_EXIST), CORBA::COMPLETED_NO,
                                TAO::Minor::ORB_DESTROYED}));
}

// Eight calls wait for replies that never come (no time-out set): destroy
// ends each with BAD_INV_ORDER ("ORB has shut down"), MAYBE as the request
// went out.
TEST_F(Timeout_Test, DestroyEndsCallsWaitingForReplies) {
  init();
  Giop_Peer silent;
  CORBA::Object_var obj = object(silent.corbaloc());
  destroy_during_calls(orb_.in(), obj.in(), 8, [&] { return silent.wait_for_requests(8, 30s); },
                       [&] { silent.stop(); },
                       {typeid(CORBA::BAD_INV_ORDER), CORBA::COMPLETED_MAYBE,
                        TAO::Minor::OMG_ORB_HAS_SHUTDOWN});
  destroyed_ = true;
}

// Eight calls wait to connect to a server that never accepts: destroy ends
// each, nothing sent.
TEST_F(Timeout_Test, DestroyEndsCallsWaitingToConnect) {
  init();
  auto busy = std::make_unique<Unaccepting_Listener>();
  CORBA::Object_var obj = object(busy->corbaloc());
  Channel_Cache &cache = orb_->orb_core()->channel_cache();
  destroy_during_calls(orb_.in(), obj.in(), 8,
                       [&] {
                         for (int i = 0; i < 3000 && cache.connecting_count() < 8; ++i)
                           std::this_thread::sleep_for(10ms);
                         return cache.connecting_count() == 8;
                       },
                       [&] { busy.reset(); },  // closing the port refuses the connects
                       {typeid(CORBA::BAD_INV_ORDER), CORBA::COMPLETED_NO,
                        TAO::Minor::OMG_ORB_HAS_SHUTDOWN});
  destroyed_ = true;
}


// The same two over the in-memory network: the calls wait on it (no
// time-out set) until destroy shuts their connections down or aborts their
// connects; nothing polls.
TEST_F(Memory_Timeout_Test, DestroyEndsCallsWaitingForReplies) {
  init();
  CORBA::Object_var obj = object(silent_.corbaloc());
  destroy_during_calls(orb_.in(), obj.in(), 8, [&] { return net_.wait_for_blocked(8); }, [] {},
                       {typeid(CORBA::BAD_INV_ORDER), CORBA::COMPLETED_MAYBE,
                        TAO::Minor::OMG_ORB_HAS_SHUTDOWN});
  destroyed_ = true;
  EXPECT_EQ(silent_.requests().size(), 8u);
  EXPECT_EQ(silent_.disconnect_count(), 8u) << "every connection is closed";
}

TEST_F(Memory_Timeout_Test, DestroyEndsCallsWaitingToConnect) {
  init();
  CORBA::Object_var obj = object(busy_.corbaloc());
  Channel_Cache &cache = orb_->orb_core()->channel_cache();
  destroy_during_calls(orb_.in(), obj.in(), 8,
                       [&] { return net_.wait_for_blocked(8) && cache.connecting_count() == 8; },
                       [] {},
                       {typeid(CORBA::BAD_INV_ORDER), CORBA::COMPLETED_NO,
                        TAO::Minor::OMG_ORB_HAS_SHUTDOWN});
  destroyed_ = true;
  EXPECT_EQ(cache.connecting_count(), 0u);
  EXPECT_EQ(busy_.connection_count(), 0u);
}

// A thread waiting for its reply first asks the socket again for a while
// (-ORBSpinWait), then sleeps. Whether it spins not at all, briefly or for
// longer than the call may last, every reply is read whole, however it is
// cut; a server lost after reading still gives COMM_FAILURE, and the
// round-trip time-out still ends a wait for a server that never answers.
TEST_F(Timeout_Test, ReplyWaitsEndTheSameWhetherTheClientSpinsOrSleeps) {
  constexpr CORBA::LongLong value = 0x0102030405060708;
  auto reply = [](const Received_Request &r) {
    return Giop_Builder::reply(r, 0, [](Cdr_Out &o) { o.write_longlong(value); });
  };
  struct Case {
    const char *what;
    std::function<Script(const Received_Request &)> answer;
    Expected_System fails;  // empty type: the call returns `value`
  };
  const Expected_System returns{typeid(void), CORBA::COMPLETED_NO, 0};
  const Case cases[] = {
      {"reply at once", [&](const Received_Request &r) { return Script{Action::send(reply(r))}; },
       returns},
      {"reply in three pieces, 2 ms apart",
       [&](const Received_Request &r) {
         const Bytes b = reply(r);
         return Script{Action::send(Bytes(b.begin(), b.begin() + 5)), Action::wait(2ms),
                       Action::send(Bytes(b.begin() + 5, b.begin() + 14)), Action::wait(2ms),
                       Action::send(Bytes(b.begin() + 14, b.end()))};
       },
       returns},
      {"closed after 5 ms without a reply",
       [](const Received_Request &) { return Script{Action::wait(5ms), Action::close()}; },
       {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0, true}},
      {"no reply within the time-out", [](const Received_Request &) { return Script{}; },
       {typeid(CORBA::TIMEOUT), CORBA::COMPLETED_MAYBE, TAO::Minor::REPLY_TIMEOUT}},
  };
  for (const char *spin : {"0", "50", "1000000"}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string("-ORBSpinWait ") + spin + ", " + c.what);
      Giop_Peer peer([&c](const Received_Request &r) {
        return r.is_request() ? c.answer(r) : Script{};
      });
      init({"-ORBSpinWait", spin, "-ORBRequestTimeout", "200"});
      CORBA::Object_var obj = object(peer.corbaloc());
      // Twice on one connection, unless the first call ended it.
      for (int call = 0; call < 2; ++call) {
        CORBA::LongLong got = 0;
        const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
        if (c.fails.type == typeid(void)) {
          ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
          EXPECT_EQ(got, value);
        } else {
          EXPECT_TRUE(is_system(e, c.fails));
          break;
        }
      }
      if (c.fails.type == typeid(void)) {
        EXPECT_EQ(peer.connection_count(), 1u);
      }
      finish();
    }
  }
}

}  // namespace
