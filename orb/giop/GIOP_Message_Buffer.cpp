#include "orb/giop/GIOP_Message_Buffer.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace TAO {
namespace GIOP {

namespace {

typedef std::vector<std::uint64_t> Storage;

// At most this many large buffers, of at most this many bytes in all, wait
// in the pool; the rest is freed.
constexpr size_t POOL_BUFFERS = 2;
constexpr size_t POOL_BYTES = size_t(64) << 20;

class Buffer_Pool {
 public:
  static Buffer_Pool &instance() {
    static Buffer_Pool *const pool = new Buffer_Pool;  // never freed: buffers may outlive statics
    return *pool;
  }

  // Storage of at least `words` words, or an empty vector.
  Storage take(size_t words) {
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < count_; ++i) {
      if (slots_[i].capacity() >= words) {
        Storage s;
        s.swap(slots_[i]);
        bytes_ -= s.capacity() * 8;
        slots_[i].swap(slots_[--count_]);
        return s;
      }
    }
    return Storage();
  }

  // Keeps `s` if there is room (replacing a smaller one), else frees it.
  void give(Storage &&s) {
    Storage doomed;  // freed outside the lock
    {
      std::lock_guard<std::mutex> g(lock_);
      const size_t b = s.capacity() * 8;
      if (count_ < POOL_BUFFERS && bytes_ + b <= POOL_BYTES) {
        bytes_ += b;
        slots_[count_++].swap(s);
        return;
      }
      for (size_t i = 0; i < count_; ++i) {
        const size_t old = slots_[i].capacity() * 8;
        if (old < b && bytes_ - old + b <= POOL_BYTES) {
          bytes_ = bytes_ - old + b;
          doomed.swap(slots_[i]);
          slots_[i].swap(s);
          return;
        }
      }
      doomed.swap(s);
    }
  }

 private:
  std::mutex lock_;
  Storage slots_[POOL_BUFFERS];
  size_t count_ = 0;
  size_t bytes_ = 0;
};

// Below this a buffer simply grows; from here on, the pool is asked first.
constexpr size_t POOLED_BYTES = size_t(1) << 20;

}  // namespace

void Message_Buffer::resize(size_t n) {
  const size_t words = (n + 7) / 8;
  if (words > words_.capacity() && words * 8 > POOLED_BYTES) {
    Storage bigger = Buffer_Pool::instance().take(words);
    if (bigger.capacity() >= words) {
      bigger.resize(words_.size());
      if (!words_.empty()) std::memcpy(bigger.data(), words_.data(), words_.size() * 8);
      words_.swap(bigger);
      if (bigger.capacity() * 8 > POOLED_BYTES) Buffer_Pool::instance().give(std::move(bigger));
    }
  }
  if (words > words_.size()) words_.resize(words);
  // Bytes between the old size and n may hold stale data from an earlier
  // message when the storage is reused; make them zero as promised.
  if (n > size_) std::memset(data() + size_, 0, n - size_);
  size_ = n;
}

void Message_Buffer::trim(size_t keep) {
  if (words_.capacity() * 8 > keep) {
    Storage s;
    s.swap(words_);
    size_ = 0;
    if (s.capacity() * 8 > POOLED_BYTES) Buffer_Pool::instance().give(std::move(s));
  }
}

}  // namespace GIOP
}  // namespace TAO
