// UTF-8, one character at a time: the project's one encoder and decoder,
// used by the UTF-8 char translator, smctl and the tools' JSON reader and the
// emulator. Header-only and plain C++ (no CORBA type), so that a tool built
// on another ORB can include it without linking the runtime.
#ifndef SM_ORB_CORE_UTF8_H
#define SM_ORB_CORE_UTF8_H

#include <cstddef>
#include <string>

namespace UTF8 {

constexpr char32_t replacement = 0xFFFD;

// A Unicode scalar value: a code point that is no surrogate.
constexpr bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Writes the UTF-8 of `c` at `out` (room for 4 bytes) and returns how many
// bytes it took; a value that is no scalar is written as U+FFFD.
inline std::size_t encode(char32_t c, char *out) {
  if (!is_scalar(c)) c = replacement;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

inline void append(std::string &out, char32_t c) {
  char bytes[4];
  out.append(bytes, encode(c, bytes));
}

// Decodes the character that starts at `p` (`n` bytes there): returns its
// length in bytes, or 0 where the bytes are no well-formed UTF-8 (a stray
// continuation or bad lead byte, a sequence cut short, an overlong form, a
// surrogate, a value beyond U+10FFFF). NUL decodes as any other character.
inline std::size_t decode(const char *p, std::size_t n, char32_t &c) {
  if (n == 0) return 0;
  const unsigned char b0 = static_cast<unsigned char>(p[0]);
  std::size_t len;
  char32_t least;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = static_cast<unsigned char>(p[k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  return c < least || !is_scalar(c) ? 0 : len;
}

// The UTF-8 of a NUL-terminated wide string (null: ""). A surrogate pair
// held as two wide characters (omniORB's UTF-16 units, or a peer that kept
// them) is joined into one character; anything else that is no scalar
// becomes U+FFFD.
template <class WideChar>
std::string from_wide(const WideChar *w) {
  std::string out;
  for (; w && *w; ++w) {
    char32_t c = static_cast<char32_t>(*w);
    const char32_t next = static_cast<char32_t>(w[1]);
    if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++w;
    }
    append(out, c);
  }
  return out;
}

}  // namespace UTF8

#endif
