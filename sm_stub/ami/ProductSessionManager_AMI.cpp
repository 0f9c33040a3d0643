// The asynchronous forms of ProductSessionManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_ProductSessionManagerHandler.h"
#include "sm_stub/interfaces/ProductSessionManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_ProductSessionManagerHandler,
                      "IDL:Norvsm/AMI_ProductSessionManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = ProductSessionManager_Operations;
typedef AMI_ProductSessionManagerHandler H;
typedef POA_Norvsm::AMI_ProductSessionManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::login(const SecurityToken &ami_return_val) { Servant(this)->login(ami_return_val); }
void H::login_excep(Messaging::ExceptionHolder *e) { Servant(this)->login_excep(e); }
void H::loginByClientType(const SecurityToken &ami_return_val) {
  Servant(this)->loginByClientType(ami_return_val);
}
void H::loginByClientType_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->loginByClientType_excep(e);
}
void H::getAllLoginSessions(const LoginSessionsSeq &ami_return_val) {
  Servant(this)->getAllLoginSessions(ami_return_val);
}
void H::getAllLoginSessions_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAllLoginSessions_excep(e);
}
void H::getUserLoginSessions(const LoginSessionsSeq &ami_return_val) {
  Servant(this)->getUserLoginSessions(ami_return_val);
}
void H::getUserLoginSessions_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getUserLoginSessions_excep(e);
}
void H::getSession(const SecuritySession &ami_return_val) {
  Servant(this)->getSession(ami_return_val);
}
void H::getSession_excep(Messaging::ExceptionHolder *e) { Servant(this)->getSession_excep(e); }
void H::getSystemMode(SystemMode ami_return_val) { Servant(this)->getSystemMode(ami_return_val); }
void H::getSystemMode_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getSystemMode_excep(e);
}
void H::getSessionMode(SessionMode ami_return_val) {
  Servant(this)->getSessionMode(ami_return_val);
}
void H::getSessionMode_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getSessionMode_excep(e);
}
void H::getSessionByRemoteIP(const LoginSessionsSeq &ami_return_val) {
  Servant(this)->getSessionByRemoteIP(ami_return_val);
}
void H::getSessionByRemoteIP_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getSessionByRemoteIP_excep(e);
}
void H::validatePasswd() { Servant(this)->validatePasswd(); }
void H::validatePasswd_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->validatePasswd_excep(e);
}
void H::unlockTerminal() { Servant(this)->unlockTerminal(); }
void H::unlockTerminal_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->unlockTerminal_excep(e);
}
void H::getLoginRec(const LoginRecSeq &ami_return_val) {
  Servant(this)->getLoginRec(ami_return_val);
}
void H::getLoginRec_excep(Messaging::ExceptionHolder *e) { Servant(this)->getLoginRec_excep(e); }
void H::checkToken() { Servant(this)->checkToken(); }
void H::checkToken_excep(Messaging::ExceptionHolder *e) { Servant(this)->checkToken_excep(e); }
void H::getServiceToken(CORBA::Short ami_return_val, const SecurityToken &token) {
  Servant(this)->getServiceToken(ami_return_val, token);
}
void H::getServiceToken_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getServiceToken_excep(e);
}
void H::isServiceToken(CORBA::Short serviceType) { Servant(this)->isServiceToken(serviceType); }
void H::isServiceToken_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->isServiceToken_excep(e);
}
void H::neLogin(const SecurityToken &ami_return_val, const UserAccount &account) {
  Servant(this)->neLogin(ami_return_val, account);
}
void H::neLogin_excep(Messaging::ExceptionHolder *e) { Servant(this)->neLogin_excep(e); }
void H::neLoginByClientType(const SecurityToken &ami_return_val, const UserAccount &account) {
  Servant(this)->neLoginByClientType(ami_return_val, account);
}
void H::neLoginByClientType_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->neLoginByClientType_excep(e);
}
void H::neLogout() { Servant(this)->neLogout(); }
void H::neLogout_excep(Messaging::ExceptionHolder *e) { Servant(this)->neLogout_excep(e); }
void H::assignedLogin(const SecurityToken &ami_return_val) {
  Servant(this)->assignedLogin(ami_return_val);
}
void H::assignedLogin_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->assignedLogin_excep(e);
}
void H::assignedLogout() { Servant(this)->assignedLogout(); }
void H::assignedLogout_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->assignedLogout_excep(e);
}
void H::neLoginBySRan(const SecurityToken &ami_return_val, const UserAccount &account,
                      const char *sessionInfo) {
  Servant(this)->neLoginBySRan(ami_return_val, account, sessionInfo);
}
void H::neLoginBySRan_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->neLoginBySRan_excep(e);
}

// ---- sendc_<op>

void ProductSessionManager::sendc_login(AMI_ProductSessionManagerHandler_ptr h,
                                        const UserName &user, const PasswordString &password,
                                        const char *info) {
  TAO::AMI::send(this, ops::login, TAO::AMI::to_handler(h, &H::login, &H::login_excep), user,
                 password, info);
}

void ProductSessionManager::sendc_loginByClientType(AMI_ProductSessionManagerHandler_ptr h,
                                                    const UserName &user,
                                                    const PasswordString &password,
                                                    const char *info, CORBA::Short client_type) {
  TAO::AMI::send(this, ops::loginByClientType,
                 TAO::AMI::to_handler(h, &H::loginByClientType, &H::loginByClientType_excep), user,
                 password, info, client_type);
}

void ProductSessionManager::sendc_getAllLoginSessions(AMI_ProductSessionManagerHandler_ptr h,
                                                      const SecurityToken &token) {
  TAO::AMI::send(this, ops::getAllLoginSessions,
                 TAO::AMI::to_handler(h, &H::getAllLoginSessions, &H::getAllLoginSessions_excep),
                 token);
}

void ProductSessionManager::sendc_getUserLoginSessions(AMI_ProductSessionManagerHandler_ptr h,
                                                       const SecurityToken &token,
                                                       const UserName &user) {
  TAO::AMI::send(this, ops::getUserLoginSessions,
                 TAO::AMI::to_handler(h, &H::getUserLoginSessions, &H::getUserLoginSessions_excep),
                 token, user);
}

void ProductSessionManager::sendc_getSession(AMI_ProductSessionManagerHandler_ptr h,
                                             const SecurityToken &token) {
  TAO::AMI::send(this, ops::getSession,
                 TAO::AMI::to_handler(h, &H::getSession, &H::getSession_excep), token);
}

void ProductSessionManager::sendc_getSystemMode(AMI_ProductSessionManagerHandler_ptr h,
                                                const SecurityToken &token) {
  TAO::AMI::send(this, ops::getSystemMode,
                 TAO::AMI::to_handler(h, &H::getSystemMode, &H::getSystemMode_excep), token);
}

void ProductSessionManager::sendc_getSessionMode(AMI_ProductSessionManagerHandler_ptr h,
                                                 const SecurityToken &token) {
  TAO::AMI::send(this, ops::getSessionMode,
                 TAO::AMI::to_handler(h, &H::getSessionMode, &H::getSessionMode_excep), token);
}

void ProductSessionManager::sendc_getSessionByRemoteIP(AMI_ProductSessionManagerHandler_ptr h,
                                                       const SecurityToken &token,
                                                       const char *remote_ip) {
  TAO::AMI::send(this, ops::getSessionByRemoteIP,
                 TAO::AMI::to_handler(h, &H::getSessionByRemoteIP, &H::getSessionByRemoteIP_excep),
                 token, remote_ip);
}

void ProductSessionManager::sendc_validatePasswd(AMI_ProductSessionManagerHandler_ptr h,
                                                 const SecurityToken &token, const UserName &user,
                                                 const PasswordString &password) {
  TAO::AMI::send(this, ops::validatePasswd,
                 TAO::AMI::to_handler(h, &H::validatePasswd, &H::validatePasswd_excep), token, user,
                 password);
}

void ProductSessionManager::sendc_unlockTerminal(AMI_ProductSessionManagerHandler_ptr h,
                                                 const SecurityToken &token, const UserName &user,
                                                 const PasswordString &password) {
  TAO::AMI::send(this, ops::unlockTerminal,
                 TAO::AMI::to_handler(h, &H::unlockTerminal, &H::unlockTerminal_excep), token, user,
                 password);
}

void ProductSessionManager::sendc_getLoginRec(AMI_ProductSessionManagerHandler_ptr h,
                                              const SecurityToken &token) {
  TAO::AMI::send(this, ops::getLoginRec,
                 TAO::AMI::to_handler(h, &H::getLoginRec, &H::getLoginRec_excep), token);
}

void ProductSessionManager::sendc_checkToken(AMI_ProductSessionManagerHandler_ptr h,
                                             const SecurityToken &token) {
  TAO::AMI::send(this, ops::checkToken,
                 TAO::AMI::to_handler(h, &H::checkToken, &H::checkToken_excep), token);
}

void ProductSessionManager::sendc_getServiceToken(AMI_ProductSessionManagerHandler_ptr h,
                                                  const char *first, const char *second,
                                                  const char *third) {
  TAO::AMI::send(this, ops::getServiceToken,
                 TAO::AMI::to_handler(h, &H::getServiceToken, &H::getServiceToken_excep), first,
                 second, third);
}

void ProductSessionManager::sendc_isServiceToken(AMI_ProductSessionManagerHandler_ptr h,
                                                 const SecurityToken &token) {
  TAO::AMI::send(this, ops::isServiceToken,
                 TAO::AMI::to_handler(h, &H::isServiceToken, &H::isServiceToken_excep), token);
}

void ProductSessionManager::sendc_neLogin(AMI_ProductSessionManagerHandler_ptr h,
                                          const UserName &user, const PasswordString &password,
                                          const char *info) {
  TAO::AMI::send(this, ops::neLogin, TAO::AMI::to_handler(h, &H::neLogin, &H::neLogin_excep), user,
                 password, info);
}

void ProductSessionManager::sendc_neLoginByClientType(AMI_ProductSessionManagerHandler_ptr h,
                                                      const UserName &user,
                                                      const PasswordString &password,
                                                      const char *info, CORBA::Short client_type) {
  TAO::AMI::send(this, ops::neLoginByClientType,
                 TAO::AMI::to_handler(h, &H::neLoginByClientType, &H::neLoginByClientType_excep),
                 user, password, info, client_type);
}

void ProductSessionManager::sendc_neLogout(AMI_ProductSessionManagerHandler_ptr h,
                                           const SecurityToken &token) {
  TAO::AMI::send(this, ops::neLogout, TAO::AMI::to_handler(h, &H::neLogout, &H::neLogout_excep),
                 token);
}

void ProductSessionManager::sendc_assignedLogin(AMI_ProductSessionManagerHandler_ptr h,
                                                const UserName &user,
                                                const PasswordString &password, const char *info) {
  TAO::AMI::send(this, ops::assignedLogin,
                 TAO::AMI::to_handler(h, &H::assignedLogin, &H::assignedLogin_excep), user,
                 password, info);
}

void ProductSessionManager::sendc_assignedLogout(AMI_ProductSessionManagerHandler_ptr h,
                                                 const SecurityToken &token) {
  TAO::AMI::send(this, ops::assignedLogout,
                 TAO::AMI::to_handler(h, &H::assignedLogout, &H::assignedLogout_excep), token);
}

void ProductSessionManager::sendc_neLoginBySRan(AMI_ProductSessionManagerHandler_ptr h,
                                                const UserName &user, const char *first,
                                                const char *second, const char *third) {
  TAO::AMI::send(this, ops::neLoginBySRan,
                 TAO::AMI::to_handler(h, &H::neLoginBySRan, &H::neLoginBySRan_excep), user, first,
                 second, third);
}

// ---- <op>_async

TAO::Future<SecurityToken> ProductSessionManager::login_async(const UserName &user,
                                                              const PasswordString &password,
                                                              const char *info) {
  return TAO::AMI::call(this, ops::login, user, password, info);
}

TAO::Future<SecurityToken> ProductSessionManager::loginByClientType_async(
    const UserName &user, const PasswordString &password, const char *info,
    CORBA::Short client_type) {
  return TAO::AMI::call(this, ops::loginByClientType, user, password, info, client_type);
}

TAO::Future<LoginSessionsSeq> ProductSessionManager::getAllLoginSessions_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAllLoginSessions, token);
}

TAO::Future<LoginSessionsSeq> ProductSessionManager::getUserLoginSessions_async(
    const SecurityToken &token, const UserName &user) {
  return TAO::AMI::call(this, ops::getUserLoginSessions, token, user);
}

TAO::Future<SecuritySession> ProductSessionManager::getSession_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getSession, token);
}

TAO::Future<SystemMode> ProductSessionManager::getSystemMode_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getSystemMode, token);
}

TAO::Future<SessionMode> ProductSessionManager::getSessionMode_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getSessionMode, token);
}

TAO::Future<LoginSessionsSeq> ProductSessionManager::getSessionByRemoteIP_async(
    const SecurityToken &token, const char *remote_ip) {
  return TAO::AMI::call(this, ops::getSessionByRemoteIP, token, remote_ip);
}

TAO::Future<void> ProductSessionManager::validatePasswd_async(const SecurityToken &token,
                                                              const UserName &user,
                                                              const PasswordString &password) {
  return TAO::AMI::call(this, ops::validatePasswd, token, user, password);
}

TAO::Future<void> ProductSessionManager::unlockTerminal_async(const SecurityToken &token,
                                                              const UserName &user,
                                                              const PasswordString &password) {
  return TAO::AMI::call(this, ops::unlockTerminal, token, user, password);
}

TAO::Future<LoginRecSeq> ProductSessionManager::getLoginRec_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getLoginRec, token);
}

TAO::Future<void> ProductSessionManager::checkToken_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::checkToken, token);
}

TAO::Future<std::tuple<CORBA::Short, SecurityToken>> ProductSessionManager::getServiceToken_async(
    const char *first, const char *second, const char *third) {
  return TAO::AMI::call(this, ops::getServiceToken, first, second, third);
}

TAO::Future<CORBA::Short> ProductSessionManager::isServiceToken_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::isServiceToken, token);
}

TAO::Future<std::tuple<SecurityToken, UserAccount>> ProductSessionManager::neLogin_async(
    const UserName &user, const PasswordString &password, const char *info) {
  return TAO::AMI::call(this, ops::neLogin, user, password, info);
}

TAO::Future<std::tuple<SecurityToken, UserAccount>>
ProductSessionManager::neLoginByClientType_async(const UserName &user,
                                                 const PasswordString &password, const char *info,
                                                 CORBA::Short client_type) {
  return TAO::AMI::call(this, ops::neLoginByClientType, user, password, info, client_type);
}

TAO::Future<void> ProductSessionManager::neLogout_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::neLogout, token);
}

TAO::Future<SecurityToken> ProductSessionManager::assignedLogin_async(
    const UserName &user, const PasswordString &password, const char *info) {
  return TAO::AMI::call(this, ops::assignedLogin, user, password, info);
}

TAO::Future<void> ProductSessionManager::assignedLogout_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::assignedLogout, token);
}

TAO::Future<std::tuple<SecurityToken, UserAccount, CORBA::String_var>>
ProductSessionManager::neLoginBySRan_async(const UserName &user, const char *first,
                                           const char *second, const char *third) {
  return TAO::AMI::call(this, ops::neLoginBySRan, user, first, second, third);
}

}  // namespace Norvsm
