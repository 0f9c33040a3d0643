// Byte-level helpers for the GIOP unit tests: a tiny CDR writer with
// alignment relative to its first byte (either byte order), and a byte
// source over memory.
#ifndef SM_TESTS_UNIT_ORB_GIOP_TEST_BYTES_H
#define SM_TESTS_UNIT_ORB_GIOP_TEST_BYTES_H

#include "orb/giop/GIOP_Byte_Source.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace giop_test {

typedef std::vector<std::uint8_t> Bytes;

struct Writer {
  explicit Writer(bool little_endian = false) : le(little_endian) {}
  bool le;
  Bytes b;

  Writer &align(size_t n) {
    while (b.size() % n) b.push_back(0);
    return *this;
  }
  Writer &u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Writer &raw(const std::string &s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Writer &uint(std::uint64_t v, size_t n) {
    align(n);
    for (size_t i = 0; i < n; ++i) {
      const size_t shift = 8 * (le ? i : n - 1 - i);
      b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    return *this;
  }
  Writer &u16(std::uint16_t v) { return uint(v, 2); }
  Writer &u32(std::uint32_t v) { return uint(v, 4); }
  Writer &u64(std::uint64_t v) { return uint(v, 8); }
  Writer &str(const std::string &s) {
    u32(static_cast<std::uint32_t>(s.size() + 1));
    raw(s);
    return u8(0);
  }
  Writer &octets(const std::string &s) {
    u32(static_cast<std::uint32_t>(s.size()));
    return raw(s);
  }
  // A GIOP header; the size is patched by finish().
  Writer &header(std::uint8_t minor, std::uint8_t type, std::uint8_t extra_flags = 0) {
    raw("GIOP").u8(1).u8(minor).u8(static_cast<std::uint8_t>((le ? 1 : 0) | extra_flags)).u8(type);
    return u32(0);
  }
  Bytes finish() {
    Bytes out = b;
    const std::uint32_t size = static_cast<std::uint32_t>(out.size() - 12);
    for (size_t i = 0; i < 4; ++i)
      out[8 + i] = static_cast<std::uint8_t>(size >> (8 * (le ? i : 3 - i)));
    return out;
  }
};

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Hands out its bytes, at most `max_read` per call; CLOSED when they run out.
class Memory_Source : public TAO::GIOP::Byte_Source {
 public:
  explicit Memory_Source(Bytes bytes) : bytes_(std::move(bytes)) {}
  TAO::GIOP::Source_Status read(char *buf, size_t n) override {
    ++reads_;
    largest_ = n > largest_ ? n : largest_;
    if (bytes_.size() - pos_ < n) {
      pos_ = bytes_.size();
      return TAO::GIOP::Source_Status::CLOSED;
    }
    std::memcpy(buf, bytes_.data() + pos_, n);
    pos_ += n;
    return TAO::GIOP::Source_Status::OK;
  }
  size_t left() const { return bytes_.size() - pos_; }
  size_t largest_read() const { return largest_; }

 private:
  Bytes bytes_;
  size_t pos_ = 0;
  size_t reads_ = 0;
  size_t largest_ = 0;
};

}  // namespace giop_test

#endif
