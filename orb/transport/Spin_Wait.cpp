#include "orb/transport/Spin_Wait.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <unistd.h>

namespace {
// Threads in a wait of a connection that may spin, spinning or not.
std::atomic<unsigned> waiting{0};

unsigned cpus_to_run_on() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online <= 1) return 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int n = CPU_COUNT(&set);
  return n > 0 ? static_cast<unsigned>(n) : 1;
}

constexpr unsigned MAX_BACK_OFF_SHIFT = 6;  // at most 64 waits without spinning
}  // namespace

unsigned Spin_Wait::spinner_limit() {
  static const unsigned limit = cpus_to_run_on();
  return limit;
}

Spin_Wait::Turn::Turn(Spin_Wait &w) : w_(w) {
  if (w_.budget_ > Clock::duration::zero()) {
    counted_ = true;
    waiting.fetch_add(1, std::memory_order_relaxed);
  }
}

Spin_Wait::Turn::~Turn() {
  end(false);
  if (counted_) waiting.fetch_sub(1, std::memory_order_relaxed);
}

bool Spin_Wait::Turn::due() {
  if (!counted_) return false;
  if (w_.skip_ > 0) {
    --w_.skip_;
    return false;
  }
  // Too many waiting: not even one receive without blocking, which would
  // cost a system call for nothing.
  if (waiting.load(std::memory_order_relaxed) > spinner_limit()) return false;
  wanted_ = true;
  return true;
}

bool Spin_Wait::Turn::begin(const Clock::time_point *deadline) {
  if (active_) return true;
  if (!wanted_) return false;
  wanted_ = false;  // one spin per wait
  until_ = Clock::now() + w_.budget_;
  if (deadline != nullptr) until_ = std::min(until_, *deadline);
  active_ = true;
  return true;
}

bool Spin_Wait::Turn::more() {
  if (!active_) return false;
  if (waiting.load(std::memory_order_relaxed) > spinner_limit()) {
    active_ = false;  // others came to wait: not a miss of this connection's
    return false;
  }
  if (Clock::now() < until_) {
    // Runnable threads on this CPU (the application's, or one of ours whose
    // reply is in) go first: the spin only takes time nobody else wants.
    ::sched_yield();
    return true;
  }
  end(false);
  return false;
}

void Spin_Wait::Turn::end(bool hit) {
  if (!active_) return;
  active_ = false;
  if (hit) {
    w_.misses_ = 0;
  } else {
    w_.skip_ = 1u << std::min(w_.misses_, MAX_BACK_OFF_SHIFT);
    if (w_.misses_ < MAX_BACK_OFF_SHIFT) ++w_.misses_;
  }
}
