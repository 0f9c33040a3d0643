#include "alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C library's allocator under its own names (glibc exports them for
// allocators that wrap it).
extern "C" {
void *__libc_malloc(std::size_t size) noexcept;
void *__libc_calloc(std::size_t count, std::size_t size) noexcept;
void *__libc_realloc(void *p, std::size_t size) noexcept;
void *__libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void *p) noexcept;
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> calls{0};
std::atomic<std::uint64_t> bytes{0};
std::atomic<std::int64_t> net{0};
std::atomic<std::int64_t> peak{0};

std::int64_t usable(void *p) { return p ? static_cast<std::int64_t>(malloc_usable_size(p)) : 0; }

void raise_peak(std::int64_t level) {
  std::int64_t seen = peak.load(std::memory_order_relaxed);
  while (level > seen && !peak.compare_exchange_weak(seen, level, std::memory_order_relaxed)) {
  }
}

void note_allocation(std::size_t asked, void *p, std::int64_t released) {
  if (!p) return;
  calls.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(asked, std::memory_order_relaxed);
  raise_peak(net.fetch_add(usable(p) - released, std::memory_order_relaxed) + usable(p) - released);
}

}  // namespace

namespace sm_bench {

void start_counting() {
  calls = 0;
  bytes = 0;
  net = 0;
  peak = 0;
  counting.store(true, std::memory_order_seq_cst);
}

Alloc_Counts stop_counting() {
  counting.store(false, std::memory_order_seq_cst);
  Alloc_Counts c;
  c.calls = calls.load();
  c.bytes = bytes.load();
  c.peak = peak.load();
  c.net = net.load();
  return c;
}

}  // namespace sm_bench

extern "C" {

void *malloc(std::size_t size) noexcept {
  void *p = __libc_malloc(size);
  if (counting.load(std::memory_order_relaxed)) note_allocation(size, p, 0);
  return p;
}

void *calloc(std::size_t count, std::size_t size) noexcept {
  void *p = __libc_calloc(count, size);
  if (counting.load(std::memory_order_relaxed)) note_allocation(count * size, p, 0);
  return p;
}

void *realloc(void *old, std::size_t size) noexcept {
  if (!counting.load(std::memory_order_relaxed)) return __libc_realloc(old, size);
  const std::int64_t released = usable(old);
  void *p = __libc_realloc(old, size);
  if (p) {
    note_allocation(size, p, released);
  } else if (size == 0 && old) {  // realloc(p, 0) freed p
    net.fetch_sub(released, std::memory_order_relaxed);
  }
  return p;
}

void *memalign(std::size_t alignment, std::size_t size) noexcept {
  void *p = __libc_memalign(alignment, size);
  if (counting.load(std::memory_order_relaxed)) note_allocation(size, p, 0);
  return p;
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return memalign(alignment, size);
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void *p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void free(void *p) noexcept {
  if (p && counting.load(std::memory_order_relaxed))
    net.fetch_sub(usable(p), std::memory_order_relaxed);
  __libc_free(p);
}

}  // extern "C"
