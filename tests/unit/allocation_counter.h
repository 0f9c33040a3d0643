// Counts the heap allocations made on this thread while a Counting scope is
// open, through a replacement of the global allocation functions in the
// unit test binary. Under AddressSanitizer the sanitizer owns those
// functions, so nothing is counted there and counted() is false: tests
// that depend on the figures skip their checks.
#ifndef SM_TESTS_UNIT_ALLOCATION_COUNTER_H
#define SM_TESTS_UNIT_ALLOCATION_COUNTER_H

#include <cstddef>

namespace allocation_counter {

// Whether this binary counts at all.
bool counted();

class Counting {
 public:
  Counting();
  ~Counting();
  Counting(const Counting &) = delete;
  Counting &operator=(const Counting &) = delete;

  // Allocations so far in this scope, and the largest one in bytes.
  std::size_t allocations() const;
  std::size_t largest() const;
};

}  // namespace allocation_counter

#endif
