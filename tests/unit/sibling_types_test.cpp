// The sibling types that every call carries: the token sequence on the wire
// and in an Any.
#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include <string>

namespace {

Norvsm::SecurityToken token_of(const std::string &text) {
  Norvsm::SecurityToken t;
  t.length(static_cast<CORBA::ULong>(text.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = static_cast<CORBA::Octet>(text[i]);
  return t;
}

std::string text_of(const Norvsm::SecurityToken &t) {
  return std::string(reinterpret_cast<const char *>(t.get_buffer()), t.length());
}

TEST(SecurityToken, RoundTripsThroughCdr) {
  for (const std::string &text : {std::string(), std::string("valid-token"), std::string(1000, '\xff')}) {
    SCOPED_TRACE(text.size());
    TAO_OutputCDR out;
    ASSERT_TRUE(out << token_of(text));
    EXPECT_EQ(out.total_length(), 4 + text.size());
    TAO_InputCDR in(out);
    Norvsm::SecurityToken back = token_of("old");
    ASSERT_TRUE(in >> back);
    EXPECT_EQ(text_of(back), text);
  }
}

TEST(SecurityToken, HostileLengthLeavesTargetAlone) {
  TAO_OutputCDR out;
  out.write_ulong(0xFFFFFFF0u);  // claims 4 GiB, holds 3 bytes
  out.write_octet(1);
  out.write_octet(2);
  out.write_octet(3);
  TAO_InputCDR in(out);
  Norvsm::SecurityToken target = token_of("keep");
  EXPECT_FALSE(in >> target);
  EXPECT_EQ(text_of(target), "keep");
}

TEST(SecurityToken, TypeCodeIsAnAliasOfOctetSequence) {
  const CORBA::TypeCode_ptr tc = Norvsm::_tc_SecurityToken;
  EXPECT_EQ(tc->kind(), CORBA::tk_alias);
  EXPECT_STREQ(tc->id(), "IDL:Norvsm/SecurityToken:1.0");
  EXPECT_STREQ(tc->name(), "SecurityToken");
  CORBA::TypeCode_var seq = tc->content_type();
  EXPECT_EQ(seq->kind(), CORBA::tk_sequence);
  EXPECT_EQ(seq->length(), 0u);
  CORBA::TypeCode_var elem = seq->content_type();
  EXPECT_EQ(elem->kind(), CORBA::tk_octet);
}

TEST(SecurityToken, AnyHoldsACopyOrTakesOver) {
  CORBA::Any any;
  const Norvsm::SecurityToken original = token_of("abc");
  any <<= original;
  const Norvsm::SecurityToken *held = nullptr;
  ASSERT_TRUE(any >>= held);
  EXPECT_NE(held, &original);
  EXPECT_EQ(text_of(*held), "abc");

  CORBA::Any owner;
  Norvsm::SecurityToken *given = new Norvsm::SecurityToken(token_of("xyz"));
  owner <<= given;
  Norvsm::SecurityToken *out = nullptr;
  ASSERT_TRUE(owner >>= out);
  EXPECT_EQ(out, given);

  const Norvsm::SM_INVALID_TOKEN *wrong = nullptr;
  EXPECT_FALSE(owner >>= wrong);
  Norvsm::SecurityToken::_tao_any_destructor(nullptr);
}

}  // namespace
