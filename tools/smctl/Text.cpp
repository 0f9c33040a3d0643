#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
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

bool in_ranges(std::uint32_t cp, const std::uint32_t (*ranges)[2], std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (cp >= ranges[i][0] && cp <= ranges[i][1]) return true;
  return false;
}

// Invisible characters that change how text around them reads: format
// characters (bidirectional overrides and isolates, zero-width ones, the
// byte-order mark, soft hyphen, tags) and the line and paragraph separators.
const std::uint32_t format_ranges[][2] = {
    {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x2064}, {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Characters that take no column of their own (combining marks, variation
// selectors).
const std::uint32_t zero_width_ranges[][2] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xE0100, 0xE01EF},
};

// Characters a terminal shows two columns wide (East Asian wide and
// full-width forms, emoji).
const std::uint32_t wide_ranges[][2] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F5},   {0x26FA, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool in(std::uint32_t cp, const std::uint32_t (&ranges)[N][2]) {
  return in_ranges(cp, ranges, N);
}

// Columns of one character as shown by for_terminal (escapes are ASCII).
std::size_t columns_of(std::uint32_t cp) {
  if (in(cp, zero_width_ranges)) return 0;
  if (in(cp, wide_ranges)) return 2;
  return 1;
}

Table_Style style;

}  // namespace

void set_table_style(const Table_Style &s) { style = s; }
const Table_Style &table_style() { return style; }

bool is_format_char(std::uint32_t cp) { return in(cp, format_ranges); }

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
    } else if (is_format_char(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(s, i, n);
    }
    i += n;
  }
  return out;
}

std::size_t text_width(const std::string &s) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decode_one(s, i, cp);
    if (n == 0) {
      ++w;
      ++i;
      continue;
    }
    w += columns_of(cp);
    i += n;
  }
  return w;
}

std::string cut_to_width(const std::string &s, std::size_t max) {
  if (max == 0 || text_width(s) <= max) return s;
  std::string out;
  std::size_t w = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = decode_one(s, i, cp);
    if (n == 0) n = 1, cp = '?';
    const std::size_t cw = columns_of(cp);
    if (w + cw > max - 1) break;
    out.append(s, i, n);
    w += cw;
    i += n;
  }
  return out + "\xE2\x80\xA6";  // U+2026
}

std::string brief(const std::string &s) {
  constexpr std::size_t shown_columns = 60;
  const std::string safe = for_terminal(valid_utf8(s.c_str()));
  if (text_width(safe) <= shown_columns) return safe;
  return cut_to_width(safe, shown_columns) + " (" + std::to_string(s.size()) + " bytes)";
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

// ---- YAML ----

namespace {

// A double-quoted YAML scalar: its escapes are JSON's plus \x, \u and \U,
// and everything outside YAML's printable set is escaped (C0 and C1
// controls, DEL, the byte-order mark, the two Unicode line separators,
// U+FFFE and U+FFFF), so that the value reads back exactly.
std::string yaml_quote(const std::string &utf8) {
  const std::string s = valid_utf8(utf8.c_str());
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decode_one(s, i, cp);
    char buf[16];
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
      out += buf;
    } else if ((cp >= 0x80 && cp < 0xA0) || cp == 0xFEFF || cp == 0x2028 || cp == 0x2029 || cp == 0xFFFE ||
               cp == 0xFFFF) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(s, i, n);
    }
    i += n;
  }
  return out + "\"";
}

// A key written plain: an identifier, which YAML reads as that string.
std::string yaml_key(const std::string &k) {
  bool plain = !k.empty() && !(k[0] >= '0' && k[0] <= '9');
  for (char c : k) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  for (const char *word : {"null", "true", "false", "yes", "no", "on", "off", "y", "n"}) {
    std::string lower = k;
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    plain = plain && lower != word;
  }
  return plain ? k : yaml_quote(k);
}

}  // namespace

std::string Json::yaml_scalar() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return bool_ ? "true" : "false";
    case Kind::Number: return std::to_string(number_);
    case Kind::String: return yaml_quote(string_);
    case Kind::Array: return "[]";
    case Kind::Object: return "{}";
  }
  return "null";
}

// A non-empty array or object as block lines, each `indent` spaces in.
void Json::write_yaml(std::string &out, std::size_t indent) const {
  const std::string pad(indent, ' ');
  const auto nested = [](const Json &v) {
    return (v.kind_ == Kind::Array && !v.items_.empty()) || (v.kind_ == Kind::Object && !v.members_.empty());
  };
  if (kind_ == Kind::Object) {
    for (const auto &[key, value] : members_) {
      out += pad + yaml_key(key) + ":";
      if (nested(value)) {
        out += "\n";
        value.write_yaml(out, indent + 2);
      } else {
        out += " " + value.yaml_scalar() + "\n";
      }
    }
    return;
  }
  for (const Json &item : items_) {
    if (!nested(item)) {
      out += pad + "- " + item.yaml_scalar() + "\n";
      continue;
    }
    // "- " takes the place of the first line's indentation: "- key: value".
    std::string block;
    item.write_yaml(block, indent + 2);
    out += pad + "- " + block.substr(indent + 2);
  }
}

std::string Json::yaml() const {
  if ((kind_ == Kind::Array && !items_.empty()) || (kind_ == Kind::Object && !members_.empty())) {
    std::string out;
    write_yaml(out, 0);
    return out;
  }
  return yaml_scalar() + "\n";
}

// ---- tables ----

std::string table(const std::vector<std::string> &header,
                  const std::vector<std::vector<std::string>> &rows) {
  std::vector<std::vector<std::string>> cells;
  if (!style.no_headers) cells.push_back(header);
  for (const auto &r : rows) {
    std::vector<std::string> shown;
    for (const std::string &c : r) shown.push_back(cut_to_width(for_terminal(c), style.wide ? 0 : style.max_cell));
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
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %Z", &tm) == 0) return std::to_string(seconds);
  return buf;
}

Json iso_time(std::int64_t seconds) {
  if (seconds == 0) return Json();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm {};
  if (!gmtime_r(&t, &tm)) return Json::number(seconds);
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) return Json::number(seconds);
  return Json::string(buf);
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }

}  // namespace smctl
