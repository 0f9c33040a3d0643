// The tools' JSON reader (tools/common), with which this suite reads smctl's
// --json output and the emulator its --import files.
#include "Json_Reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using sm_tools::Json_Error;
using sm_tools::Json_Value;
using sm_tools::read_json;

// Checks what the reader makes of accepted text (kinds, values, order, UTF-8 bytes) and, for
// refused text, the exact reason and byte offset in the thrown Json_Error. Each test parses
// literals directly, with no emulator or smctl run, so a failure here lies in the reader or in the
// expectation.
TEST(JsonReader, ReadsNestedValuesInOrder) {
  const Json_Value v = read_json(R"( {"a": [1, -2, true, false, null], "b": {"c": "d"}, "a": 3} )");
  ASSERT_EQ(v.kind, Json_Value::Kind::Object);
  ASSERT_EQ(v.members.size(), 3u);
  EXPECT_EQ(v.members[0].first, "a");
  EXPECT_EQ(v["a"].items.size(), 5u);  // the first of a repeated key
  EXPECT_EQ(v["a"][1].n, -2);
  EXPECT_TRUE(v["a"][2].b);
  EXPECT_EQ(v["a"][3].kind, Json_Value::Kind::Bool);
  EXPECT_EQ(v["a"][4].kind, Json_Value::Kind::Null);
  EXPECT_EQ(v["b"]["c"].s, "d");
  // An absent key and an index past the end both give a Null value and do not throw, so lookups
  // can be chained.
  EXPECT_EQ(v["missing"].kind, Json_Value::Kind::Null);
  EXPECT_EQ(v["a"][9].kind, Json_Value::Kind::Null);
  // Only v's own keys count: c lies one level down, inside b.
  EXPECT_FALSE(v.has("c"));
}

TEST(JsonReader, DecodesEscapesAndKeepsUtf8) {
  const Json_Value v = read_json(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "é€😀"])");
  EXPECT_EQ(v[0].s, "\"\\/\b\f\n\r\t");
  EXPECT_EQ(v[1].s, "\xC3\xA9\xE2\x82\xAC");
  // The two escapes form one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in
  // UTF-8.
  EXPECT_EQ(v[2].s, "\xF0\x9F\x98\x80");
  EXPECT_EQ(v[3].s, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(JsonReader, ReadsTheWholeRangeOfIntegers) {
  EXPECT_EQ(read_json("9223372036854775807").n, std::numeric_limits<std::int64_t>::max());
  // The magnitude is one more than the largest int64, so a reader cannot parse it as a positive
  // int64 and then negate it.
  EXPECT_EQ(read_json("-9223372036854775808").n, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(read_json("-0").n, 0);
}

TEST(JsonReader, RefusesWhatIsNoJsonNamingWhere) {
  const struct {
    std::string text;
    std::string reason;
    // Counted in bytes from 0. In 9223372036854775808 it is 18, the last digit, where the value
    // leaves the range; for 01 it is 2, just past the digits.
    std::size_t offset;
  } cases[] = {
      {"", "unexpected end", 0},
      {"[1,", "unexpected end", 3},
      {"[1 2]", "',' or ']' expected", 3},
      {"{\"a\" 1}", "':' expected", 5},
      {"{1: 2}", "a key expected", 1},
      {"{\"a\": 1,}", "a key expected", 8},
      {"\"abc", "an unterminated string", 4},
      {"\"a\x01\"", "a control character in a string", 2},
      {"\"\\x\"", "a bad escape", 3},
      {"\"\\u12\"", "a short \\u escape", 3},
      {"\"\\u12zz\"", "a bad \\u escape", 6},
      {"\"\\ud800\"", "a lone surrogate", 7},
      {"\"\\ude00\"", "a lone surrogate", 7},
      {"\"\xC3(\"", "a string that is no UTF-8", 1},
      {"\"\xC0\xAF\"", "a string that is no UTF-8", 1},
      {"9223372036854775808", "a number beyond 64 bits", 18},
      {"1.5", "a number that is no integer", 1},
      {"01", "a number with a leading zero", 2},
      {"tru", "a value expected", 0},
      {"[] []", "text after the end", 3},
      {std::string(65, '[') + std::string(65, ']'), "nested too deep", 64},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read_json(c.text);
      ADD_FAILURE() << "read";
    } catch (const Json_Error &e) {
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(e.offset(), c.offset);
    }
  }
  // The limit is exact: 64 levels are read, while the 65th bracket, at offset 64, is refused
  // above.
  EXPECT_NO_THROW(read_json(std::string(64, '[') + std::string(64, ']')));
}

}  // namespace
