// The spin before a receive sleeps: when a connection spins, how it backs
// off after replies that did not come within the budget, and that it stands
// aside when more threads wait than there are CPUs.
#include "orb/transport/Spin_Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>

namespace {

typedef Spin_Wait::Clock Clock;

// One wait that spins until its budget is spent, as a receive does when
// nothing comes.
void miss(Spin_Wait &w) {
  Spin_Wait::Turn t(w);
  ASSERT_TRUE(t.due());
  ASSERT_TRUE(t.begin(nullptr));
  while (t.more()) {
  }
}

// How many waits in a row are not due.
int skipped(Spin_Wait &w) {
  int n = 0;
  for (;;) {
    Spin_Wait::Turn t(w);
    if (t.due()) return n;
    ++n;
  }
}

TEST(OrbTransportSpinWait, NeverSpinsWithoutABudget) {
  Spin_Wait w;
  Spin_Wait::Turn t(w);
  EXPECT_FALSE(t.due());
  EXPECT_FALSE(t.begin(nullptr));
  EXPECT_FALSE(t.more());
}

TEST(OrbTransportSpinWait, BacksOffAfterMissesUpTo64WaitsAndAHitEndsIt) {
  if (Spin_Wait::spinner_limit() == 0) GTEST_SKIP() << "one CPU: never spins";
  Spin_Wait w(std::chrono::microseconds(20));
  std::string seen;
  for (int i = 0; i < 8; ++i) {
    miss(w);
    seen += std::to_string(skipped(w)) + " ";
  }
  EXPECT_EQ(seen, "1 2 4 8 16 32 64 64 ");

  // A wait whose reply comes while it spins: the next one spins again.
  {
    Spin_Wait::Turn t(w);
    ASSERT_TRUE(t.due());
    ASSERT_TRUE(t.begin(nullptr));
    ASSERT_TRUE(t.more());
    t.got();
  }
  EXPECT_EQ(skipped(w), 0);
  miss(w);
  EXPECT_EQ(skipped(w), 1);  // the back-off starts again from one
}

TEST(OrbTransportSpinWait, SpinsOncePerWaitAndNotPastTheDeadline) {
  if (Spin_Wait::spinner_limit() == 0) GTEST_SKIP() << "one CPU: never spins";
  Spin_Wait w(std::chrono::seconds(10));
  Spin_Wait::Turn t(w);
  ASSERT_TRUE(t.due());
  const Clock::time_point passed = Clock::now() - std::chrono::milliseconds(1);
  ASSERT_TRUE(t.begin(&passed));
  EXPECT_FALSE(t.more());           // the deadline, not the 10 s budget
  EXPECT_FALSE(t.begin(nullptr));   // a wait spins once: now it blocks
  EXPECT_FALSE(t.more());
}

TEST(OrbTransportSpinWait, StandsAsideWhenMoreThreadsWaitThanThereAreCpus) {
  const unsigned limit = Spin_Wait::spinner_limit();
  // Each turn counts as a thread waiting, as in a receive.
  std::deque<Spin_Wait> connections;
  std::deque<Spin_Wait::Turn> waiting;
  for (unsigned i = 0; i + 1 < limit; ++i) {
    connections.emplace_back(std::chrono::seconds(1));
    waiting.emplace_back(connections.back());
  }
  Spin_Wait w(std::chrono::seconds(10));
  if (limit > 0) {
    Spin_Wait::Turn t(w);  // the limit-th waiting thread: spins
    ASSERT_TRUE(t.due());
    ASSERT_TRUE(t.begin(nullptr));
    ASSERT_TRUE(t.more());
    Spin_Wait other(std::chrono::seconds(1));
    Spin_Wait::Turn one_more(other);
    EXPECT_FALSE(t.more());  // one more waits: the spinning one sleeps instead
    t.got();
  }
  {
    Spin_Wait other(std::chrono::seconds(1));
    Spin_Wait::Turn one_more(other);
    Spin_Wait::Turn t(w);
    EXPECT_FALSE(t.due());  // not even one receive without blocking
    EXPECT_FALSE(t.begin(nullptr));
  }
  if (limit > 0) {
    Spin_Wait::Turn t(w);
    EXPECT_TRUE(t.due());  // standing aside was no miss: no back-off
  }
}

}  // namespace
