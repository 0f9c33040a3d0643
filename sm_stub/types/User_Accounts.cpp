#include "sm_stub/types/User_Accounts.h"

using namespace Norvsm;

namespace {
constexpr auto LoginDuration_fields =
    std::make_tuple(SM_FIELD(LoginDuration, StartDate, Norvsm::_tc_Date),
                    SM_FIELD(LoginDuration, EndDate, Norvsm::_tc_Date),
                    SM_FIELD(LoginDuration, StartTime, Norvsm::_tc_Time),
                    SM_FIELD(LoginDuration, EndTime, Norvsm::_tc_Time),
                    SM_FIELD(LoginDuration, WeekDays, Norvsm::_tc_WeekDaySettings));
constexpr auto UserAccount_fields =
    std::make_tuple(SM_FIELD(UserAccount, userid, CORBA::_tc_long),
                    SM_FIELD(UserAccount, user, Norvsm::_tc_UserName),
                    SM_FIELD(UserAccount, UserFullName, CORBA::_tc_wstring),
                    SM_FIELD(UserAccount, userDesc, CORBA::_tc_wstring),
                    SM_FIELD(UserAccount, usrType, Norvsm::_tc_UserType),
                    SM_FIELD(UserAccount, loginDurations, Norvsm::_tc_LoginDurationSeq),
                    SM_FIELD(UserAccount, accountValidity, CORBA::_tc_boolean),
                    SM_FIELD(UserAccount, pwdStatus, CORBA::_tc_short),
                    SM_FIELD(UserAccount, igflag, CORBA::_tc_boolean),
                    SM_FIELD(UserAccount, lockflag, CORBA::_tc_boolean),
                    SM_FIELD(UserAccount, onLine, CORBA::_tc_boolean),
                    SM_FIELD(UserAccount, LoginTime, CORBA::_tc_long),
                    SM_FIELD(UserAccount, TerminalID, CORBA::_tc_string),
                    SM_FIELD(UserAccount, ChangePwdDate, CORBA::_tc_long),
                    SM_FIELD(UserAccount, pwdMinValidDays, CORBA::_tc_short),
                    SM_FIELD(UserAccount, pwdMinValidDate, CORBA::_tc_long),
                    SM_FIELD(UserAccount, pwdMaxValidDays, CORBA::_tc_short),
                    SM_FIELD(UserAccount, pwdMaxValidDate, CORBA::_tc_long),
                    SM_FIELD(UserAccount, usingUserInactivePolicy, CORBA::_tc_boolean),
                    SM_FIELD(UserAccount, noLoginPolicy, CORBA::_tc_short),
                    SM_FIELD(UserAccount, loginMaxInterval, CORBA::_tc_short),
                    SM_FIELD(UserAccount, maxLoginNum, CORBA::_tc_short),
                    SM_FIELD(UserAccount, userInactiveTime, CORBA::_tc_short));
constexpr auto UserAndGroupRel_fields =
    std::make_tuple(SM_FIELD(UserAndGroupRel, userid, CORBA::_tc_long),
                    SM_FIELD(UserAndGroupRel, groupid, CORBA::_tc_long));
constexpr auto UserAndNEUserRel_fields =
    std::make_tuple(SM_FIELD(UserAndNEUserRel, userid, CORBA::_tc_long),
                    SM_FIELD(UserAndNEUserRel, NEUserid, CORBA::_tc_long));
}  // namespace

SM_FRAME_DEFINE_SEQUENCE(Norvsm, WeekDaySettings, CORBA::_tc_boolean)
SM_FRAME_DEFINE_RECORD(Norvsm, LoginDuration, LoginDuration_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, LoginDurationSeq, Norvsm::_tc_LoginDuration)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SMObjectIDSeq, CORBA::_tc_ulong)
SM_FRAME_DEFINE_RECORD(Norvsm, UserAccount, UserAccount_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserAccountSeq, Norvsm::_tc_UserAccount)
SM_FRAME_DEFINE_RECORD(Norvsm, UserAndGroupRel, UserAndGroupRel_fields)
SM_FRAME_DEFINE_RECORD(Norvsm, UserAndNEUserRel, UserAndNEUserRel_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserAndGroupRelSeq, Norvsm::_tc_UserAndGroupRel)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, UserAndNEUserRelSeq, Norvsm::_tc_UserAndNEUserRel)

// The sequence template's members for each record element, built here once
// (the header declares them extern).
template class TAO::unbounded_value_sequence<Norvsm::LoginDuration>;
template class TAO::unbounded_value_sequence<Norvsm::UserAccount>;
template class TAO::unbounded_value_sequence<Norvsm::UserAndGroupRel>;
template class TAO::unbounded_value_sequence<Norvsm::UserAndNEUserRel>;
