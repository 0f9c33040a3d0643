#include "Convert.h"

#include <sodium.h>

#include <vector>

namespace sm_emulator {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_character(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }


// Decodes UTF-8; anything malformed becomes U+FFFD, one per octet.
std::u32string decode(const std::string &s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t c = b;
    if (b >= 0x80) {
      if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F;
      } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07;
      } else {
        out += replacement, ++i;
        continue;
      }
    }
    bool ok = s.size() - i > extra;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      ok = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    if (!ok) {
      out += replacement, ++i;
      continue;
    }
    out += is_character(c) ? c : replacement;
    i += extra + 1;
  }
  return out;
}

}  // namespace

void append_utf8(std::string &out, char32_t c) {
  if (!is_character(c)) c = replacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// omniORB hands wide strings over as UTF-16 code units, one per wchar_t,
// and takes them back the same way: a character beyond the BMP is a
// surrogate pair of two units, joined here and split again on the way out.
std::string utf8(const CORBA::WChar *w) {
  std::string out;
  for (; w && *w; ++w) {
    char32_t c = static_cast<char32_t>(*w);
    if (c >= 0xD800 && c <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(w[1]) - 0xDC00);
      ++w;
    }
    append_utf8(out, c);
  }
  return out;
}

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
