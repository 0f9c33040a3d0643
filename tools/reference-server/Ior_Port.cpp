#include "Ior_Port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace sm_reference {
namespace {

// Minimal reader of one CDR encapsulation: the first octet gives the byte
// order, alignment counts from the start of the encapsulation, and every
// read is checked against the octets left.
class Encapsulation_Reader {
public:
  Encapsulation_Reader(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {
    std::uint8_t order = 0;
    ok_ = octet(order) && order <= 1;
    little_ = order == 1;
  }

  bool ok() const { return ok_; }

  bool octet(std::uint8_t &v) {
    if (!take(1)) return false;
    v = data_[pos_ - 1];
    return true;
  }

  bool ushort(std::uint16_t &v) {
    std::uint64_t x = 0;
    if (!number(2, x)) return false;
    v = static_cast<std::uint16_t>(x);
    return true;
  }

  bool ulong(std::uint32_t &v) {
    std::uint64_t x = 0;
    if (!number(4, x)) return false;
    v = static_cast<std::uint32_t>(x);
    return true;
  }

  // A length-prefixed run of octets (strings and sequence<octet> alike).
  bool block(const std::uint8_t *&start, std::uint32_t &length) {
    if (!ulong(length) || !take(length)) return false;
    start = data_ + pos_ - length;
    return true;
  }

private:
  bool number(std::size_t width, std::uint64_t &v) {
    pos_ = (pos_ + width - 1) / width * width;
    if (!take(width)) return false;
    const std::uint8_t *p = data_ + pos_ - width;
    v = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t k = little_ ? width - 1 - i : i;
      v = (v << 8) | p[k];
    }
    return true;
  }

  bool take(std::size_t n) {
    if (!ok_ || pos_ > size_ || size_ - pos_ < n) return ok_ = false;
    pos_ += n;
    return true;
  }

  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool little_ = false;
  bool ok_ = true;
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::uint32_t tag_internet_iop = 0;

}  // namespace

std::optional<unsigned short> iiop_port(const std::string &ior) {
  static const std::string prefix = "IOR:";
  if (ior.compare(0, prefix.size(), prefix) != 0 || (ior.size() - prefix.size()) % 2 != 0)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve((ior.size() - prefix.size()) / 2);
  for (std::size_t i = prefix.size(); i < ior.size(); i += 2) {
    const int hi = hex_value(ior[i]), lo = hex_value(ior[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }

  Encapsulation_Reader r(bytes.data(), bytes.size());
  const std::uint8_t *ignored = nullptr;
  std::uint32_t length = 0, profiles = 0;
  if (!r.block(ignored, length) || !r.ulong(profiles)) return std::nullopt;  // type id, count
  for (std::uint32_t i = 0; i < profiles; ++i) {
    std::uint32_t tag = 0;
    const std::uint8_t *body = nullptr;
    if (!r.ulong(tag) || !r.block(body, length)) return std::nullopt;
    if (tag != tag_internet_iop) continue;
    // Profile body: version (two octets), host, port.
    Encapsulation_Reader p(body, length);
    std::uint8_t major = 0, minor = 0;
    std::uint16_t port = 0;
    if (!p.ok() || !p.octet(major) || !p.octet(minor) || !p.block(ignored, length) || !p.ushort(port))
      return std::nullopt;
    return port;
  }
  return std::nullopt;
}

unsigned short free_port(const std::string &host) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  socklen_t len = sizeof addr;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace sm_reference
