#include "siblings/SMCommon_stub/SMCommon_Types.h"

using namespace Norvsm;

// ---- enumerations ----
SM_FRAME_DEFINE_ENUM(Norvsm, UserType, "COMMON_USER", "ADMIN_USER", "NE_USER")
SM_FRAME_DEFINE_ENUM(Norvsm, conditionType, "TIME_CONDITION", "ADDRESS_CONDITION", "OTHER_CONDITION")
SM_FRAME_DEFINE_ENUM(Norvsm, usedPasswordType, "HISTORY_PASSWORD", "CURRENT_PASSWORD")

// ---- sequences of basic elements ----
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SecurityToken, CORBA::_tc_octet)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, PasswordString, CORBA::_tc_octet)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, CheckingResults, CORBA::_tc_short)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SOIDSeq, CORBA::_tc_string)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, stringSeq, CORBA::_tc_string)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, NEUserSeq, CORBA::_tc_wstring)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, CommonNameSeq, CORBA::_tc_string)

// ---- records ----
namespace {
constexpr auto Date_fields = std::make_tuple(SM_FIELD(Date, year, CORBA::_tc_short),
                                             SM_FIELD(Date, month, CORBA::_tc_short),
                                             SM_FIELD(Date, day, CORBA::_tc_short));
constexpr auto Time_fields = std::make_tuple(SM_FIELD(Time, hour, CORBA::_tc_short),
                                             SM_FIELD(Time, minute, CORBA::_tc_short),
                                             SM_FIELD(Time, second, CORBA::_tc_short));
constexpr auto UserName_fields = std::make_tuple(SM_FIELD(UserName, name, CORBA::_tc_wstring));
constexpr auto UserGroupName_fields =
    std::make_tuple(SM_FIELD(UserGroupName, name, CORBA::_tc_wstring));
constexpr auto SecurityObject_fields =
    std::make_tuple(SM_FIELD(SecurityObject, soOID, CORBA::_tc_string),
                    SM_FIELD(SecurityObject, soType, CORBA::_tc_long),
                    SM_FIELD(SecurityObject, soName, CORBA::_tc_wstring));
constexpr auto SecuritySession_fields =
    std::make_tuple(SM_FIELD(SecuritySession, sessionID, CORBA::_tc_long),
                    SM_FIELD(SecuritySession, user, Norvsm::_tc_UserName),
                    SM_FIELD(SecuritySession, remoteIP, CORBA::_tc_string),
                    SM_FIELD(SecuritySession, clientType, CORBA::_tc_short),
                    SM_FIELD(SecuritySession, loginTime, CORBA::_tc_long));
constexpr auto SecurityStaticType_fields =
    std::make_tuple(SM_FIELD(SecurityStaticType, staticTypeID, CORBA::_tc_long),
                    SM_FIELD(SecurityStaticType, accessID, CORBA::_tc_long),
                    SM_FIELD(SecurityStaticType, typeName, CORBA::_tc_wstring));
constexpr auto defUserandGroup_fields =
    std::make_tuple(SM_FIELD(defUserandGroup, defUser, Norvsm::_tc_UserName),
                    SM_FIELD(defUserandGroup, defGroup, Norvsm::_tc_UserGroupName));
constexpr auto LoginRec_fields = std::make_tuple(SM_FIELD(LoginRec, user, Norvsm::_tc_UserName),
                                                 SM_FIELD(LoginRec, remoteIP, CORBA::_tc_string),
                                                 SM_FIELD(LoginRec, loginTime, CORBA::_tc_long),
                                                 SM_FIELD(LoginRec, logoutTime, CORBA::_tc_long),
                                                 SM_FIELD(LoginRec, succeeded, CORBA::_tc_boolean));
constexpr auto AuthInfo_fields = std::make_tuple(SM_FIELD(AuthInfo, so, Norvsm::_tc_SecurityObject),
                                                 SM_FIELD(AuthInfo, accessID, CORBA::_tc_long),
                                                 SM_FIELD(AuthInfo, granted, CORBA::_tc_boolean));
constexpr auto PolicyPair_fields =
    std::make_tuple(SM_FIELD(PolicyPair, policyName, CORBA::_tc_string),
                    SM_FIELD(PolicyPair, policyValue, CORBA::_tc_string));
constexpr auto NEUserTypeInfo_fields =
    std::make_tuple(SM_FIELD(NEUserTypeInfo, neUserTypeID, CORBA::_tc_long),
                    SM_FIELD(NEUserTypeInfo, typeName, CORBA::_tc_wstring));
constexpr auto SecurityObjectRel_fields =
    std::make_tuple(SM_FIELD(SecurityObjectRel, parentOID, CORBA::_tc_string),
                    SM_FIELD(SecurityObjectRel, childOID, CORBA::_tc_string),
                    SM_FIELD(SecurityObjectRel, relType, CORBA::_tc_long));
}  // namespace

SM_FRAME_DEFINE_RECORD(Norvsm, Date, Date_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, Time, Time_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, UserName, UserName_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, UserGroupName, UserGroupName_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, SecurityObject, SecurityObject_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, SecuritySession, SecuritySession_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, SecurityStaticType, SecurityStaticType_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, defUserandGroup, defUserandGroup_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, LoginRec, LoginRec_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, AuthInfo, AuthInfo_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, PolicyPair, PolicyPair_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, NEUserTypeInfo, NEUserTypeInfo_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, SecurityObjectRel, SecurityObjectRel_fields)

// ---- sequences of records ----
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserNameSeq, Norvsm::_tc_UserName)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserGroupNameSeq, Norvsm::_tc_UserGroupName)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, LoginSessionsSeq, Norvsm::_tc_SecuritySession)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, LoginRecSeq, Norvsm::_tc_LoginRec)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AuthInfoSeq, Norvsm::_tc_AuthInfo)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, PolicyPairSeq, Norvsm::_tc_PolicyPair)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, NEUserTypeInfoSeq, Norvsm::_tc_NEUserTypeInfo)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SecurityOjbectRelSeq, Norvsm::_tc_SecurityObjectRel)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SOSeq, Norvsm::_tc_SecurityObject)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, StaticTypeSeq, Norvsm::_tc_SecurityStaticType)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AccessInfoSeq, Norvsm::_tc_AuthInfo)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AccessPolicySeq, Norvsm::_tc_PolicyPair)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AuthInfoSeqSeq, Norvsm::_tc_AuthInfoSeq)

// The sequence template's members for each record element, built here once
// (the header declares them extern).
template class TAO::unbounded_value_sequence<Norvsm::UserName>;
template class TAO::unbounded_value_sequence<Norvsm::UserGroupName>;
template class TAO::unbounded_value_sequence<Norvsm::SecuritySession>;
template class TAO::unbounded_value_sequence<Norvsm::LoginRec>;
template class TAO::unbounded_value_sequence<Norvsm::AuthInfo>;
template class TAO::unbounded_value_sequence<Norvsm::PolicyPair>;
template class TAO::unbounded_value_sequence<Norvsm::NEUserTypeInfo>;
template class TAO::unbounded_value_sequence<Norvsm::SecurityObjectRel>;
template class TAO::unbounded_value_sequence<Norvsm::SecurityObject>;
template class TAO::unbounded_value_sequence<Norvsm::SecurityStaticType>;
template class TAO::unbounded_value_sequence<Norvsm::AuthInfoSeq>;
