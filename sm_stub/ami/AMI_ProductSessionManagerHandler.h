// Reply handler of interface ProductSessionManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_ProductSessionManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_ProductSessionManagerHandler (what a
// client derives its handler from). One method per operation receives the
// result and the out values, one <op>_excep the exception holder; logout
// and logout_excep come from SessionCommon's handler, as the operation
// comes from SessionCommon.
#ifndef SM_STUB_AMI_AMI_PRODUCTSESSIONMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_PRODUCTSESSIONMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "siblings/SMCommon_stub/ami/AMI_SessionCommonHandler.h"
#include "sm_stub/interfaces/ProductSessionManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_ProductSessionManagerHandler : public virtual AMI_SessionCommonHandler {
  SM_AMI_DERIVED_HANDLER_MEMBERS(AMI_ProductSessionManagerHandler, AMI_SessionCommonHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void login(const SecurityToken &ami_return_val);
  virtual void login_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void loginByClientType(const SecurityToken &ami_return_val);
  virtual void loginByClientType_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllLoginSessions(const LoginSessionsSeq &ami_return_val);
  virtual void getAllLoginSessions_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getUserLoginSessions(const LoginSessionsSeq &ami_return_val);
  virtual void getUserLoginSessions_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSession(const SecuritySession &ami_return_val);
  virtual void getSession_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSystemMode(SystemMode ami_return_val);
  virtual void getSystemMode_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSessionMode(SessionMode ami_return_val);
  virtual void getSessionMode_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSessionByRemoteIP(const LoginSessionsSeq &ami_return_val);
  virtual void getSessionByRemoteIP_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void validatePasswd();
  virtual void validatePasswd_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void unlockTerminal();
  virtual void unlockTerminal_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getLoginRec(const LoginRecSeq &ami_return_val);
  virtual void getLoginRec_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkToken();
  virtual void checkToken_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getServiceToken(CORBA::Short ami_return_val, const SecurityToken &token);
  virtual void getServiceToken_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void isServiceToken(CORBA::Short serviceType);
  virtual void isServiceToken_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void neLogin(const SecurityToken &ami_return_val, const UserAccount &account);
  virtual void neLogin_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void neLoginByClientType(const SecurityToken &ami_return_val, const UserAccount &account);
  virtual void neLoginByClientType_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void neLogout();
  virtual void neLogout_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void assignedLogin(const SecurityToken &ami_return_val);
  virtual void assignedLogin_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void assignedLogout();
  virtual void assignedLogout_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void neLoginBySRan(const SecurityToken &ami_return_val, const UserAccount &account,
                             const char *sessionInfo);
  virtual void neLoginBySRan_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_ProductSessionManagerHandler> AMI_ProductSessionManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_ProductSessionManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_ProductSessionManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_ProductSessionManagerHandler
    : public virtual POA_Norvsm::AMI_SessionCommonHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_ProductSessionManagerHandler)

  virtual void login(const Norvsm::SecurityToken &ami_return_val) = 0;
  virtual void login_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void loginByClientType(const Norvsm::SecurityToken &ami_return_val) = 0;
  virtual void loginByClientType_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllLoginSessions(const Norvsm::LoginSessionsSeq &ami_return_val) = 0;
  virtual void getAllLoginSessions_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getUserLoginSessions(const Norvsm::LoginSessionsSeq &ami_return_val) = 0;
  virtual void getUserLoginSessions_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSession(const Norvsm::SecuritySession &ami_return_val) = 0;
  virtual void getSession_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSystemMode(Norvsm::SystemMode ami_return_val) = 0;
  virtual void getSystemMode_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSessionMode(Norvsm::SessionMode ami_return_val) = 0;
  virtual void getSessionMode_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSessionByRemoteIP(const Norvsm::LoginSessionsSeq &ami_return_val) = 0;
  virtual void getSessionByRemoteIP_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void validatePasswd() = 0;
  virtual void validatePasswd_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void unlockTerminal() = 0;
  virtual void unlockTerminal_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getLoginRec(const Norvsm::LoginRecSeq &ami_return_val) = 0;
  virtual void getLoginRec_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkToken() = 0;
  virtual void checkToken_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getServiceToken(CORBA::Short ami_return_val, const Norvsm::SecurityToken &token) = 0;
  virtual void getServiceToken_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void isServiceToken(CORBA::Short serviceType) = 0;
  virtual void isServiceToken_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void neLogin(const Norvsm::SecurityToken &ami_return_val,
                       const Norvsm::UserAccount &account) = 0;
  virtual void neLogin_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void neLoginByClientType(const Norvsm::SecurityToken &ami_return_val,
                                   const Norvsm::UserAccount &account) = 0;
  virtual void neLoginByClientType_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void neLogout() = 0;
  virtual void neLogout_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void assignedLogin(const Norvsm::SecurityToken &ami_return_val) = 0;
  virtual void assignedLogin_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void assignedLogout() = 0;
  virtual void assignedLogout_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void neLoginBySRan(const Norvsm::SecurityToken &ami_return_val,
                             const Norvsm::UserAccount &account, const char *sessionInfo) = 0;
  virtual void neLoginBySRan_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
