#include "orb/giop/GIOP_Message_Buffer.h"

#include <cstring>

namespace TAO {
namespace GIOP {

void Message_Buffer::resize(size_t n) {
  const size_t words = (n + 7) / 8;
  if (words > words_.size()) words_.resize(words);
  // Bytes between the old size and n may hold stale data from an earlier
  // message when the storage is reused; make them zero as promised.
  if (n > size_) std::memset(data() + size_, 0, n - size_);
  size_ = n;
}

void Message_Buffer::trim(size_t keep) {
  if (words_.capacity() * 8 > keep) {
    std::vector<std::uint64_t>().swap(words_);
    size_ = 0;
  }
}

}  // namespace GIOP
}  // namespace TAO
