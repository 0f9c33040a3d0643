// Exceptions about passwords and user policies.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_PASSWORDS_H
#define SM_STUB_EXCEPTIONS_PASSWORDS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_WRONG_PASSWORD;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_PASSWORD_USED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_PWD_INDIC;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_FORBIT_CHANGE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_NOTREACH_MINVALIDDAY;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_PWD_POLICY_CHECK_ERR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_USER_POLICY_CHECK_ERR;

// The password is wrong.
class SM_STUB_EXPORT SM_WRONG_PASSWORD
    : public sm_mapping::User_Exception<SM_WRONG_PASSWORD, &_tc_SM_WRONG_PASSWORD> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_WRONG_PASSWORD:1.0";
  static constexpr const char _tao_local_name[] = "SM_WRONG_PASSWORD";
};

// The new password is the current one or one used before.
class SM_STUB_EXPORT SM_PASSWORD_USED : public sm_mapping::User_Exception<SM_PASSWORD_USED, &_tc_SM_PASSWORD_USED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_PASSWORD_USED:1.0";
  static constexpr const char _tao_local_name[] = "SM_PASSWORD_USED";

  usedPasswordType type;

  SM_PASSWORD_USED() = default;
  explicit SM_PASSWORD_USED(usedPasswordType type_) : type(type_) {}
};

// The server's password indication.
class SM_STUB_EXPORT SM_PWD_INDIC : public sm_mapping::User_Exception<SM_PWD_INDIC, &_tc_SM_PWD_INDIC> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_PWD_INDIC:1.0";
  static constexpr const char _tao_local_name[] = "SM_PWD_INDIC";
};

// The change is forbidden.
class SM_STUB_EXPORT SM_FORBIT_CHANGE : public sm_mapping::User_Exception<SM_FORBIT_CHANGE, &_tc_SM_FORBIT_CHANGE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_FORBIT_CHANGE:1.0";
  static constexpr const char _tao_local_name[] = "SM_FORBIT_CHANGE";
};

// The password is younger than its minimum validity (days).
class SM_STUB_EXPORT SM_NOTREACH_MINVALIDDAY
    : public sm_mapping::User_Exception<SM_NOTREACH_MINVALIDDAY, &_tc_SM_NOTREACH_MINVALIDDAY> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_NOTREACH_MINVALIDDAY:1.0";
  static constexpr const char _tao_local_name[] = "SM_NOTREACH_MINVALIDDAY";

  CORBA::Long days;

  SM_NOTREACH_MINVALIDDAY() = default;
  explicit SM_NOTREACH_MINVALIDDAY(CORBA::Long days_) : days(days_) {}
};

// The named password policy refused the password.
class SM_STUB_EXPORT SM_PWD_POLICY_CHECK_ERR
    : public sm_mapping::User_Exception<SM_PWD_POLICY_CHECK_ERR, &_tc_SM_PWD_POLICY_CHECK_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_PWD_POLICY_CHECK_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_PWD_POLICY_CHECK_ERR";

  TAO::String_Manager pwdPolicyName;

  SM_PWD_POLICY_CHECK_ERR() = default;
  explicit SM_PWD_POLICY_CHECK_ERR(const char *pwdPolicyName_) : pwdPolicyName(pwdPolicyName_) {}
};

// The named user policy refused the account.
class SM_STUB_EXPORT SM_USER_POLICY_CHECK_ERR
    : public sm_mapping::User_Exception<SM_USER_POLICY_CHECK_ERR, &_tc_SM_USER_POLICY_CHECK_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_USER_POLICY_CHECK_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_USER_POLICY_CHECK_ERR";

  TAO::String_Manager userPolicyName;

  SM_USER_POLICY_CHECK_ERR() = default;
  explicit SM_USER_POLICY_CHECK_ERR(const char *userPolicyName_)
      : userPolicyName(userPolicyName_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_WRONG_PASSWORD)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_PASSWORD_USED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_PWD_INDIC)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_FORBIT_CHANGE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_NOTREACH_MINVALIDDAY)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_PWD_POLICY_CHECK_ERR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_USER_POLICY_CHECK_ERR)

#endif
