// Every sibling type through CDR and through an Any in marshalled form, and
// the edge cases of the record, sequence and enumeration families.
#include "round_trip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace Norvsm;
using namespace round_trip;

// ---- sample values that use every member ----
const CORBA::WChar wide_text[] = {L'K', 0x00F6, L'l', L'n', L' ', 0x20AC, L' ', 0x1F600, 0};

UserName user(const CORBA::WChar *n) {
  UserName u;
  u.name = n;
  return u;
}
SecurityObject so() {
  SecurityObject s;
  s.soOID = "1.3.6.1.\xE9";  // Latin-1 travels as it is
  s.soType = -42;
  s.soName = wide_text;
  return s;
}
SecuritySession session() {
  SecuritySession s;
  s.sessionID = 2147483647;
  s.user = user(wide_text);
  s.remoteIP = "10.0.0.1";
  s.clientType = -3;
  s.loginTime = -1;
  return s;
}
AuthInfo auth(bool granted) {
  AuthInfo a;
  a.so = so();
  a.accessID = 7;
  a.granted = granted;
  return a;
}
TEST(SiblingTypes, RoundTripThroughCdrAndMarshalledAny) {
  const Case cases[] = {
      {"SecurityToken", [] { check_round_trip(seq_of<SecurityToken, CORBA::Octet>({0, 0xFF, 7}), _tc_SecurityToken); }},
      {"PasswordString", [] { check_round_trip(seq_of<PasswordString, CORBA::Octet>({'p', 'w'}), _tc_PasswordString); }},
      {"CheckingResults", [] { check_round_trip(seq_of<CheckingResults, CORBA::Short>({-32768, 0, 32767}), _tc_CheckingResults); }},
      {"SOIDSeq", [] { check_round_trip(seq_of<SOIDSeq, const char *>({"a", "", "1.2.\xE9"}), _tc_SOIDSeq); }},
      {"stringSeq", [] { check_round_trip(seq_of<stringSeq, const char *>({"x"}), _tc_stringSeq); }},
      {"CommonNameSeq", [] { check_round_trip(seq_of<CommonNameSeq, const char *>({"cn=a", "cn=b"}), _tc_CommonNameSeq); }},
      {"NEUserSeq", [] { check_round_trip(seq_of<NEUserSeq, const CORBA::WChar *>({wide_text, L""}), _tc_NEUserSeq); }},
      {"StringSeq", [] { check_round_trip(seq_of<Norvcommon::StringSeq, const char *>({"one", "two", "three"}), Norvcommon::_tc_StringSeq); }},
      {"UserType", [] { check_enum_round_trip(NE_USER, _tc_UserType); }},
      {"conditionType", [] { check_enum_round_trip(OTHER_CONDITION, _tc_conditionType); }},
      {"usedPasswordType", [] { check_enum_round_trip(CURRENT_PASSWORD, _tc_usedPasswordType); }},
      {"Date", [] { check_round_trip(Date{2026, 12, -1}, _tc_Date); }},
      {"Time", [] { check_round_trip(Time{23, 59, -60}, _tc_Time); }},
      {"UserName", [] { check_round_trip(user(wide_text), _tc_UserName); }},
      {"UserGroupName", [] { UserGroupName g; g.name = wide_text; check_round_trip(g, _tc_UserGroupName); }},
      {"SecurityObject", [] { check_round_trip(so(), _tc_SecurityObject); }},
      {"SecuritySession", [] { check_round_trip(session(), _tc_SecuritySession); }},
      {"SecurityStaticType", [] { SecurityStaticType t; t.staticTypeID = -5; t.accessID = 9; t.typeName = wide_text; check_round_trip(t, _tc_SecurityStaticType); }},
      {"defUserandGroup", [] { defUserandGroup d; d.defUser = user(L"u"); d.defGroup.name = wide_text; check_round_trip(d, _tc_defUserandGroup); }},
      {"LoginRec", [] { LoginRec r; r.user = user(wide_text); r.remoteIP = "::1"; r.loginTime = 1; r.logoutTime = -2; r.succeeded = true; check_round_trip(r, _tc_LoginRec); }},
      {"AuthInfo", [] { check_round_trip(auth(false), _tc_AuthInfo); }},
      {"PolicyPair", [] { PolicyPair p; p.policyName = "minLength"; p.policyValue = "8"; check_round_trip(p, _tc_PolicyPair); }},
      {"NEUserTypeInfo", [] { NEUserTypeInfo i; i.neUserTypeID = 3; i.typeName = wide_text; check_round_trip(i, _tc_NEUserTypeInfo); }},
      {"SecurityObjectRel", [] { SecurityObjectRel r; r.parentOID = "1"; r.childOID = "1.1"; r.relType = -1; check_round_trip(r, _tc_SecurityObjectRel); }},
      {"UserNameSeq", [] { check_round_trip(seq_of<UserNameSeq, UserName>({user(L"a"), user(wide_text), user(L"")}), _tc_UserNameSeq); }},
      {"UserGroupNameSeq", [] { UserGroupName g; g.name = L"admins"; check_round_trip(seq_of<UserGroupNameSeq, UserGroupName>({g}), _tc_UserGroupNameSeq); }},
      {"LoginSessionsSeq", [] { check_round_trip(seq_of<LoginSessionsSeq, SecuritySession>({session(), session()}), _tc_LoginSessionsSeq); }},
      {"LoginRecSeq", [] { LoginRec r; r.succeeded = false; r.loginTime = r.logoutTime = 0; check_round_trip(seq_of<LoginRecSeq, LoginRec>({r}), _tc_LoginRecSeq); }},
      {"AuthInfoSeq", [] { check_round_trip(seq_of<AuthInfoSeq, AuthInfo>({auth(true), auth(false)}), _tc_AuthInfoSeq); }},
      {"AccessInfoSeq", [] { check_round_trip(seq_of<AccessInfoSeq, AuthInfo>({auth(true)}), _tc_AccessInfoSeq); }},
      {"PolicyPairSeq", [] { PolicyPair p; p.policyName = "a"; check_round_trip(seq_of<PolicyPairSeq, PolicyPair>({p, p}), _tc_PolicyPairSeq); }},
      {"AccessPolicySeq", [] { PolicyPair p; p.policyValue = "v"; check_round_trip(seq_of<AccessPolicySeq, PolicyPair>({p}), _tc_AccessPolicySeq); }},
      {"NEUserTypeInfoSeq", [] { NEUserTypeInfo i; i.neUserTypeID = 1; check_round_trip(seq_of<NEUserTypeInfoSeq, NEUserTypeInfo>({i}), _tc_NEUserTypeInfoSeq); }},
      {"SecurityOjbectRelSeq", [] { SecurityObjectRel r; r.relType = 2; check_round_trip(seq_of<SecurityOjbectRelSeq, SecurityObjectRel>({r, r, r}), _tc_SecurityOjbectRelSeq); }},
      {"SOSeq", [] { check_round_trip(seq_of<SOSeq, SecurityObject>({so(), so()}), _tc_SOSeq); }},
      {"StaticTypeSeq", [] { SecurityStaticType t; t.staticTypeID = t.accessID = 0; check_round_trip(seq_of<StaticTypeSeq, SecurityStaticType>({t}), _tc_StaticTypeSeq); }},
      {"AuthInfoSeqSeq", [] {
         const AuthInfoSeq inner = seq_of<AuthInfoSeq, AuthInfo>({auth(true), auth(false), auth(true)});
         check_round_trip(seq_of<AuthInfoSeqSeq, AuthInfoSeq>({inner, AuthInfoSeq(), inner}), _tc_AuthInfoSeqSeq);
       }},
      {"SM_LOGIN_FAILURE", [] {
         const SM_LOGIN_FAILURE e(-9, wide_text);
         check_round_trip(e, _tc_SM_LOGIN_FAILURE);
       }},
      {"SM_INVALID_TOKEN", [] { check_round_trip(SM_INVALID_TOKEN(), _tc_SM_INVALID_TOKEN); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST(SiblingTypes, TypeCodesDescribeTheContract) {
  struct Expect {
    CORBA::TypeCode_ptr tc;
    CORBA::TCKind kind;
    const char *id;
    CORBA::ULong members;  // struct members or enumerators; 0 for aliases
  } table[] = {
      {_tc_SecuritySession, CORBA::tk_struct, "IDL:Norvsm/SecuritySession:1.0", 5},
      {_tc_LoginRec, CORBA::tk_struct, "IDL:Norvsm/LoginRec:1.0", 5},
      {_tc_Date, CORBA::tk_struct, "IDL:Norvsm/Date:1.0", 3},
      {_tc_UserType, CORBA::tk_enum, "IDL:Norvsm/UserType:1.0", 3},
      {_tc_SecurityOjbectRelSeq, CORBA::tk_alias, "IDL:Norvsm/SecurityOjbectRelSeq:1.0", 0},
      {Norvcommon::_tc_StringSeq, CORBA::tk_alias, "IDL:Norvcommon/StringSeq:1.0", 0},
      {_tc_SM_LOGIN_FAILURE, CORBA::tk_except, "IDL:Norvsm/SM_LOGIN_FAILURE:1.0", 2},
      {_tc_SessionCommon, CORBA::tk_objref, "IDL:Norvsm/SessionCommon:1.0", 0},
  };
  for (const Expect &e : table) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(e.tc->kind(), e.kind);
    EXPECT_STREQ(e.tc->id(), e.id);
    if (e.kind == CORBA::tk_struct || e.kind == CORBA::tk_except || e.kind == CORBA::tk_enum) {
      EXPECT_EQ(e.tc->member_count(), e.members);
    }
  }
  // Member types are the sibling's own constants, walked through.
  CORBA::TypeCode_var user_tc = _tc_SecuritySession->member_type(1);
  EXPECT_TRUE(user_tc->equal(_tc_UserName));
  EXPECT_STREQ(_tc_SecuritySession->member_name(3), "clientType");
  CORBA::TypeCode_var seq = _tc_AuthInfoSeqSeq->content_type();
  CORBA::TypeCode_var elem = seq->content_type();
  EXPECT_TRUE(elem->equal(_tc_AuthInfoSeq));
  EXPECT_STREQ(_tc_UserType->member_name(2), "NE_USER");
}

TEST(RecordFamily, FailedReadKeepsTheMembersBeforeIt) {
  // sessionID and user are read; remoteIP claims more bytes than there are.
  TAO_OutputCDR out;
  out.write_long(77);
  ASSERT_TRUE(out << user(L"kept"));
  out.write_ulong(1000);
  TAO_InputCDR in(out);
  SecuritySession s = session();
  EXPECT_FALSE(in >> s);
  EXPECT_EQ(s.sessionID, 77);
  EXPECT_EQ(std::wstring(s.user.name.in()), L"kept");
  EXPECT_NE(s.remoteIP.in(), nullptr);  // never left null
}

TEST(RecordFamily, DefaultStringsAreEmptyAndSelfAssignmentIsSafe) {
  SecurityObject fresh;
  EXPECT_STREQ(fresh.soOID.in(), "");
  EXPECT_EQ(std::wstring(fresh.soName.in()), L"");
  fresh.soType = 0;
  TAO_OutputCDR out;
  ASSERT_TRUE(out << fresh);
  EXPECT_EQ(out.total_length(), 4u + 1 + 3 + 4 + 4);  // "" + pad, long, empty wstring

  SecuritySession s = session();
  const std::string before = encoded(s);
  SecuritySession &alias = s;
  s = alias;
  AuthInfoSeq seq = seq_of<AuthInfoSeq, AuthInfo>({auth(true)});
  AuthInfoSeq &seq_alias = seq;
  seq = seq_alias;
  EXPECT_EQ(encoded(s), before);
  EXPECT_EQ(seq.length(), 1u);
  EXPECT_STREQ(seq[0].so.soOID.in(), so().soOID.in());
}

TEST(EnumFamily, ValuesTravelUncheckedAndFailuresChangeNothing) {
  TAO_OutputCDR out;
  out.write_ulong(9);  // beyond the last enumerator: a newer server's value
  TAO_InputCDR in(out);
  UserType t = COMMON_USER;
  ASSERT_TRUE(in >> t);
  EXPECT_EQ(static_cast<CORBA::ULong>(t), 9u);
  conditionType c = ADDRESS_CONDITION;
  EXPECT_FALSE(in >> c);  // exhausted
  EXPECT_EQ(c, ADDRESS_CONDITION);
  CORBA::Any any;
  any <<= HISTORY_PASSWORD;
  usedPasswordType p = CURRENT_PASSWORD;
  ASSERT_TRUE(any >>= p);
  EXPECT_EQ(p, HISTORY_PASSWORD);
  UserType wrong = ADMIN_USER;
  EXPECT_FALSE(any >>= wrong);
}

// Largest single allocation made while `tracking` is set.
std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};
}  // namespace

// AddressSanitizer replaces the allocation functions itself (GCC says so
// with __SANITIZE_ADDRESS__, Clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define SM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SM_UNDER_ASAN 1
#endif
#endif

#if !defined(SM_UNDER_ASAN)
// A replacement of the global allocation functions on malloc, which GCC's
// pairing check cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t n) {
  if (tracking.load(std::memory_order_relaxed)) {
    std::size_t l = largest.load();
    while (n > l && !largest.compare_exchange_weak(l, n)) {
    }
  }
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t n) { return operator new(n); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define SM_TRACKS_ALLOCATIONS 1
#endif

namespace {

TEST(SequenceFamily, HostileLengthsAllocateNoMoreThanTheMessage) {
  struct Hostile {
    const char *name;
    CORBA::ULong claimed;
    std::size_t body;  // bytes actually following the length
  } cases[] = {{"near 2^32, nothing behind", 0xFFFFFFF0u, 0},
               {"a million records in 1 MiB", 1000000u, 1 << 20}};
  for (const Hostile &h : cases) {
    SCOPED_TRACE(h.name);
    TAO_OutputCDR out;
    out.write_ulong(h.claimed);
    // Each UserName here is a 4-byte wide string length 0: 4 bytes a record,
    // so 1 MiB holds 262144 of them, then the stream ends.
    for (std::size_t i = 0; i < h.body / 4; ++i) out.write_ulong(0);
    TAO_InputCDR in(out);
    UserNameSeq target = seq_of<UserNameSeq, UserName>({user(L"keep")});
    largest = 0;
    tracking = true;
    const bool ok = static_cast<bool>(in >> target);
    tracking = false;
    EXPECT_FALSE(ok);
    ASSERT_EQ(target.length(), 1u);
    EXPECT_EQ(std::wstring(target[0].name.in()), L"keep");
#ifdef SM_TRACKS_ALLOCATIONS
    // A UserName is a pointer in memory; allocating for the claimed count
    // would take claimed * sizeof(UserName) at once.
    EXPECT_LT(largest.load(), 8 * (h.body + 64)) << "largest single allocation";
#endif
  }
}

TEST(SequenceFamily, CallersBufferWithReleaseFalseSurvives) {
  CORBA::Octet *buffer = SecurityToken::allocbuf(4);
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<CORBA::Octet>(i + 1);
  {
    SecurityToken borrowed(4, 4, buffer, false);
    EXPECT_FALSE(borrowed.release());
    EXPECT_EQ(borrowed[3], 4);
  }
  EXPECT_EQ(buffer[3], 4);  // still ours, still intact
  SecurityToken::freebuf(buffer);
}

TEST(SessionCommonProxy, AnswersItsOwnIdsLocally) {
  EXPECT_STREQ(_tc_SessionCommon->name(), "SessionCommon");
  EXPECT_EQ(SessionCommon::_narrow(nullptr), nullptr);
}

}  // namespace

namespace {
// omniORB writes an exception inside an Any as its members only, without
// the repository id that the standard encoding (ours) puts first. Both
// forms are read; what comes out is the same exception.
TEST(ExceptionInAny, BothPeerFormsAreRead) {
  for (bool with_id : {true, false}) {
    SCOPED_TRACE(with_id ? "id, then members" : "members only");
    TAO_OutputCDR out;
    ASSERT_TRUE(out << Norvsm::_tc_SM_LOGIN_FAILURE);
    if (with_id) {
      ASSERT_TRUE(out << "IDL:Norvsm/SM_LOGIN_FAILURE:1.0");
    }
    out.write_long(-4);
    ASSERT_TRUE(out << L"w\x00e9");
    TAO_InputCDR in(out);
    CORBA::Any any;
    ASSERT_TRUE(in >> any);
    EXPECT_EQ(in.length(), 0u);
    const Norvsm::SM_LOGIN_FAILURE *e = nullptr;
    ASSERT_TRUE(any >>= e);
    EXPECT_EQ(e->reason, -4);
    EXPECT_EQ(std::wstring(e->description.in()), L"w\x00e9");
  }
}
}  // namespace
