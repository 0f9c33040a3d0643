#include "sm_stub/interfaces/ProductUserManager.h"

#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Groups.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Passwords.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/exceptions/Static_Types.h"
#include "sm_stub/exceptions/Time_And_Limits.h"
#include "sm_stub/exceptions/Users.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductUserManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductUserManager, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

// BAD_PARAM in these tables is the module's user exception Norvsm::BAD_PARAM,
// not the CORBA system exception of the same name.

void ProductUserManager::getUserEPassword(const SecurityToken &token, const UserName &user,
                                          PasswordString_out password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::Out_Var_Size<PasswordString> _tao_password(password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(), sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getUserEPassword", _tao_exceptions);
}

CORBA::Long ProductUserManager::createUser(const SecurityToken &token, const UserAccount &account,
                                           const PasswordString &password, CORBA::Long &user_id) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Long> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserAccount> _tao_account(account);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::Out_Basic<CORBA::Long> _tao_user_id(user_id);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_account, &_tao_password,
                                &_tao_user_id};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_EXIST_USER>(),
      sm_frame::exception_data<SM_INVALID_DURATION>(),
      sm_frame::exception_data<SM_INVALID_DATE>(),
      sm_frame::exception_data<SM_INVALID_NAME>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_EXTERNAL_FAIL>(),
      sm_frame::exception_data<BAD_PARAM>(),
      sm_frame::exception_data<SM_PWD_INDIC>(),
      sm_frame::exception_data<SM_WRONG_PASSWORD>(),
      sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_USER_POLICY_CHECK_ERR>(),
      sm_frame::exception_data<SM_PWD_POLICY_CHECK_ERR>(),
      sm_frame::exception_data<SM_SMUSER_BEEN_DELETED>()};
  sm_frame::invoke(this, _tao_args, "createUser", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserManager::deleteUser(const SecurityToken &token, const UserNameSeq &users) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserNameSeq> _tao_users(users);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_users};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_NOT_IDLE_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_EXTERNAL_FAIL>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "deleteUser", _tao_exceptions);
}

void ProductUserManager::setUserDesc(const SecurityToken &token, const UserName &user,
                                     const CORBA::WChar *description) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_WString _tao_description(description);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_description};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setUserDesc", _tao_exceptions);
}

void ProductUserManager::changePassword(const SecurityToken &token, const UserName &user,
                                        const PasswordString &old_password,
                                        const PasswordString &new_password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_old_password(old_password);
  sm_frame::In_Var_Size<PasswordString> _tao_new_password(new_password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_old_password,
                                &_tao_new_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_WRONG_PASSWORD>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_PASSWORD_USED>(),
      sm_frame::exception_data<SM_PWD_INDIC>(),
      sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_PWD_POLICY_CHECK_ERR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "changePassword", _tao_exceptions);
}

void ProductUserManager::modifyPassword(const SecurityToken &token, const char *info,
                                        const UserName &user, const PasswordString &old_password,
                                        const PasswordString &new_password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_String _tao_info(info);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_old_password(old_password);
  sm_frame::In_Var_Size<PasswordString> _tao_new_password(new_password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token,        &_tao_info,
                                &_tao_user,   &_tao_old_password, &_tao_new_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_WRONG_PASSWORD>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_PASSWORD_USED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_FORBIT_CHANGE>(),
      sm_frame::exception_data<SM_NOTREACH_MINVALIDDAY>(),
      sm_frame::exception_data<SM_PWD_INDIC>(),
      sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_PWD_POLICY_CHECK_ERR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "modifyPassword", _tao_exceptions);
}

void ProductUserManager::resetPassword(const SecurityToken &token, const UserName &user,
                                       const PasswordString &password, CORBA::Boolean flag) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_Boolean _tao_flag(flag);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_password, &_tao_flag};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_PASSWORD_USED>(),
      sm_frame::exception_data<SM_EXTERNAL_FAIL>(),
      sm_frame::exception_data<SM_NOT_IDLE_USER>(),
      sm_frame::exception_data<SM_PWD_INDIC>(),
      sm_frame::exception_data<SM_WRONG_PASSWORD>(),
      sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_PWD_POLICY_CHECK_ERR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "resetPassword", _tao_exceptions);
}

void ProductUserManager::setUserValidLoginDurations(const SecurityToken &token,
                                                    const UserName &user,
                                                    const LoginDurationSeq &durations,
                                                    CORBA::Boolean flag) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<LoginDurationSeq> _tao_durations(durations);
  sm_frame::In_Boolean _tao_flag(flag);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_durations, &_tao_flag};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_INVALID_DURATION>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setUserValidLoginDurations", _tao_exceptions);
}

void ProductUserManager::setAccountValidity(const SecurityToken &token, const UserName &user,
                                            CORBA::Boolean valid) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Boolean _tao_valid(valid);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_valid};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setAccountValidity", _tao_exceptions);
}

void ProductUserManager::setUserInactivePolicy(const SecurityToken &token, const UserName &user,
                                               CORBA::Boolean enabled, CORBA::Long days) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Boolean _tao_enabled(enabled);
  sm_frame::In_Basic<CORBA::Long> _tao_days(days);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_enabled, &_tao_days};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<BAD_PARAM>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setUserInactivePolicy", _tao_exceptions);
}

void ProductUserManager::loadAllUsers(const SecurityToken &token, CORBA::Boolean flag,
                                      UserAccountSeq_out accounts) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Boolean _tao_flag(flag);
  sm_frame::Out_Var_Size<UserAccountSeq> _tao_accounts(accounts);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_flag, &_tao_accounts};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "loadAllUsers", _tao_exceptions);
}

void ProductUserManager::setPwdValidDays(const SecurityToken &token, const UserName &user,
                                         CORBA::Short days) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Basic<CORBA::Short> _tao_days(days);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_days};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<BAD_PARAM>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setPwdValidDays", _tao_exceptions);
}

void ProductUserManager::setPwdStatus(const SecurityToken &token, const UserName &user,
                                      CORBA::Short status) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Basic<CORBA::Short> _tao_status(status);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_status};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_NOT_IDLE_USER>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "setPwdStatus", _tao_exceptions);
}

UserNameSeq *ProductUserManager::getAllUsers(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<UserNameSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAllUsers", _tao_exceptions);
  return _tao_retval.retn();
}

UserGroupNameSeq *ProductUserManager::getAllGroupsOfUser(const SecurityToken &token,
                                                         const UserName &user) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<UserGroupNameSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_MIT_ERROR>(), sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "getAllGroupsOfUser", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserManager::forceChangePassword(const SecurityToken &token, const UserName &user,
                                             const PasswordString &old_password,
                                             const PasswordString &new_password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_old_password(old_password);
  sm_frame::In_Var_Size<PasswordString> _tao_new_password(new_password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_old_password,
                                &_tao_new_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_PASSWORD_USED>(),
      sm_frame::exception_data<SM_EXTERNAL_FAIL>(),
      sm_frame::exception_data<SM_WRONG_PASSWORD>(),
      sm_frame::exception_data<SM_NOTREACH_MINVALIDDAY>(),
      sm_frame::exception_data<SM_PWD_INDIC>(),
      sm_frame::exception_data<SM_DB_ERROR>(),
      sm_frame::exception_data<SM_PWD_POLICY_CHECK_ERR>()};
  sm_frame::invoke(this, _tao_args, "forceChangePassword", _tao_exceptions);
}

UserGroupNameSeq *ProductUserManager::getAllUserGroups(const SecurityToken &token,
                                                       const UserName &user) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<UserGroupNameSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "getAllUserGroups", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserManager::getAccountInfo(const SecurityToken &token, const UserName &user,
                                        CORBA::Boolean flag, CORBA::Boolean &result,
                                        UserAccount_out account) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Boolean _tao_flag(flag);
  sm_frame::Out_Boolean _tao_result(result);
  sm_frame::Out_Var_Size<UserAccount> _tao_account(account);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token,  &_tao_user,
                                &_tao_flag,   &_tao_result, &_tao_account};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAccountInfo", _tao_exceptions);
}

void ProductUserManager::allocateGroups(const SecurityToken &token, CORBA::Long user_id,
                                        const UserGroupNameSeq &first,
                                        const UserGroupNameSeq &second) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Basic<CORBA::Long> _tao_user_id(user_id);
  sm_frame::In_Var_Size<UserGroupNameSeq> _tao_first(first);
  sm_frame::In_Var_Size<UserGroupNameSeq> _tao_second(second);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user_id, &_tao_first,
                                &_tao_second};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_SMGROUPRIGHT_RESTRICT>()};
  sm_frame::invoke(this, _tao_args, "allocateGroups", _tao_exceptions);
}

CORBA::Boolean ProductUserManager::isInAdmins(const SecurityToken &token,
                                              const CORBA::WChar *user_name) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Boolean _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_WString _tao_user_name(user_name);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user_name};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "isInAdmins", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserManager::getSOByUserAndOp(const SecurityToken &token, const UserName &user,
                                          const SecurityStaticType &operation,
                                          Norvcommon::StringSeq_out objects) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<SecurityStaticType> _tao_operation(operation);
  sm_frame::Out_Var_Size<Norvcommon::StringSeq> _tao_objects(objects);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_operation,
                                &_tao_objects};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_UNKNOWN_SO_CLASS_ACCESSID>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getSOByUserAndOp", _tao_exceptions);
}

CORBA::ULong ProductUserManager::getUserCheckSum(const SecurityToken &token, const UserName &user) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::ULong> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "getUserCheckSum", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserManager::allocateUserSubResAccess(const SecurityToken &token, const UserName &user,
                                                  const char *so_oid, const SubResAccInfoSeq &first,
                                                  const SubResAccInfoSeq &second) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_Var_Size<SubResAccInfoSeq> _tao_first(first);
  sm_frame::In_Var_Size<SubResAccInfoSeq> _tao_second(second);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user,
                                &_tao_so_oid, &_tao_first, &_tao_second};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "allocateUserSubResAccess", _tao_exceptions);
}

void ProductUserManager::copySubResAccess(const SecurityToken &token, const UserName &user,
                                          const CopySubResAccInfoSeq &copies) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<CopySubResAccInfoSeq> _tao_copies(copies);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_copies};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(), sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "copySubResAccess", _tao_exceptions);
}

void ProductUserManager::queryUserSubRes(const SecurityToken &token, const UserName &user,
                                         const char *so_oid, CORBA::Long type,
                                         Norvcommon::StringSeq_out sub_resources) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_Basic<CORBA::Long> _tao_type(type);
  sm_frame::Out_Var_Size<Norvcommon::StringSeq> _tao_sub_resources(sub_resources);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user,
                                &_tao_so_oid, &_tao_type,  &_tao_sub_resources};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>()};
  sm_frame::invoke(this, _tao_args, "queryUserSubRes", _tao_exceptions);
}

CORBA::Boolean ProductUserManager::isInAdminGroups(const SecurityToken &token,
                                                   const UserName &user) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Boolean _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>()};
  sm_frame::invoke(this, _tao_args, "isInAdminGroups", _tao_exceptions);
  return _tao_retval.retn();
}

CORBA::Long ProductUserManager::getAdminID(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Long> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "getAdminID", _tao_exceptions);
  return _tao_retval.retn();
}

}  // namespace Norvsm
