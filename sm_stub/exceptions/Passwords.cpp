#include "sm_stub/exceptions/Passwords.h"

using namespace Norvsm;

namespace {
constexpr std::tuple<> SM_WRONG_PASSWORD_fields{};
constexpr auto SM_PASSWORD_USED_fields =
    std::make_tuple(SM_FIELD(SM_PASSWORD_USED, type, Norvsm::_tc_usedPasswordType));
constexpr std::tuple<> SM_PWD_INDIC_fields{};
constexpr std::tuple<> SM_FORBIT_CHANGE_fields{};
constexpr auto SM_NOTREACH_MINVALIDDAY_fields =
    std::make_tuple(SM_FIELD(SM_NOTREACH_MINVALIDDAY, days, CORBA::_tc_long));
constexpr auto SM_PWD_POLICY_CHECK_ERR_fields =
    std::make_tuple(SM_FIELD(SM_PWD_POLICY_CHECK_ERR, pwdPolicyName, CORBA::_tc_string));
constexpr auto SM_USER_POLICY_CHECK_ERR_fields =
    std::make_tuple(SM_FIELD(SM_USER_POLICY_CHECK_ERR, userPolicyName, CORBA::_tc_string));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_WRONG_PASSWORD, SM_WRONG_PASSWORD_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_PASSWORD_USED, SM_PASSWORD_USED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_PWD_INDIC, SM_PWD_INDIC_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_FORBIT_CHANGE, SM_FORBIT_CHANGE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_NOTREACH_MINVALIDDAY, SM_NOTREACH_MINVALIDDAY_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_PWD_POLICY_CHECK_ERR, SM_PWD_POLICY_CHECK_ERR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_USER_POLICY_CHECK_ERR, SM_USER_POLICY_CHECK_ERR_fields)
