// Sample values of module Norvsm's types, setting every member: texts beyond
// ASCII (and beyond the BMP for wide strings), negative numbers, both
// boolean values, nested and empty sequences. Shared by the round-trip
// tests, which are split over several files so that they compile in
// parallel.
#ifndef SM_TESTS_UNIT_MODULE_SAMPLES_H
#define SM_TESTS_UNIT_MODULE_SAMPLES_H

#include "round_trip.h"

namespace module_samples {

using namespace Norvsm;
using namespace round_trip;

inline const CORBA::WChar wide_text[] = {L'K', 0x00F6, L'l', L'n', L' ', 0x20AC, L' ', 0x1F600, 0};
inline const char narrow_text[] = "Z\xFCrich caf\xE9";  // Latin-1 travels as it is

// ---- sample values ----
inline UserName user(const CORBA::WChar *n) {
  UserName u;
  u.name = n;
  return u;
}
inline UserGroupName group(const CORBA::WChar *n) {
  UserGroupName g;
  g.name = n;
  return g;
}
inline SecurityObject so(CORBA::Long type) {
  SecurityObject s;
  s.soOID = narrow_text;
  s.soType = type;
  s.soName = wide_text;
  return s;
}
inline SecurityStaticType static_type(CORBA::Long id) {
  SecurityStaticType t;
  t.staticTypeID = id;
  t.accessID = -id;
  t.typeName = wide_text;
  return t;
}

inline LoginDuration duration(bool first_day) {
  LoginDuration d;
  d.StartDate = Date{2024, 2, 29};
  d.EndDate = Date{-1, 12, 31};
  d.StartTime = Time{0, 0, 1};
  d.EndTime = Time{23, 59, -60};
  d.WeekDays = seq_of<WeekDaySettings, bool>({first_day, !first_day, true, false, true, true, false});
  return d;
}
inline LoginDuration no_weekdays() {
  LoginDuration d = duration(true);
  d.WeekDays.length(0);
  return d;
}

inline UserAccount account() {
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

inline SubResAccInfo sub_res(CORBA::Long type) {
  SubResAccInfo s;
  s.subResOID = narrow_text;
  s.subResType = type;
  s.accessName = wide_text;
  return s;
}
inline CopySubResAccInfo copy_sub_res(CORBA::Long id) {
  CopySubResAccInfo c;
  c.soOID = "1.2";
  c.subResOID = narrow_text;
  c.AccessID = id;
  c.subResType = -id;
  return c;
}

inline const stringSeq roles = seq_of<stringSeq, const char *>({"admin", "", narrow_text});

inline AccessRight access_right() {
  AccessRight r;
  r.areaID = L"a\U0010FFFF";
  r.areaName = wide_text;
  r.roleList = roles;
  return r;
}
inline AreaAccessRight area_access_right() {
  AreaAccessRight r;
  r.userID = -11;
  r.userName = wide_text;
  r.roleList = roles;
  return r;
}
inline OperationRight operation_right() {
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
inline Area_T area() {
  Area_T a;
  a.areaID = "north";
  a.areaName = narrow_text;
  a.description = "";
  return a;
}

inline Para_T para(const char *name) {
  Para_T p;
  p.strName = name;
  p.strValue = narrow_text;
  return p;
}
inline EmsUser_T ems_user() {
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
inline UserInfo_T user_info() {
  UserInfo_T u;
  u.userID = 42;
  u.userName = narrow_text;
  u.description = "x";
  u.loginCount = -1;
  u.lock = 2;
  return u;
}

inline const UserNameSeq user_names = seq_of<UserNameSeq, UserName>({user(wide_text), user(L"")});
inline const UserGroupNameSeq group_names = seq_of<UserGroupNameSeq, UserGroupName>({group(wide_text)});
inline const SOSeq security_objects = seq_of<SOSeq, SecurityObject>({so(-1), so(2)});
inline const StaticTypeSeq static_types = seq_of<StaticTypeSeq, SecurityStaticType>({static_type(5)});
inline const NEUserSeq ne_users = seq_of<NEUserSeq, const CORBA::WChar *>({wide_text, L"ne"});

}  // namespace module_samples

#define TYPE_CASE(T, VALUE) \
  { #T, [] { check_round_trip<T>(VALUE, _tc_##T); } }
#define ENUM_CASE(T, VALUE) \
  { #T, [] { check_enum_round_trip<T>(VALUE, _tc_##T); } }
#define EXCEPTION_CASE(X, ...) \
  { #X, [] { check_round_trip(X(__VA_ARGS__), _tc_##X); } }

#endif
