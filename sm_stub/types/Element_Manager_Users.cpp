#include "sm_stub/types/Element_Manager_Users.h"

using namespace Norvsm;

namespace {
constexpr auto TimeRange_T_fields =
    std::make_tuple(SM_FIELD(TimeRange_T, beginHour, CORBA::_tc_short),
                    SM_FIELD(TimeRange_T, beginMinute, CORBA::_tc_short),
                    SM_FIELD(TimeRange_T, endHour, CORBA::_tc_short),
                    SM_FIELD(TimeRange_T, endMinute, CORBA::_tc_short));
constexpr auto Para_T_fields = std::make_tuple(SM_FIELD(Para_T, strName, CORBA::_tc_string),
                                               SM_FIELD(Para_T, strValue, CORBA::_tc_string));
constexpr auto EmsUser_T_fields =
    std::make_tuple(SM_FIELD(EmsUser_T, name, CORBA::_tc_string),
                    SM_FIELD(EmsUser_T, fullName, CORBA::_tc_string),
                    SM_FIELD(EmsUser_T, description, CORBA::_tc_string),
                    SM_FIELD(EmsUser_T, userValidForever, CORBA::_tc_boolean),
                    SM_FIELD(EmsUser_T, pwdValidForever, CORBA::_tc_boolean),
                    SM_FIELD(EmsUser_T, endUserValidDate, CORBA::_tc_string),
                    SM_FIELD(EmsUser_T, endPwdValidDate, CORBA::_tc_string),
                    SM_FIELD(EmsUser_T, userIsLocked, CORBA::_tc_boolean),
                    SM_FIELD(EmsUser_T, isMustChangePass, CORBA::_tc_boolean),
                    SM_FIELD(EmsUser_T, validTimeRangeList, Norvsm::_tc_TimeRangeSeq),
                    SM_FIELD(EmsUser_T, validWorkstationList, Norvsm::_tc_NetAddressSeq),
                    SM_FIELD(EmsUser_T, otherProperties, Norvsm::_tc_ParaSeq));
constexpr auto UserInfo_T_fields =
    std::make_tuple(SM_FIELD(UserInfo_T, userID, CORBA::_tc_long),
                    SM_FIELD(UserInfo_T, userName, CORBA::_tc_string),
                    SM_FIELD(UserInfo_T, description, CORBA::_tc_string),
                    SM_FIELD(UserInfo_T, loginCount, CORBA::_tc_long),
                    SM_FIELD(UserInfo_T, lock, CORBA::_tc_long));
}  // namespace

SM_FRAME_DEFINE_RECORD(Norvsm, TimeRange_T, TimeRange_T_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, TimeRangeSeq, Norvsm::_tc_TimeRange_T)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, NetAddressSeq, CORBA::_tc_string)
SM_FRAME_DEFINE_RECORD(Norvsm, Para_T, Para_T_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, ParaSeq, Norvsm::_tc_Para_T)
SM_FRAME_DEFINE_RECORD(Norvsm, EmsUser_T, EmsUser_T_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, EmsUserSeq, Norvsm::_tc_EmsUser_T)
SM_FRAME_DEFINE_RECORD(Norvsm, UserInfo_T, UserInfo_T_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserInfoSeq, Norvsm::_tc_UserInfo_T)

// The sequence template's members for each record element, built here once
// (the header declares them extern).
template class TAO::unbounded_value_sequence<Norvsm::TimeRange_T>;
template class TAO::unbounded_value_sequence<Norvsm::Para_T>;
template class TAO::unbounded_value_sequence<Norvsm::EmsUser_T>;
template class TAO::unbounded_value_sequence<Norvsm::UserInfo_T>;
