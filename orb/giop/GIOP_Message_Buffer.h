// The bytes of one received GIOP message, from its header on, in storage
// whose first byte is 8-aligned: the CDR decoder computes alignment from the
// first byte, so the body's alignment is relative to the start of the
// message, as GIOP requires. A channel owns one and reuses it.
//
// Storage beyond a channel's everyday size goes, when the channel is idle,
// to a small pool shared by the process, from which the next buffer that
// has to grow that far takes it: a client that makes large calls one after
// the other does not allocate and fault in fresh pages for each.
#ifndef SM_ORB_GIOP_GIOP_MESSAGE_BUFFER_H
#define SM_ORB_GIOP_GIOP_MESSAGE_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAO {
namespace GIOP {

class Message_Buffer {
 public:
  char *data() { return reinterpret_cast<char *>(words_.data()); }
  const char *data() const { return reinterpret_cast<const char *>(words_.data()); }
  size_t size() const { return size_; }
  size_t capacity() const { return words_.capacity() * 8; }

  // Grows or shrinks the content to n bytes, keeping the first ones; new
  // bytes are zero.
  void resize(size_t n);
  void clear() { size_ = 0; }

  // Gives storage beyond `keep` bytes back (to the pool, or frees it), so
  // that an idle channel does not hold on to it.
  void trim(size_t keep);

 private:
  std::vector<std::uint64_t> words_;
  size_t size_ = 0;
};

}  // namespace GIOP
}  // namespace TAO

#endif
