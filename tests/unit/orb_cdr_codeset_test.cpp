// Code sets: the IOR component, negotiation, the service context, and the
// translators negotiation hands out.
#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/cdr/Incompatible_WChar_Translator.h"
#include "orb/cdr/UTF16_Translator.h"
#include "orb/cdr/UTF8_Char_Translator.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "unit/orb_cdr_test_bytes.h"

#include <gtest/gtest.h>

namespace {

using namespace orb_test;
using TAO::CDR_Error;

constexpr CORBA::ULong LATIN1 = TAO_CODESET_ID_ISO8859_1;
constexpr CORBA::ULong UTF8 = TAO_CODESET_ID_UTF8;
constexpr CORBA::ULong UTF16 = TAO_CODESET_ID_UTF16;
constexpr CORBA::ULong UCS2 = TAO_CODESET_ID_UCS2;
constexpr CORBA::ULong EBCDIC = 0x10020025u;  // IBM-037
constexpr CORBA::ULong NONE = TAO_CODESET_ID_NONE;

TAO_Codeset_Component component(CORBA::ULong c, std::vector<CORBA::ULong> cc, CORBA::ULong w,
                                std::vector<CORBA::ULong> wc) {
  TAO_Codeset_Component k;
  k.for_char.native = c;
  k.for_char.conversion = std::move(cc);
  k.for_wchar.native = w;
  k.for_wchar.conversion = std::move(wc);
  return k;
}

TEST(OrbCdrCodeset, DecodesTheComponentInEitherOrder) {
  // omniORB's component: char ISO-8859-1 converting to UTF-8, wchar UTF-16
  const Bytes le = cat({{1, 0, 0, 0}, ulong_bytes(LATIN1, LE), ulong_bytes(1, LE), ulong_bytes(UTF8, LE),
                        ulong_bytes(UTF16, LE), ulong_bytes(0, LE)});
  const Bytes be = cat({{0, 0, 0, 0}, ulong_bytes(LATIN1, BE), ulong_bytes(1, BE), ulong_bytes(UTF8, BE),
                        ulong_bytes(UTF16, BE), ulong_bytes(0, BE)});
  for (const Bytes *b : {&le, &be}) {
    TAO_Codeset_Component k;
    ASSERT_TRUE(k.decode(b->data(), b->size()));
    EXPECT_EQ(LATIN1, k.for_char.native);
    EXPECT_EQ(std::vector<CORBA::ULong>{UTF8}, k.for_char.conversion);
    EXPECT_EQ(UTF16, k.for_wchar.native);
    EXPECT_TRUE(k.for_wchar.conversion.empty());
  }
  std::vector<CORBA::Octet> again;
  TAO_Codeset_Component k;
  ASSERT_TRUE(k.decode(be.data(), be.size()));
  k.encode(again);
  EXPECT_EQ(be, Bytes(again.begin(), again.end()));
}

TEST(OrbCdrCodeset, RejectsMalformedComponentsAndKeepsTheOldValue) {
  const Bytes good = cat({{0, 0, 0, 0}, ulong_bytes(LATIN1, BE), ulong_bytes(0, BE), ulong_bytes(UTF16, BE),
                          ulong_bytes(0, BE)});
  const struct {
    const char *name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"bad byte order flag", cat({{2, 0, 0, 0}, Bytes(good.begin() + 4, good.end())})},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"conversion count near 2^32",
       cat({{0, 0, 0, 0}, ulong_bytes(LATIN1, BE), ulong_bytes(0xFFFFFFFF, BE), ulong_bytes(UTF8, BE)})},
      {"conversion count one too many",
       cat({{0, 0, 0, 0}, ulong_bytes(LATIN1, BE), ulong_bytes(2, BE), ulong_bytes(UTF8, BE)})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TAO_Codeset_Component k = component(1, {2}, 3, {4});
    EXPECT_FALSE(k.decode(c.data.data(), c.data.size()));
    EXPECT_EQ(1u, k.for_char.native);
    EXPECT_EQ(std::vector<CORBA::ULong>{2}, k.for_char.conversion);
    EXPECT_EQ(3u, k.for_wchar.native);
  }
}

TEST(OrbCdrCodeset, NegotiatesByTheCorbaRules) {
  ACE_Char_Codeset_Translator *const none_c = nullptr;
  ACE_Char_Codeset_Translator *const utf8_c = TAO_UTF8_Char_Translator::instance();
  ACE_WChar_Codeset_Translator *const utf16_w = TAO_UTF16_WChar_Translator::instance();
  ACE_WChar_Codeset_Translator *const refuse_w = TAO_Incompatible_WChar_Translator::instance();
  const struct {
    const char *name;
    TAO_Codeset_Component server;
    CORBA::ULong tcs_c, tcs_w;
    ACE_Char_Codeset_Translator *c;
    ACE_WChar_Codeset_Translator *w;
  } cases[] = {
      {"same natives (omniORB)", component(LATIN1, {UTF8}, UTF16, {}), LATIN1, UTF16, none_c, utf16_w},
      {"server converts to our native", component(EBCDIC, {LATIN1}, UCS2, {UTF16}), LATIN1, UTF16, none_c, utf16_w},
      {"we convert to the server's native", component(UTF8, {}, UTF16, {}), UTF8, UTF16, utf8_c, utf16_w},
      {"shared conversion set", component(EBCDIC, {UTF8}, UTF16, {}), UTF8, UTF16, utf8_c, utf16_w},
      {"fallback for compatible sets", component(0x00010005u /*8859-5*/, {}, UCS2, {}), UTF8, UTF16, utf8_c, utf16_w},
      {"server without wide chars", component(LATIN1, {}, 0, {}), LATIN1, NONE, none_c, refuse_w},
      {"incompatible wide set", component(LATIN1, {}, EBCDIC, {}), LATIN1, NONE, none_c, refuse_w},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TAO_Negotiated_Codesets n = TAO::negotiate_codesets(&c.server);
    EXPECT_EQ(c.tcs_c, n.tcs_c);
    EXPECT_EQ(c.tcs_w, n.tcs_w);
    EXPECT_EQ(c.c, n.char_translator);
    EXPECT_EQ(c.w, n.wchar_translator);
  }
}

TEST(OrbCdrCodeset, WithoutAComponentTheFallbacksApply) {
  const TAO_Negotiated_Codesets n = TAO::negotiate_codesets(nullptr);
  EXPECT_EQ(LATIN1, n.tcs_c);
  EXPECT_EQ(UTF16, n.tcs_w);
  EXPECT_EQ(nullptr, n.char_translator);
  EXPECT_EQ(TAO_UTF16_WChar_Translator::instance(), n.wchar_translator);
}

TEST(OrbCdrCodeset, IncompatibleCharSetsRaise) {
  const TAO_Codeset_Component server = component(EBCDIC, {}, UTF16, {});
  try {
    TAO::negotiate_codesets(&server);
    ADD_FAILURE() << "no exception";
  } catch (const CORBA::CODESET_INCOMPATIBLE &e) {
    EXPECT_EQ(TAO::Minor::CHAR_CODESET_INCOMPATIBLE, e.minor());
  }
}

TEST(OrbCdrCodeset, TheRefusingTranslatorFailsWideDataOnly) {
  TAO_OutputCDR out;
  out.codesets(nullptr, TAO_Incompatible_WChar_Translator::instance());
  ASSERT_TRUE(out << "narrow is fine");
  EXPECT_FALSE(out << L"wide");
  EXPECT_EQ(CDR_Error::CodesetIncompatible, out.error());
  EXPECT_THROW(TAO::raise_cdr_error(out, CORBA::COMPLETED_NO), CORBA::CODESET_INCOMPATIBLE);

  TAO_OutputCDR good;
  ASSERT_TRUE(good << L"wide");
  TAO_InputCDR in(good);
  in.codesets(nullptr, TAO_Incompatible_WChar_Translator::instance());
  CORBA::WString_var w;
  EXPECT_FALSE(in >> w);
  EXPECT_EQ(CDR_Error::CodesetIncompatible, in.error());
  EXPECT_EQ(TAO::Minor::NO_WCHAR_CODESET, in.error_minor());
}

TEST(OrbCdrCodeset, EncodesTheServiceContext) {
  std::vector<CORBA::Octet> ctx = {9, 9};
  TAO::encode_codeset_context(LATIN1, UTF16, ctx);
  EXPECT_EQ(cat({{0, 0, 0, 0}, ulong_bytes(LATIN1, BE), ulong_bytes(UTF16, BE)}), Bytes(ctx.begin(), ctx.end()));
}

TEST(OrbCdrCodeset, Utf8TranslatorWritesLatin1AsUtf8) {
  TAO_OutputCDR out;
  out.codesets(TAO_UTF8_Char_Translator::instance(), nullptr);
  ASSERT_TRUE(out << "caf\xE9");
  EXPECT_EQ(cat({ulong_bytes(6, NATIVE), {'c', 'a', 'f', 0xC3, 0xA9, 0}}), bytes_of(out));
  TAO_InputCDR in(out);
  CORBA::String_var s;
  ASSERT_TRUE(in >> s);
  EXPECT_STREQ("caf\xE9", s.in());

  TAO_OutputCDR one;
  one.codesets(TAO_UTF8_Char_Translator::instance(), nullptr);
  EXPECT_FALSE(one.write_char('\xE9')) << "one octet holds only ASCII in UTF-8";
  EXPECT_EQ(CDR_Error::DataConversion, one.error());
}

TEST(OrbCdrCodeset, Utf8TranslatorChecksWhatItReads) {
  using namespace TAO::Minor;
  const struct {
    const char *name;
    Bytes text;  // with the NUL
    const char *expected;
    CDR_Error error;
    CORBA::ULong minor;
  } cases[] = {
      {"ascii", {'o', 'k', 0}, "ok", CDR_Error::None, 0},
      {"latin-1 range", {0xC3, 0xBF, 0}, "\xFF", CDR_Error::None, 0},
      {"beyond latin-1", {0xE2, 0x82, 0xAC, 0}, nullptr, CDR_Error::DataConversion, CHAR_NOT_LATIN1},
      {"four-byte form", {0xF0, 0x9F, 0x98, 0x80, 0}, nullptr, CDR_Error::DataConversion, CHAR_NOT_LATIN1},
      {"overlong", {0xC0, 0x80, 0}, nullptr, CDR_Error::Marshal, BAD_UTF8},
      {"overlong three-byte form", {0xE0, 0x80, 0xAF, 0}, nullptr, CDR_Error::Marshal, BAD_UTF8},
      {"surrogate", {0xED, 0xA0, 0x80, 0}, nullptr, CDR_Error::Marshal, BAD_UTF8},
      {"bad continuation", {0xC3, 0x28, 0}, nullptr, CDR_Error::Marshal, BAD_UTF8},
      {"cut sequence", {'a', 0xC3, 0}, nullptr, CDR_Error::Marshal, BAD_UTF8},
      {"no NUL", {'a', 'b'}, nullptr, CDR_Error::Marshal, STRING_NOT_TERMINATED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Wire w(cat({ulong_bytes(CORBA::ULong(c.text.size()), BE), c.text}));
    TAO_InputCDR in(w.data(), w.size(), BE);
    in.codesets(TAO_UTF8_Char_Translator::instance(), nullptr);
    CORBA::String_var s;
    EXPECT_EQ(c.expected != nullptr, in >> s);
    if (c.expected) {
      EXPECT_STREQ(c.expected, s.in());
    } else {
      EXPECT_EQ(c.error, in.error());
      EXPECT_EQ(c.minor, in.error_minor());
    }
  }
}

}  // namespace
