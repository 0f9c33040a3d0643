// A user account and its relations: the account record with its permitted
// login periods, the sequences that carry them, and the id pairs relating a
// user to a group or to an NE user.
#ifndef SM_STUB_TYPES_USER_ACCOUNTS_H
#define SM_STUB_TYPES_USER_ACCOUNTS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/Record.h"
#include "orb/mapping/Sequence.h"
#include "sm_stub/Export.h"

namespace Norvsm {

// One flag per day of the week on which a login period applies.
SM_FRAME_SEQUENCE_CLASS(WeekDaySettings, TAO::unbounded_value_sequence<bool>)

// A period in which the user may log in.
SM_FRAME_VARIABLE_RECORD_TYPEDEFS(LoginDuration)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_LoginDuration;
struct SM_STUB_EXPORT LoginDuration {
  SM_FRAME_RECORD_MEMBERS(LoginDuration)
  Date StartDate;
  Date EndDate;
  Time StartTime;
  Time EndTime;
  WeekDaySettings WeekDays;
};

SM_FRAME_SEQUENCE_CLASS(LoginDurationSeq, TAO::unbounded_value_sequence<LoginDuration>)
SM_FRAME_SEQUENCE_CLASS(SMObjectIDSeq, TAO::unbounded_value_sequence<CORBA::ULong>)

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(UserAccount)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_UserAccount;
struct SM_STUB_EXPORT UserAccount {
  SM_FRAME_RECORD_MEMBERS(UserAccount)
  CORBA::Long userid;
  UserName user;
  TAO::WString_Manager UserFullName;
  TAO::WString_Manager userDesc;
  UserType usrType;
  LoginDurationSeq loginDurations;
  CORBA::Boolean accountValidity;
  CORBA::Short pwdStatus;
  CORBA::Boolean igflag;
  CORBA::Boolean lockflag;
  CORBA::Boolean onLine;
  CORBA::Long LoginTime;
  TAO::String_Manager TerminalID;
  CORBA::Long ChangePwdDate;
  CORBA::Short pwdMinValidDays;
  CORBA::Long pwdMinValidDate;
  CORBA::Short pwdMaxValidDays;
  CORBA::Long pwdMaxValidDate;
  CORBA::Boolean usingUserInactivePolicy;
  CORBA::Short noLoginPolicy;
  CORBA::Short loginMaxInterval;
  CORBA::Short maxLoginNum;
  CORBA::Short userInactiveTime;
};

SM_FRAME_SEQUENCE_CLASS(UserAccountSeq, TAO::unbounded_value_sequence<UserAccount>)

SM_FRAME_FIXED_RECORD_TYPEDEFS(UserAndGroupRel)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_UserAndGroupRel;
struct SM_STUB_EXPORT UserAndGroupRel {
  SM_FRAME_RECORD_MEMBERS(UserAndGroupRel)
  CORBA::Long userid;
  CORBA::Long groupid;
};

SM_FRAME_FIXED_RECORD_TYPEDEFS(UserAndNEUserRel)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_UserAndNEUserRel;
struct SM_STUB_EXPORT UserAndNEUserRel {
  SM_FRAME_RECORD_MEMBERS(UserAndNEUserRel)
  CORBA::Long userid;
  CORBA::Long NEUserid;
};

SM_FRAME_SEQUENCE_CLASS(UserAndGroupRelSeq, TAO::unbounded_value_sequence<UserAndGroupRel>)
SM_FRAME_SEQUENCE_CLASS(UserAndNEUserRelSeq, TAO::unbounded_value_sequence<UserAndNEUserRel>)

}  // namespace Norvsm

// The sequence template's members for the record elements are built once,
// in the library.
extern template class TAO::unbounded_value_sequence<Norvsm::LoginDuration>;
extern template class TAO::unbounded_value_sequence<Norvsm::UserAccount>;
extern template class TAO::unbounded_value_sequence<Norvsm::UserAndGroupRel>;
extern template class TAO::unbounded_value_sequence<Norvsm::UserAndNEUserRel>;

SM_FRAME_DECLARE_OPERATORS(Norvsm, WeekDaySettings)
SM_FRAME_DECLARE_OPERATORS(Norvsm, LoginDuration)
SM_FRAME_DECLARE_OPERATORS(Norvsm, LoginDurationSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SMObjectIDSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAccount)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAccountSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAndGroupRel)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAndNEUserRel)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAndGroupRelSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, UserAndNEUserRelSeq)

#endif
