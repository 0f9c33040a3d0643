#include "Text.h"

#include <algorithm>
#include <ctime>

namespace smctl {
namespace {

const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

void append_utf8(std::string &out, std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += replacement;
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one scalar at s[i]; returns its length, 0 if the bytes there are
// not well-formed UTF-8.
std::size_t decode_one(const std::string &s, std::size_t i, std::uint32_t &cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t n;
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

const char hex_digits[] = "0123456789abcdef";

}  // namespace

std::string utf8_of(const CORBA::WChar *w) {
  std::string out;
  if (!w) return out;
  for (; *w; ++w) {
    std::uint32_t cp = static_cast<std::uint32_t>(*w);
    // A peer that keeps UTF-16 units may hand over a pair as two values.
    const std::uint32_t next = static_cast<std::uint32_t>(w[1]);
    if (cp >= 0xD800 && cp <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
      ++w;
    }
    append_utf8(out, cp);
  }
  return out;
}

std::string valid_utf8(const char *s) {
  std::string out;
  if (!s) return out;
  const std::string in(s);
  for (std::size_t i = 0; i < in.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decode_one(in, i, cp);
    if (n == 0) {
      out += replacement;
      ++i;
    } else {
      out.append(in, i, n);
      i += n;
    }
  }
  return out;
}

bool wide_of(const std::string &utf8, std::basic_string<CORBA::WChar> &out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decode_one(utf8, i, cp);
    if (n == 0 || cp == 0) return false;
    out += static_cast<CORBA::WChar>(cp);
    i += n;
  }
  return true;
}

std::string for_terminal(const std::string &s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = decode_one(s, i, cp);
    if (n == 0) {  // not expected (callers pass valid UTF-8), but stay safe
      out += replacement;
      ++i;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      out += "\\x";
      out += hex_digits[(cp >> 4) & 0xF];
      out += hex_digits[cp & 0xF];
    } else {
      out.append(s, i, n);
    }
    i += n;
  }
  return out;
}

std::size_t text_width(const std::string &s) {
  std::size_t w = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++w;
  return w;
}

// ---- JSON ----

Json Json::boolean(bool b) {
  Json j;
  j.kind_ = Kind::Bool;
  j.bool_ = b;
  return j;
}

Json Json::number(std::int64_t n) {
  Json j;
  j.kind_ = Kind::Number;
  j.number_ = n;
  return j;
}

Json Json::string(std::string utf8) {
  Json j;
  j.kind_ = Kind::String;
  j.string_ = std::move(utf8);
  return j;
}

Json Json::array() {
  Json j;
  j.kind_ = Kind::Array;
  return j;
}

Json Json::object() {
  Json j;
  j.kind_ = Kind::Object;
  return j;
}

Json &Json::push(Json v) {
  items_.push_back(std::move(v));
  return *this;
}

Json &Json::set(const std::string &key, Json v) {
  members_.emplace_back(key, std::move(v));
  return *this;
}

std::string json_quote(const std::string &utf8) {
  // Passed through valid_utf8 first, so that the output is valid UTF-8
  // whatever the input.
  const std::string s = valid_utf8(utf8.c_str());
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex_digits[c >> 4];
          out += hex_digits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

void Json::write(std::string &out, int indent) const {
  const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
  const std::string end_pad(static_cast<std::size_t>(indent), ' ');
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += bool_ ? "true" : "false"; break;
    case Kind::Number: out += std::to_string(number_); break;
    case Kind::String: out += json_quote(string_); break;
    case Kind::Array:
      if (items_.empty()) {
        out += "[]";
        break;
      }
      out += "[\n";
      for (std::size_t i = 0; i < items_.size(); ++i) {
        out += pad;
        items_[i].write(out, indent + 2);
        out += i + 1 < items_.size() ? ",\n" : "\n";
      }
      out += end_pad + "]";
      break;
    case Kind::Object:
      if (members_.empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      for (std::size_t i = 0; i < members_.size(); ++i) {
        out += pad + json_quote(members_[i].first) + ": ";
        members_[i].second.write(out, indent + 2);
        out += i + 1 < members_.size() ? ",\n" : "\n";
      }
      out += end_pad + "}";
      break;
  }
}

std::string Json::text() const {
  std::string out;
  write(out, 0);
  return out;
}

// ---- tables ----

std::string table(const std::vector<std::string> &header,
                  const std::vector<std::vector<std::string>> &rows) {
  std::vector<std::vector<std::string>> cells;
  cells.push_back(header);
  for (const auto &r : rows) {
    std::vector<std::string> shown;
    for (const std::string &c : r) shown.push_back(for_terminal(c));
    cells.push_back(std::move(shown));
  }
  std::vector<std::size_t> width(header.size(), 0);
  for (const auto &r : cells)
    for (std::size_t i = 0; i < r.size() && i < width.size(); ++i)
      width[i] = std::max(width[i], text_width(r[i]));
  std::string out;
  for (const auto &r : cells) {
    std::string line;
    for (std::size_t i = 0; i < r.size() && i < width.size(); ++i) {
      line += r[i];
      if (i + 1 < r.size()) line += std::string(width[i] - text_width(r[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string pairs(const std::vector<std::pair<std::string, std::string>> &rows) {
  std::size_t width = 0;
  for (const auto &[k, v] : rows) width = std::max(width, text_width(k));
  std::string out;
  for (const auto &[k, v] : rows) {
    std::string line = k + std::string(width - text_width(k) + 2, ' ') + for_terminal(v);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string local_time(std::int64_t seconds) {
  if (seconds == 0) return "-";
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm {};
  if (!localtime_r(&t, &tm)) return std::to_string(seconds);
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) == 0) return std::to_string(seconds);
  return buf;
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

}  // namespace smctl
