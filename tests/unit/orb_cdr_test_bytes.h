// Byte helpers of the CDR unit tests: build input exactly as it would come
// off the wire (8-aligned, as a message body is), and read back what an
// output stream holds.
#ifndef SM_TESTS_UNIT_ORB_CDR_TEST_BYTES_H
#define SM_TESTS_UNIT_ORB_CDR_TEST_BYTES_H

#include "orb/cdr/CDR.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace orb_test {

typedef std::vector<std::uint8_t> Bytes;

constexpr int BE = ACE_CDR::BYTE_ORDER_BIG_ENDIAN;
constexpr int LE = ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN;
constexpr int NATIVE = ACE_CDR::BYTE_ORDER_NATIVE;

// A ULong's four bytes in the given order.
inline Bytes ulong_bytes(std::uint32_t v, int order) {
  if (order == BE) return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Keeps bytes in 8-aligned storage for a TAO_InputCDR reading in place.
class Wire {
 public:
  explicit Wire(const Bytes &b) : size_(b.size()), store_(new std::uint64_t[b.size() / 8 + 1]) {
    if (!b.empty()) std::memcpy(store_.get(), b.data(), b.size());
  }
  const char *data() const { return reinterpret_cast<const char *>(store_.get()); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<std::uint64_t[]> store_;
};

// Everything the stream holds, in order.
inline Bytes bytes_of(const TAO_OutputCDR &out) {
  Bytes b;
  for (const ACE_Message_Block *mb = out.begin(); mb != nullptr; mb = mb->cont())
    b.insert(b.end(), mb->rd_ptr(), mb->wr_ptr());
  return b;
}

}  // namespace orb_test

#endif
