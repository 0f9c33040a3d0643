#include "sm_stub/interfaces/ProductSessionManager.h"

#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductSessionManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductSessionManager, SessionCommon::_tao_repository_id,
                              _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

SecurityToken *ProductSessionManager::login(const UserName &user, const PasswordString &password,
                                            const char *info) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_String _tao_info(info);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user, &_tao_password, &_tao_info};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "login", _tao_exceptions);
  return _tao_retval.retn();
}

SecurityToken *ProductSessionManager::loginByClientType(const UserName &user,
                                                        const PasswordString &password,
                                                        const char *info,
                                                        CORBA::Short client_type) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_String _tao_info(info);
  sm_frame::In_Basic<CORBA::Short> _tao_client_type(client_type);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user, &_tao_password, &_tao_info,
                                &_tao_client_type};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "loginByClientType", _tao_exceptions);
  return _tao_retval.retn();
}

LoginSessionsSeq *ProductSessionManager::getAllLoginSessions(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<LoginSessionsSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "getAllLoginSessions", _tao_exceptions);
  return _tao_retval.retn();
}

LoginSessionsSeq *ProductSessionManager::getUserLoginSessions(const SecurityToken &token,
                                                              const UserName &user) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<LoginSessionsSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_EXCEED_RIGHT>(), sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_LOGIN_USER>()};
  sm_frame::invoke(this, _tao_args, "getUserLoginSessions", _tao_exceptions);
  return _tao_retval.retn();
}

SecuritySession *ProductSessionManager::getSession(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecuritySession> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "getSession", _tao_exceptions);
  return _tao_retval.retn();
}

SystemMode ProductSessionManager::getSystemMode(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Enum<SystemMode> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "getSystemMode", _tao_exceptions);
  return _tao_retval.retn();
}

SessionMode ProductSessionManager::getSessionMode(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Enum<SessionMode> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_USER_LOCKED>()};
  sm_frame::invoke(this, _tao_args, "getSessionMode", _tao_exceptions);
  return _tao_retval.retn();
}

LoginSessionsSeq *ProductSessionManager::getSessionByRemoteIP(const SecurityToken &token,
                                                              const char *remote_ip) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<LoginSessionsSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_String _tao_remote_ip(remote_ip);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_remote_ip};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "getSessionByRemoteIP", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductSessionManager::validatePasswd(const SecurityToken &token, const UserName &user,
                                           const PasswordString &password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "validatePasswd", _tao_exceptions);
}

void ProductSessionManager::unlockTerminal(const SecurityToken &token, const UserName &user,
                                           const PasswordString &password) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_user, &_tao_password};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>(), sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "unlockTerminal", _tao_exceptions);
}

LoginRecSeq *ProductSessionManager::getLoginRec(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<LoginRecSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "getLoginRec", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductSessionManager::checkToken(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "checkToken", _tao_exceptions);
}

CORBA::Short ProductSessionManager::getServiceToken(const char *first, const char *second,
                                                    const char *third, SecurityToken_out token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Basic<CORBA::Short> _tao_retval;
  sm_frame::In_String _tao_first(first);
  sm_frame::In_String _tao_second(second);
  sm_frame::In_String _tao_third(third);
  sm_frame::Out_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_first, &_tao_second, &_tao_third, &_tao_token};
  sm_frame::invoke(this, _tao_args, "getServiceToken");
  return _tao_retval.retn();
}

void ProductSessionManager::isServiceToken(const SecurityToken &token, CORBA::Short &result) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::Out_Basic<CORBA::Short> _tao_result(result);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_result};
  sm_frame::invoke(this, _tao_args, "isServiceToken");
}

SecurityToken *ProductSessionManager::neLogin(const UserName &user, const PasswordString &password,
                                              const char *info, UserAccount_out account) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_String _tao_info(info);
  sm_frame::Out_Var_Size<UserAccount> _tao_account(account);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user, &_tao_password, &_tao_info,
                                &_tao_account};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "neLogin", _tao_exceptions);
  return _tao_retval.retn();
}

SecurityToken *ProductSessionManager::neLoginByClientType(const UserName &user,
                                                          const PasswordString &password,
                                                          const char *info,
                                                          CORBA::Short client_type,
                                                          UserAccount_out account) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_String _tao_info(info);
  sm_frame::In_Basic<CORBA::Short> _tao_client_type(client_type);
  sm_frame::Out_Var_Size<UserAccount> _tao_account(account);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user,        &_tao_password,
                                &_tao_info,   &_tao_client_type, &_tao_account};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "neLoginByClientType", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductSessionManager::neLogout(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "neLogout", _tao_exceptions);
}

SecurityToken *ProductSessionManager::assignedLogin(const UserName &user,
                                                    const PasswordString &password,
                                                    const char *info) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_Var_Size<PasswordString> _tao_password(password);
  sm_frame::In_String _tao_info(info);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user, &_tao_password, &_tao_info};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "assignedLogin", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductSessionManager::assignedLogout(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  sm_frame::invoke(this, _tao_args, "assignedLogout");
}

SecurityToken *ProductSessionManager::neLoginBySRan(const UserName &user, const char *first,
                                                    const char *second, const char *third,
                                                    UserAccount_out account,
                                                    CORBA::String_out text) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<SecurityToken> _tao_retval;
  sm_frame::In_Var_Size<UserName> _tao_user(user);
  sm_frame::In_String _tao_first(first);
  sm_frame::In_String _tao_second(second);
  sm_frame::In_String _tao_third(third);
  sm_frame::Out_Var_Size<UserAccount> _tao_account(account);
  sm_frame::Out_String _tao_text(text);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_user,    &_tao_first, &_tao_second,
                                &_tao_third,  &_tao_account, &_tao_text};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_LOGIN_FAILURE>()};
  sm_frame::invoke(this, _tao_args, "neLoginBySRan", _tao_exceptions);
  return _tao_retval.retn();
}

}  // namespace Norvsm
