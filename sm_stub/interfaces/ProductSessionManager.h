// Proxy of interface ProductSessionManager: logging in and out, tokens,
// login sessions and records, the system and session modes.
//
// Its IDL base is the sibling's SessionCommon, which supplies `logout`. Both
// derive virtually from CORBA::Object, so a proxy holds one reference part:
// this class, the most derived, builds it, and SessionCommon's protected
// default constructor builds nothing of its own. That is why the members
// are written out here rather than taken from SM_FRAME_PROXY_MEMBERS, whose
// constructors name CORBA::Object alone.
#ifndef SM_STUB_INTERFACES_PRODUCTSESSIONMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTSESSIONMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Enums.h"
#include "sm_stub/types/User_Accounts.h"

#include <tuple>

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_ProductSessionManagerHandler;
typedef AMI_ProductSessionManagerHandler *AMI_ProductSessionManagerHandler_ptr;

class ProductSessionManager;
SM_FRAME_INTERFACE_TYPEDEFS(ProductSessionManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_ProductSessionManager;

class SM_STUB_EXPORT ProductSessionManager : public virtual SessionCommon {
 public:
  typedef ProductSessionManager *_ptr_type;
  typedef ProductSessionManager_var _var_type;
  typedef ProductSessionManager_out _out_type;

  static ProductSessionManager *_narrow(CORBA::Object_ptr obj);
  static ProductSessionManager *_unchecked_narrow(CORBA::Object_ptr obj);
  static ProductSessionManager *_duplicate(ProductSessionManager *obj);
  static ProductSessionManager *_nil() { return nullptr; }
  static void _tao_release(ProductSessionManager *obj);
  static void _tao_any_destructor(void *p);

  // Answers SessionCommon's id, its own and CORBA::Object's locally.
  CORBA::Boolean _is_a(const char *type_id) override;
  const char *_interface_repository_id() const override;
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override;

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/ProductSessionManager:1.0";

  // logout is SessionCommon's, inherited unchanged, with sendc_logout and logout_async.

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *login(const UserName &user, const PasswordString &password,
                               const char *info);

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *loginByClientType(const UserName &user, const PasswordString &password,
                                           const char *info, CORBA::Short client_type);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual LoginSessionsSeq *getAllLoginSessions(const SecurityToken &token);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_LOGIN_USER.
  virtual LoginSessionsSeq *getUserLoginSessions(const SecurityToken &token, const UserName &user);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual SecuritySession *getSession(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED.
  virtual SystemMode getSystemMode(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED.
  virtual SessionMode getSessionMode(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN.
  virtual LoginSessionsSeq *getSessionByRemoteIP(const SecurityToken &token, const char *remote_ip);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_LOGIN_FAILURE.
  virtual void validatePasswd(const SecurityToken &token, const UserName &user,
                              const PasswordString &password);

  // Raises SM_LOGIN_FAILURE, SM_INVALID_TOKEN.
  virtual void unlockTerminal(const SecurityToken &token, const UserName &user,
                              const PasswordString &password);

  // Raises SM_INVALID_TOKEN.
  virtual LoginRecSeq *getLoginRec(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN.
  virtual void checkToken(const SecurityToken &token);

  // Raises no user exception.
  virtual CORBA::Short getServiceToken(const char *first, const char *second, const char *third,
                                       SecurityToken_out token);

  // Raises no user exception.
  virtual void isServiceToken(const SecurityToken &token, CORBA::Short &result);

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *neLogin(const UserName &user, const PasswordString &password,
                                 const char *info, UserAccount_out account);

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *neLoginByClientType(const UserName &user, const PasswordString &password,
                                             const char *info, CORBA::Short client_type,
                                             UserAccount_out account);

  // Raises SM_INVALID_TOKEN.
  virtual void neLogout(const SecurityToken &token);

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *assignedLogin(const UserName &user, const PasswordString &password,
                                       const char *info);

  // Raises no user exception.
  virtual void assignedLogout(const SecurityToken &token);

  // Raises SM_LOGIN_FAILURE.
  virtual SecurityToken *neLoginBySRan(const UserName &user, const char *first, const char *second,
                                       const char *third, UserAccount_out account,
                                       CORBA::String_out text);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future.
  void sendc_login(AMI_ProductSessionManagerHandler_ptr ami_handler, const UserName &user,
                   const PasswordString &password, const char *info);
  void sendc_loginByClientType(AMI_ProductSessionManagerHandler_ptr ami_handler,
                               const UserName &user, const PasswordString &password,
                               const char *info, CORBA::Short client_type);
  void sendc_getAllLoginSessions(AMI_ProductSessionManagerHandler_ptr ami_handler,
                                 const SecurityToken &token);
  void sendc_getUserLoginSessions(AMI_ProductSessionManagerHandler_ptr ami_handler,
                                  const SecurityToken &token, const UserName &user);
  void sendc_getSession(AMI_ProductSessionManagerHandler_ptr ami_handler,
                        const SecurityToken &token);
  void sendc_getSystemMode(AMI_ProductSessionManagerHandler_ptr ami_handler,
                           const SecurityToken &token);
  void sendc_getSessionMode(AMI_ProductSessionManagerHandler_ptr ami_handler,
                            const SecurityToken &token);
  void sendc_getSessionByRemoteIP(AMI_ProductSessionManagerHandler_ptr ami_handler,
                                  const SecurityToken &token, const char *remote_ip);
  void sendc_validatePasswd(AMI_ProductSessionManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const UserName &user,
                            const PasswordString &password);
  void sendc_unlockTerminal(AMI_ProductSessionManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const UserName &user,
                            const PasswordString &password);
  void sendc_getLoginRec(AMI_ProductSessionManagerHandler_ptr ami_handler,
                         const SecurityToken &token);
  void sendc_checkToken(AMI_ProductSessionManagerHandler_ptr ami_handler,
                        const SecurityToken &token);
  void sendc_getServiceToken(AMI_ProductSessionManagerHandler_ptr ami_handler, const char *first,
                             const char *second, const char *third);
  void sendc_isServiceToken(AMI_ProductSessionManagerHandler_ptr ami_handler,
                            const SecurityToken &token);
  void sendc_neLogin(AMI_ProductSessionManagerHandler_ptr ami_handler, const UserName &user,
                     const PasswordString &password, const char *info);
  void sendc_neLoginByClientType(AMI_ProductSessionManagerHandler_ptr ami_handler,
                                 const UserName &user, const PasswordString &password,
                                 const char *info, CORBA::Short client_type);
  void sendc_neLogout(AMI_ProductSessionManagerHandler_ptr ami_handler, const SecurityToken &token);
  void sendc_assignedLogin(AMI_ProductSessionManagerHandler_ptr ami_handler, const UserName &user,
                           const PasswordString &password, const char *info);
  void sendc_assignedLogout(AMI_ProductSessionManagerHandler_ptr ami_handler,
                            const SecurityToken &token);
  void sendc_neLoginBySRan(AMI_ProductSessionManagerHandler_ptr ami_handler, const UserName &user,
                           const char *first, const char *second, const char *third);
  TAO::Future<SecurityToken> login_async(const UserName &user, const PasswordString &password,
                                         const char *info);
  TAO::Future<SecurityToken> loginByClientType_async(const UserName &user,
                                                     const PasswordString &password,
                                                     const char *info, CORBA::Short client_type);
  TAO::Future<LoginSessionsSeq> getAllLoginSessions_async(const SecurityToken &token);
  TAO::Future<LoginSessionsSeq> getUserLoginSessions_async(const SecurityToken &token,
                                                           const UserName &user);
  TAO::Future<SecuritySession> getSession_async(const SecurityToken &token);
  TAO::Future<SystemMode> getSystemMode_async(const SecurityToken &token);
  TAO::Future<SessionMode> getSessionMode_async(const SecurityToken &token);
  TAO::Future<LoginSessionsSeq> getSessionByRemoteIP_async(const SecurityToken &token,
                                                           const char *remote_ip);
  TAO::Future<void> validatePasswd_async(const SecurityToken &token, const UserName &user,
                                         const PasswordString &password);
  TAO::Future<void> unlockTerminal_async(const SecurityToken &token, const UserName &user,
                                         const PasswordString &password);
  TAO::Future<LoginRecSeq> getLoginRec_async(const SecurityToken &token);
  TAO::Future<void> checkToken_async(const SecurityToken &token);
  TAO::Future<std::tuple<CORBA::Short, SecurityToken>> getServiceToken_async(const char *first,
                                                                             const char *second,
                                                                             const char *third);
  TAO::Future<CORBA::Short> isServiceToken_async(const SecurityToken &token);
  TAO::Future<std::tuple<SecurityToken, UserAccount>> neLogin_async(const UserName &user,
                                                                    const PasswordString &password,
                                                                    const char *info);
  TAO::Future<std::tuple<SecurityToken, UserAccount>> neLoginByClientType_async(
      const UserName &user, const PasswordString &password, const char *info,
      CORBA::Short client_type);
  TAO::Future<void> neLogout_async(const SecurityToken &token);
  TAO::Future<SecurityToken> assignedLogin_async(const UserName &user,
                                                 const PasswordString &password, const char *info);
  TAO::Future<void> assignedLogout_async(const SecurityToken &token);
  TAO::Future<std::tuple<SecurityToken, UserAccount, CORBA::String_var>> neLoginBySRan_async(
      const UserName &user, const char *first, const char *second, const char *third);

 protected:
  ProductSessionManager(TAO_Stub *stub, CORBA::Boolean collocated,
                        TAO_Abstract_ServantBase *servant, TAO_ORB_Core *orb_core)
      : CORBA::Object(stub, collocated, servant, orb_core), SessionCommon() {}
  ProductSessionManager(IOP::IOR *ior, TAO_ORB_Core *orb_core)
      : CORBA::Object(ior, orb_core), SessionCommon() {}
  ProductSessionManager() : CORBA::Object(0), SessionCommon() {}
  ~ProductSessionManager() override = default;

 private:
  friend class TAO::Narrow_Utils<ProductSessionManager>;
  ProductSessionManager(const ProductSessionManager &) = delete;
  ProductSessionManager &operator=(const ProductSessionManager &) = delete;
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductSessionManager)

#endif
