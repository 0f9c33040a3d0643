// Text for people and for scripts: UTF-8 from and to the contract's wide
// strings, terminal-safe rendering of what the service sends, aligned
// tables, JSON, and times.
#ifndef SMCTL_TEXT_H
#define SMCTL_TEXT_H

#include "orb/core/Basic_Types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace smctl {

// UTF-8 of a wide string of the contract; a value that is no Unicode scalar
// becomes U+FFFD. A null pointer gives "".
std::string utf8_of(const CORBA::WChar *w);

// A narrow string from the service as valid UTF-8: bytes that do not form
// UTF-8 become U+FFFD.
std::string valid_utf8(const char *s);

// Strict decoding of UTF-8 (command-line text) into a wide string; false
// for malformed input, overlong forms, surrogates or NUL.
bool wide_of(const std::string &utf8, std::basic_string<CORBA::WChar> &out);

// `s` (valid UTF-8) for a terminal: control characters (C0, DEL, C1) are
// shown as \xNN, so that nothing the service sends can move the cursor,
// retitle the window or the like; format characters (bidirectional
// overrides, zero-width characters, the byte-order mark) as \uNNNN, so
// that a name cannot pass for another.
std::string for_terminal(const std::string &s);
bool is_format_char(std::uint32_t cp);

// Text a user gave, for an error message that quotes it: for_terminal()
// and, beyond 60 columns, cut with an ellipsis and its size in bytes
// added, so that a huge argument is not sent back whole.
std::string brief(const std::string &s);

// Columns valid UTF-8 `s` takes on a terminal: two for wide East Asian
// characters and emoji, none for combining marks.
std::size_t text_width(const std::string &s);
// `s` cut to at most `max` columns, ending in an ellipsis when cut; 0: whole.
std::string cut_to_width(const std::string &s, std::size_t max);

// ---- JSON values, written pretty-printed ----
class Json {
public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Json() = default;
  static Json boolean(bool b);
  static Json number(std::int64_t n);
  static Json string(std::string utf8);
  static Json array();
  static Json object();

  // Appends to an array.
  Json &push(Json v);
  // Adds a member to an object (in the order added).
  Json &set(const std::string &key, Json v);

  Kind kind() const { return kind_; }

  // The value as text: two-space indentation, strings escaped (quote,
  // backslash and every control character), no trailing newline.
  std::string text() const;
  // The same value as a YAML 1.2 block document, ending in a newline:
  // strings double-quoted (so that none reads as a number, a boolean or
  // null), keys plain where they are identifiers.
  std::string yaml() const;

private:
  void write(std::string &out, int indent) const;
  void write_yaml(std::string &out, std::size_t indent) const;
  std::string yaml_scalar() const;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::int64_t number_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
};

std::string json_quote(const std::string &utf8);

// ---- tables ----
// How tables are drawn, for the whole run (-o wide, --no-headers).
struct Table_Style {
  bool no_headers = false;
  bool wide = false;           // cells whole
  std::size_t max_cell = 40;   // else cut to this many columns
};
void set_table_style(const Table_Style &s);
const Table_Style &table_style();

// Columns aligned by display width, separated by two spaces; the header
// row first (upper case by convention) unless no_headers; the last column
// is not padded. Cells are passed through for_terminal and cut to
// max_cell columns unless wide.
std::string table(const std::vector<std::string> &header,
                  const std::vector<std::vector<std::string>> &rows);

// "key   value" lines, keys aligned.
std::string pairs(const std::vector<std::pair<std::string, std::string>> &rows);

// Seconds since the epoch as local "YYYY-MM-DD HH:MM:SS ZONE"; 0 as "-".
std::string local_time(std::int64_t seconds);
// The same as ISO 8601 in UTC ("2026-01-02T03:04:05Z"); 0 as null.
Json iso_time(std::int64_t seconds);

std::string yes_no(bool b);

}  // namespace smctl

#endif
