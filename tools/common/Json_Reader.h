// A small strict JSON reader for what the tools write: the emulator reads
// its --import files with it, the smctl tests smctl's --json output. Plain
// C++, no ORB: the omniORB servers, smctl and the tests all link it.
#ifndef SM_TOOLS_JSON_READER_H
#define SM_TOOLS_JSON_READER_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sm_tools {

struct Json_Value {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool b = false;
  std::int64_t n = 0;  // numbers are integers: the tools write no others
  std::string s;       // UTF-8
  std::vector<Json_Value> items;
  std::vector<std::pair<std::string, Json_Value>> members;  // in the text's order

  // The member `key` (the first, if repeated) or a Null value when there is
  // none; item i or a Null value.
  const Json_Value &operator[](const std::string &key) const;
  const Json_Value &operator[](std::size_t i) const;
  // The member `key`, or null.
  const Json_Value *find(const std::string &key) const;
  bool has(const std::string &key) const { return find(key) != nullptr; }
};

class Json_Error : public std::runtime_error {
public:
  Json_Error(const std::string &reason, std::size_t offset);
  const std::string &reason() const { return reason_; }
  std::size_t offset() const { return offset_; }  // of the byte where reading stopped

private:
  std::string reason_;
  std::size_t offset_;
};

// Exactly one JSON value, white space around it allowed. Strings must be
// valid UTF-8 text without control characters (escapes decoded, surrogate
// pairs joined, a lone surrogate refused); numbers are integers within
// 64 bits; arrays and objects nest at most `max_depth` deep. Anything else
// throws Json_Error.
Json_Value read_json(const std::string &text, int max_depth = 64);

}  // namespace sm_tools

#endif
