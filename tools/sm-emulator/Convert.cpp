#include "Convert.h"

#include <vector>

namespace sm_emulator {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_character(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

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

Norvsm::SecurityToken *new_token_seq(const std::vector<unsigned char> &octets) {
  Norvsm::SecurityToken *t = new Norvsm::SecurityToken;
  t->length(static_cast<CORBA::ULong>(octets.size()));
  for (CORBA::ULong i = 0; i < t->length(); ++i) (*t)[i] = octets[i];
  return t;
}

std::string printable(const std::string &text) {
  std::string out;
  for (char32_t c : decode(text)) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = U'?';
    append_utf8(out, c);
  }
  return out;
}

}  // namespace sm_emulator
