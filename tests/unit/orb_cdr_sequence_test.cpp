// Sequences on the wire: exact bytes, round trips per element kind, and
// hostile lengths that must fail before anything is allocated.
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/Minor_Codes.h"
#include "unit/allocation_counter.h"
#include "unit/orb_cdr_test_bytes.h"
#include "unit/tracked_element.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace orb_test;
using TAO::CDR_Error;

// A record as the product defines them: members and its own operators.
struct Point {
  CORBA::Long x = 0;
  TAO::String_Manager label;
};
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Point &p) { return cdr << p.x && cdr << p.label; }
CORBA::Boolean operator>>(TAO_InputCDR &cdr, Point &p) { return cdr >> p.x && cdr >> p.label; }

template <typename T> TAO::unbounded_value_sequence<T> seq_of(std::initializer_list<T> v) {
  TAO::unbounded_value_sequence<T> s;
  s.length(CORBA::ULong(v.size()));
  CORBA::ULong i = 0;
  for (const T &e : v) s[i++] = e;
  return s;
}

TEST(OrbCdrSequence, OctetsAreLengthThenTheRawBlock) {
  TAO_OutputCDR out;
  ASSERT_TRUE(TAO::marshal_sequence(out, seq_of<CORBA::Octet>({1, 2, 3, 0xFF})));
  EXPECT_EQ(cat({ulong_bytes(4, NATIVE), {1, 2, 3, 0xFF}}), bytes_of(out));
}

TEST(OrbCdrSequence, AlignsElementsAfterTheLength) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out.write_octet(9));
  ASSERT_TRUE(TAO::marshal_sequence(out, seq_of<CORBA::Double>({1.0})));
  const Bytes b = bytes_of(out);
  ASSERT_EQ(16u, b.size()) << "octet, pad, length, then the double on an 8-byte boundary";
  EXPECT_EQ(ulong_bytes(1, NATIVE), Bytes(b.begin() + 4, b.begin() + 8));
}

template <typename T> void expect_round_trip(const TAO::unbounded_value_sequence<T> &s) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out.write_octet(1));  // misalign
  ASSERT_TRUE(TAO::marshal_sequence(out, s));
  TAO_InputCDR in(out);
  CORBA::Octet o = 0;
  ASSERT_TRUE(in.read_octet(o));
  TAO::unbounded_value_sequence<T> back;
  ASSERT_TRUE(TAO::demarshal_sequence(in, back));
  ASSERT_EQ(s.length(), back.length());
  for (CORBA::ULong i = 0; i < s.length(); ++i) EXPECT_EQ(s[i], back[i]) << i;
  EXPECT_EQ(0u, in.length());
}

TEST(OrbCdrSequence, BasicElementsRoundTrip) {
  expect_round_trip(seq_of<CORBA::Boolean>({true, false, true}));
  expect_round_trip(seq_of<CORBA::Char>({'a', '\xE9'}));
  expect_round_trip(seq_of<CORBA::WChar>({L'a', 0x20AC}));
  expect_round_trip(seq_of<CORBA::Short>({-1, 2}));
  expect_round_trip(seq_of<CORBA::UShort>({0xFFFF}));
  expect_round_trip(seq_of<CORBA::Long>({-7, 1 << 30}));
  expect_round_trip(seq_of<CORBA::ULong>({0xDEADBEEF, 0}));
  expect_round_trip(seq_of<CORBA::LongLong>({-(1ll << 40)}));
  expect_round_trip(seq_of<CORBA::ULongLong>({~0ull}));
  expect_round_trip(seq_of<CORBA::Float>({1.5f}));
  expect_round_trip(seq_of<CORBA::Double>({-0.25, 1e300}));
  expect_round_trip(TAO::unbounded_value_sequence<CORBA::Long>());
}

TEST(OrbCdrSequence, RecordsAndStringsRoundTrip) {
  TAO::unbounded_value_sequence<Point> pts;
  pts.length(2);
  pts[0].x = 5;
  pts[0].label = "five";
  pts[1].x = -1;
  TAO_OutputCDR out;
  ASSERT_TRUE(TAO::marshal_sequence(out, pts));

  TAO::unbounded_string_sequence names;
  names.length(3);
  names[0] = "a";
  names[2] = "ccc";
  ASSERT_TRUE(TAO::marshal_sequence(out, names));

  TAO::unbounded_wstring_sequence wide;
  wide.length(1);
  wide[0] = L"\u20ac";
  ASSERT_TRUE(TAO::marshal_sequence(out, wide));

  TAO_InputCDR in(out);
  TAO::unbounded_value_sequence<Point> pts2;
  TAO::unbounded_string_sequence names2;
  TAO::unbounded_wstring_sequence wide2;
  ASSERT_TRUE(TAO::demarshal_sequence(in, pts2));
  ASSERT_TRUE(TAO::demarshal_sequence(in, names2));
  ASSERT_TRUE(TAO::demarshal_sequence(in, wide2));
  ASSERT_EQ(2u, pts2.length());
  EXPECT_EQ(5, pts2[0].x);
  EXPECT_STREQ("five", pts2[0].label.in());
  EXPECT_STREQ("", pts2[1].label.in());
  ASSERT_EQ(3u, names2.length());
  EXPECT_STREQ("a", names2[0]);
  EXPECT_STREQ("", names2[1]);
  EXPECT_STREQ("ccc", names2[2]);
  EXPECT_EQ(std::wstring(L"\u20ac"), std::wstring(static_cast<const CORBA::WChar *>(wide2[0])));
}

TEST(OrbCdrSequence, LongRecordAndStringSequencesRoundTrip) {
  // beyond the first decoding chunk, and not a power of two
  const CORBA::ULong n = 1000;
  TAO::unbounded_value_sequence<Point> pts;
  TAO::unbounded_string_sequence names;
  pts.length(n);
  names.length(n);
  for (CORBA::ULong i = 0; i < n; ++i) {
    pts[i].x = CORBA::Long(i);
    pts[i].label = std::to_string(i).c_str();
    names[i] = std::to_string(i * 7).c_str();
  }
  TAO_OutputCDR out;
  ASSERT_TRUE(TAO::marshal_sequence(out, pts));
  ASSERT_TRUE(TAO::marshal_sequence(out, names));
  TAO_InputCDR in(out);
  TAO::unbounded_value_sequence<Point> pts2;
  TAO::unbounded_string_sequence names2;
  ASSERT_TRUE(TAO::demarshal_sequence(in, pts2));
  ASSERT_TRUE(TAO::demarshal_sequence(in, names2));
  ASSERT_EQ(n, pts2.length());
  ASSERT_EQ(n, names2.length());
  for (CORBA::ULong i = 0; i < n; ++i) {
    ASSERT_EQ(CORBA::Long(i), pts2[i].x);
    ASSERT_EQ(std::to_string(i), pts2[i].label.in());
    ASSERT_EQ(std::to_string(i * 7), static_cast<const char *>(names2[i]));
  }
}

// Decoding grows its own buffer fourfold: elements decoded so far move
// into the bigger one, none is copied, and the result has no slack.
TEST(OrbCdrSequence, DecodingMovesElementsAndEndsAtTheExactLength) {
  using orb_test::Tracked;
  for (CORBA::ULong n : {1u, 64u, 65u, 1000u, 4096u}) {
    SCOPED_TRACE(n);
    TAO::unbounded_value_sequence<Tracked> s;
    s.length(n);
    for (CORBA::ULong i = 0; i < n; ++i) {
      s[i].value = CORBA::Long(i);
      s[i].text = std::to_string(i).c_str();
    }
    TAO_OutputCDR out;
    ASSERT_TRUE(TAO::marshal_sequence(out, s));
    TAO_InputCDR in(out);
    TAO::unbounded_value_sequence<Tracked> back;
    Tracked::reset();
    ASSERT_TRUE(TAO::demarshal_sequence(in, back));
    EXPECT_EQ(0, Tracked::copies);
    EXPECT_LT(3 * Tracked::moves, int(4 * n)) << "growing fourfold moves each element less than 4/3 times on average";
    EXPECT_EQ(n, back.length());
    EXPECT_EQ(n, back.maximum());
    EXPECT_TRUE(back.release());
    EXPECT_EQ(CORBA::Long(n - 1), back[n - 1].value);
    EXPECT_EQ(std::to_string(n - 1), back[n - 1].text.in());
  }
}

// An empty sequence on the wire empties the target and allocates nothing.
TEST(OrbCdrSequence, EmptySequencesReplaceTheTargetWithoutAllocating) {
  TAO_OutputCDR out;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(out.write_ulong(0));
  TAO_InputCDR in(out);
  auto numbers = seq_of<CORBA::ULong>({1, 2});
  auto points = seq_of<Point>({Point{1, "one"}});
  TAO::unbounded_string_sequence names;
  names.length(2);
  TAO::unbounded_wstring_sequence wide;
  wide.length(1);
  allocation_counter::Counting counting;
  ASSERT_TRUE(TAO::demarshal_sequence(in, numbers));
  ASSERT_TRUE(TAO::demarshal_sequence(in, points));
  ASSERT_TRUE(TAO::demarshal_sequence(in, names));
  ASSERT_TRUE(TAO::demarshal_sequence(in, wide));
  if (allocation_counter::counted()) {
    EXPECT_EQ(0u, counting.allocations());
  }
  EXPECT_EQ(0u, numbers.length());
  EXPECT_EQ(0u, points.length());
  EXPECT_EQ(0u, names.length());
  EXPECT_EQ(0u, wide.length());
}

TEST(OrbCdrSequence, NullStringElementIsRefused) {
  TAO::unbounded_string_sequence names(1);
  names.length(1);
  CORBA::string_free(names[0]._retn());
  TAO_OutputCDR out;
  EXPECT_FALSE(TAO::marshal_sequence(out, names));
  EXPECT_EQ(CDR_Error::BadParam, out.error());
}

// What a hostile peer sends: a length far beyond the bytes that follow.
TEST(OrbCdrSequence, HostileLengthsFailBeforeAllocatingAndLeaveTheTarget) {
  const struct {
    const char *name;
    Bytes wire;
  } cases[] = {
      {"near 2^32 with 4 bytes", cat({ulong_bytes(0xFFFFFFFF, NATIVE), {1, 2, 3, 4}})},
      {"one element more than the bytes", cat({ulong_bytes(9, NATIVE), Bytes(8, 0)})},
      {"2^30 elements, little data", cat({ulong_bytes(1u << 30, NATIVE), Bytes(64, 0)})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size());
      auto target = seq_of<CORBA::Octet>({42});
      EXPECT_FALSE(TAO::demarshal_sequence(in, target));
      EXPECT_EQ(CDR_Error::Marshal, in.error());
      EXPECT_EQ(TAO::Minor::CDR_LENGTH_TOO_LARGE, in.error_minor());
      ASSERT_EQ(1u, target.length());
      EXPECT_EQ(42, target[0]);
    }
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size());
      auto target = seq_of<CORBA::ULong>({7, 8});
      EXPECT_FALSE(TAO::demarshal_sequence(in, target));
      EXPECT_EQ(TAO::Minor::CDR_LENGTH_TOO_LARGE, in.error_minor());
      EXPECT_EQ(2u, target.length());
    }
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size());
      TAO::unbounded_string_sequence target(1);
      target.length(1);
      target[0] = "kept";
      EXPECT_FALSE(TAO::demarshal_sequence(in, target));
      ASSERT_EQ(1u, target.length());
      EXPECT_STREQ("kept", target[0]);
    }
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size());
      TAO::unbounded_value_sequence<Point> target;
      EXPECT_FALSE(TAO::demarshal_sequence(in, target));
      EXPECT_EQ(0u, target.length());
    }
  }
}

TEST(OrbCdrSequence, AFailingElementLeavesTheTarget) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out.write_ulong(2));
  ASSERT_TRUE(out << "first");
  ASSERT_TRUE(out.write_ulong(0));  // a string of length 0 is malformed
  ASSERT_TRUE(out.write_ulong(0));
  TAO_InputCDR in(out);
  TAO::unbounded_string_sequence target(1);
  target.length(1);
  target[0] = "kept";
  EXPECT_FALSE(TAO::demarshal_sequence(in, target));
  EXPECT_EQ(TAO::Minor::STRING_ZERO_LENGTH, in.error_minor());
  ASSERT_EQ(1u, target.length());
  EXPECT_STREQ("kept", target[0]);

  // a claimed length that passes the size check, with records failing late
  TAO_OutputCDR out3;
  ASSERT_TRUE(out3.write_ulong(500));
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(out3.write_long(i));
    ASSERT_TRUE(out3 << "p");
  }
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(out3.write_octet(0xEE));  // garbage
  TAO_InputCDR in3(out3);
  TAO::unbounded_value_sequence<Point> pts;
  pts.length(1);
  pts[0].label = "kept";
  EXPECT_FALSE(TAO::demarshal_sequence(in3, pts));
  EXPECT_EQ(CDR_Error::Marshal, in3.error());
  ASSERT_EQ(1u, pts.length());
  EXPECT_STREQ("kept", pts[0].label.in());

  TAO_OutputCDR out2;
  ASSERT_TRUE(out2.write_ulong(3));
  ASSERT_TRUE(out2.write_ulong(1));
  ASSERT_TRUE(out2.write_ulong(2));  // the third is missing
  TAO_InputCDR in2(out2);
  auto numbers = seq_of<CORBA::ULong>({9});
  EXPECT_FALSE(TAO::demarshal_sequence(in2, numbers));
  EXPECT_EQ(CDR_Error::Marshal, in2.error());
  EXPECT_EQ(9u, numbers[0]);
}

}  // namespace
