// The module's types and exceptions byte for byte, against encodings built
// independently of the ORB (sm_test::Cdr_Out, which pads before each number
// itself), and what reading does with short or odd input.
#include "orb_cdr_test_bytes.h"
#include "round_trip.h"
#include "support/Giop_Builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Norvsm;
using sm_test::Bytes;
using sm_test::Cdr_Out;
using sm_test::to_hex;

// Our output streams write in the host's byte order.
constexpr bool host_little_endian = ACE_CDR_BYTE_ORDER == 1;

template <class T>
std::string hex_of(const T &value) {
  TAO_OutputCDR out;
  EXPECT_TRUE(out << value);
  return to_hex(orb_test::bytes_of(out));
}

// Input exactly as built, read in place from 8-aligned storage.
struct Input {
  explicit Input(const Bytes &b) : wire(b), cdr(wire.data(), wire.size()) {}
  orb_test::Wire wire;
  TAO_InputCDR cdr;
};

void write_date(Cdr_Out &o, std::int16_t y, std::int16_t m, std::int16_t d) {
  o.write_short(y);
  o.write_short(m);
  o.write_short(d);
}

TEST(ModuleWireFormat, DefaultUserAccountSendsEmptyStringsNeverNull) {
  UserAccount a{};  // numbers zeroed so the bytes are fixed
  ASSERT_NE(a.UserFullName.in(), nullptr);
  ASSERT_NE(a.userDesc.in(), nullptr);
  ASSERT_NE(a.TerminalID.in(), nullptr);
  EXPECT_EQ(std::wstring(a.UserFullName.in()), L"");
  EXPECT_STREQ(a.TerminalID.in(), "");
  EXPECT_EQ(a.loginDurations.length(), 0u);

  Cdr_Out e(host_little_endian);
  e.write_long(0);            // userid
  e.write_wstring_1_2(u"");   // user.name
  e.write_wstring_1_2(u"");   // UserFullName
  e.write_wstring_1_2(u"");   // userDesc
  e.write_ulong(0);           // usrType
  e.write_ulong(0);           // loginDurations
  e.write_boolean(false);     // accountValidity
  e.write_short(0);           // pwdStatus
  e.write_boolean(false);     // igflag
  e.write_boolean(false);     // lockflag
  e.write_boolean(false);     // onLine
  e.write_long(0);            // LoginTime
  e.write_string("");         // TerminalID: length 1 and a NUL
  e.write_long(0);            // ChangePwdDate
  e.write_short(0);           // pwdMinValidDays
  e.write_long(0);            // pwdMinValidDate
  e.write_short(0);           // pwdMaxValidDays
  e.write_long(0);            // pwdMaxValidDate
  e.write_boolean(false);     // usingUserInactivePolicy
  for (int i = 0; i < 4; ++i) e.write_short(0);  // the four policy shorts
  EXPECT_EQ(hex_of(a), to_hex(e.bytes()));
}

TEST(ModuleWireFormat, DefaultRecordsAndExceptionsHoldEmptyStrings) {
  SubResAccInfo sub;
  Area_T area;
  UserInfo_T info;
  EmsUser_T ems;
  const SM_DEV_EXISTNAME dev;
  const SM_INVALID_NAME invalid_name;
  const SM_INVALID_NAME from_empty(L"");
  const SM_DB_ERROR db;
  const char *narrow[] = {sub.subResOID.in(),   area.areaID.in(),       area.areaName.in(),
                          area.description.in(), info.userName.in(),     info.description.in(),
                          ems.name.in(),          ems.endPwdValidDate.in(), db.description.in()};
  const CORBA::WChar *wide[] = {sub.accessName.in(), dev.exitName.in(), invalid_name.description.in(),
                                from_empty.description.in()};
  for (const char *s : narrow) {
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
  }
  for (const CORBA::WChar *s : wide) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[0], 0);
  }
}

TEST(ModuleWireFormat, UserAccountReadFailingInsideLoginDurationsKeepsTheMembersBefore) {
  Cdr_Out in(host_little_endian);
  in.write_long(77);
  in.write_wstring_1_2(u"kept");
  in.write_wstring_1_2(u"Full \u00e9");
  in.write_wstring_1_2(u"desc");
  in.write_ulong(NE_USER);
  in.write_ulong(2);  // two login durations; the second ends early
  for (int i = 0; i < 4; ++i) write_date(in, 1, 2, 3);
  in.write_ulong(1);
  in.write_boolean(true);
  in.write_short(2024);
  Input input(in.bytes());

  UserAccount a{};
  a.loginDurations = round_trip::seq_of<LoginDurationSeq>({LoginDuration{}});
  EXPECT_FALSE(input.cdr >> a);
  EXPECT_EQ(a.userid, 77);
  EXPECT_EQ(std::wstring(a.user.name.in()), L"kept");
  EXPECT_EQ(std::wstring(a.UserFullName.in()), L"Full \u00e9");
  EXPECT_EQ(std::wstring(a.userDesc.in()), L"desc");
  EXPECT_EQ(a.usrType, NE_USER);
  EXPECT_EQ(a.loginDurations.length(), 1u);  // a failed sequence read changes nothing
  TAO_OutputCDR out;
  EXPECT_TRUE(out << a);
}

TEST(ModuleWireFormat, RecordsWriteTheirMembersInDeclarationOrder) {
  struct Case {
    const char *name;
    std::function<std::string()> actual;
    std::function<void(Cdr_Out &)> expected;
  } cases[] = {
      {"LoginDuration with empty WeekDays: two dates, two times, then 0",
       [] {
         LoginDuration d;
         d.StartDate = Date{2024, 1, 2};
         d.EndDate = Date{2025, -3, 4};
         d.StartTime = Time{8, 30, 0};
         d.EndTime = Time{17, 0, -1};
         return hex_of(d);
       },
       [](Cdr_Out &e) {
         write_date(e, 2024, 1, 2);
         write_date(e, 2025, -3, 4);
         write_date(e, 8, 30, 0);
         write_date(e, 17, 0, -1);
         e.write_ulong(0);
       }},
      {"SubResAccInfo: string, long, wstring",
       [] {
         SubResAccInfo s;
         s.subResOID = "1.2.3";
         s.subResType = -5;
         s.accessName = L"r\u00e9ad";
         return hex_of(s);
       },
       [](Cdr_Out &e) {
         e.write_string("1.2.3");
         e.write_long(-5);
         e.write_wstring_1_2(u"r\u00e9ad");
       }},
      {"CopySubResAccInfo: two strings, two longs",
       [] {
         CopySubResAccInfo c;
         c.soOID = "so";
         c.subResOID = "sub";
         c.AccessID = 9;
         c.subResType = -9;
         return hex_of(c);
       },
       [](Cdr_Out &e) {
         e.write_string("so");
         e.write_string("sub");
         e.write_long(9);
         e.write_long(-9);
       }},
      {"AccessRight: texts as wide strings",
       [] {
         AccessRight r;
         r.areaID = L"north";
         r.areaName = L"\U0001F600";
         return hex_of(r);
       },
       [](Cdr_Out &e) {
         e.write_wstring_1_2(u"north");
         e.write_wstring_1_2(u"\U0001F600");  // a surrogate pair
         e.write_ulong(0);                     // roleList
       }},
      {"Area_T: the same texts as narrow strings",
       [] {
         Area_T a;
         a.areaID = "north";
         a.areaName = "\xE9";
         return hex_of(a);
       },
       [](Cdr_Out &e) {
         e.write_string("north");
         e.write_string("\xE9");
         e.write_string("");  // description
       }},
      {"OperationRight: long, two wstrings, two longs, two wstrings",
       [] {
         OperationRight r;
         r.id = 1;
         r.typeName = L"t";
         r.subTypeName = L"st";
         r.tID = 2;
         r.subTID = 3;
         r.name = L"n";
         r.description = L"";
         return hex_of(r);
       },
       [](Cdr_Out &e) {
         e.write_long(1);
         e.write_wstring_1_2(u"t");
         e.write_wstring_1_2(u"st");
         e.write_long(2);
         e.write_long(3);
         e.write_wstring_1_2(u"n");
         e.write_wstring_1_2(u"");
       }},
      {"TimeRangeSeq of two: 2, then eight shorts",
       [] {
         return hex_of(round_trip::seq_of<TimeRangeSeq>({TimeRange_T{1, 2, 3, 4}, TimeRange_T{-5, -6, -7, -8}}));
       },
       [](Cdr_Out &e) {
         e.write_ulong(2);
         for (std::int16_t v : {1, 2, 3, 4, -5, -6, -7, -8}) e.write_short(v);
       }},
      {"EmsUser_T: three strings, two booleans, two strings, two booleans, three sequences",
       [] {
         EmsUser_T u;
         u.name = "n";
         u.fullName = "fn";
         u.description = "dsc";
         u.userValidForever = true;
         u.pwdValidForever = false;
         u.endUserValidDate = "2030";
         u.endPwdValidDate = "29";
         u.userIsLocked = false;
         u.isMustChangePass = true;
         u.validTimeRangeList = round_trip::seq_of<TimeRangeSeq>({TimeRange_T{8, 0, 17, 30}});
         u.validWorkstationList = round_trip::seq_of<NetAddressSeq, const char *>({"ws1", "ws2"});
         Para_T p;
         p.strName = "k";
         p.strValue = "v";
         u.otherProperties = round_trip::seq_of<ParaSeq>({p});
         return hex_of(u);
       },
       [](Cdr_Out &e) {
         e.write_string("n");
         e.write_string("fn");
         e.write_string("dsc");
         e.write_boolean(true);
         e.write_boolean(false);
         e.write_string("2030");
         e.write_string("29");
         e.write_boolean(false);
         e.write_boolean(true);
         e.write_ulong(1);  // validTimeRangeList
         for (std::int16_t v : {8, 0, 17, 30}) e.write_short(v);
         e.write_ulong(2);  // validWorkstationList
         e.write_string("ws1");
         e.write_string("ws2");
         e.write_ulong(1);  // otherProperties
         e.write_string("k");
         e.write_string("v");
       }},
      {"UserInfo_T default strings: long, empty, empty, long, long",
       [] {
         UserInfo_T u;
         u.userID = 1;
         u.loginCount = 2;
         u.lock = 3;
         return hex_of(u);
       },
       [](Cdr_Out &e) {
         e.write_long(1);
         e.write_string("");
         e.write_string("");
         e.write_long(2);
         e.write_long(3);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cdr_Out e(host_little_endian);
    c.expected(e);
    EXPECT_EQ(c.actual(), to_hex(e.bytes()));
  }
}

TEST(ModuleWireFormat, ExceptionsWriteTheirIdThenTheirMembers) {
  struct Case {
    const char *name;
    std::string actual;
    std::function<void(Cdr_Out &)> expected;
  } cases[] = {
      {"SM_EXCEED_MAX_NUMBER: the short right after the id, at a two-byte boundary",
       hex_of(SM_EXCEED_MAX_NUMBER(-2)),
       [](Cdr_Out &e) {
         e.write_string("IDL:Norvsm/SM_EXCEED_MAX_NUMBER:1.0");
         ASSERT_EQ(e.size() % 2, 0u);
         e.write_short(-2);
       }},
      {"SM_SMGROUPRIGHT_RESTRICT: its enumeration as an unsigned long",
       hex_of(SM_SMGROUPRIGHT_RESTRICT(SAGROUPANDSSAGROUPCONFILCT)),
       [](Cdr_Out &e) {
         e.write_string("IDL:Norvsm/SM_SMGROUPRIGHT_RESTRICT:1.0");
         e.write_ulong(3);
       }},
      {"SM_INVALID_CONDITION: type, then reason",
       hex_of(SM_INVALID_CONDITION(ADDRESS_CONDITION, L"why")),
       [](Cdr_Out &e) {
         e.write_string("IDL:Norvsm/SM_INVALID_CONDITION:1.0");
         e.write_ulong(1);
         e.write_wstring_1_2(u"why");
       }},
      {"SM_UNKNOWN_USER with no names: an empty sequence", hex_of(SM_UNKNOWN_USER(UserNameSeq())),
       [](Cdr_Out &e) {
         e.write_string("IDL:Norvsm/SM_UNKNOWN_USER:1.0");
         e.write_ulong(0);
       }},
      {"BAD_PARAM: its id only", hex_of(BAD_PARAM()),
       [](Cdr_Out &e) { e.write_string("IDL:Norvsm/BAD_PARAM:1.0"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cdr_Out e(host_little_endian);
    c.expected(e);
    EXPECT_EQ(c.actual, to_hex(e.bytes()));
  }
}

TEST(ModuleWireFormat, EnumerationMembersAreReadWithoutRangeCheck) {
  Cdr_Out body(host_little_endian);
  body.write_ulong(7);  // beyond the last enumerator of SM_GROUP_RIFHT_EXC_TYPE
  Input input(body.bytes());
  SM_SMGROUPRIGHT_RESTRICT e;
  EXPECT_NO_THROW(e._tao_decode(input.cdr));
  EXPECT_EQ(static_cast<CORBA::ULong>(e.type), 7u);
}

TEST(ModuleWireFormat, InvalidConditionStopsAtAFailedType) {
  Cdr_Out two_bytes(host_little_endian);
  two_bytes.write_short(1);
  Input short_input(two_bytes.bytes());
  SM_INVALID_CONDITION e(OTHER_CONDITION, L"before");
  EXPECT_FALSE(short_input.cdr >> e);
  EXPECT_EQ(e.type, OTHER_CONDITION);
  EXPECT_EQ(std::wstring(e.reason.in()), L"before");  // never reached

  // A body that ends after type: type is read, then MARSHAL.
  Cdr_Out only_type(host_little_endian);
  only_type.write_ulong(ADDRESS_CONDITION);
  Input input(only_type.bytes());
  SM_INVALID_CONDITION decoded;
  EXPECT_THROW(decoded._tao_decode(input.cdr), CORBA::MARSHAL);
  EXPECT_EQ(decoded.type, ADDRESS_CONDITION);
}

TEST(ModuleWireFormat, TruncatedExceptionBodiesRaiseMarshal) {
  struct Case {
    const char *name;
    CORBA::Exception *(*alloc)();
    std::function<void(Cdr_Out &)> body;
  } cases[] = {
      {"SM_DB_ERROR ends inside its string", &SM_DB_ERROR::_alloc,
       [](Cdr_Out &b) {
         b.write_ulong(10);
         b.write_octets("abc", 3);
       }},
      {"SM_EXTERNAL_FAIL ends before failCode", &SM_EXTERNAL_FAIL::_alloc, [](Cdr_Out &) {}},
      {"SM_EXCEED_MAX_NUMBER has one byte of two", &SM_EXCEED_MAX_NUMBER::_alloc,
       [](Cdr_Out &b) { b.write_octet(1); }},
      {"SM_UNKNOWN_USER announces more names than follow", &SM_UNKNOWN_USER::_alloc,
       [](Cdr_Out &b) {
         b.write_ulong(3);
         b.write_wstring_1_2(u"one");
       }},
      {"SM_DEV_EXISTNAME ends inside its wide string", &SM_DEV_EXISTNAME::_alloc,
       [](Cdr_Out &b) {
         b.write_ulong(8);
         b.write_octets("\0a", 2);
       }},
      {"SM_PASSWORD_USED has no type", &SM_PASSWORD_USED::_alloc, [](Cdr_Out &) {}},
      {"SUCCESSOR_USER_EXIST has a string length of 2^32-1", &SUCCESSOR_USER_EXIST::_alloc,
       [](Cdr_Out &b) { b.write_ulong(0xFFFFFFFFu); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Cdr_Out b(host_little_endian);
    c.body(b);
    Input input(b.bytes());
    std::unique_ptr<CORBA::Exception> e(c.alloc());
    ASSERT_NE(e, nullptr);
    EXPECT_THROW(e->_tao_decode(input.cdr), CORBA::MARSHAL);
    // What is left holds no null string: it still encodes.
    TAO_OutputCDR out;
    EXPECT_NO_THROW(e->_tao_encode(out));
  }
}

TEST(ModuleWireFormat, NetAddressSeqWithAnUnreadableThirdStringLeavesTheTarget) {
  Cdr_Out b(host_little_endian);
  b.write_ulong(3);
  b.write_string("a");
  b.write_string("b");
  b.write_ulong(100);  // the third claims more than is left
  Input input(b.bytes());
  NetAddressSeq target = round_trip::seq_of<NetAddressSeq, const char *>({"keep"});
  EXPECT_FALSE(input.cdr >> target);
  ASSERT_EQ(target.length(), 1u);
  EXPECT_STREQ(target[0], "keep");
}

TEST(ModuleExceptionClasses, ModuleBadParamIsAUserExceptionOnly) {
  const BAD_PARAM ours;
  const CORBA::Exception &as_exception = ours;
  bool caught_as_user = false;
  try {
    as_exception._raise();
  } catch (const CORBA::SystemException &) {
    ADD_FAILURE() << "Norvsm::BAD_PARAM caught as a system exception";
  } catch (const CORBA::UserException &e) {
    caught_as_user = true;
    EXPECT_STREQ(e._rep_id(), "IDL:Norvsm/BAD_PARAM:1.0");
    EXPECT_NE(BAD_PARAM::_downcast(&e), nullptr);
  }
  EXPECT_TRUE(caught_as_user);

  // The system exception of the same name is never the module's.
  CORBA::BAD_PARAM system;
  EXPECT_EQ(BAD_PARAM::_downcast(static_cast<CORBA::Exception *>(&system)), nullptr);
  EXPECT_STRNE(system._rep_id(), ours._rep_id());
  EXPECT_THROW(
      {
        try {
          system._raise();
        } catch (const BAD_PARAM &) {
          ADD_FAILURE() << "CORBA::BAD_PARAM caught as Norvsm::BAD_PARAM";
        }
      },
      CORBA::SystemException);
}

TEST(ModuleExceptionClasses, CopiesOwnTheirMembers) {
  std::unique_ptr<SM_INVALID_CONDITION> source(new SM_INVALID_CONDITION(TIME_CONDITION, L"late"));
  std::unique_ptr<CORBA::Exception> copy(source->_tao_duplicate());
  SM_INVALID_CONDITION assigned;
  assigned = *source;
  SM_INVALID_CONDITION &alias = assigned;
  assigned = alias;  // self-assignment keeps the text
  source.reset();
  const SM_INVALID_CONDITION *dup = SM_INVALID_CONDITION::_downcast(copy.get());
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(std::wstring(dup->reason.in()), L"late");
  EXPECT_EQ(std::wstring(assigned.reason.in()), L"late");
  EXPECT_EQ(assigned.type, TIME_CONDITION);
}

// Types that marshal alike are still told apart by their TypeCodes, in an
// Any that holds the value and in one that arrived marshalled.
TEST(ModuleAny, ExtractionRefusesAnotherTypeOfTheSameShape) {
  struct Case {
    const char *name;
    std::function<void(CORBA::Any &)> insert;
    std::function<bool(const CORBA::Any &)> extract_other;
  } cases[] = {
      {"UserAndGroupRel as UserAndNEUserRel", [](CORBA::Any &a) { a <<= UserAndGroupRel{1, 2}; },
       [](const CORBA::Any &a) {
         const UserAndNEUserRel *p = reinterpret_cast<const UserAndNEUserRel *>(1);
         const bool ok = a >>= p;
         EXPECT_EQ(p, nullptr);
         return ok;
       }},
      {"UserAndNEUserRel as UserAndGroupRel", [](CORBA::Any &a) { a <<= UserAndNEUserRel{1, 2}; },
       [](const CORBA::Any &a) {
         const UserAndGroupRel *p = reinterpret_cast<const UserAndGroupRel *>(1);
         const bool ok = a >>= p;
         EXPECT_EQ(p, nullptr);
         return ok;
       }},
      {"AccessRightSeq as AreaSeq", [](CORBA::Any &a) { a <<= AccessRightSeq(); },
       [](const CORBA::Any &a) {
         const AreaSeq *p = reinterpret_cast<const AreaSeq *>(1);
         const bool ok = a >>= p;
         EXPECT_EQ(p, nullptr);
         return ok;
       }},
      {"AreaAccessRight as AccessRight", [](CORBA::Any &a) { a <<= AreaAccessRight(); },
       [](const CORBA::Any &a) {
         const AccessRight *p = reinterpret_cast<const AccessRight *>(1);
         const bool ok = a >>= p;
         EXPECT_EQ(p, nullptr);
         return ok;
       }},
      {"SM_DB_ERROR as SM_MIT_ERROR", [](CORBA::Any &a) { a <<= SM_DB_ERROR("x"); },
       [](const CORBA::Any &a) {
         const SM_MIT_ERROR *p = reinterpret_cast<const SM_MIT_ERROR *>(1);
         const bool ok = a >>= p;
         EXPECT_EQ(p, nullptr);
         return ok;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CORBA::Any held;
    c.insert(held);
    EXPECT_FALSE(c.extract_other(held));

    TAO_OutputCDR out;
    ASSERT_TRUE(out << held);
    TAO_InputCDR in(out);
    CORBA::Any received;
    ASSERT_TRUE(in >> received);
    EXPECT_FALSE(c.extract_other(received));
  }
  // Same bytes, different types.
  EXPECT_EQ(hex_of(UserAndGroupRel{5, 6}), hex_of(UserAndNEUserRel{5, 6}));
}

}  // namespace
