// An element-manager (EMS) user: validity flags and dates, the time ranges
// and workstations from which it may work, further name and value pairs;
// and the short user record with its login count and lock value.
#ifndef SM_STUB_TYPES_ELEMENT_MANAGER_USERS_H
#define SM_STUB_TYPES_ELEMENT_MANAGER_USERS_H

#include "orb/mapping/Record.h"
#include "orb/mapping/Sequence.h"
#include "sm_stub/Export.h"

namespace Norvsm {

SM_FRAME_FIXED_RECORD_TYPEDEFS(TimeRange_T)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_TimeRange_T;
struct SM_STUB_EXPORT TimeRange_T {
  SM_FRAME_RECORD_MEMBERS(TimeRange_T)
  CORBA::Short beginHour;
  CORBA::Short beginMinute;
  CORBA::Short endHour;
  CORBA::Short endMinute;
};

SM_FRAME_SEQUENCE_CLASS(TimeRangeSeq, TAO::unbounded_value_sequence<TimeRange_T>)
SM_FRAME_SEQUENCE_CLASS(NetAddressSeq, TAO::unbounded_basic_string_sequence<char>)

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(Para_T)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_Para_T;
struct SM_STUB_EXPORT Para_T {
  SM_FRAME_RECORD_MEMBERS(Para_T)
  TAO::String_Manager strName;
  TAO::String_Manager strValue;
};

SM_FRAME_SEQUENCE_CLASS(ParaSeq, TAO::unbounded_value_sequence<Para_T>)

// Dates travel as narrow strings. Members are destroyed in reverse order:
// the three sequences first, then the strings from the last to the first.
SM_FRAME_VARIABLE_RECORD_TYPEDEFS(EmsUser_T)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_EmsUser_T;
struct SM_STUB_EXPORT EmsUser_T {
  SM_FRAME_RECORD_MEMBERS(EmsUser_T)
  TAO::String_Manager name;
  TAO::String_Manager fullName;
  TAO::String_Manager description;
  CORBA::Boolean userValidForever;
  CORBA::Boolean pwdValidForever;
  TAO::String_Manager endUserValidDate;
  TAO::String_Manager endPwdValidDate;
  CORBA::Boolean userIsLocked;
  CORBA::Boolean isMustChangePass;
  TimeRangeSeq validTimeRangeList;
  NetAddressSeq validWorkstationList;
  ParaSeq otherProperties;
};

SM_FRAME_SEQUENCE_CLASS(EmsUserSeq, TAO::unbounded_value_sequence<EmsUser_T>)

// `lock` is a number of the server's, not a flag.
SM_FRAME_VARIABLE_RECORD_TYPEDEFS(UserInfo_T)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_UserInfo_T;
struct SM_STUB_EXPORT UserInfo_T {
  SM_FRAME_RECORD_MEMBERS(UserInfo_T)
  CORBA::Long userID;
  TAO::String_Manager userName;
  TAO::String_Manager description;
  CORBA::Long loginCount;
  CORBA::Long lock;
};

SM_FRAME_SEQUENCE_CLASS(UserInfoSeq, TAO::unbounded_value_sequence<UserInfo_T>)

}  // namespace Norvsm

// The sequence template's members for the record elements are built once,
// in the library.
extern template class TAO::unbounded_value_sequence<Norvsm::TimeRange_T>;
extern template class TAO::unbounded_value_sequence<Norvsm::Para_T>;
extern template class TAO::unbounded_value_sequence<Norvsm::EmsUser_T>;
extern template class TAO::unbounded_value_sequence<Norvsm::UserInfo_T>;

SM_FRAME_DECLARE_OPERATORS(Norvsm, TimeRange_T)
SM_FRAME_DECLARE_OPERATORS(Norvsm, TimeRangeSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, NetAddressSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, Para_T)
SM_FRAME_DECLARE_OPERATORS(Norvsm, ParaSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, EmsUser_T)
SM_FRAME_DECLARE_OPERATORS(Norvsm, EmsUserSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserInfo_T)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserInfoSeq)

#endif
