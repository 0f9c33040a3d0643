// Counting of heap allocations in a bench client. alloc_counter.cpp replaces
// the process's malloc family (forwarding to the C library's own), so that
// every allocation counts, whether it comes from operator new, ACE, omniORB
// or the C library. Counting is off until start(); off, the cost is one
// relaxed load per call.
#ifndef SM_BENCH_ALLOC_COUNTER_H
#define SM_BENCH_ALLOC_COUNTER_H

#include <cstdint>

namespace sm_bench {

struct Alloc_Counts {
  std::uint64_t calls = 0;  // malloc, calloc, realloc and the aligned forms
  std::uint64_t bytes = 0;  // bytes asked for by those calls
  // Live heap bytes against the level at start() (the allocator's usable
  // sizes): the highest level reached, and the level at stop().
  std::int64_t peak = 0;
  std::int64_t net = 0;
};

// Resets the counts and starts counting, in every thread.
void start_counting();
// Stops counting and returns the counts since start_counting().
Alloc_Counts stop_counting();

}  // namespace sm_bench

#endif
