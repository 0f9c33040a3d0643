#include "sm_stub/interfaces/ProductSessionManager.h"

#include "sm_stub/interfaces/ProductSessionManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductSessionManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductSessionManager, SessionCommon::_tao_repository_id,
                              _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = ProductSessionManager_Operations;

SecurityToken *ProductSessionManager::login(const UserName &user, const PasswordString &password,
                                            const char *info) {
  return ops::login(this, user, password, info);
}

SecurityToken *ProductSessionManager::loginByClientType(const UserName &user,
                                                        const PasswordString &password,
                                                        const char *info,
                                                        CORBA::Short client_type) {
  return ops::loginByClientType(this, user, password, info, client_type);
}

LoginSessionsSeq *ProductSessionManager::getAllLoginSessions(const SecurityToken &token) {
  return ops::getAllLoginSessions(this, token);
}

LoginSessionsSeq *ProductSessionManager::getUserLoginSessions(const SecurityToken &token,
                                                              const UserName &user) {
  return ops::getUserLoginSessions(this, token, user);
}

SecuritySession *ProductSessionManager::getSession(const SecurityToken &token) {
  return ops::getSession(this, token);
}

SystemMode ProductSessionManager::getSystemMode(const SecurityToken &token) {
  return ops::getSystemMode(this, token);
}

SessionMode ProductSessionManager::getSessionMode(const SecurityToken &token) {
  return ops::getSessionMode(this, token);
}

LoginSessionsSeq *ProductSessionManager::getSessionByRemoteIP(const SecurityToken &token,
                                                              const char *remote_ip) {
  return ops::getSessionByRemoteIP(this, token, remote_ip);
}

void ProductSessionManager::validatePasswd(const SecurityToken &token, const UserName &user,
                                           const PasswordString &password) {
  ops::validatePasswd(this, token, user, password);
}

void ProductSessionManager::unlockTerminal(const SecurityToken &token, const UserName &user,
                                           const PasswordString &password) {
  ops::unlockTerminal(this, token, user, password);
}

LoginRecSeq *ProductSessionManager::getLoginRec(const SecurityToken &token) {
  return ops::getLoginRec(this, token);
}

void ProductSessionManager::checkToken(const SecurityToken &token) {
  ops::checkToken(this, token);
}

CORBA::Short ProductSessionManager::getServiceToken(const char *first, const char *second,
                                                    const char *third, SecurityToken_out token) {
  return ops::getServiceToken(this, first, second, third, token);
}

void ProductSessionManager::isServiceToken(const SecurityToken &token, CORBA::Short &result) {
  ops::isServiceToken(this, token, result);
}

SecurityToken *ProductSessionManager::neLogin(const UserName &user, const PasswordString &password,
                                              const char *info, UserAccount_out account) {
  return ops::neLogin(this, user, password, info, account);
}

SecurityToken *ProductSessionManager::neLoginByClientType(const UserName &user,
                                                          const PasswordString &password,
                                                          const char *info,
                                                          CORBA::Short client_type,
                                                          UserAccount_out account) {
  return ops::neLoginByClientType(this, user, password, info, client_type, account);
}

void ProductSessionManager::neLogout(const SecurityToken &token) {
  ops::neLogout(this, token);
}

SecurityToken *ProductSessionManager::assignedLogin(const UserName &user,
                                                    const PasswordString &password,
                                                    const char *info) {
  return ops::assignedLogin(this, user, password, info);
}

void ProductSessionManager::assignedLogout(const SecurityToken &token) {
  ops::assignedLogout(this, token);
}

SecurityToken *ProductSessionManager::neLoginBySRan(const UserName &user, const char *first,
                                                    const char *second, const char *third,
                                                    UserAccount_out account,
                                                    CORBA::String_out text) {
  return ops::neLoginBySRan(this, user, first, second, third, account, text);
}

}  // namespace Norvsm
