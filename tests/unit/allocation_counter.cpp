#include "unit/allocation_counter.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SM_NO_ALLOCATION_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SM_NO_ALLOCATION_COUNT 1
#endif

namespace {
// Per thread, so that a helper thread of another test cannot disturb the
// figures; plain data, so reading them needs no thread-local constructor.
thread_local bool tracking = false;
thread_local std::size_t count = 0;
thread_local std::size_t biggest = 0;
}  // namespace

namespace allocation_counter {
#ifdef SM_NO_ALLOCATION_COUNT
bool counted() { return false; }
#else
bool counted() { return true; }
#endif
Counting::Counting() {
  count = 0;
  biggest = 0;
  tracking = true;
}
Counting::~Counting() { tracking = false; }
std::size_t Counting::allocations() const { return count; }
std::size_t Counting::largest() const { return biggest; }
}  // namespace allocation_counter

#ifndef SM_NO_ALLOCATION_COUNT
// On malloc, which GCC's pairing check cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t n) {
  if (tracking) {
    ++count;
    if (n > biggest) biggest = n;
  }
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t n) { return operator new(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
