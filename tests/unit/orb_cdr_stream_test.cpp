// The runtime's CDR streams: checked strings, failure reasons and their
// exceptions, and input streams built from output streams.
#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "unit/orb_cdr_test_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace orb_test;
using TAO::CDR_Error;

struct String_Case {
  const char *name;
  Bytes wire;
  const char *expected;  // null: must fail
  CORBA::ULong minor;
};

TEST(OrbCdrStream, ReadsNarrowStringsStrictly) {
  using namespace TAO::Minor;
  const String_Case cases[] = {
      {"plain", cat({ulong_bytes(4, BE), {'a', 'b', 'c', 0}}), "abc", 0},
      {"empty", cat({ulong_bytes(1, BE), {0}}), "", 0},
      {"latin-1 passes through", cat({ulong_bytes(2, BE), {0xE9, 0}}), "\xE9", 0},
      {"length 0", ulong_bytes(0, BE), nullptr, STRING_ZERO_LENGTH},
      {"no NUL", cat({ulong_bytes(3, BE), {'a', 'b', 'c'}}), nullptr, STRING_NOT_TERMINATED},
      {"NUL inside", cat({ulong_bytes(4, BE), {'a', 0, 'c', 0}}), nullptr, EMBEDDED_NUL},
      {"length beyond data", cat({ulong_bytes(5, BE), {'a', 'b', 'c', 0}}), nullptr, CDR_LENGTH_TOO_LARGE},
      {"length near 2^32", cat({ulong_bytes(0xFFFFFFFF, BE), {'a', 0}}), nullptr, CDR_LENGTH_TOO_LARGE},
      {"truncated length", {0, 0, 0}, nullptr, CDR_TRUNCATED},
  };
  for (const String_Case &c : cases) {
    SCOPED_TRACE(c.name);
    // into each holder: a failed read leaves it as it was
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size(), BE);
      CORBA::String_var v("before");
      EXPECT_EQ(c.expected != nullptr, in >> v);
      EXPECT_STREQ(c.expected ? c.expected : "before", v.in());
      if (!c.expected) {
        EXPECT_EQ(CDR_Error::Marshal, in.error());
        EXPECT_EQ(c.minor, in.error_minor());
      }
    }
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size(), BE);
      TAO::String_Manager m("before");
      EXPECT_EQ(c.expected != nullptr, in >> m);
      EXPECT_STREQ(c.expected ? c.expected : "before", m.in());
    }
    {
      Wire w(c.wire);
      TAO_InputCDR in(w.data(), w.size(), BE);
      CORBA::Char *raw = nullptr;
      EXPECT_EQ(c.expected != nullptr, in.read_string(raw));
      if (c.expected) {
        EXPECT_STREQ(c.expected, raw);
      } else {
        EXPECT_EQ(nullptr, raw);
      }
      CORBA::string_free(raw);
    }
  }
}

TEST(OrbCdrStream, RefusesNullStrings) {
  const struct {
    const char *name;
    bool (*write)(TAO_OutputCDR &);
  } cases[] = {
      {"char*", [](TAO_OutputCDR &o) { return bool(o << static_cast<const CORBA::Char *>(nullptr)); }},
      {"wchar*", [](TAO_OutputCDR &o) { return bool(o << static_cast<const CORBA::WChar *>(nullptr)); }},
      {"String_var", [](TAO_OutputCDR &o) { return bool(o << CORBA::String_var()); }},
      {"WString_var", [](TAO_OutputCDR &o) { return bool(o << CORBA::WString_var()); }},
      {"emptied manager", [](TAO_OutputCDR &o) {
         TAO::String_Manager m;
         CORBA::string_free(m._retn());
         return bool(o << m);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TAO_OutputCDR out;
    EXPECT_FALSE(c.write(out));
    EXPECT_EQ(CDR_Error::BadParam, out.error());
    EXPECT_EQ(TAO::Minor::NULL_STRING, out.error_minor());
    try {
      TAO::raise_cdr_error(out, CORBA::COMPLETED_NO);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA::BAD_PARAM &e) {
      EXPECT_EQ(TAO::Minor::NULL_STRING, e.minor());
      EXPECT_EQ(CORBA::COMPLETED_NO, e.completed());
    }
  }
}

TEST(OrbCdrStream, FailureReasonsBecomeTheirExceptions) {
  using namespace TAO::Minor;
  const struct {
    CDR_Error e;
    CORBA::ULong recorded;
    const char *id;
    CORBA::ULong minor;
  } cases[] = {
      {CDR_Error::None, 0, "IDL:omg.org/CORBA/MARSHAL:1.0", CDR_TRUNCATED},
      {CDR_Error::Marshal, 0, "IDL:omg.org/CORBA/MARSHAL:1.0", CDR_TRUNCATED},
      {CDR_Error::Marshal, WSTRING_ODD_LENGTH, "IDL:omg.org/CORBA/MARSHAL:1.0", WSTRING_ODD_LENGTH},
      {CDR_Error::DataConversion, LONE_SURROGATE, "IDL:omg.org/CORBA/DATA_CONVERSION:1.0", LONE_SURROGATE},
      {CDR_Error::DataConversion, 0, "IDL:omg.org/CORBA/DATA_CONVERSION:1.0", CORBA::OMGVMCID | 1},
      {CDR_Error::CodesetIncompatible, 0, "IDL:omg.org/CORBA/CODESET_INCOMPATIBLE:1.0", NO_WCHAR_CODESET},
      {CDR_Error::BadParam, NULL_STRING, "IDL:omg.org/CORBA/BAD_PARAM:1.0", NULL_STRING},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    try {
      TAO::raise_cdr_error(c.e, c.recorded, CORBA::COMPLETED_MAYBE);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA::SystemException &ex) {
      EXPECT_STREQ(c.id, ex._rep_id());
      EXPECT_EQ(c.minor, ex.minor());
      EXPECT_EQ(CORBA::COMPLETED_MAYBE, ex.completed());
    }
  }
}

TEST(OrbCdrStream, TheFirstRecordedReasonWins) {
  TAO_InputCDR in(static_cast<const char *>(nullptr), 0);
  EXPECT_EQ(CDR_Error::None, in.error());
  in.error(CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE);
  in.error(CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
  EXPECT_FALSE(in.good_bit());
  EXPECT_EQ(CDR_Error::DataConversion, in.error());
  EXPECT_EQ(TAO::Minor::LONE_SURROGATE, in.error_minor());

  TAO_OutputCDR out;
  out.error(CDR_Error::CodesetIncompatible, TAO::Minor::NO_WCHAR_CODESET);
  out.error(CDR_Error::BadParam, TAO::Minor::NULL_STRING);
  EXPECT_FALSE(out.good_bit());
  EXPECT_EQ(CDR_Error::CodesetIncompatible, out.error());
}

TEST(OrbCdrStream, ReadingPastTheEndIsMarshal) {
  Wire w(Bytes{1, 2});
  TAO_InputCDR in(w.data(), w.size());
  CORBA::ULong v = 0;
  EXPECT_FALSE(in >> v);
  EXPECT_EQ(CDR_Error::Marshal, in.error());
  EXPECT_THROW(TAO::raise_cdr_error(in, CORBA::COMPLETED_YES), CORBA::MARSHAL);
}

TEST(OrbCdrStream, InputFromOutputRoundTripsAlignedValues) {
  TAO_OutputCDR out(0, NATIVE, 1, 1);
  ASSERT_TRUE(out.write_octet(0xAB));
  ASSERT_TRUE(out.write_double(2.5));  // aligned to 8 after one octet
  ASSERT_TRUE(out << "text");
  ASSERT_TRUE(out.write_ushort(0xBEEF));
  ASSERT_TRUE(out.write_ulonglong(0x0123456789ABCDEFull));
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(out.write_ulong(CORBA::ULong(i)));  // past one block

  TAO_InputCDR in(out);
  EXPECT_EQ(1, in.major_version());
  EXPECT_EQ(1, in.minor_version());
  EXPECT_EQ(out.wchar_translator(), in.wchar_translator());
  EXPECT_EQ(out.total_length(), in.length());

  CORBA::Octet o = 0;
  CORBA::Double d = 0;
  CORBA::String_var s;
  CORBA::UShort us = 0;
  CORBA::ULongLong ull = 0;
  ASSERT_TRUE(in >> TAO_InputCDR::to_octet(o));
  ASSERT_TRUE(in >> d);
  ASSERT_TRUE(in >> s);
  ASSERT_TRUE(in >> us);
  ASSERT_TRUE(in >> ull);
  EXPECT_EQ(0xAB, o);
  EXPECT_EQ(2.5, d);
  EXPECT_STREQ("text", s.in());
  EXPECT_EQ(0xBEEF, us);
  EXPECT_EQ(0x0123456789ABCDEFull, ull);
  for (int i = 0; i < 200; ++i) {
    CORBA::ULong v = 0;
    ASSERT_TRUE(in >> v);
    ASSERT_EQ(CORBA::ULong(i), v);
  }
  EXPECT_EQ(0u, in.length());
}

TEST(OrbCdrStream, OutputUsesTheHostOrderAndSaysSo) {
  const int other = NATIVE == LE ? BE : LE;
  TAO_OutputCDR out(0, other);
  EXPECT_EQ(NATIVE, out.byte_order());
  ASSERT_TRUE(out.write_ulong(1));
  EXPECT_EQ(ulong_bytes(1, NATIVE), bytes_of(out));
}

TEST(OrbCdrStream, InputReadsEitherOrderInPlace) {
  const Bytes body = {0x07, 0, 0, 0, 0x00, 0x00, 0x01, 0x02};
  for (int order : {BE, LE}) {
    Wire w(body);
    TAO_InputCDR in(w.data(), w.size(), order);
    CORBA::Octet o = 0;
    CORBA::ULong v = 0;
    ASSERT_TRUE(in.read_octet(o));
    ASSERT_TRUE(in.read_ulong(v));  // aligned to 4 relative to the buffer
    EXPECT_EQ(order == BE ? 0x00000102u : 0x02010000u, v);
  }
}

TEST(OrbCdrStream, SubStreamsStayWithinTheirParent) {
  const Bytes body = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
  Wire w(body);
  TAO_InputCDR parent(w.data(), w.size(), BE);
  int dummy = 0;
  parent.orb_core(reinterpret_cast<TAO_ORB_Core *>(&dummy));
  {
    TAO_InputCDR sub(parent, 4, 4);
    CORBA::ULong v = 0;
    ASSERT_TRUE(sub.read_ulong(v));
    EXPECT_EQ(2u, v);
    EXPECT_EQ(0u, sub.length());
    EXPECT_EQ(parent.orb_core(), sub.orb_core());
  }
  const struct {
    size_t size;
    ACE_CDR::Long offset;
  } bad[] = {{13, 0}, {4, 12}, {1, -1}, {0xFFFFFFFF, 4}};
  for (const auto &b : bad) {
    TAO_InputCDR sub(parent, b.size, b.offset);
    EXPECT_EQ(CDR_Error::Marshal, sub.error());
    EXPECT_EQ(TAO::Minor::CDR_LENGTH_TOO_LARGE, sub.error_minor());
    CORBA::Octet o = 0;
    EXPECT_FALSE(sub.read_octet(o));
  }
}

TEST(OrbCdrStream, ReadsFromAMessageBlock) {
  ACE_Message_Block mb(ACE_CDR::MAX_ALIGNMENT + 16);
  ACE_CDR::mb_align(&mb);
  const Bytes body = cat({ulong_bytes(3, LE), {'h', 'i', 0}});
  std::memcpy(mb.wr_ptr(), body.data(), body.size());
  mb.wr_ptr(body.size());
  TAO_InputCDR in(&mb, LE);
  CORBA::String_var s;
  ASSERT_TRUE(in >> s);
  EXPECT_STREQ("hi", s.in());
  EXPECT_EQ(nullptr, in.orb_core());
}

}  // namespace

namespace {
// Padding goes out as zeros, never as whatever the heap held before (an
// earlier request's token, say). The stale bytes are planted by freeing a
// same-sized buffer full of them right before the stream allocates.
TEST(OrbCdrStream, AlignmentPaddingIsZero) {
  for (int round = 0; round < 4; ++round) {
    {
      TAO_OutputCDR dirty;
      for (int i = 0; i < 2048; ++i) dirty.write_octet(0xAA);
    }
    TAO_OutputCDR out;
    out.write_octet(1);
    out.write_ulong(2);       // 3 bytes of padding before it
    out.write_octet(3);
    out.write_longlong(4);    // 7 bytes of padding before it
    const ACE_Message_Block *mb = out.begin();
    ASSERT_EQ(out.total_length(), 24u);
    const unsigned char *b = reinterpret_cast<const unsigned char *>(mb->rd_ptr());
    for (int i : {1, 2, 3, 9, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(b[i], 0) << "byte " << i;
  }
}
}  // namespace
