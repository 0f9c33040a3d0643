// The TypeCode of every type and exception of module Norvsm: kind, id, name
// and contents, written as IDL so that a wrong member name, member type or
// member order shows as a readable difference. Member types matter beyond
// this library: a peer decodes an Any by its TypeCode, and narrow and GIOP
// 1.2 wide strings look alike to a TypeCode walk (both are a length and
// octets), so only the TypeCode itself tells them apart.
#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Norvsm;

// A member or element type as IDL names it.
std::string describe(CORBA::TypeCode_ptr tc) {
  switch (tc->kind()) {
    case CORBA::tk_short: return "short";
    case CORBA::tk_long: return "long";
    case CORBA::tk_ulong: return "unsigned long";
    case CORBA::tk_boolean: return "boolean";
    case CORBA::tk_octet: return "octet";
    case CORBA::tk_string: return "string";
    case CORBA::tk_wstring: return "wstring";
    case CORBA::tk_sequence: {
      if (tc->length() != 0) return "bounded sequence";
      CORBA::TypeCode_var elem = tc->content_type();
      return "sequence<" + describe(elem.in()) + ">";
    }
    default: return tc->name();  // a named type
  }
}

// Members as "type name; type name", enumerators as "A, B", an alias as
// the type it stands for.
std::string contents(CORBA::TypeCode_ptr tc) {
  std::string out;
  switch (tc->kind()) {
    case CORBA::tk_struct:
    case CORBA::tk_except:
      for (CORBA::ULong i = 0; i < tc->member_count(); ++i) {
        CORBA::TypeCode_var m = tc->member_type(i);
        out += (i ? "; " : "") + describe(m.in()) + " " + tc->member_name(i);
      }
      return out;
    case CORBA::tk_enum:
      for (CORBA::ULong i = 0; i < tc->member_count(); ++i)
        out += (i ? ", " : "") + std::string(tc->member_name(i));
      return out;
    case CORBA::tk_alias: {
      CORBA::TypeCode_var aliased = tc->content_type();
      return describe(aliased.in());
    }
    default: return "?";
  }
}

struct Expect {
  CORBA::TypeCode_ptr tc;
  CORBA::TCKind kind;
  const char *name;
  const char *contents;
};

void check(const Expect &e) {
  SCOPED_TRACE(e.name);
  ASSERT_NE(e.tc, nullptr);
  EXPECT_EQ(e.tc->kind(), e.kind);
  EXPECT_EQ(std::string(e.tc->id()), std::string("IDL:Norvsm/") + e.name + ":1.0");
  EXPECT_STREQ(e.tc->name(), e.name);
  EXPECT_EQ(contents(e.tc), e.contents);
}

const CORBA::TCKind S = CORBA::tk_struct, E = CORBA::tk_enum, A = CORBA::tk_alias,
                    X = CORBA::tk_except;

TEST(ModuleTypeCodes, TypesDescribeTheirIdl) {
  const Expect table[] = {
      {_tc_NEVERSIONUPGRADE, E, "NEVERSIONUPGRADE",
       "NEVERSIONUPGRADE_SUCCESS, NEVERSIONUPGRADE_NENOTONLYONE, NEVERSIONUPGRADE_NEWVERSIONERR, "
       "NEVERSIONUPGRADE_DBERROR, NEVERSIONUPGRADE_OLDVERSIONERR, NEVERSIONUPGRADE_UNKNOW, "
       "NEVERSIONUPGRADE_VERSIONMATCHERR"},
      {_tc_SystemMode, E, "SystemMode", "MAINTENANCE_MODE, RUNTIME_MODE"},
      {_tc_SessionMode, E, "SessionMode", "SINGLE_SESSION, MULTIPLE_SESSION"},
      {_tc_SM_GROUP_RIFHT_EXC_TYPE, E, "SM_GROUP_RIFHT_EXC_TYPE",
       "SMGROUPRIGHTRESTRICT, SSAGROUPRIGHTRESTRICT, SSAGROUPCREATESSA, "
       "SAGROUPANDSSAGROUPCONFILCT"},
      {_tc_WeekDaySettings, A, "WeekDaySettings", "sequence<boolean>"},
      {_tc_LoginDuration, S, "LoginDuration",
       "Date StartDate; Date EndDate; Time StartTime; Time EndTime; WeekDaySettings WeekDays"},
      {_tc_LoginDurationSeq, A, "LoginDurationSeq", "sequence<LoginDuration>"},
      {_tc_SMObjectIDSeq, A, "SMObjectIDSeq", "sequence<unsigned long>"},
      {_tc_UserAccount, S, "UserAccount",
       "long userid; UserName user; wstring UserFullName; wstring userDesc; UserType usrType; "
       "LoginDurationSeq loginDurations; boolean accountValidity; short pwdStatus; "
       "boolean igflag; boolean lockflag; boolean onLine; long LoginTime; string TerminalID; "
       "long ChangePwdDate; short pwdMinValidDays; long pwdMinValidDate; short pwdMaxValidDays; "
       "long pwdMaxValidDate; boolean usingUserInactivePolicy; short noLoginPolicy; "
       "short loginMaxInterval; short maxLoginNum; short userInactiveTime"},
      {_tc_UserAccountSeq, A, "UserAccountSeq", "sequence<UserAccount>"},
      {_tc_UserAndGroupRel, S, "UserAndGroupRel", "long userid; long groupid"},
      {_tc_UserAndNEUserRel, S, "UserAndNEUserRel", "long userid; long NEUserid"},
      {_tc_UserAndGroupRelSeq, A, "UserAndGroupRelSeq", "sequence<UserAndGroupRel>"},
      {_tc_UserAndNEUserRelSeq, A, "UserAndNEUserRelSeq", "sequence<UserAndNEUserRel>"},
      {_tc_SubResAccInfo, S, "SubResAccInfo",
       "string subResOID; long subResType; wstring accessName"},
      {_tc_SubResAccInfoSeq, A, "SubResAccInfoSeq", "sequence<SubResAccInfo>"},
      {_tc_CopySubResAccInfo, S, "CopySubResAccInfo",
       "string soOID; string subResOID; long AccessID; long subResType"},
      {_tc_CopySubResAccInfoSeq, A, "CopySubResAccInfoSeq", "sequence<CopySubResAccInfo>"},
      {_tc_AccessRight, S, "AccessRight", "wstring areaID; wstring areaName; stringSeq roleList"},
      {_tc_AccessRightSeq, A, "AccessRightSeq", "sequence<AccessRight>"},
      {_tc_AreaAccessRight, S, "AreaAccessRight",
       "long userID; wstring userName; stringSeq roleList"},
      {_tc_AreaAccessRightSeq, A, "AreaAccessRightSeq", "sequence<AreaAccessRight>"},
      {_tc_OperationRight, S, "OperationRight",
       "long id; wstring typeName; wstring subTypeName; long tID; long subTID; wstring name; "
       "wstring description"},
      {_tc_OperationRightSeq, A, "OperationRightSeq", "sequence<OperationRight>"},
      {_tc_OperationRightID, S, "OperationRightID", "long id; long tID; long subTID"},
      {_tc_OperationIdSeq, A, "OperationIdSeq", "sequence<OperationRightID>"},
      {_tc_Area_T, S, "Area_T", "string areaID; string areaName; string description"},
      {_tc_AreaSeq, A, "AreaSeq", "sequence<Area_T>"},
      {_tc_TimeRange_T, S, "TimeRange_T",
       "short beginHour; short beginMinute; short endHour; short endMinute"},
      {_tc_TimeRangeSeq, A, "TimeRangeSeq", "sequence<TimeRange_T>"},
      {_tc_NetAddressSeq, A, "NetAddressSeq", "sequence<string>"},
      {_tc_Para_T, S, "Para_T", "string strName; string strValue"},
      {_tc_ParaSeq, A, "ParaSeq", "sequence<Para_T>"},
      {_tc_EmsUser_T, S, "EmsUser_T",
       "string name; string fullName; string description; boolean userValidForever; "
       "boolean pwdValidForever; string endUserValidDate; string endPwdValidDate; "
       "boolean userIsLocked; boolean isMustChangePass; TimeRangeSeq validTimeRangeList; "
       "NetAddressSeq validWorkstationList; ParaSeq otherProperties"},
      {_tc_EmsUserSeq, A, "EmsUserSeq", "sequence<EmsUser_T>"},
      {_tc_UserInfo_T, S, "UserInfo_T",
       "long userID; string userName; string description; long loginCount; long lock"},
      {_tc_UserInfoSeq, A, "UserInfoSeq", "sequence<UserInfo_T>"},
  };
  for (const Expect &e : table) check(e);
}

TEST(ModuleTypeCodes, ExceptionsDescribeTheirIdl) {
  const Expect table[] = {
      {_tc_SM_EXCEED_RIGHT, X, "SM_EXCEED_RIGHT", ""},
      {_tc_SM_USER_LOCKED, X, "SM_USER_LOCKED", ""},
      {_tc_SM_UNKNOWN_LOGIN_USER, X, "SM_UNKNOWN_LOGIN_USER", ""},
      {_tc_SM_UNKNOWN_USER, X, "SM_UNKNOWN_USER", "UserNameSeq name"},
      {_tc_SM_EXIST_USER, X, "SM_EXIST_USER", "UserNameSeq name"},
      {_tc_SM_NOT_IDLE_USER, X, "SM_NOT_IDLE_USER", "UserNameSeq name"},
      {_tc_SM_SMUSER_BEEN_DELETED, X, "SM_SMUSER_BEEN_DELETED", ""},
      {_tc_SM_INVALID_NAME, X, "SM_INVALID_NAME", "wstring description"},
      {_tc_SUCCESSOR_USER_EXIST, X, "SUCCESSOR_USER_EXIST", "string name"},
      {_tc_SUCCESSOR_USER_NOT_EXIST, X, "SUCCESSOR_USER_NOT_EXIST", "string name"},
      {_tc_SM_UNKNOWN_GROUP, X, "SM_UNKNOWN_GROUP", "UserGroupNameSeq name"},
      {_tc_SM_SMGROUPRIGHT_RESTRICT, X, "SM_SMGROUPRIGHT_RESTRICT", "SM_GROUP_RIFHT_EXC_TYPE type"},
      {_tc_SM_EXIST_GROUP, X, "SM_EXIST_GROUP", "UserGroupNameSeq name"},
      {_tc_SM_NOT_IDLE_GROUP, X, "SM_NOT_IDLE_GROUP", "UserGroupNameSeq name"},
      {_tc_SM_WRONG_PASSWORD, X, "SM_WRONG_PASSWORD", ""},
      {_tc_SM_PASSWORD_USED, X, "SM_PASSWORD_USED", "usedPasswordType type"},
      {_tc_SM_PWD_INDIC, X, "SM_PWD_INDIC", ""},
      {_tc_SM_FORBIT_CHANGE, X, "SM_FORBIT_CHANGE", ""},
      {_tc_SM_NOTREACH_MINVALIDDAY, X, "SM_NOTREACH_MINVALIDDAY", "long days"},
      {_tc_SM_PWD_POLICY_CHECK_ERR, X, "SM_PWD_POLICY_CHECK_ERR", "string pwdPolicyName"},
      {_tc_SM_USER_POLICY_CHECK_ERR, X, "SM_USER_POLICY_CHECK_ERR", "string userPolicyName"},
      {_tc_SM_INVALID_DURATION, X, "SM_INVALID_DURATION", ""},
      {_tc_SM_INVALID_DATE, X, "SM_INVALID_DATE", ""},
      {_tc_SM_INVALID_TIME, X, "SM_INVALID_TIME", ""},
      {_tc_SM_EXCEED_MAX_NUMBER, X, "SM_EXCEED_MAX_NUMBER", "short maxType"},
      {_tc_SM_UNKNOWN_SECURITY_OBJECT, X, "SM_UNKNOWN_SECURITY_OBJECT", "SOSeq name"},
      {_tc_SM_EXIST_SECURITY_OBJECT, X, "SM_EXIST_SECURITY_OBJECT", "SOSeq name"},
      {_tc_SM_ILLEGAL_ACCESSPOLICY, X, "SM_ILLEGAL_ACCESSPOLICY", "wstring content"},
      {_tc_SM_ACCESS_UPDATED, X, "SM_ACCESS_UPDATED", ""},
      {_tc_SM_SECURITYOBJECT_UPDATED, X, "SM_SECURITYOBJECT_UPDATED", ""},
      {_tc_SM_INVALID_CONDITION, X, "SM_INVALID_CONDITION", "conditionType type; wstring reason"},
      {_tc_SM_UNKNOWN_SO_CLASS, X, "SM_UNKNOWN_SO_CLASS", "StaticTypeSeq soClassList"},
      {_tc_SM_UNKNOWN_SO_CLASS_ACCESSID, X, "SM_UNKNOWN_SO_CLASS_ACCESSID",
       "StaticTypeSeq soClassList"},
      {_tc_SM_EXIST_SO_CLASS, X, "SM_EXIST_SO_CLASS", "StaticTypeSeq soClassList"},
      {_tc_SM_EXIST_SO_CLASS_OPERATION, X, "SM_EXIST_SO_CLASS_OPERATION",
       "StaticTypeSeq soClassList"},
      {_tc_SM_UNKNOWN_SO_CLASS_OPERATION, X, "SM_UNKNOWN_SO_CLASS_OPERATION",
       "StaticTypeSeq soClassList"},
      {_tc_SM_EXIST_SO_CLASS_ACCESSID, X, "SM_EXIST_SO_CLASS_ACCESSID",
       "StaticTypeSeq soClassList"},
      {_tc_SM_UNKNOWN_NEUSER, X, "SM_UNKNOWN_NEUSER", "NEUserSeq name"},
      {_tc_SM_EXIST_NEUSER, X, "SM_EXIST_NEUSER", "NEUserSeq name"},
      {_tc_SM_UNKNOWN_NEUSER_TYPE, X, "SM_UNKNOWN_NEUSER_TYPE", "NEUserSeq name"},
      {_tc_SM_FORBID_MULTI_NEUSER_ON_NE, X, "SM_FORBID_MULTI_NEUSER_ON_NE", "NEUserSeq name"},
      {_tc_SM_FORBID_MULTI_NEUSER_TO_USER, X, "SM_FORBID_MULTI_NEUSER_TO_USER", "NEUserSeq name"},
      {_tc_SM_UNKNOWN_SESSIONID, X, "SM_UNKNOWN_SESSIONID", ""},
      {_tc_SM_NOT_SINGLE_USER_MODE, X, "SM_NOT_SINGLE_USER_MODE", ""},
      {_tc_SM_MODE_ALREADY_CHANGED, X, "SM_MODE_ALREADY_CHANGED", ""},
      {_tc_SM_CHANGE_MODE_FORBIDDEN, X, "SM_CHANGE_MODE_FORBIDDEN", ""},
      {_tc_SM_SESSION_INCONSISTENT, X, "SM_SESSION_INCONSISTENT", ""},
      {_tc_SM_DB_ERROR, X, "SM_DB_ERROR", "string description"},
      {_tc_SM_MIT_ERROR, X, "SM_MIT_ERROR", "string description"},
      {_tc_SYSTEM_CONFIG_ERROR, X, "SYSTEM_CONFIG_ERROR", "string description"},
      {_tc_SM_EXTERNAL_FAIL, X, "SM_EXTERNAL_FAIL", "long failCode"},
      {_tc_BAD_PARAM, X, "BAD_PARAM", ""},
      {_tc_SM_ILLEGAL_POLICY_SETTING, X, "SM_ILLEGAL_POLICY_SETTING", "wstring content"},
      {_tc_SM_REJECT_LOAD, X, "SM_REJECT_LOAD", ""},
      {_tc_SM_REJECT_OPERATE, X, "SM_REJECT_OPERATE", "wstring content"},
      {_tc_SM_PERSIST_STORE, X, "SM_PERSIST_STORE", "wstring content"},
      {_tc_SM_EXIST_ACL, X, "SM_EXIST_ACL", "string aclIP"},
      {_tc_SM_UNKNOWN_ACL, X, "SM_UNKNOWN_ACL", "long aclID"},
      {_tc_SM_INVALID_ACL, X, "SM_INVALID_ACL", "string aclIP"},
      {_tc_SM_ADMIN_NO_ACL, X, "SM_ADMIN_NO_ACL", ""},
      {_tc_SM_ACL_EXCEED_MAX_NUMBER, X, "SM_ACL_EXCEED_MAX_NUMBER", ""},
      {_tc_SM_DEV_EXISTNAME, X, "SM_DEV_EXISTNAME", "wstring exitName"},
      {_tc_SM_UNKNOWN_DEVSET, X, "SM_UNKNOWN_DEVSET", "long devID"},
      {_tc_SM_FORBIDDEN_OPDEFAULTDEVSET, X, "SM_FORBIDDEN_OPDEFAULTDEVSET", ""},
      {_tc_SM_DEL_BRANCHDEVSET, X, "SM_DEL_BRANCHDEVSET", ""},
      {_tc_SM_DEVSET_TYPE_ERR, X, "SM_DEVSET_TYPE_ERR", "long devSetID"},
      {_tc_SM_DEVSET_LAYER_ERR, X, "SM_DEVSET_LAYER_ERR", "long devSetID"},
      {_tc_SM_OPR_EXISTNAME, X, "SM_OPR_EXISTNAME", "wstring exitName"},
      {_tc_SM_UNKNOWN_OPRSET, X, "SM_UNKNOWN_OPRSET", "long oprID"},
      {_tc_SM_FORBIDDEN_OPDEFAULTOPRSET, X, "SM_FORBIDDEN_OPDEFAULTOPRSET", ""},
      {_tc_SM_NOTMATCH_OPRSETACCESS, X, "SM_NOTMATCH_OPRSETACCESS", "long accessID"},
      {_tc_SM_DEL_BRANCHOPRSET, X, "SM_DEL_BRANCHOPRSET", ""},
      {_tc_SM_OPRSET_TYPE_ERR, X, "SM_OPRSET_TYPE_ERR", ""},
      {_tc_SM_OPRSET_LAYER_ERR, X, "SM_OPRSET_LAYER_ERR", ""},
  };
  for (const Expect &e : table) check(e);
}

// Member and element types are the exported constants themselves, not
// copies: the sibling's for sibling types, ours for the module's own.
TEST(ModuleTypeCodes, ReferencesAreTheExportedConstants) {
  struct Ref {
    const char *what;
    CORBA::TypeCode_ptr tc;
    CORBA::ULong member;  // for an alias: ignored, the element is checked
    CORBA::TypeCode_ptr expected;
  } refs[] = {
      {"UserAccount.user", _tc_UserAccount, 1, _tc_UserName},
      {"UserAccount.usrType", _tc_UserAccount, 4, _tc_UserType},
      {"UserAccount.loginDurations", _tc_UserAccount, 5, _tc_LoginDurationSeq},
      {"LoginDuration.StartDate", _tc_LoginDuration, 0, _tc_Date},
      {"LoginDuration.EndTime", _tc_LoginDuration, 3, _tc_Time},
      {"AccessRight.roleList", _tc_AccessRight, 2, _tc_stringSeq},
      {"EmsUser_T.otherProperties", _tc_EmsUser_T, 11, _tc_ParaSeq},
      {"SM_SMGROUPRIGHT_RESTRICT.type", _tc_SM_SMGROUPRIGHT_RESTRICT, 0, _tc_SM_GROUP_RIFHT_EXC_TYPE},
      {"SM_INVALID_CONDITION.type", _tc_SM_INVALID_CONDITION, 0, _tc_conditionType},
      {"SM_UNKNOWN_NEUSER.name", _tc_SM_UNKNOWN_NEUSER, 0, _tc_NEUserSeq},
      {"UserAccountSeq", _tc_UserAccountSeq, 0, _tc_UserAccount},
      {"EmsUserSeq", _tc_EmsUserSeq, 0, _tc_EmsUser_T},
  };
  for (const Ref &r : refs) {
    SCOPED_TRACE(r.what);
    CORBA::TypeCode_var got;
    if (r.tc->kind() == CORBA::tk_alias) {
      CORBA::TypeCode_var seq = r.tc->content_type();
      got = seq->content_type();
    } else {
      got = r.tc->member_type(r.member);
    }
    EXPECT_EQ(got.in(), r.expected);
  }
}

}  // namespace
