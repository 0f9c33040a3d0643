// Servant of Norvsm::ProductSessionManager, the inherited logout included.
// What each operation checks and answers: Service_Call.h and
// service_values.h; which argument selects the behaviour: README.md.
#ifndef SM_REFERENCE_SERVER_PRODUCTSESSIONMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_PRODUCTSESSIONMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class ProductSessionManager_impl : public POA_Norvsm::ProductSessionManager {
public:
  void logout(const Norvsm::SecurityToken &token) override;

  Norvsm::SecurityToken *login(const Norvsm::UserName &user, const Norvsm::PasswordString &password,
                               const char *remoteIP) override;
  Norvsm::SecurityToken *loginByClientType(const Norvsm::UserName &user,
                                           const Norvsm::PasswordString &password,
                                           const char *remoteIP, CORBA::Short clientType) override;
  Norvsm::LoginSessionsSeq *getAllLoginSessions(const Norvsm::SecurityToken &token) override;
  Norvsm::LoginSessionsSeq *getUserLoginSessions(const Norvsm::SecurityToken &token,
                                                 const Norvsm::UserName &user) override;
  Norvsm::SecuritySession *getSession(const Norvsm::SecurityToken &token) override;
  Norvsm::SystemMode getSystemMode(const Norvsm::SecurityToken &token) override;
  Norvsm::SessionMode getSessionMode(const Norvsm::SecurityToken &token) override;
  Norvsm::LoginSessionsSeq *getSessionByRemoteIP(const Norvsm::SecurityToken &token,
                                                 const char *remoteIP) override;
  void validatePasswd(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      const Norvsm::PasswordString &password) override;
  void unlockTerminal(const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                      const Norvsm::PasswordString &password) override;
  Norvsm::LoginRecSeq *getLoginRec(const Norvsm::SecurityToken &token) override;
  void checkToken(const Norvsm::SecurityToken &token) override;
  CORBA::Short getServiceToken(const char *serviceName, const char *host, const char *key,
                               Norvsm::SecurityToken_out token) override;
  void isServiceToken(const Norvsm::SecurityToken &token, CORBA::Short &serviceType) override;
  Norvsm::SecurityToken *neLogin(const Norvsm::UserName &user,
                                 const Norvsm::PasswordString &password, const char *remoteIP,
                                 Norvsm::UserAccount_out account) override;
  Norvsm::SecurityToken *neLoginByClientType(const Norvsm::UserName &user,
                                             const Norvsm::PasswordString &password,
                                             const char *remoteIP, CORBA::Short clientType,
                                             Norvsm::UserAccount_out account) override;
  void neLogout(const Norvsm::SecurityToken &token) override;
  Norvsm::SecurityToken *assignedLogin(const Norvsm::UserName &user,
                                       const Norvsm::PasswordString &password,
                                       const char *remoteIP) override;
  void assignedLogout(const Norvsm::SecurityToken &token) override;
  Norvsm::SecurityToken *neLoginBySRan(const Norvsm::UserName &user, const char *remoteIP,
                                       const char *sRanID, const char *clientInfo,
                                       Norvsm::UserAccount_out account,
                                       CORBA::String_out sessionInfo) override;
};

}  // namespace sm_reference

#endif
