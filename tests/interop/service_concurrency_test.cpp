// Sixteen threads share one reference to each service object and make
// 2,000 calls each, mixing all 79 operations, answers and raised
// exceptions; every reply must be the one for its own request (the values
// differ per operation and per exception), and every result and out value
// is freed by its _var holder.
#include "service_calls.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace sm_test {
namespace {

class Service_Concurrency : public Shared_Server<Service_Concurrency> {};

constexpr int thread_count = 16;
constexpr int calls_per_thread = 2000;

struct Mismatches {
  std::mutex lock;
  int count = 0;
  std::string first;

  void add(int thread, int call, const std::string &what) {
    std::lock_guard<std::mutex> g(lock);
    if (count++ == 0)
      first = "thread " + std::to_string(thread) + " call " + std::to_string(call) + ": " + what;
  }
};

TEST_F(Service_Concurrency, EveryReplyMatchesItsRequest) {
  Service_Objects shared;
  ASSERT_EQ(shared.resolve(orb_.in(), server()), "");
  const std::vector<Operation_Case> &ops = operation_cases();
  Mismatches bad;
  std::atomic<int> ready{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < thread_count; ++t)
    workers.emplace_back([&, t] {
      ++ready;
      while (ready.load() < thread_count) std::this_thread::yield();
      for (int i = 0; i < calls_per_thread; ++i) {
        // Neighbouring threads are at different operations at any moment;
        // every third call asks for one of the operation's exceptions.
        const Operation_Case &op = ops[static_cast<std::size_t>(t * 5 + i) % ops.size()];
        int raise_index = -1;
        if (i % 3 == 2 && !op.raises.empty())
          raise_index = (i / 3 + t) % static_cast<int>(op.raises.size());
        const std::string d = run(op, shared, raise_index);
        if (!d.empty())
          bad.add(t, i, op.label() + (raise_index < 0 ? "" : std::string(" raising ") +
                                                                 op.raises[raise_index].name) +
                            ": " + d);
      }
    });
  for (std::thread &w : workers) w.join();
  EXPECT_EQ(bad.count, 0) << "first: " << bad.first;
}

}  // namespace
}  // namespace sm_test
