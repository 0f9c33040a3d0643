#include "Json_Reader.h"

#include "orb/core/UTF8.h"

#include <cstring>
#include <limits>

namespace sm_tools {
namespace {

// JSON's one-letter escapes, each letter followed by the character it
// stands for.
constexpr char short_escapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";

class Parser {
public:
  Parser(const std::string &t, int max_depth) : t_(t), max_depth_(max_depth) {}

  Json_Value document() {
    Json_Value v = value(0);
    space();
    if (at_ != t_.size()) fail("text after the end");
    return v;
  }

private:
  [[noreturn]] void fail(const std::string &why) const { throw Json_Error(why, at_); }
  bool more() const { return at_ < t_.size(); }
  void space() {
    while (more() && (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\r' || t_[at_] == '\t')) ++at_;
  }
  bool take(const char *word) {
    const std::size_t n = std::strlen(word);
    if (t_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }
  // After an item: true for ',' (another follows), false for `end`.
  bool next(char end) {
    space();
    if (more() && t_[at_] == ',') return ++at_, true;
    if (more() && t_[at_] == end) return ++at_, false;
    fail(std::string("',' or '") + end + "' expected");
  }

  Json_Value value(int depth) {
    space();
    if (!more()) fail("unexpected end");
    Json_Value v;
    const char c = t_[at_];
    if (c == '{' || c == '[') {
      if (depth >= max_depth_) fail("nested too deep");
      const char end = c == '{' ? '}' : ']';
      v.kind = c == '{' ? Json_Value::Kind::Object : Json_Value::Kind::Array;
      ++at_;
      space();
      if (more() && t_[at_] == end) return ++at_, v;
      do {
        if (c == '[') {
          v.items.push_back(value(depth + 1));
          continue;
        }
        space();
        if (!more() || t_[at_] != '"') fail("a key expected");
        std::string key = string();
        space();
        if (!more() || t_[at_] != ':') fail("':' expected");
        ++at_;
        v.members.emplace_back(std::move(key), value(depth + 1));
      } while (next(end));
      return v;
    }
    if (c == '"') {
      v.kind = Json_Value::Kind::String;
      v.s = string();
      return v;
    }
    if (take("true")) {
      v.kind = Json_Value::Kind::Bool;
      v.b = true;
      return v;
    }
    if (take("false")) {
      v.kind = Json_Value::Kind::Bool;
      return v;
    }
    if (take("null")) return v;
    v.kind = Json_Value::Kind::Number;
    v.n = integer();
    return v;
  }

  std::int64_t integer() {
    const bool negative = more() && t_[at_] == '-';
    if (negative) ++at_;
    const std::size_t digits = at_;
    // Magnitudes up to 2^63 (the most negative value's).
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t m = 0;
    for (; more() && t_[at_] >= '0' && t_[at_] <= '9'; ++at_) {
      const unsigned d = static_cast<unsigned>(t_[at_] - '0');
      if (m > (limit - d) / 10) fail("a number beyond 64 bits");
      m = m * 10 + d;
    }
    if (at_ == digits) fail("a value expected");
    if (t_[digits] == '0' && at_ - digits > 1) fail("a number with a leading zero");
    if (more() && (t_[at_] == '.' || t_[at_] == 'e' || t_[at_] == 'E')) fail("a number that is no integer");
    if (!negative) return static_cast<std::int64_t>(m);
    return m == 0 ? 0 : -static_cast<std::int64_t>(m - 1) - 1;
  }

  char32_t hex4() {
    if (at_ + 4 > t_.size()) fail("a short \\u escape");
    char32_t c = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = t_[at_++];
      c <<= 4;
      if (h >= '0' && h <= '9') c |= static_cast<char32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') c |= static_cast<char32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') c |= static_cast<char32_t>(h - 'A' + 10);
      else fail("a bad \\u escape");
    }
    return c;
  }

  char32_t escaped_character() {
    char32_t c = hex4();
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (!take("\\u")) fail("a lone surrogate");
      const char32_t low = hex4();
      if (low < 0xDC00 || low > 0xDFFF) fail("a lone surrogate");
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    if (c >= 0xDC00 && c <= 0xDFFF) fail("a lone surrogate");
    return c;
  }

  std::string string() {
    ++at_;  // the opening quote
    std::string out;
    while (more()) {
      const unsigned char c = static_cast<unsigned char>(t_[at_]);
      if (c == '"') return ++at_, out;
      if (c < 0x20) fail("a control character in a string");
      if (c != '\\') {
        char32_t ch = 0;
        const std::size_t n = UTF8::decode(t_.data() + at_, t_.size() - at_, ch);
        if (n == 0) fail("a string that is no UTF-8");
        out.append(t_, at_, n);
        at_ += n;
        continue;
      }
      if (++at_ >= t_.size()) break;
      const char e = t_[at_++];
      if (e == 'u') {
        UTF8::append(out, escaped_character());
        continue;
      }
      const char *letter = short_escapes;
      while (*letter && *letter != e) letter += 2;
      if (!*letter) fail("a bad escape");
      out += letter[1];
    }
    fail("an unterminated string");
  }

  const std::string &t_;
  const int max_depth_;
  std::size_t at_ = 0;
};

const Json_Value &null_value() {
  static const Json_Value null;
  return null;
}

}  // namespace

Json_Error::Json_Error(const std::string &reason, std::size_t offset)
    : std::runtime_error("malformed JSON at byte " + std::to_string(offset) + ": " + reason),
      reason_(reason),
      offset_(offset) {}

const Json_Value *Json_Value::find(const std::string &key) const {
  for (const auto &[k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

const Json_Value &Json_Value::operator[](const std::string &key) const {
  const Json_Value *v = find(key);
  return v ? *v : null_value();
}

const Json_Value &Json_Value::operator[](std::size_t i) const {
  return i < items.size() ? items[i] : null_value();
}

Json_Value read_json(const std::string &text, int max_depth) { return Parser(text, max_depth).document(); }

}  // namespace sm_tools
