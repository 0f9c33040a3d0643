// Values in an Any: basic types, strings, records (Any_Dual_Impl_T),
// enumerations (Any_Basic_Impl_T), nested Anys and TypeCodes.
#include "orb_any_test_types.h"

#include "orb/core/SystemException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace anytest;

namespace {

// One basic type: what goes in comes out, with the type's TypeCode, and no
// other basic extraction accepts it.
template <typename T>
void expect_basic_round_trip(T value, CORBA::TypeCode_ptr tc) {
  CORBA::Any any;
  any <<= value;
  CORBA::TypeCode_var t = any.type();
  EXPECT_TRUE(t->equal(tc));
  T out{};
  ASSERT_TRUE(any >>= out);
  EXPECT_EQ(value, out);
  CORBA::Any copy(any);
  T out2{};
  ASSERT_TRUE(copy >>= out2);
  EXPECT_EQ(value, out2);
}

TEST(AnyBasic, EveryBasicTypeRoundTrips) {
  expect_basic_round_trip<CORBA::Short>(-32768, CORBA::_tc_short);
  expect_basic_round_trip<CORBA::UShort>(65535, CORBA::_tc_ushort);
  expect_basic_round_trip<CORBA::Long>(std::numeric_limits<CORBA::Long>::min(), CORBA::_tc_long);
  expect_basic_round_trip<CORBA::ULong>(0xfedcba98u, CORBA::_tc_ulong);
  expect_basic_round_trip<CORBA::LongLong>(std::numeric_limits<CORBA::LongLong>::min(),
                                           CORBA::_tc_longlong);
  expect_basic_round_trip<CORBA::ULongLong>(0xfedcba9876543210ull, CORBA::_tc_ulonglong);
  expect_basic_round_trip<CORBA::Float>(-1.5f, CORBA::_tc_float);
  expect_basic_round_trip<CORBA::Double>(6.02214076e23, CORBA::_tc_double);
}

TEST(AnyBasic, HelperStructsRoundTrip) {
  CORBA::Any any;
  CORBA::Boolean b = false;
  any <<= CORBA::Any::from_boolean(true);
  ASSERT_TRUE(any >>= CORBA::Any::to_boolean(b));
  EXPECT_TRUE(b);
  CORBA::Octet o = 0;
  any <<= CORBA::Any::from_octet(0xa5);
  ASSERT_TRUE(any >>= CORBA::Any::to_octet(o));
  EXPECT_EQ(0xa5, o);
  EXPECT_FALSE(any >>= CORBA::Any::to_boolean(b));  // an octet is no boolean
  CORBA::Char c = 0;
  any <<= CORBA::Any::from_char('z');
  ASSERT_TRUE(any >>= CORBA::Any::to_char(c));
  EXPECT_EQ('z', c);
  CORBA::WChar wc = 0;
  any <<= CORBA::Any::from_wchar(L'\x263a');
  ASSERT_TRUE(any >>= CORBA::Any::to_wchar(wc));
  EXPECT_EQ(L'\x263a', wc);
}

TEST(AnyBasic, WrongTypeExtractionFailsAndLeavesTheTarget) {
  CORBA::Any any;
  any <<= CORBA::Long(7);
  CORBA::ULong ul = 99;
  EXPECT_FALSE(any >>= ul);
  EXPECT_EQ(99u, ul);
  CORBA::Short s = 5;
  EXPECT_FALSE(any >>= s);
  const char *str = "untouched";
  EXPECT_FALSE(any >>= str);
  EXPECT_EQ(nullptr, str);  // pointer results are set null
  CORBA::Any empty;
  CORBA::Long l = 3;
  EXPECT_FALSE(empty >>= l);
  CORBA::TypeCode_var t = empty.type();
  EXPECT_EQ(CORBA::tk_null, t->kind());
}

TEST(AnyBasic, TypeCanBeSetToAnEquivalentAliasOnlyAndCopiesKeepTheirs) {
  CORBA::Any any;
  any <<= CORBA::Long(41);
  CORBA::Any copy(any);
  any.type(_tc_Counter);
  CORBA::TypeCode_var t = any.type();
  EXPECT_TRUE(t->equal(_tc_Counter));
  CORBA::TypeCode_var ct = copy.type();
  EXPECT_TRUE(ct->equal(CORBA::_tc_long));  // the shared content kept its type
  CORBA::Long l = 0;
  EXPECT_TRUE(any >>= l);  // extraction resolves the alias
  EXPECT_EQ(41, l);
  EXPECT_THROW(any.type(CORBA::_tc_ulong), CORBA::BAD_TYPECODE);
  EXPECT_THROW(any.type(nullptr), CORBA::BAD_TYPECODE);
}

TEST(AnyStrings, UnboundedStringsAreCopiedOrAdopted) {
  CORBA::Any any;
  char buf[] = "hello";
  any <<= static_cast<const char *>(buf);
  buf[0] = 'j';  // the Any holds its own copy
  const char *out = nullptr;
  ASSERT_TRUE(any >>= out);
  EXPECT_STREQ("hello", out);

  char *owned = CORBA::string_dup("adopted");
  any <<= &owned;
  EXPECT_EQ(nullptr, owned);
  ASSERT_TRUE(any >>= out);
  EXPECT_STREQ("adopted", out);

  const CORBA::WChar *wout = nullptr;
  any <<= L"wide";
  ASSERT_TRUE(any >>= wout);
  EXPECT_EQ(0, std::wcscmp(L"wide", wout));
  EXPECT_FALSE(any >>= out);
}

TEST(AnyStrings, BoundsArePartOfTheType) {
  CORBA::Any any;
  any <<= CORBA::Any::from_string("abc", 8);
  CORBA::TypeCode_var t = any.type();
  EXPECT_TRUE(t->equal(_tc_String8));
  const char *out = nullptr;
  EXPECT_FALSE(any >>= out);  // not an unbounded string
  EXPECT_FALSE(any >>= CORBA::Any::to_string(out, 7));
  ASSERT_TRUE(any >>= CORBA::Any::to_string(out, 8));
  EXPECT_STREQ("abc", out);

  const CORBA::WChar *wout = nullptr;
  any <<= CORBA::Any::from_wstring(L"xy", 2);
  ASSERT_TRUE(any >>= CORBA::Any::to_wstring(wout, 2));
  EXPECT_EQ(0, std::wcscmp(L"xy", wout));
}

TEST(AnyStrings, NullOrOverlongStringsRaiseBadParamAndKeepTheAny) {
  CORBA::Any any;
  any <<= CORBA::Long(1);
  EXPECT_THROW(any <<= static_cast<const char *>(nullptr), CORBA::BAD_PARAM);
  EXPECT_THROW(any <<= static_cast<const CORBA::WChar *>(nullptr), CORBA::BAD_PARAM);
  EXPECT_THROW(any <<= CORBA::Any::from_string("toolong", 3), CORBA::BAD_PARAM);
  // An adopted string is freed even when refused (the leak checker sees it).
  EXPECT_THROW(any <<= CORBA::Any::from_string(CORBA::string_dup("toolong"), 3, true),
               CORBA::BAD_PARAM);
  CORBA::Long l = 0;
  EXPECT_TRUE(any >>= l);
  EXPECT_EQ(1, l);
}

TEST(AnyRecords, CopyingInsertionCopiesAndTheAnyFreesIt) {
  const int before = Point::live;
  {
    Point p(3, "three");
    CORBA::Any any;
    any <<= p;
    p.x = 4;
    const Point *out = nullptr;
    ASSERT_TRUE(any >>= out);
    EXPECT_EQ(3, out->x);
    EXPECT_STREQ("three", out->label.in());
    const Point *again = nullptr;
    ASSERT_TRUE(any >>= again);
    EXPECT_EQ(out, again);  // the Any keeps owning one value
    CORBA::Any copy(any);
    any <<= CORBA::Long(0);  // replacing the content keeps the copy's
    ASSERT_TRUE(copy >>= out);
    EXPECT_EQ(3, out->x);
  }
  EXPECT_EQ(before, Point::live);
}

TEST(AnyRecords, NonCopyingInsertionAdopts) {
  const int before = Point::live;
  {
    Point *p = new Point(5, "five");
    CORBA::Any any;
    any <<= p;
    const Point *out = nullptr;
    ASSERT_TRUE(any >>= out);
    EXPECT_EQ(p, out);
  }
  EXPECT_EQ(before, Point::live);
}

TEST(AnyRecords, ValueAtANullAddressGivesTypeWithoutValue) {
  CORBA::Any any;
  TAO::Any_Dual_Impl_T<Point>::insert_copy_at(any, Point::_tao_any_destructor, _tc_Point, nullptr);
  CORBA::TypeCode_var t = any.type();
  EXPECT_TRUE(t->equal(_tc_Point));
  const Point *out = reinterpret_cast<const Point *>(&any);
  EXPECT_FALSE(any >>= out);
  EXPECT_EQ(nullptr, out);
  TAO_OutputCDR cdr;
  EXPECT_FALSE(cdr << any);  // nothing to send: fails instead of crashing
}

TEST(AnyRecords, ExtractionNeedsAnEquivalentType) {
  struct Case {
    const char *what;
    CORBA::TypeCode_ptr inserted_as;
    bool extracts;
  };
  const Case cases[] = {
      {"its own type", _tc_Point, true},
      {"an alias of it", _tc_PointAlias, true},
      {"same structure, no id", _tc_AnonPoint, true},
      {"other id", _tc_OtherPoint, false},
      {"an exception", _tc_Failure, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CORBA::Any any;
    TAO::Any_Dual_Impl_T<Point>::insert_copy(any, Point::_tao_any_destructor, c.inserted_as,
                                             Point(1, "one"));
    const Point *out = reinterpret_cast<const Point *>(&any);
    EXPECT_EQ(c.extracts, static_cast<bool>(any >>= out));
    EXPECT_EQ(c.extracts, out != nullptr);
  }
  // The right TypeCode on a content of another C++ type.
  CORBA::Any any;
  TAO::Any_Basic_Impl_T<Color>::insert(any, _tc_Point, GREEN);
  const Point *out = nullptr;
  EXPECT_FALSE(any >>= out);
  EXPECT_EQ(nullptr, out);
}

TEST(AnyEnums, EnumeratorsRoundTripAndOthersRefuse) {
  CORBA::Any any;
  any <<= BLUE;
  Color c = RED;
  ASSERT_TRUE(any >>= c);
  EXPECT_EQ(BLUE, c);
  CORBA::ULong ul = 0;
  EXPECT_FALSE(any >>= ul);
  any <<= CORBA::ULong(2);
  c = RED;
  EXPECT_FALSE(any >>= c);
  EXPECT_EQ(RED, c);
}

TEST(AnyNested, AnyAndTypeCodeInAnAny) {
  CORBA::Any inner;
  inner <<= CORBA::Long(77);
  CORBA::Any outer;
  outer <<= inner;
  const CORBA::Any *got = nullptr;
  ASSERT_TRUE(outer >>= got);
  CORBA::Long l = 0;
  ASSERT_TRUE(*got >>= l);
  EXPECT_EQ(77, l);

  CORBA::Any tca;
  tca <<= _tc_Point;
  CORBA::TypeCode_ptr tc = nullptr;
  ASSERT_TRUE(tca >>= tc);
  EXPECT_EQ(_tc_Point, tc);
  EXPECT_FALSE(tca >>= got);
  EXPECT_EQ(nullptr, got);
}

TEST(AnyHolders, AnyVarOwnsAndCopiesDeeply) {
  CORBA::Any_var v(new CORBA::Any);
  v->operator<<=(CORBA::Any::from_boolean(true));
  CORBA::Any_var w(v);
  EXPECT_NE(v.ptr(), w.ptr());
  CORBA::Boolean b = false;
  EXPECT_TRUE(w.in() >>= CORBA::Any::to_boolean(b));
  CORBA::Any *raw = w._retn();
  EXPECT_EQ(nullptr, w.ptr());
  delete raw;
  CORBA::Any *target = new CORBA::Any;
  CORBA::Any *kept = target;
  {
    CORBA::Any_out out(target);
    EXPECT_EQ(nullptr, target);  // the holder resets the target, not frees it
    out = new CORBA::Any;
  }
  EXPECT_NE(nullptr, target);
  delete kept;
  delete target;
}

}  // namespace
