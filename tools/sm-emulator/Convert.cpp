#include "Convert.h"

#include "orb/core/UTF8.h"

#include <sodium.h>

#include <vector>

namespace sm_emulator {
namespace {

// Decodes UTF-8; anything malformed becomes U+FFFD, one per octet.
std::u32string decode(const std::string &s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const std::size_t n = UTF8::decode(s.data() + i, s.size() - i, c);
    out += n == 0 ? UTF8::replacement : c;
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace

void append_utf8(std::string &out, char32_t c) { UTF8::append(out, c); }

// omniORB hands wide strings over as UTF-16 code units, one per wchar_t,
// and takes them back the same way: a character beyond the BMP is a
// surrogate pair of two units, joined here and split again on the way out.
std::string utf8(const CORBA::WChar *w) { return UTF8::from_wide(w); }

CORBA::WChar *wide_dup(const std::string &text) {
  const std::u32string chars = decode(text);
  std::vector<CORBA::WChar> units;
  for (char32_t c : chars) {
    if (c > 0xFFFF) {
      units.push_back(static_cast<CORBA::WChar>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<CORBA::WChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<CORBA::WChar>(c));
    }
  }
  CORBA::WChar *w = CORBA::wstring_alloc(static_cast<CORBA::ULong>(units.size()));
  for (std::size_t i = 0; i < units.size(); ++i) w[i] = units[i];
  w[units.size()] = 0;
  return w;
}

std::size_t characters(const std::string &text) { return decode(text).size(); }

Norvsm::UserName user_name(const std::string &name) {
  Norvsm::UserName n;
  n.name = wide_dup(name);
  return n;
}

Norvsm::UserGroupName group_name(const std::string &name) {
  Norvsm::UserGroupName n;
  n.name = wide_dup(name);
  return n;
}

Norvsm::UserNameSeq user_names(const std::vector<std::string> &names) {
  Norvsm::UserNameSeq seq;
  seq.length(static_cast<CORBA::ULong>(names.size()));
  for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = user_name(names[i]);
  return seq;
}

Norvsm::UserGroupNameSeq group_names(const std::vector<std::string> &names) {
  Norvsm::UserGroupNameSeq seq;
  seq.length(static_cast<CORBA::ULong>(names.size()));
  for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = group_name(names[i]);
  return seq;
}

Secret secret_of(const Norvsm::PasswordString &p) {
  return Secret(p.get_buffer(), p.length());
}

void wipe(const Norvsm::PasswordString &p) {
  // The argument's buffer is the call's own, freed by omniORB after it.
  if (p.length() > 0) sodium_memzero(const_cast<CORBA::Octet *>(p.get_buffer()), p.length());
}

Norvsm::SecurityToken *new_token_seq(std::vector<unsigned char> &&octets) {
  Norvsm::SecurityToken *t = new Norvsm::SecurityToken;
  t->length(static_cast<CORBA::ULong>(octets.size()));
  for (CORBA::ULong i = 0; i < t->length(); ++i) (*t)[i] = octets[i];
  if (!octets.empty()) sodium_memzero(octets.data(), octets.size());
  return t;
}

bool control_character(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool format_character(char32_t c) {
  // Unicode's general category Cf: invisible characters that change how
  // the text around them shows (direction overrides, zero-width joiners,
  // the byte-order mark, tags); a name that holds them can pass for another.
  static const struct {
    char32_t first, last;
  } ranges[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const auto &r : ranges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

std::string printable(const std::string &text) {
  std::string out;
  for (char32_t c : decode(text)) {
    if (control_character(c) || format_character(c)) c = U'?';
    append_utf8(out, c);
  }
  return out;
}

char32_t first_unprintable(const std::string &text) {
  for (char32_t c : decode(text))
    if (control_character(c) || format_character(c)) return c;
  return 0;
}

}  // namespace sm_emulator
