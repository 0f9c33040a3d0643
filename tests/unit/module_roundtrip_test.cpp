// Every type and every exception of module Norvsm through CDR and through an
// Any in marshalled form, with values that set every member: texts beyond
// ASCII (and beyond the BMP for wide strings), negative numbers, both
// boolean values, nested and empty sequences.
#include "round_trip.h"
#include "unit/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvsm;
using namespace round_trip;

const CORBA::WChar wide_text[] = {L'K', 0x00F6, L'l', L'n', L' ', 0x20AC, L' ', 0x1F600, 0};
const char narrow_text[] = "Z\xFCrich caf\xE9";  // Latin-1 travels as it is

// ---- sample values ----
UserName user(const CORBA::WChar *n) {
  UserName u;
  u.name = n;
  return u;
}
UserGroupName group(const CORBA::WChar *n) {
  UserGroupName g;
  g.name = n;
  return g;
}
SecurityObject so(CORBA::Long type) {
  SecurityObject s;
  s.soOID = narrow_text;
  s.soType = type;
  s.soName = wide_text;
  return s;
}
SecurityStaticType static_type(CORBA::Long id) {
  SecurityStaticType t;
  t.staticTypeID = id;
  t.accessID = -id;
  t.typeName = wide_text;
  return t;
}

LoginDuration duration(bool first_day) {
  LoginDuration d;
  d.StartDate = Date{2024, 2, 29};
  d.EndDate = Date{-1, 12, 31};
  d.StartTime = Time{0, 0, 1};
  d.EndTime = Time{23, 59, -60};
  d.WeekDays = seq_of<WeekDaySettings, bool>({first_day, !first_day, true, false, true, true, false});
  return d;
}
LoginDuration no_weekdays() {
  LoginDuration d = duration(true);
  d.WeekDays.length(0);
  return d;
}

UserAccount account() {
  UserAccount a;
  a.userid = -7;
  a.user = user(wide_text);
  a.UserFullName = wide_text;
  a.userDesc = L"desc \u00e9";
  a.usrType = ADMIN_USER;
  a.loginDurations = seq_of<LoginDurationSeq, LoginDuration>({duration(true), no_weekdays()});
  a.accountValidity = true;
  a.pwdStatus = -2;
  a.igflag = false;
  a.lockflag = true;
  a.onLine = false;
  a.LoginTime = 1700000000;
  a.TerminalID = narrow_text;
  a.ChangePwdDate = -1;
  a.pwdMinValidDays = 1;
  a.pwdMinValidDate = 2;
  a.pwdMaxValidDays = -32768;
  a.pwdMaxValidDate = 2147483647;
  a.usingUserInactivePolicy = true;
  a.noLoginPolicy = 32767;
  a.loginMaxInterval = -3;
  a.maxLoginNum = 4;
  a.userInactiveTime = -5;
  return a;
}

SubResAccInfo sub_res(CORBA::Long type) {
  SubResAccInfo s;
  s.subResOID = narrow_text;
  s.subResType = type;
  s.accessName = wide_text;
  return s;
}
CopySubResAccInfo copy_sub_res(CORBA::Long id) {
  CopySubResAccInfo c;
  c.soOID = "1.2";
  c.subResOID = narrow_text;
  c.AccessID = id;
  c.subResType = -id;
  return c;
}

const stringSeq roles = seq_of<stringSeq, const char *>({"admin", "", narrow_text});

AccessRight access_right() {
  AccessRight r;
  r.areaID = L"a\U0010FFFF";
  r.areaName = wide_text;
  r.roleList = roles;
  return r;
}
AreaAccessRight area_access_right() {
  AreaAccessRight r;
  r.userID = -11;
  r.userName = wide_text;
  r.roleList = roles;
  return r;
}
OperationRight operation_right() {
  OperationRight r;
  r.id = 1;
  r.typeName = wide_text;
  r.subTypeName = L"sub";
  r.tID = -2;
  r.subTID = 3;
  r.name = L"\u4e2d\u6587";
  r.description = wide_text;
  return r;
}
Area_T area() {
  Area_T a;
  a.areaID = "north";
  a.areaName = narrow_text;
  a.description = "";
  return a;
}

Para_T para(const char *name) {
  Para_T p;
  p.strName = name;
  p.strValue = narrow_text;
  return p;
}
EmsUser_T ems_user() {
  EmsUser_T u;
  u.name = "ems";
  u.fullName = narrow_text;
  u.description = "d";
  u.userValidForever = true;
  u.pwdValidForever = false;
  u.endUserValidDate = "2030-01-01";
  u.endPwdValidDate = "2029-12-31";
  u.userIsLocked = false;
  u.isMustChangePass = true;
  u.validTimeRangeList =
      seq_of<TimeRangeSeq, TimeRange_T>({TimeRange_T{8, 0, 17, 30}, TimeRange_T{-1, -2, -3, -4}});
  u.validWorkstationList = seq_of<NetAddressSeq, const char *>({"10.0.0.1", "::1"});
  u.otherProperties = seq_of<ParaSeq, Para_T>({para("k1"), para(narrow_text)});
  return u;
}
UserInfo_T user_info() {
  UserInfo_T u;
  u.userID = 42;
  u.userName = narrow_text;
  u.description = "x";
  u.loginCount = -1;
  u.lock = 2;
  return u;
}

const UserNameSeq user_names = seq_of<UserNameSeq, UserName>({user(wide_text), user(L"")});
const UserGroupNameSeq group_names = seq_of<UserGroupNameSeq, UserGroupName>({group(wide_text)});
const SOSeq security_objects = seq_of<SOSeq, SecurityObject>({so(-1), so(2)});
const StaticTypeSeq static_types = seq_of<StaticTypeSeq, SecurityStaticType>({static_type(5)});
const NEUserSeq ne_users = seq_of<NEUserSeq, const CORBA::WChar *>({wide_text, L"ne"});

#define TYPE_CASE(T, VALUE) \
  { #T, [] { check_round_trip<T>(VALUE, _tc_##T); } }
#define ENUM_CASE(T, VALUE) \
  { #T, [] { check_enum_round_trip<T>(VALUE, _tc_##T); } }
#define EXCEPTION_CASE(X, ...) \
  { #X, [] { check_round_trip(X(__VA_ARGS__), _tc_##X); } }

TEST(ModuleTypes, EveryTypeRoundTripsThroughCdrAndMarshalledAny) {
  run_cases({
      ENUM_CASE(NEVERSIONUPGRADE, NEVERSIONUPGRADE_VERSIONMATCHERR),
      ENUM_CASE(SystemMode, RUNTIME_MODE),
      ENUM_CASE(SessionMode, MULTIPLE_SESSION),
      ENUM_CASE(SM_GROUP_RIFHT_EXC_TYPE, SAGROUPANDSSAGROUPCONFILCT),
      TYPE_CASE(WeekDaySettings, seq_of<WeekDaySettings>({true, false, false, true})),
      TYPE_CASE(LoginDuration, duration(false)),
      TYPE_CASE(LoginDurationSeq, seq_of<LoginDurationSeq>({duration(true), no_weekdays()})),
      TYPE_CASE(SMObjectIDSeq, (seq_of<SMObjectIDSeq, CORBA::ULong>({0, 0xFFFFFFFFu, 7}))),
      TYPE_CASE(UserAccount, account()),
      TYPE_CASE(UserAccountSeq, seq_of<UserAccountSeq>({account(), UserAccount(account())})),
      TYPE_CASE(UserAndGroupRel, (UserAndGroupRel{-1, 2})),
      TYPE_CASE(UserAndNEUserRel, (UserAndNEUserRel{3, -4})),
      TYPE_CASE(UserAndGroupRelSeq, seq_of<UserAndGroupRelSeq>({UserAndGroupRel{1, 2}, UserAndGroupRel{-3, 4}})),
      TYPE_CASE(UserAndNEUserRelSeq, seq_of<UserAndNEUserRelSeq>({UserAndNEUserRel{5, -6}})),
      TYPE_CASE(SubResAccInfo, sub_res(-9)),
      TYPE_CASE(SubResAccInfoSeq, seq_of<SubResAccInfoSeq>({sub_res(1), sub_res(-2)})),
      TYPE_CASE(CopySubResAccInfo, copy_sub_res(12)),
      TYPE_CASE(CopySubResAccInfoSeq, seq_of<CopySubResAccInfoSeq>({copy_sub_res(1), copy_sub_res(-1)})),
      TYPE_CASE(AccessRight, access_right()),
      TYPE_CASE(AccessRightSeq, seq_of<AccessRightSeq>({access_right(), AccessRight()})),
      TYPE_CASE(AreaAccessRight, area_access_right()),
      TYPE_CASE(AreaAccessRightSeq, seq_of<AreaAccessRightSeq>({area_access_right()})),
      TYPE_CASE(OperationRight, operation_right()),
      TYPE_CASE(OperationRightSeq, seq_of<OperationRightSeq>({operation_right(), operation_right()})),
      TYPE_CASE(OperationRightID, (OperationRightID{-1, 2, -3})),
      TYPE_CASE(OperationIdSeq, seq_of<OperationIdSeq>({OperationRightID{1, 2, 3}, OperationRightID{-4, -5, -6}})),
      TYPE_CASE(Area_T, area()),
      TYPE_CASE(AreaSeq, seq_of<AreaSeq>({area(), Area_T()})),
      TYPE_CASE(TimeRange_T, (TimeRange_T{-1, 59, 23, -59})),
      TYPE_CASE(TimeRangeSeq, seq_of<TimeRangeSeq>({TimeRange_T{1, 2, 3, 4}})),
      TYPE_CASE(NetAddressSeq, (seq_of<NetAddressSeq, const char *>({"10.1.1.1", "", narrow_text}))),
      TYPE_CASE(Para_T, para("name")),
      TYPE_CASE(ParaSeq, seq_of<ParaSeq>({para("a"), para("b")})),
      TYPE_CASE(EmsUser_T, ems_user()),
      TYPE_CASE(EmsUserSeq, seq_of<EmsUserSeq>({ems_user(), EmsUser_T()})),
      TYPE_CASE(UserInfo_T, user_info()),
      TYPE_CASE(UserInfoSeq, seq_of<UserInfoSeq>({user_info(), user_info()})),
  });
}

TEST(ModuleExceptions, EveryExceptionRoundTripsThroughCdrAndMarshalledAny) {
  run_cases({
      EXCEPTION_CASE(SM_EXCEED_RIGHT),
      EXCEPTION_CASE(SM_USER_LOCKED),
      EXCEPTION_CASE(SM_UNKNOWN_LOGIN_USER),
      EXCEPTION_CASE(SM_UNKNOWN_USER, user_names),
      EXCEPTION_CASE(SM_EXIST_USER, user_names),
      EXCEPTION_CASE(SM_NOT_IDLE_USER, user_names),
      EXCEPTION_CASE(SM_SMUSER_BEEN_DELETED),
      EXCEPTION_CASE(SM_INVALID_NAME, wide_text),
      EXCEPTION_CASE(SUCCESSOR_USER_EXIST, narrow_text),
      EXCEPTION_CASE(SUCCESSOR_USER_NOT_EXIST, "heir"),
      EXCEPTION_CASE(SM_UNKNOWN_GROUP, group_names),
      EXCEPTION_CASE(SM_SMGROUPRIGHT_RESTRICT, SSAGROUPCREATESSA),
      EXCEPTION_CASE(SM_EXIST_GROUP, group_names),
      EXCEPTION_CASE(SM_NOT_IDLE_GROUP, group_names),
      EXCEPTION_CASE(SM_WRONG_PASSWORD),
      EXCEPTION_CASE(SM_PASSWORD_USED, CURRENT_PASSWORD),
      EXCEPTION_CASE(SM_PWD_INDIC),
      EXCEPTION_CASE(SM_FORBIT_CHANGE),
      EXCEPTION_CASE(SM_NOTREACH_MINVALIDDAY, -3),
      EXCEPTION_CASE(SM_PWD_POLICY_CHECK_ERR, narrow_text),
      EXCEPTION_CASE(SM_USER_POLICY_CHECK_ERR, "policy"),
      EXCEPTION_CASE(SM_INVALID_DURATION),
      EXCEPTION_CASE(SM_INVALID_DATE),
      EXCEPTION_CASE(SM_INVALID_TIME),
      EXCEPTION_CASE(SM_EXCEED_MAX_NUMBER, -2),
      EXCEPTION_CASE(SM_UNKNOWN_SECURITY_OBJECT, security_objects),
      EXCEPTION_CASE(SM_EXIST_SECURITY_OBJECT, security_objects),
      EXCEPTION_CASE(SM_ILLEGAL_ACCESSPOLICY, wide_text),
      EXCEPTION_CASE(SM_ACCESS_UPDATED),
      EXCEPTION_CASE(SM_SECURITYOBJECT_UPDATED),
      EXCEPTION_CASE(SM_INVALID_CONDITION, OTHER_CONDITION, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS, static_types),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS_ACCESSID, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS_OPERATION, static_types),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS_OPERATION, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS_ACCESSID, StaticTypeSeq()),
      EXCEPTION_CASE(SM_UNKNOWN_NEUSER, ne_users),
      EXCEPTION_CASE(SM_EXIST_NEUSER, ne_users),
      EXCEPTION_CASE(SM_UNKNOWN_NEUSER_TYPE, ne_users),
      EXCEPTION_CASE(SM_FORBID_MULTI_NEUSER_ON_NE, ne_users),
      EXCEPTION_CASE(SM_FORBID_MULTI_NEUSER_TO_USER, NEUserSeq()),
      EXCEPTION_CASE(SM_UNKNOWN_SESSIONID),
      EXCEPTION_CASE(SM_NOT_SINGLE_USER_MODE),
      EXCEPTION_CASE(SM_MODE_ALREADY_CHANGED),
      EXCEPTION_CASE(SM_CHANGE_MODE_FORBIDDEN),
      EXCEPTION_CASE(SM_SESSION_INCONSISTENT),
      EXCEPTION_CASE(SM_DB_ERROR, narrow_text),
      EXCEPTION_CASE(SM_MIT_ERROR, "mit"),
      EXCEPTION_CASE(SYSTEM_CONFIG_ERROR, ""),
      EXCEPTION_CASE(SM_EXTERNAL_FAIL, -2147483647 - 1),
      EXCEPTION_CASE(BAD_PARAM),
      EXCEPTION_CASE(SM_ILLEGAL_POLICY_SETTING, wide_text),
      EXCEPTION_CASE(SM_REJECT_LOAD),
      EXCEPTION_CASE(SM_REJECT_OPERATE, L"busy"),
      EXCEPTION_CASE(SM_PERSIST_STORE, wide_text),
      EXCEPTION_CASE(SM_EXIST_ACL, "10.0.0.0/8"),
      EXCEPTION_CASE(SM_UNKNOWN_ACL, 99),
      EXCEPTION_CASE(SM_INVALID_ACL, narrow_text),
      EXCEPTION_CASE(SM_ADMIN_NO_ACL),
      EXCEPTION_CASE(SM_ACL_EXCEED_MAX_NUMBER),
      EXCEPTION_CASE(SM_DEV_EXISTNAME, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_DEVSET, -8),
      EXCEPTION_CASE(SM_FORBIDDEN_OPDEFAULTDEVSET),
      EXCEPTION_CASE(SM_DEL_BRANCHDEVSET),
      EXCEPTION_CASE(SM_DEVSET_TYPE_ERR, 17),
      EXCEPTION_CASE(SM_DEVSET_LAYER_ERR, -17),
      EXCEPTION_CASE(SM_OPR_EXISTNAME, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_OPRSET, 5),
      EXCEPTION_CASE(SM_FORBIDDEN_OPDEFAULTOPRSET),
      EXCEPTION_CASE(SM_NOTMATCH_OPRSETACCESS, -5),
      EXCEPTION_CASE(SM_DEL_BRANCHOPRSET),
      EXCEPTION_CASE(SM_OPRSET_TYPE_ERR),
      EXCEPTION_CASE(SM_OPRSET_LAYER_ERR),
  });
}

// Decoding a list of accounts allocates what the accounts hold (their
// strings, each non-empty sequence's buffer) and, for the list itself, one
// buffer per doubling: no temporaries per element, no copies on growth.
TEST(ModuleTypes, DecodingAccountsAllocatesOnlyWhatTheyHold) {
  const struct {
    const char *name;
    UserAccount account;
    std::size_t held;  // allocations one decoded account owns
  } cases[] = {
      // four strings, the login durations, the one non-empty WeekDays
      {"every member set", account(), 6},
      // four strings (each read from the wire into a buffer of its own)
      {"default account", UserAccount(), 4},
  };
  for (const auto &c : cases) {
    for (CORBA::ULong n : {1u, 100u, 5000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " accounts");
      UserAccountSeq accounts;
      accounts.length(n);
      for (CORBA::ULong i = 0; i < n; ++i) accounts[i] = c.account;
      TAO_OutputCDR out;
      ASSERT_TRUE(out << accounts);
      TAO_InputCDR in(out);
      UserAccountSeq back;
      std::size_t allocations = 0;
      {
        allocation_counter::Counting counting;
        ASSERT_TRUE(in >> back);
        allocations = counting.allocations();
      }
      ASSERT_EQ(n, back.length());
      EXPECT_EQ(encoded(accounts), encoded(back));
      if (allocation_counter::counted()) {
        EXPECT_LE(allocations, c.held * n + 32) << "32: at most one list buffer per doubling";
      }
    }
  }
}

}  // namespace
