// Threads share one reference and interleave calls with different tokens;
// each call must get the answer for its own token, never a neighbour's.
#include "interop_test.h"

#include <mutex>
#include <thread>

namespace sm_test {
namespace {

class Concurrent_Calls : public Shared_Server<Concurrent_Calls> {};

constexpr int thread_count = 8;
constexpr int calls_per_thread = 200;

struct Mismatches {
  std::mutex lock;
  int count = 0;
  std::string first;

  void add(int thread, int call, const Token_Case &c, const std::string &got) {
    std::lock_guard<std::mutex> g(lock);
    if (count++ == 0)
      first = "thread " + std::to_string(thread) + " call " + std::to_string(call) + " (" +
              c.label + "): expected " + c.expected + ", got " + got;
  }
};

// Runs the calls; each thread starts at a different case, so at any moment
// the threads are sending different tokens.
void hammer(Norvsm::StaticTypeViewManager_ptr m, Mismatches &bad) {
  const std::vector<Token_Case> cases = token_cases();
  std::vector<Norvsm::SecurityToken> tokens;
  for (const Token_Case &c : cases) tokens.push_back(token(c.octets));
  std::atomic<int> ready{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < thread_count; ++t)
    workers.emplace_back([&, t] {
      ++ready;
      while (ready.load() < thread_count) std::this_thread::yield();
      for (int i = 0; i < calls_per_thread; ++i) {
        const std::size_t k = static_cast<std::size_t>(t + i) % cases.size();
        const std::string got = outcome(m, tokens[k]);
        if (got != cases[k].expected) bad.add(t, i, cases[k], got);
      }
    });
  for (std::thread &w : workers) w.join();
}

TEST_F(Concurrent_Calls, EveryCallGetsTheAnswerForItsOwnToken) {
  struct Row {
    const char *label;
    std::string url;
    bool narrow;  // else an unchecked proxy, first evaluated by the racing calls
  } rows[] = {
      {"narrowed, IOR", server().ior(manager_name), true},
      {"unevaluated, IOR", server().ior(manager_name), false},
      {"narrowed, corbaloc 1.0", server().corbaloc(manager_name, "1.0"), true},
      {"unevaluated, corbaloc 1.1", server().corbaloc(manager_name, "1.1"), false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    init_orb();  // no connection carried over from the previous row
    CORBA::Object_var obj = object(row.url);
    Norvsm::StaticTypeViewManager_var m =
        row.narrow ? Norvsm::StaticTypeViewManager::_narrow(obj.in())
                   : Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    Mismatches bad;
    hammer(m.in(), bad);
    EXPECT_EQ(bad.count, 0) << "first: " << bad.first;
  }
}

}  // namespace
}  // namespace sm_test
