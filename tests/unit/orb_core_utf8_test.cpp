// The one UTF-8 codec (orb/core/UTF8.h) that the char translator, smctl, the
// emulator and the tools' JSON reader share.
#include "orb/core/UTF8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EncodesEachLengthAndReadsItBack) {
  // The rows sit at the edges where the length changes: 0x7F is the last one-byte character, 0x7FF
  // the last of two bytes and 0x10000 the first of four.
  const struct {
    char32_t c;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},           {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},    {0xFF, "\xC3\xBF"},           {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0xFFFD, "\xEF\xBF\xBD"},  {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    std::string out;
    UTF8::append(out, c.c);
    EXPECT_EQ(out, c.bytes);
    // 0xDEAD lies in the surrogate range, so no successful decode can produce it by chance.
    char32_t back = 0xDEAD;
    EXPECT_EQ(UTF8::decode(c.bytes.data(), c.bytes.size(), back), c.bytes.size());
    EXPECT_EQ(back, c.c);
  }
}

TEST(Utf8, WritesWhatIsNoCharacterAsReplacement) {
  // Both ends of the surrogate range, the first value past U+10FFFF and the largest 32-bit value.
  for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)}) {
    std::string out;
    UTF8::append(out, c);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << static_cast<unsigned long>(c);
  }
}

TEST(Utf8, RefusesMalformedBytes) {
  const struct {
    const char *label;
    std::string bytes;
  } cases[] = {
      {"stray continuation", "\x80"},
      {"bad lead byte", "\xFF"},
      {"five-byte lead", "\xF8\x88\x80\x80\x80"},
      {"overlong two-byte", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"overlong four-byte", "\xF0\x80\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"continuation missing", "\xC3("},
      {"cut short", "\xE2\x82"},
      {"nothing", ""},
  };
  for (const auto &c : cases) {
    char32_t ch = 0;
    // Zero means refused. C0 AF would otherwise yield 0x2F, which has a one-byte form, and ED A0
    // 80 the surrogate 0xD800.
    EXPECT_EQ(UTF8::decode(c.bytes.data(), c.bytes.size(), ch), 0u) << c.label;
  }
}

TEST(Utf8, JoinsSurrogatePairsOfWideStrings) {
  // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and is joined even where wchar_t
  // has 32 bits.
  const wchar_t pair[] = {L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b', 0};
  // The literal is split because the b would otherwise be read as another digit of the hex escape.
  EXPECT_EQ(UTF8::from_wide(pair), "a\xF0\x9F\x98\x80" "b");
  const wchar_t lone[] = {wchar_t(0xDC00), L'x', wchar_t(0xD800), 0};
  EXPECT_EQ(UTF8::from_wide(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  const char16_t units[] = {u'\u00e9', 0xD83D, 0xDE00, 0};
  EXPECT_EQ(UTF8::from_wide(units), "\xC3\xA9\xF0\x9F\x98\x80");
  // The cast picks the wchar_t overload; a null pointer gives an empty string.
  EXPECT_EQ(UTF8::from_wide(static_cast<const wchar_t *>(nullptr)), "");
}

}  // namespace
