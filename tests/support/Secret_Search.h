// Finding a secret in what a program wrote: the forms in which its bytes
// could show (as they are, hex in either case with or without separators,
// base64 at each of the three alignments it could start at, UTF-16 in
// either byte order, escaped byte by byte), and how often any occurs.
// For the tests that prove the trace never shows a token or a password.
#ifndef SM_TESTS_SUPPORT_SECRET_SEARCH_H
#define SM_TESTS_SUPPORT_SECRET_SEARCH_H

#include <cstddef>
#include <string>
#include <vector>

namespace sm_test {

inline std::string hex_form(const std::string &s, bool upper, const char *sep) {
  const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string h;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i) h += sep;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    h += digits[c >> 4];
    h += digits[c & 0xF];
  }
  return h;
}

// Whole groups only: what any base64 text holding s has in its middle.
inline std::string base64_groups(const std::string &s) {
  static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
    const unsigned v = unsigned(static_cast<unsigned char>(s[i])) << 16 |
                       unsigned(static_cast<unsigned char>(s[i + 1])) << 8 |
                       unsigned(static_cast<unsigned char>(s[i + 2]));
    out += a[v >> 18];
    out += a[(v >> 12) & 63];
    out += a[(v >> 6) & 63];
    out += a[v & 63];
  }
  return out;
}

inline std::vector<std::string> secret_forms(const std::string &secret) {
  std::vector<std::string> e = {secret,
                                hex_form(secret, false, ""),
                                hex_form(secret, true, ""),
                                hex_form(secret, false, " "),
                                hex_form(secret, true, " "),
                                hex_form(secret, false, ":"),
                                "\\x" + hex_form(secret, false, "\\x"),
                                "%" + hex_form(secret, true, "%")};
  for (std::size_t shift = 0; shift < 3; ++shift) {
    // Without the first and last groups, which mix in the bytes around it.
    const std::string b = base64_groups(std::string(shift, '\0') + secret);
    if (b.size() > 8) e.push_back(b.substr(4, b.size() - 8));
  }
  std::string le, be;
  for (char c : secret) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  e.push_back(le);
  e.push_back(be);
  return e;
}

// How often any form of the secret occurs in `out`.
inline std::size_t secret_occurrences(const std::string &out, const std::string &secret) {
  std::size_t n = 0;
  for (const std::string &form : secret_forms(secret))
    for (std::size_t at = out.find(form); at != std::string::npos; at = out.find(form, at + 1)) ++n;
  return n;
}

}  // namespace sm_test

#endif
