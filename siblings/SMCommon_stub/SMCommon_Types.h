// The shared records, sequences and enumerations of module Norvsm: tokens
// and passwords, user and group names, security objects, login sessions and
// records, access decisions and policies.
#ifndef SIBLINGS_SMCOMMON_STUB_SMCOMMON_TYPES_H
#define SIBLINGS_SMCOMMON_STUB_SMCOMMON_TYPES_H

#include "siblings/SMCommon_stub/SMCommon_Export.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Enum.h"
#include "orb/mapping/Record.h"
#include "orb/mapping/Sequence.h"

namespace Norvsm {

// ---- enumerations ----
enum UserType : CORBA::ULong { COMMON_USER, ADMIN_USER, NE_USER };
typedef UserType &UserType_out;
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_UserType;

enum conditionType : CORBA::ULong { TIME_CONDITION, ADDRESS_CONDITION, OTHER_CONDITION };
typedef conditionType &conditionType_out;
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_conditionType;

enum usedPasswordType : CORBA::ULong { HISTORY_PASSWORD, CURRENT_PASSWORD };
typedef usedPasswordType &usedPasswordType_out;
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_usedPasswordType;

// ---- sequences of basic elements ----
SM_FRAME_SEQUENCE_CLASS(SecurityToken, TAO::unbounded_value_sequence<CORBA::Octet>)
SM_FRAME_SEQUENCE_CLASS(PasswordString, TAO::unbounded_value_sequence<CORBA::Octet>)
SM_FRAME_SEQUENCE_CLASS(CheckingResults, TAO::unbounded_value_sequence<CORBA::Short>)
SM_FRAME_SEQUENCE_CLASS(SOIDSeq, TAO::unbounded_basic_string_sequence<char>)
SM_FRAME_SEQUENCE_CLASS(stringSeq, TAO::unbounded_basic_string_sequence<char>)
SM_FRAME_SEQUENCE_CLASS(NEUserSeq, TAO::unbounded_basic_string_sequence<CORBA::WChar>)
SM_FRAME_SEQUENCE_CLASS(CommonNameSeq, TAO::unbounded_basic_string_sequence<char>)

// ---- records ----
SM_FRAME_FIXED_RECORD_TYPEDEFS(Date)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_Date;
struct SM_SMCOMMON_EXPORT Date {
  SM_FRAME_RECORD_MEMBERS(Date)
  CORBA::Short year;
  CORBA::Short month;
  CORBA::Short day;
};

SM_FRAME_FIXED_RECORD_TYPEDEFS(Time)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_Time;
struct SM_SMCOMMON_EXPORT Time {
  SM_FRAME_RECORD_MEMBERS(Time)
  CORBA::Short hour;
  CORBA::Short minute;
  CORBA::Short second;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(UserName)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_UserName;
struct SM_SMCOMMON_EXPORT UserName {
  SM_FRAME_RECORD_MEMBERS(UserName)
  TAO::WString_Manager name;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(UserGroupName)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_UserGroupName;
struct SM_SMCOMMON_EXPORT UserGroupName {
  SM_FRAME_RECORD_MEMBERS(UserGroupName)
  TAO::WString_Manager name;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(SecurityObject)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SecurityObject;
struct SM_SMCOMMON_EXPORT SecurityObject {
  SM_FRAME_RECORD_MEMBERS(SecurityObject)
  TAO::String_Manager soOID;
  CORBA::Long soType;
  TAO::WString_Manager soName;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(SecuritySession)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SecuritySession;
struct SM_SMCOMMON_EXPORT SecuritySession {
  SM_FRAME_RECORD_MEMBERS(SecuritySession)
  CORBA::Long sessionID;
  UserName user;
  TAO::String_Manager remoteIP;
  CORBA::Short clientType;
  CORBA::Long loginTime;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(SecurityStaticType)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SecurityStaticType;
struct SM_SMCOMMON_EXPORT SecurityStaticType {
  SM_FRAME_RECORD_MEMBERS(SecurityStaticType)
  CORBA::Long staticTypeID;
  CORBA::Long accessID;
  TAO::WString_Manager typeName;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(defUserandGroup)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_defUserandGroup;
struct SM_SMCOMMON_EXPORT defUserandGroup {
  SM_FRAME_RECORD_MEMBERS(defUserandGroup)
  UserName defUser;
  UserGroupName defGroup;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(LoginRec)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_LoginRec;
struct SM_SMCOMMON_EXPORT LoginRec {
  SM_FRAME_RECORD_MEMBERS(LoginRec)
  UserName user;
  TAO::String_Manager remoteIP;
  CORBA::Long loginTime;
  CORBA::Long logoutTime;
  CORBA::Boolean succeeded;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(AuthInfo)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_AuthInfo;
struct SM_SMCOMMON_EXPORT AuthInfo {
  SM_FRAME_RECORD_MEMBERS(AuthInfo)
  SecurityObject so;
  CORBA::Long accessID;
  CORBA::Boolean granted;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(PolicyPair)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_PolicyPair;
struct SM_SMCOMMON_EXPORT PolicyPair {
  SM_FRAME_RECORD_MEMBERS(PolicyPair)
  TAO::String_Manager policyName;
  TAO::String_Manager policyValue;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(NEUserTypeInfo)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_NEUserTypeInfo;
struct SM_SMCOMMON_EXPORT NEUserTypeInfo {
  SM_FRAME_RECORD_MEMBERS(NEUserTypeInfo)
  CORBA::Long neUserTypeID;
  TAO::WString_Manager typeName;
};

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(SecurityObjectRel)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SecurityObjectRel;
struct SM_SMCOMMON_EXPORT SecurityObjectRel {
  SM_FRAME_RECORD_MEMBERS(SecurityObjectRel)
  TAO::String_Manager parentOID;
  TAO::String_Manager childOID;
  CORBA::Long relType;
};

// ---- sequences of records ----
SM_FRAME_SEQUENCE_CLASS(UserNameSeq, TAO::unbounded_value_sequence<UserName>)
SM_FRAME_SEQUENCE_CLASS(UserGroupNameSeq, TAO::unbounded_value_sequence<UserGroupName>)
SM_FRAME_SEQUENCE_CLASS(LoginSessionsSeq, TAO::unbounded_value_sequence<SecuritySession>)
SM_FRAME_SEQUENCE_CLASS(LoginRecSeq, TAO::unbounded_value_sequence<LoginRec>)
SM_FRAME_SEQUENCE_CLASS(AuthInfoSeq, TAO::unbounded_value_sequence<AuthInfo>)
SM_FRAME_SEQUENCE_CLASS(PolicyPairSeq, TAO::unbounded_value_sequence<PolicyPair>)
SM_FRAME_SEQUENCE_CLASS(NEUserTypeInfoSeq, TAO::unbounded_value_sequence<NEUserTypeInfo>)
// The spelling is the contract's wire name.
SM_FRAME_SEQUENCE_CLASS(SecurityOjbectRelSeq, TAO::unbounded_value_sequence<SecurityObjectRel>)
SM_FRAME_SEQUENCE_CLASS(SOSeq, TAO::unbounded_value_sequence<SecurityObject>)
SM_FRAME_SEQUENCE_CLASS(StaticTypeSeq, TAO::unbounded_value_sequence<SecurityStaticType>)
SM_FRAME_SEQUENCE_CLASS(AccessInfoSeq, TAO::unbounded_value_sequence<AuthInfo>)
SM_FRAME_SEQUENCE_CLASS(AccessPolicySeq, TAO::unbounded_value_sequence<PolicyPair>)
SM_FRAME_SEQUENCE_CLASS(AuthInfoSeqSeq, TAO::unbounded_value_sequence<AuthInfoSeq>)

}  // namespace Norvsm

// The sequence template's members for the record elements are built once,
// in the library.
extern template class TAO::unbounded_value_sequence<Norvsm::UserName>;
extern template class TAO::unbounded_value_sequence<Norvsm::UserGroupName>;
extern template class TAO::unbounded_value_sequence<Norvsm::SecuritySession>;
extern template class TAO::unbounded_value_sequence<Norvsm::LoginRec>;
extern template class TAO::unbounded_value_sequence<Norvsm::AuthInfo>;
extern template class TAO::unbounded_value_sequence<Norvsm::PolicyPair>;
extern template class TAO::unbounded_value_sequence<Norvsm::NEUserTypeInfo>;
extern template class TAO::unbounded_value_sequence<Norvsm::SecurityObjectRel>;
extern template class TAO::unbounded_value_sequence<Norvsm::SecurityObject>;
extern template class TAO::unbounded_value_sequence<Norvsm::SecurityStaticType>;
extern template class TAO::unbounded_value_sequence<Norvsm::AuthInfoSeq>;

SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, UserType)
SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, conditionType)
SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, usedPasswordType)

SM_FRAME_DECLARE_OPERATORS(Norvsm, SecurityToken)
SM_FRAME_DECLARE_OPERATORS(Norvsm, PasswordString)
SM_FRAME_DECLARE_OPERATORS(Norvsm, CheckingResults)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SOIDSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, stringSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, NEUserSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, CommonNameSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, Date)
SM_FRAME_DECLARE_OPERATORS(Norvsm, Time)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserName)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserGroupName)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SecurityObject)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SecuritySession)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SecurityStaticType)
SM_FRAME_DECLARE_OPERATORS(Norvsm, defUserandGroup)
SM_FRAME_DECLARE_OPERATORS(Norvsm, LoginRec)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AuthInfo)
SM_FRAME_DECLARE_OPERATORS(Norvsm, PolicyPair)
SM_FRAME_DECLARE_OPERATORS(Norvsm, NEUserTypeInfo)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SecurityObjectRel)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserNameSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserGroupNameSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, LoginSessionsSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, LoginRecSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AuthInfoSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, PolicyPairSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, NEUserTypeInfoSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SecurityOjbectRelSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SOSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, StaticTypeSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AccessInfoSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AccessPolicySeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AuthInfoSeqSeq)

#endif
