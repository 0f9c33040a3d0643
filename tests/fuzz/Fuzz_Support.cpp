#include "Fuzz_Support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {
const char *aligned_copy(std::vector<uint64_t> &storage, const uint8_t *data, size_t size) {
  storage.assign(size / 8 + 1, 0);
  if (size) std::memcpy(storage.data(), data, size);
  return reinterpret_cast<const char *>(storage.data());
}
}  // namespace

Input::Input(const uint8_t *data, size_t size, int byte_order)
    : cdr_(aligned_copy(storage_, data, size), size, byte_order) {}

std::string bytes_of(const TAO_OutputCDR &cdr) {
  std::string out;
  for (const ACE_Message_Block *mb = cdr.begin(); mb != nullptr; mb = mb->cont())
    out.append(mb->rd_ptr(), mb->length());
  return out;
}

void dump(const char *what, const std::string &bytes) {
  std::fprintf(stderr, "%s:", what);
  for (unsigned char c : bytes) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
}

void finding(const char *what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
  std::abort();
}

}  // namespace fuzz
