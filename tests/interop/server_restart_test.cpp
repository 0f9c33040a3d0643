// A reference outlives its server's process: while the server is down a call
// fails with TRANSIENT (the request never left), and once a server listens on
// the same port again the same reference works, its dead cached connections
// replaced by new ones.
#include "interop_test.h"

#include <chrono>
#include <thread>

namespace sm_test {
namespace {

// Each test stops and restarts its own server.
class Server_Restart : public Orb_Test {
 protected:
  void SetUp() override {
    server_.start();
    init_orb();
  }

  void restart() {
    const unsigned short port = server_.port();
    server_.stop();
    ASSERT_FALSE(server_.running());
    server_.start(port);
    ASSERT_EQ(server_.port(), port);
  }

  Reference_Server server_{server_binary()};
};

TEST_F(Server_Restart, StoppedServerGivesTransientAndRestartedOneAnswers) {
  for (const char *version : {"1.0", "1.2"}) {
    SCOPED_TRACE(version);
    if (!server_.running()) server_.start();
    Norvsm::StaticTypeViewManager_var m = manager(server_.corbaloc(manager_name, version));
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    ASSERT_EQ(outcome(m.in(), valid()), normal);  // a connection is now cached

    const unsigned short port = server_.port();
    server_.stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt);
      const Caught down = catch_corba([&] { m->refreshStaticTypeViewCache(valid()); });
      EXPECT_TRUE(is_system(down, typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO));
    }
    const Caught probe = catch_corba([&] { m->_non_existent(); });
    EXPECT_TRUE(is_system(probe, typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO));

    server_.start(port);
    for (const Token_Case &c : token_cases()) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(outcome(m.in(), token(c.octets)), c.expected);
    }
    EXPECT_FALSE(m->_non_existent());
  }
}

// No call fails in between: the first call after the restart finds the
// cached connection dead and must not report it.
TEST_F(Server_Restart, RestartBetweenCallsIsNotNoticed) {
  Norvsm::StaticTypeViewManager_var m = manager(server_.ior(manager_name));
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(outcome(m.in(), valid()), normal);
    EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
    restart();
  }
  EXPECT_EQ(outcome(m.in(), valid()), normal);
}

// Calls in parallel leave several connections cached; after a restart every
// one of them is dead, and each thread's next call still succeeds.
TEST_F(Server_Restart, EveryDeadCachedConnectionIsReplaced) {
  constexpr int threads = 4;
  Norvsm::StaticTypeViewManager_var m = manager(server_.corbaloc(manager_name));
  ASSERT_FALSE(CORBA::is_nil(m.in()));

  auto in_parallel = [&](const char *what) {
    std::vector<std::string> results(threads * 20);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        for (int i = 0; i < 20; ++i) results[t * 20 + i] = outcome(m.in(), valid());
      });
    for (std::thread &w : workers) w.join();
    for (const std::string &r : results) EXPECT_EQ(r, normal) << what;
  };
  in_parallel("before the restart");
  restart();
  in_parallel("after the restart");
}

// omniORB closes connections idle for longer than its scan period with a
// CloseConnection; the next call finds the cached connection closed and
// takes a new one without reporting anything.
class Idle_Close : public Orb_Test {
 protected:
  void SetUp() override {
    // Trace level 25 logs the close (and never message bytes).
    server_.start(0, {"-ORBinConScanPeriod", "1", "-ORBscanGranularity", "1",
                      "-ORBtraceLevel", "25"});
    init_orb();
  }

  static std::size_t closes(const std::string &log) {
    static const std::string marker = "sendCloseConnection";
    std::size_t n = 0;
    for (std::size_t at = log.find(marker); at != std::string::npos;
         at = log.find(marker, at + marker.size()))
      ++n;
    return n;
  }

  // Waits (bounded) until the server has closed one more connection.
  bool server_closed_one_more(std::size_t before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if (closes(server_.output()) > before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  Reference_Server server_{server_binary()};
};

TEST_F(Idle_Close, ConnectionClosedByTheServerWhileIdleIsReplaced) {
  for (const char *version : {"1.0", "1.2"}) {
    SCOPED_TRACE(version);
    // Unchecked, so that the call below opens the only connection.
    CORBA::Object_var obj = object(server_.corbaloc(manager_name, version));
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    const std::size_t before = closes(server_.output());
    ASSERT_EQ(outcome(m.in(), valid()), normal);
    ASSERT_TRUE(server_closed_one_more(before)) << "omniORB did not close the idle connection";
    EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
  }
}

}  // namespace
}  // namespace sm_test
