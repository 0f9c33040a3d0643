// Wide characters on the wire as UTF-16, GIOP 1.1 and 1.2, byte-exact.
#include "orb/cdr/CDR.h"
#include "orb/cdr/UTF16_Translator.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/core/String.h"
#include "unit/orb_cdr_test_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace orb_test;
using TAO::CDR_Error;

const CORBA::WChar GRIN = 0x1F600;  // beyond the BMP: a surrogate pair D83D DE00

struct Read_Case {
  const char *name;
  CORBA::Octet minor;  // GIOP 1.<minor>
  int order;           // byte order of the stream
  Bytes wire;
  std::wstring expected;  // when error is None
  CDR_Error error;
  CORBA::ULong minor_code;
};

std::vector<Read_Case> read_cases() {
  const CDR_Error OK = CDR_Error::None, M = CDR_Error::Marshal, DC = CDR_Error::DataConversion;
  using namespace TAO::Minor;
  return {
      // GIOP 1.2: octet length in the stream's order, units big-endian unless a mark says otherwise
      {"12 no mark is big-endian (BE stream)", 2, BE, cat({ulong_bytes(6, BE), {0, 'A', 0, 'B', 0, 'C'}}), L"ABC", OK, 0},
      {"12 no mark is big-endian (LE stream)", 2, LE, cat({ulong_bytes(6, LE), {0, 'A', 0, 'B', 0, 'C'}}), L"ABC", OK, 0},
      {"12 mark FEFF", 2, LE, cat({ulong_bytes(8, LE), {0xFE, 0xFF, 0, 'A', 0, 'B', 0, 'C'}}), L"ABC", OK, 0},
      {"12 mark FFFE", 2, BE, cat({ulong_bytes(8, BE), {0xFF, 0xFE, 'A', 0, 'B', 0, 'C', 0}}), L"ABC", OK, 0},
      {"12 empty", 2, BE, ulong_bytes(0, BE), L"", OK, 0},
      {"12 mark only", 2, BE, cat({ulong_bytes(2, BE), {0xFF, 0xFE}}), L"", OK, 0},
      {"12 latin and BMP", 2, BE, cat({ulong_bytes(4, BE), {0x00, 0xE9, 0x20, 0xAC}}), L"\u00e9\u20ac", OK, 0},
      {"12 pair joined", 2, BE, cat({ulong_bytes(4, BE), {0xD8, 0x3D, 0xDE, 0x00}}), std::wstring(1, GRIN), OK, 0},
      {"12 pair joined LE mark", 2, BE, cat({ulong_bytes(6, BE), {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}}), std::wstring(1, GRIN), OK, 0},
      {"12 lone high at end", 2, BE, cat({ulong_bytes(4, BE), {0, 'A', 0xD8, 0x3D}}), L"", DC, LONE_SURROGATE},
      {"12 lone low", 2, BE, cat({ulong_bytes(2, BE), {0xDE, 0x00}}), L"", DC, LONE_SURROGATE},
      {"12 high then non-low", 2, BE, cat({ulong_bytes(4, BE), {0xD8, 0x3D, 0, 'A'}}), L"", DC, LONE_SURROGATE},
      {"12 odd length", 2, BE, cat({ulong_bytes(3, BE), {0, 'A', 0}}), L"", M, WSTRING_ODD_LENGTH},
      {"12 length beyond data", 2, BE, cat({ulong_bytes(100, BE), {0, 'A'}}), L"", M, CDR_LENGTH_TOO_LARGE},
      {"12 length near 2^32", 2, BE, cat({ulong_bytes(0xFFFFFFFE, BE), {0, 'A'}}), L"", M, CDR_LENGTH_TOO_LARGE},
      {"12 truncated length", 2, BE, {0, 0}, L"", M, CDR_TRUNCATED},
      {"12 embedded zero unit", 2, BE, cat({ulong_bytes(4, BE), {0, 'A', 0, 0}}), L"", M, EMBEDDED_NUL},
      // GIOP 1.1: unit count including the terminator, units in the stream's order
      {"11 BE", 1, BE, cat({ulong_bytes(4, BE), {0, 'A', 0, 'B', 0, 'C', 0, 0}}), L"ABC", OK, 0},
      {"11 LE", 1, LE, cat({ulong_bytes(4, LE), {'A', 0, 'B', 0, 'C', 0, 0, 0}}), L"ABC", OK, 0},
      {"11 empty", 1, LE, cat({ulong_bytes(1, LE), {0, 0}}), L"", OK, 0},
      {"11 pair joined", 1, BE, cat({ulong_bytes(3, BE), {0xD8, 0x3D, 0xDE, 0x00, 0, 0}}), std::wstring(1, GRIN), OK, 0},
      {"11 lone high", 1, LE, cat({ulong_bytes(2, LE), {0x3D, 0xD8, 0, 0}}), L"", DC, LONE_SURROGATE},
      {"11 no terminator", 1, BE, cat({ulong_bytes(2, BE), {0, 'A', 0, 'B'}}), L"", M, WSTRING_NOT_TERMINATED},
      {"11 zero length", 1, BE, ulong_bytes(0, BE), L"", M, STRING_ZERO_LENGTH},
      {"11 length beyond data", 1, BE, cat({ulong_bytes(0x80000000u, BE), {0, 'A', 0, 0}}), L"", M, CDR_LENGTH_TOO_LARGE},
      {"11 truncated units", 1, BE, cat({ulong_bytes(3, BE), {0, 'A', 0}}), L"", M, CDR_LENGTH_TOO_LARGE},
  };
}

TEST(OrbCdrUtf16, ReadsWideStrings) {
  for (const Read_Case &c : read_cases()) {
    SCOPED_TRACE(c.name);
    Wire w(c.wire);
    TAO_InputCDR in(w.data(), w.size(), c.order, 1, c.minor);
    CORBA::WString_var s;
    const bool ok = in >> s;
    if (c.error == CDR_Error::None) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(c.expected, std::wstring(s.in()));
      EXPECT_EQ(0u, in.length()) << "all bytes consumed";
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(nullptr, s.in());
      EXPECT_EQ(c.error, in.error());
      EXPECT_EQ(c.minor_code, in.error_minor());
    }
  }
}

TEST(OrbCdrUtf16, ReadsIntoStdWstringToo) {
  Wire w(cat({ulong_bytes(4, BE), {0xD8, 0x3D, 0xDE, 0x00}}));
  TAO_InputCDR in(w.data(), w.size(), BE, 1, 2);
  std::wstring s;
  ASSERT_TRUE(in.read_wstring(s));
  EXPECT_EQ(std::wstring(1, GRIN), s);
}

struct Write_Case {
  const char *name;
  CORBA::Octet minor;
  std::wstring value;
  Bytes expected_after_length;  // units as they must appear
  CORBA::ULong length_field;
};

TEST(OrbCdrUtf16, WritesWideStringsByteExact) {
  // Output streams use the host's order for the length; 1.2 units are always
  // big-endian without a mark, 1.1 units follow the stream's order.
  const bool le = NATIVE == LE;
  auto u11 = [&](std::uint16_t v) {
    return le ? Bytes{std::uint8_t(v), std::uint8_t(v >> 8)} : Bytes{std::uint8_t(v >> 8), std::uint8_t(v)};
  };
  const Write_Case cases[] = {
      {"12 ascii", 2, L"ABC", {0, 'A', 0, 'B', 0, 'C'}, 6},
      {"12 empty", 2, L"", {}, 0},
      {"12 pair", 2, std::wstring(1, GRIN), {0xD8, 0x3D, 0xDE, 0x00}, 4},
      {"12 BMP", 2, L"\u20ac", {0x20, 0xAC}, 2},
      // A first character that reads as a mark goes after an explicit one.
      {"12 leading U+FEFF", 2, L"\uFEFFA", {0xFE, 0xFF, 0xFE, 0xFF, 0, 'A'}, 6},
      {"12 leading U+FFFE", 2, L"\uFFFE", {0xFE, 0xFF, 0xFF, 0xFE}, 4},
      {"11 ascii", 1, L"AB", cat({u11('A'), u11('B'), u11(0)}), 3},
      {"11 empty", 1, L"", u11(0), 1},
      {"11 pair", 1, std::wstring(1, GRIN), cat({u11(0xD83D), u11(0xDE00), u11(0)}), 3},
  };
  for (const Write_Case &c : cases) {
    SCOPED_TRACE(c.name);
    TAO_OutputCDR out(0, NATIVE, 1, c.minor);
    ASSERT_TRUE(out << c.value.c_str());
    EXPECT_EQ(cat({ulong_bytes(c.length_field, NATIVE), c.expected_after_length}), bytes_of(out));
  }
}

// GIOP 1.0 has no wide characters: every form is refused, naming the fix.
TEST(OrbCdrUtf16, Giop10StreamsRefuseWideCharacters) {
  const CORBA::WChar two[] = {L'A', L'B'};
  const struct {
    const char *name;
    std::function<bool(TAO_OutputCDR &)> write;
  } cases[] = {
      {"wide string", [](TAO_OutputCDR &out) { return out << L"A"; }},
      {"empty wide string", [](TAO_OutputCDR &out) { return out << L""; }},
      {"wide character", [](TAO_OutputCDR &out) { return out.write_wchar(L'A'); }},
      {"wide characters", [&](TAO_OutputCDR &out) { return out.write_wchar_array(two, 2); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TAO_OutputCDR out(0, NATIVE, 1, 0);
    EXPECT_FALSE(c.write(out));
    EXPECT_EQ(CDR_Error::Marshal, out.error());
    EXPECT_EQ(TAO::Minor::WSTRING_NEEDS_GIOP_1_1, out.error_minor());
    EXPECT_EQ(0u, out.total_length());
    EXPECT_THROW(TAO::raise_cdr_error(out, CORBA::COMPLETED_NO), CORBA::MARSHAL);
  }
}

TEST(OrbCdrUtf16, RefusesUnencodableCharactersOnOutput) {
  const struct {
    const char *name;
    CORBA::WChar bad;
    CORBA::ULong minor;
  } cases[] = {
      {"lone high", 0xD800, TAO::Minor::LONE_SURROGATE},
      {"lone low", 0xDFFF, TAO::Minor::LONE_SURROGATE},
      {"beyond U+10FFFF", 0x110000, TAO::Minor::WCHAR_OUT_OF_RANGE},
      {"negative", static_cast<CORBA::WChar>(-1), TAO::Minor::WCHAR_OUT_OF_RANGE},
  };
  for (CORBA::Octet v : {CORBA::Octet(1), CORBA::Octet(2)}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      const CORBA::WChar s[] = {L'A', c.bad, 0};
      TAO_OutputCDR out(0, NATIVE, 1, v);
      EXPECT_FALSE(out << s);
      EXPECT_EQ(CDR_Error::DataConversion, out.error());
      EXPECT_EQ(c.minor, out.error_minor());
      EXPECT_THROW(TAO::raise_cdr_error(out, CORBA::COMPLETED_NO), CORBA::DATA_CONVERSION);
    }
  }
}

TEST(OrbCdrUtf16, RoundTripsThroughBothVersions) {
  const std::wstring values[] = {L"", L"x", L"Gr\u00fc\u00dfe \u20ac", std::wstring(3, GRIN) + L"z",
                                 std::wstring(1000, L'\uFFFD'), L"\uFEFFmark", L"\uFFFE",
                                 L"\uFEFF\uFEFF"};
  for (CORBA::Octet v : {CORBA::Octet(1), CORBA::Octet(2)}) {
    for (const std::wstring &s : values) {
      TAO_OutputCDR out(0, NATIVE, 1, v);
      ASSERT_TRUE(out.write_octet(7));  // misalign on purpose
      ASSERT_TRUE(out << s.c_str());
      TAO_InputCDR in(out);
      CORBA::Octet o = 0;
      CORBA::WString_var back;
      ASSERT_TRUE(in.read_octet(o));
      ASSERT_TRUE(in >> back) << "GIOP 1." << int(v);
      EXPECT_EQ(s, std::wstring(back.in()));
    }
  }
}

TEST(OrbCdrUtf16, SingleWideCharacters) {
  const bool le = NATIVE == LE;
  {
    TAO_OutputCDR out(0, NATIVE, 1, 2);
    ASSERT_TRUE(out.write_wchar(L'\u20ac'));
    EXPECT_EQ((Bytes{2, 0x20, 0xAC}), bytes_of(out));
  }
  {
    TAO_OutputCDR out(0, NATIVE, 1, 1);
    ASSERT_TRUE(out.write_wchar(L'\u20ac'));
    EXPECT_EQ(le ? (Bytes{0xAC, 0x20}) : (Bytes{0x20, 0xAC}), bytes_of(out));
  }
  {
    TAO_OutputCDR out(0, NATIVE, 1, 2);
    EXPECT_FALSE(out.write_wchar(GRIN)) << "a wchar is one UTF-16 unit";
    EXPECT_EQ(CDR_Error::DataConversion, out.error());
  }

  const struct {
    const char *name;
    CORBA::Octet minor;
    int order;
    Bytes wire;
    CORBA::WChar expected;
    CDR_Error error;
  } cases[] = {
      {"12 plain", 2, LE, {2, 0x20, 0xAC}, 0x20AC, CDR_Error::None},
      {"12 with LE mark", 2, BE, {4, 0xFF, 0xFE, 0xAC, 0x20}, 0x20AC, CDR_Error::None},
      {"12 bad size", 2, BE, {3, 0, 0x41, 0}, 0, CDR_Error::Marshal},
      {"12 four octets without mark", 2, BE, {4, 0, 0x41, 0, 0x42}, 0, CDR_Error::Marshal},
      {"12 truncated", 2, BE, {2, 0x20}, 0, CDR_Error::Marshal},
      {"12 surrogate", 2, BE, {2, 0xD8, 0x00}, 0, CDR_Error::DataConversion},
      {"11 BE", 1, BE, {0x20, 0xAC}, 0x20AC, CDR_Error::None},
      {"11 LE", 1, LE, {0xAC, 0x20}, 0x20AC, CDR_Error::None},
      {"11 surrogate", 1, BE, {0xDC, 0x00}, 0, CDR_Error::DataConversion},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Wire w(c.wire);
    TAO_InputCDR in(w.data(), w.size(), c.order, 1, c.minor);
    CORBA::WChar x = 0;
    const bool ok = in.read_wchar(x);
    EXPECT_EQ(c.error == CDR_Error::None, ok);
    EXPECT_EQ(c.error, in.error());
    if (ok) {
      EXPECT_EQ(c.expected, x);
    }
  }
}

TEST(OrbCdrUtf16, WideCharArraysUseTheSameEncoding) {
  const CORBA::WChar a[] = {L'A', 0x20AC, L'C'};
  TAO_OutputCDR out(0, NATIVE, 1, 2);
  ASSERT_TRUE(out.write_wchar_array(a, 3));
  EXPECT_EQ((Bytes{2, 0, 'A', 2, 0x20, 0xAC, 2, 0, 'C'}), bytes_of(out));
  TAO_InputCDR in(out);
  CORBA::WChar b[3] = {};
  ASSERT_TRUE(in.read_wchar_array(b, 3));
  EXPECT_EQ(std::wstring(a, 3), std::wstring(b, 3));
}

}  // namespace

namespace {

// Long wide strings are converted in pieces: pairs, lone surrogates and NULs
// at and around the piece seams (every 2048 units) and within runs of plain
// units are still found.
TEST(OrbCdrUtf16, LongStringsDecodeAcrossTheConversionPieces) {
  const CDR_Error OK = CDR_Error::None;
  struct Long_Case {
    const char *name;
    size_t at;             // where the odd units go
    std::vector<std::uint16_t> odd;
    CDR_Error error;
    CORBA::ULong minor_code;
  } cases[] = {
      {"pair across the seam", 2047, {0xD83D, 0xDE00}, OK, 0},
      {"pair right after the seam", 2048, {0xD83D, 0xDE00}, OK, 0},
      {"pair inside a run", 3001, {0xD83D, 0xDE00}, OK, 0},
      {"high before the seam, no low after", 2047, {0xD83D, 'x'}, CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE},
      {"low alone inside a run", 3005, {0xDE00}, CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE},
      {"NUL inside a run", 4100, {0}, CDR_Error::Marshal, TAO::Minor::EMBEDDED_NUL},
      {"high at the very end", 4999, {0xD83D}, CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE},
  };
  for (const Long_Case &c : cases) {
    std::vector<std::uint16_t> units(5000);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<std::uint16_t>(i % 3 ? 'a' + i % 26 : 0x4E2D);
    for (size_t k = 0; k < c.odd.size(); ++k) units.at(c.at + k) = c.odd[k];
    std::wstring expected;
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) {
        expected.push_back(static_cast<wchar_t>(0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
        ++i;
      } else {
        expected.push_back(static_cast<wchar_t>(units[i]));
      }
    }
    for (CORBA::Octet minor : {1, 2}) {
      for (bool mark : {false, true}) {
        if (minor == 1 && mark) continue;
        SCOPED_TRACE(std::string(c.name) + (minor == 1 ? ", GIOP 1.1" : ", GIOP 1.2") + (mark ? ", mark" : ""));
        Bytes body;
        if (mark) body = {0xFF, 0xFE};
        for (std::uint16_t u : units) {
          const bool little = mark || (minor == 1 && LE == ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN);
          body.push_back(static_cast<std::uint8_t>(little ? u : u >> 8));
          body.push_back(static_cast<std::uint8_t>(little ? u >> 8 : u));
        }
        if (minor == 1) body.insert(body.end(), {0, 0});
        const CORBA::ULong length =
            static_cast<CORBA::ULong>(minor == 1 ? units.size() + 1 : body.size());
        Wire w(cat({ulong_bytes(length, LE), body}));
        TAO_InputCDR in(w.data(), w.size(), LE, 1, minor);
        CORBA::WString_var s;
        const bool ok = in >> s;
        if (c.error == OK) {
          ASSERT_TRUE(ok);
          EXPECT_TRUE(expected == std::wstring(s.in()));
          EXPECT_EQ(0u, in.length());
        } else {
          EXPECT_FALSE(ok);
          EXPECT_EQ(c.error, in.error());
          EXPECT_EQ(c.minor_code, in.error_minor());
        }
      }
    }
  }
}

// Every length up to a few runs of eight units, with one odd unit (a pair,
// a NUL, a lone half) at every position, in both byte orders and both
// versions: the bulk decoder's runs, its overlapping last run and its
// one-unit steps must agree with a plain unit-by-unit reading. The plain
// units include the values right next to the surrogate range.
TEST(OrbCdrUtf16, EveryPositionOfAnOddUnitDecodesAsUnitByUnit) {
  enum Odd { NONE, PAIR, NUL, LONE_LOW, LONE_HIGH };
  const std::uint16_t plain[] = {'a', 0x4E2D, 0xD7FF, 0xE000, 0xFFFF, 0x00E9, 'Z', 0x0100};
  // The result of reading the units one by one.
  struct Expect {
    std::wstring text;
    CDR_Error error = CDR_Error::None;
    CORBA::ULong minor = 0;
  };
  auto reference = [](const std::vector<std::uint16_t> &u) {
    Expect e;
    for (size_t i = 0; i < u.size(); ++i) {
      const std::uint32_t v = u[i];
      if (v == 0) return Expect{L"", CDR_Error::Marshal, TAO::Minor::EMBEDDED_NUL};
      if (v >= 0xDC00 && v <= 0xDFFF) return Expect{L"", CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE};
      if (v >= 0xD800 && v <= 0xDBFF) {
        if (i + 1 == u.size() || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF)
          return Expect{L"", CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE};
        e.text.push_back(static_cast<wchar_t>(0x10000 + ((v - 0xD800) << 10) + (u[i + 1] - 0xDC00)));
        ++i;
      } else {
        e.text.push_back(static_cast<wchar_t>(v));
      }
    }
    return e;
  };
  struct Form {
    const char *name;
    CORBA::Octet minor;
    int order;  // of the stream
    bool mark;  // 1.2: FF FE, units little-endian
  } forms[] = {{"1.2 big-endian", 2, BE, false}, {"1.2 marked little-endian", 2, LE, true},
               {"1.1 little-endian", 1, LE, false}, {"1.1 big-endian", 1, BE, false}};
  for (size_t length = 1; length <= 41; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (Odd odd : {NONE, PAIR, NUL, LONE_LOW, LONE_HIGH}) {
        if (odd == NONE && at != 0) continue;
        std::vector<std::uint16_t> u(length);
        for (size_t i = 0; i < length; ++i) u[i] = plain[(i * 5 + length) % 8];
        switch (odd) {
          case NONE: break;
          case PAIR:
            if (at + 1 == length) continue;
            u[at] = 0xD83D;
            u[at + 1] = 0xDE00;
            break;
          case NUL: u[at] = 0; break;
          case LONE_LOW: u[at] = 0xDFFF; break;
          case LONE_HIGH: u[at] = 0xDBFF; break;
        }
        const Expect want = reference(u);
        for (const Form &f : forms) {
          SCOPED_TRACE(std::string(f.name) + ", length " + std::to_string(length) + ", odd unit " +
                       std::to_string(odd) + " at " + std::to_string(at));
          const bool little = f.minor == 1 ? f.order == LE : f.mark;
          Bytes body;
          if (f.mark) body = {0xFF, 0xFE};
          for (std::uint16_t v : u) {
            body.push_back(static_cast<std::uint8_t>(little ? v : v >> 8));
            body.push_back(static_cast<std::uint8_t>(little ? v >> 8 : v));
          }
          if (f.minor == 1) body.insert(body.end(), {0, 0});
          const CORBA::ULong count = static_cast<CORBA::ULong>(f.minor == 1 ? length + 1 : body.size());
          Wire w(cat({ulong_bytes(count, f.order), body}));
          TAO_InputCDR in(w.data(), w.size(), f.order, 1, f.minor);
          CORBA::WString_var s;
          const bool ok = in >> s;
          if (want.error == CDR_Error::None) {
            ASSERT_TRUE(ok);
            ASSERT_TRUE(want.text == std::wstring(s.in()));
            ASSERT_EQ(0u, in.length());
          } else {
            ASSERT_FALSE(ok);
            ASSERT_EQ(want.error, in.error());
            ASSERT_EQ(want.minor, in.error_minor());
          }
        }
      }
    }
  }
}

}  // namespace
