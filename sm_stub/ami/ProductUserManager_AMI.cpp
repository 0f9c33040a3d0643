// The asynchronous forms of ProductUserManager's operations and its reply handler's methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_ProductUserManagerHandler.h"
#include "sm_stub/interfaces/ProductUserManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_ProductUserManagerHandler,
                      "IDL:Norvsm/AMI_ProductUserManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = ProductUserManager_Operations;
typedef AMI_ProductUserManagerHandler H;
typedef POA_Norvsm::AMI_ProductUserManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::getUserEPassword(const PasswordString &password) {
  Servant(this)->getUserEPassword(password);
}
void H::getUserEPassword_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getUserEPassword_excep(e);
}
void H::createUser(CORBA::Long ami_return_val, CORBA::Long user_id) {
  Servant(this)->createUser(ami_return_val, user_id);
}
void H::createUser_excep(Messaging::ExceptionHolder *e) { Servant(this)->createUser_excep(e); }
void H::deleteUser() { Servant(this)->deleteUser(); }
void H::deleteUser_excep(Messaging::ExceptionHolder *e) { Servant(this)->deleteUser_excep(e); }
void H::setUserDesc() { Servant(this)->setUserDesc(); }
void H::setUserDesc_excep(Messaging::ExceptionHolder *e) { Servant(this)->setUserDesc_excep(e); }
void H::changePassword() { Servant(this)->changePassword(); }
void H::changePassword_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->changePassword_excep(e);
}
void H::modifyPassword() { Servant(this)->modifyPassword(); }
void H::modifyPassword_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->modifyPassword_excep(e);
}
void H::resetPassword() { Servant(this)->resetPassword(); }
void H::resetPassword_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->resetPassword_excep(e);
}
void H::setUserValidLoginDurations() { Servant(this)->setUserValidLoginDurations(); }
void H::setUserValidLoginDurations_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->setUserValidLoginDurations_excep(e);
}
void H::setAccountValidity() { Servant(this)->setAccountValidity(); }
void H::setAccountValidity_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->setAccountValidity_excep(e);
}
void H::setUserInactivePolicy() { Servant(this)->setUserInactivePolicy(); }
void H::setUserInactivePolicy_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->setUserInactivePolicy_excep(e);
}
void H::loadAllUsers(const UserAccountSeq &accounts) { Servant(this)->loadAllUsers(accounts); }
void H::loadAllUsers_excep(Messaging::ExceptionHolder *e) { Servant(this)->loadAllUsers_excep(e); }
void H::setPwdValidDays() { Servant(this)->setPwdValidDays(); }
void H::setPwdValidDays_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->setPwdValidDays_excep(e);
}
void H::setPwdStatus() { Servant(this)->setPwdStatus(); }
void H::setPwdStatus_excep(Messaging::ExceptionHolder *e) { Servant(this)->setPwdStatus_excep(e); }
void H::getAllUsers(const UserNameSeq &ami_return_val) {
  Servant(this)->getAllUsers(ami_return_val);
}
void H::getAllUsers_excep(Messaging::ExceptionHolder *e) { Servant(this)->getAllUsers_excep(e); }
void H::getAllGroupsOfUser(const UserGroupNameSeq &ami_return_val) {
  Servant(this)->getAllGroupsOfUser(ami_return_val);
}
void H::getAllGroupsOfUser_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAllGroupsOfUser_excep(e);
}
void H::forceChangePassword() { Servant(this)->forceChangePassword(); }
void H::forceChangePassword_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->forceChangePassword_excep(e);
}
void H::getAllUserGroups(const UserGroupNameSeq &ami_return_val) {
  Servant(this)->getAllUserGroups(ami_return_val);
}
void H::getAllUserGroups_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAllUserGroups_excep(e);
}
void H::getAccountInfo(CORBA::Boolean online, const UserAccount &account) {
  Servant(this)->getAccountInfo(online, account);
}
void H::getAccountInfo_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAccountInfo_excep(e);
}
void H::allocateGroups() { Servant(this)->allocateGroups(); }
void H::allocateGroups_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->allocateGroups_excep(e);
}
void H::isInAdmins(CORBA::Boolean ami_return_val) { Servant(this)->isInAdmins(ami_return_val); }
void H::isInAdmins_excep(Messaging::ExceptionHolder *e) { Servant(this)->isInAdmins_excep(e); }
void H::getSOByUserAndOp(const Norvcommon::StringSeq &objects) {
  Servant(this)->getSOByUserAndOp(objects);
}
void H::getSOByUserAndOp_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getSOByUserAndOp_excep(e);
}
void H::getUserCheckSum(CORBA::ULong ami_return_val) {
  Servant(this)->getUserCheckSum(ami_return_val);
}
void H::getUserCheckSum_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getUserCheckSum_excep(e);
}
void H::allocateUserSubResAccess() { Servant(this)->allocateUserSubResAccess(); }
void H::allocateUserSubResAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->allocateUserSubResAccess_excep(e);
}
void H::copySubResAccess() { Servant(this)->copySubResAccess(); }
void H::copySubResAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->copySubResAccess_excep(e);
}
void H::queryUserSubRes(const Norvcommon::StringSeq &sub_resources) {
  Servant(this)->queryUserSubRes(sub_resources);
}
void H::queryUserSubRes_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->queryUserSubRes_excep(e);
}
void H::isInAdminGroups(CORBA::Boolean ami_return_val) {
  Servant(this)->isInAdminGroups(ami_return_val);
}
void H::isInAdminGroups_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->isInAdminGroups_excep(e);
}
void H::getAdminID(CORBA::Long ami_return_val) { Servant(this)->getAdminID(ami_return_val); }
void H::getAdminID_excep(Messaging::ExceptionHolder *e) { Servant(this)->getAdminID_excep(e); }

// ---- sendc_<op>

void ProductUserManager::sendc_getUserEPassword(AMI_ProductUserManagerHandler_ptr h,
                                                const SecurityToken &token, const UserName &user) {
  TAO::AMI::send(this, ops::getUserEPassword,
                 TAO::AMI::to_handler(h, &H::getUserEPassword, &H::getUserEPassword_excep), token,
                 user);
}

void ProductUserManager::sendc_createUser(AMI_ProductUserManagerHandler_ptr h,
                                          const SecurityToken &token, const UserAccount &account,
                                          const PasswordString &password) {
  TAO::AMI::send(this, ops::createUser,
                 TAO::AMI::to_handler(h, &H::createUser, &H::createUser_excep), token, account,
                 password);
}

void ProductUserManager::sendc_deleteUser(AMI_ProductUserManagerHandler_ptr h,
                                          const SecurityToken &token, const UserNameSeq &users) {
  TAO::AMI::send(this, ops::deleteUser,
                 TAO::AMI::to_handler(h, &H::deleteUser, &H::deleteUser_excep), token, users);
}

void ProductUserManager::sendc_setUserDesc(AMI_ProductUserManagerHandler_ptr h,
                                           const SecurityToken &token, const UserName &user,
                                           const CORBA::WChar *description) {
  TAO::AMI::send(this, ops::setUserDesc,
                 TAO::AMI::to_handler(h, &H::setUserDesc, &H::setUserDesc_excep), token, user,
                 description);
}

void ProductUserManager::sendc_changePassword(AMI_ProductUserManagerHandler_ptr h,
                                              const SecurityToken &token, const UserName &user,
                                              const PasswordString &old_password,
                                              const PasswordString &new_password) {
  TAO::AMI::send(this, ops::changePassword,
                 TAO::AMI::to_handler(h, &H::changePassword, &H::changePassword_excep), token, user,
                 old_password, new_password);
}

void ProductUserManager::sendc_modifyPassword(AMI_ProductUserManagerHandler_ptr h,
                                              const SecurityToken &token, const char *info,
                                              const UserName &user,
                                              const PasswordString &old_password,
                                              const PasswordString &new_password) {
  TAO::AMI::send(this, ops::modifyPassword,
                 TAO::AMI::to_handler(h, &H::modifyPassword, &H::modifyPassword_excep), token, info,
                 user, old_password, new_password);
}

void ProductUserManager::sendc_resetPassword(AMI_ProductUserManagerHandler_ptr h,
                                             const SecurityToken &token, const UserName &user,
                                             const PasswordString &password, CORBA::Boolean flag) {
  TAO::AMI::send(this, ops::resetPassword,
                 TAO::AMI::to_handler(h, &H::resetPassword, &H::resetPassword_excep), token, user,
                 password, flag);
}

void ProductUserManager::sendc_setUserValidLoginDurations(AMI_ProductUserManagerHandler_ptr h,
                                                          const SecurityToken &token,
                                                          const UserName &user,
                                                          const LoginDurationSeq &durations,
                                                          CORBA::Boolean flag) {
  TAO::AMI::send(
      this, ops::setUserValidLoginDurations,
      TAO::AMI::to_handler(h, &H::setUserValidLoginDurations, &H::setUserValidLoginDurations_excep),
      token, user, durations, flag);
}

void ProductUserManager::sendc_setAccountValidity(AMI_ProductUserManagerHandler_ptr h,
                                                  const SecurityToken &token, const UserName &user,
                                                  CORBA::Boolean valid) {
  TAO::AMI::send(this, ops::setAccountValidity,
                 TAO::AMI::to_handler(h, &H::setAccountValidity, &H::setAccountValidity_excep),
                 token, user, valid);
}

void ProductUserManager::sendc_setUserInactivePolicy(AMI_ProductUserManagerHandler_ptr h,
                                                     const SecurityToken &token,
                                                     const UserName &user, CORBA::Boolean enabled,
                                                     CORBA::Long days) {
  TAO::AMI::send(
      this, ops::setUserInactivePolicy,
      TAO::AMI::to_handler(h, &H::setUserInactivePolicy, &H::setUserInactivePolicy_excep), token,
      user, enabled, days);
}

void ProductUserManager::sendc_loadAllUsers(AMI_ProductUserManagerHandler_ptr h,
                                            const SecurityToken &token, CORBA::Boolean flag) {
  TAO::AMI::send(this, ops::loadAllUsers,
                 TAO::AMI::to_handler(h, &H::loadAllUsers, &H::loadAllUsers_excep), token, flag);
}

void ProductUserManager::sendc_setPwdValidDays(AMI_ProductUserManagerHandler_ptr h,
                                               const SecurityToken &token, const UserName &user,
                                               CORBA::Short days) {
  TAO::AMI::send(this, ops::setPwdValidDays,
                 TAO::AMI::to_handler(h, &H::setPwdValidDays, &H::setPwdValidDays_excep), token,
                 user, days);
}

void ProductUserManager::sendc_setPwdStatus(AMI_ProductUserManagerHandler_ptr h,
                                            const SecurityToken &token, const UserName &user,
                                            CORBA::Short status) {
  TAO::AMI::send(this, ops::setPwdStatus,
                 TAO::AMI::to_handler(h, &H::setPwdStatus, &H::setPwdStatus_excep), token, user,
                 status);
}

void ProductUserManager::sendc_getAllUsers(AMI_ProductUserManagerHandler_ptr h,
                                           const SecurityToken &token) {
  TAO::AMI::send(this, ops::getAllUsers,
                 TAO::AMI::to_handler(h, &H::getAllUsers, &H::getAllUsers_excep), token);
}

void ProductUserManager::sendc_getAllGroupsOfUser(AMI_ProductUserManagerHandler_ptr h,
                                                  const SecurityToken &token,
                                                  const UserName &user) {
  TAO::AMI::send(this, ops::getAllGroupsOfUser,
                 TAO::AMI::to_handler(h, &H::getAllGroupsOfUser, &H::getAllGroupsOfUser_excep),
                 token, user);
}

void ProductUserManager::sendc_forceChangePassword(AMI_ProductUserManagerHandler_ptr h,
                                                   const SecurityToken &token, const UserName &user,
                                                   const PasswordString &old_password,
                                                   const PasswordString &new_password) {
  TAO::AMI::send(this, ops::forceChangePassword,
                 TAO::AMI::to_handler(h, &H::forceChangePassword, &H::forceChangePassword_excep),
                 token, user, old_password, new_password);
}

void ProductUserManager::sendc_getAllUserGroups(AMI_ProductUserManagerHandler_ptr h,
                                                const SecurityToken &token, const UserName &user) {
  TAO::AMI::send(this, ops::getAllUserGroups,
                 TAO::AMI::to_handler(h, &H::getAllUserGroups, &H::getAllUserGroups_excep), token,
                 user);
}

void ProductUserManager::sendc_getAccountInfo(AMI_ProductUserManagerHandler_ptr h,
                                              const SecurityToken &token, const UserName &user,
                                              CORBA::Boolean flag) {
  TAO::AMI::send(this, ops::getAccountInfo,
                 TAO::AMI::to_handler(h, &H::getAccountInfo, &H::getAccountInfo_excep), token, user,
                 flag);
}

void ProductUserManager::sendc_allocateGroups(AMI_ProductUserManagerHandler_ptr h,
                                              const SecurityToken &token, CORBA::Long user_id,
                                              const UserGroupNameSeq &first,
                                              const UserGroupNameSeq &second) {
  TAO::AMI::send(this, ops::allocateGroups,
                 TAO::AMI::to_handler(h, &H::allocateGroups, &H::allocateGroups_excep), token,
                 user_id, first, second);
}

void ProductUserManager::sendc_isInAdmins(AMI_ProductUserManagerHandler_ptr h,
                                          const SecurityToken &token,
                                          const CORBA::WChar *user_name) {
  TAO::AMI::send(this, ops::isInAdmins,
                 TAO::AMI::to_handler(h, &H::isInAdmins, &H::isInAdmins_excep), token, user_name);
}

void ProductUserManager::sendc_getSOByUserAndOp(AMI_ProductUserManagerHandler_ptr h,
                                                const SecurityToken &token, const UserName &user,
                                                const SecurityStaticType &operation) {
  TAO::AMI::send(this, ops::getSOByUserAndOp,
                 TAO::AMI::to_handler(h, &H::getSOByUserAndOp, &H::getSOByUserAndOp_excep), token,
                 user, operation);
}

void ProductUserManager::sendc_getUserCheckSum(AMI_ProductUserManagerHandler_ptr h,
                                               const SecurityToken &token, const UserName &user) {
  TAO::AMI::send(this, ops::getUserCheckSum,
                 TAO::AMI::to_handler(h, &H::getUserCheckSum, &H::getUserCheckSum_excep), token,
                 user);
}

void ProductUserManager::sendc_allocateUserSubResAccess(AMI_ProductUserManagerHandler_ptr h,
                                                        const SecurityToken &token,
                                                        const UserName &user, const char *so_oid,
                                                        const SubResAccInfoSeq &first,
                                                        const SubResAccInfoSeq &second) {
  TAO::AMI::send(
      this, ops::allocateUserSubResAccess,
      TAO::AMI::to_handler(h, &H::allocateUserSubResAccess, &H::allocateUserSubResAccess_excep),
      token, user, so_oid, first, second);
}

void ProductUserManager::sendc_copySubResAccess(AMI_ProductUserManagerHandler_ptr h,
                                                const SecurityToken &token, const UserName &user,
                                                const CopySubResAccInfoSeq &copies) {
  TAO::AMI::send(this, ops::copySubResAccess,
                 TAO::AMI::to_handler(h, &H::copySubResAccess, &H::copySubResAccess_excep), token,
                 user, copies);
}

void ProductUserManager::sendc_queryUserSubRes(AMI_ProductUserManagerHandler_ptr h,
                                               const SecurityToken &token, const UserName &user,
                                               const char *so_oid, CORBA::Long type) {
  TAO::AMI::send(this, ops::queryUserSubRes,
                 TAO::AMI::to_handler(h, &H::queryUserSubRes, &H::queryUserSubRes_excep), token,
                 user, so_oid, type);
}

void ProductUserManager::sendc_isInAdminGroups(AMI_ProductUserManagerHandler_ptr h,
                                               const SecurityToken &token, const UserName &user) {
  TAO::AMI::send(this, ops::isInAdminGroups,
                 TAO::AMI::to_handler(h, &H::isInAdminGroups, &H::isInAdminGroups_excep), token,
                 user);
}

void ProductUserManager::sendc_getAdminID(AMI_ProductUserManagerHandler_ptr h,
                                          const SecurityToken &token) {
  TAO::AMI::send(this, ops::getAdminID,
                 TAO::AMI::to_handler(h, &H::getAdminID, &H::getAdminID_excep), token);
}

// ---- <op>_async

TAO::Future<PasswordString> ProductUserManager::getUserEPassword_async(const SecurityToken &token,
                                                                       const UserName &user) {
  return TAO::AMI::call(this, ops::getUserEPassword, token, user);
}

TAO::Future<std::tuple<CORBA::Long, CORBA::Long>> ProductUserManager::createUser_async(
    const SecurityToken &token, const UserAccount &account, const PasswordString &password) {
  return TAO::AMI::call(this, ops::createUser, token, account, password);
}

TAO::Future<void> ProductUserManager::deleteUser_async(const SecurityToken &token,
                                                       const UserNameSeq &users) {
  return TAO::AMI::call(this, ops::deleteUser, token, users);
}

TAO::Future<void> ProductUserManager::setUserDesc_async(const SecurityToken &token,
                                                        const UserName &user,
                                                        const CORBA::WChar *description) {
  return TAO::AMI::call(this, ops::setUserDesc, token, user, description);
}

TAO::Future<void> ProductUserManager::changePassword_async(const SecurityToken &token,
                                                           const UserName &user,
                                                           const PasswordString &old_password,
                                                           const PasswordString &new_password) {
  return TAO::AMI::call(this, ops::changePassword, token, user, old_password, new_password);
}

TAO::Future<void> ProductUserManager::modifyPassword_async(const SecurityToken &token,
                                                           const char *info, const UserName &user,
                                                           const PasswordString &old_password,
                                                           const PasswordString &new_password) {
  return TAO::AMI::call(this, ops::modifyPassword, token, info, user, old_password, new_password);
}

TAO::Future<void> ProductUserManager::resetPassword_async(const SecurityToken &token,
                                                          const UserName &user,
                                                          const PasswordString &password,
                                                          CORBA::Boolean flag) {
  return TAO::AMI::call(this, ops::resetPassword, token, user, password, flag);
}

TAO::Future<void> ProductUserManager::setUserValidLoginDurations_async(
    const SecurityToken &token, const UserName &user, const LoginDurationSeq &durations,
    CORBA::Boolean flag) {
  return TAO::AMI::call(this, ops::setUserValidLoginDurations, token, user, durations, flag);
}

TAO::Future<void> ProductUserManager::setAccountValidity_async(const SecurityToken &token,
                                                               const UserName &user,
                                                               CORBA::Boolean valid) {
  return TAO::AMI::call(this, ops::setAccountValidity, token, user, valid);
}

TAO::Future<void> ProductUserManager::setUserInactivePolicy_async(const SecurityToken &token,
                                                                  const UserName &user,
                                                                  CORBA::Boolean enabled,
                                                                  CORBA::Long days) {
  return TAO::AMI::call(this, ops::setUserInactivePolicy, token, user, enabled, days);
}

TAO::Future<UserAccountSeq> ProductUserManager::loadAllUsers_async(const SecurityToken &token,
                                                                   CORBA::Boolean flag) {
  return TAO::AMI::call(this, ops::loadAllUsers, token, flag);
}

TAO::Future<void> ProductUserManager::setPwdValidDays_async(const SecurityToken &token,
                                                            const UserName &user,
                                                            CORBA::Short days) {
  return TAO::AMI::call(this, ops::setPwdValidDays, token, user, days);
}

TAO::Future<void> ProductUserManager::setPwdStatus_async(const SecurityToken &token,
                                                         const UserName &user,
                                                         CORBA::Short status) {
  return TAO::AMI::call(this, ops::setPwdStatus, token, user, status);
}

TAO::Future<UserNameSeq> ProductUserManager::getAllUsers_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAllUsers, token);
}

TAO::Future<UserGroupNameSeq> ProductUserManager::getAllGroupsOfUser_async(
    const SecurityToken &token, const UserName &user) {
  return TAO::AMI::call(this, ops::getAllGroupsOfUser, token, user);
}

TAO::Future<void> ProductUserManager::forceChangePassword_async(
    const SecurityToken &token, const UserName &user, const PasswordString &old_password,
    const PasswordString &new_password) {
  return TAO::AMI::call(this, ops::forceChangePassword, token, user, old_password, new_password);
}

TAO::Future<UserGroupNameSeq> ProductUserManager::getAllUserGroups_async(const SecurityToken &token,
                                                                         const UserName &user) {
  return TAO::AMI::call(this, ops::getAllUserGroups, token, user);
}

TAO::Future<std::tuple<CORBA::Boolean, UserAccount>> ProductUserManager::getAccountInfo_async(
    const SecurityToken &token, const UserName &user, CORBA::Boolean flag) {
  return TAO::AMI::call(this, ops::getAccountInfo, token, user, flag);
}

TAO::Future<void> ProductUserManager::allocateGroups_async(const SecurityToken &token,
                                                           CORBA::Long user_id,
                                                           const UserGroupNameSeq &first,
                                                           const UserGroupNameSeq &second) {
  return TAO::AMI::call(this, ops::allocateGroups, token, user_id, first, second);
}

TAO::Future<CORBA::Boolean> ProductUserManager::isInAdmins_async(const SecurityToken &token,
                                                                 const CORBA::WChar *user_name) {
  return TAO::AMI::call(this, ops::isInAdmins, token, user_name);
}

TAO::Future<Norvcommon::StringSeq> ProductUserManager::getSOByUserAndOp_async(
    const SecurityToken &token, const UserName &user, const SecurityStaticType &operation) {
  return TAO::AMI::call(this, ops::getSOByUserAndOp, token, user, operation);
}

TAO::Future<CORBA::ULong> ProductUserManager::getUserCheckSum_async(const SecurityToken &token,
                                                                    const UserName &user) {
  return TAO::AMI::call(this, ops::getUserCheckSum, token, user);
}

TAO::Future<void> ProductUserManager::allocateUserSubResAccess_async(
    const SecurityToken &token, const UserName &user, const char *so_oid,
    const SubResAccInfoSeq &first, const SubResAccInfoSeq &second) {
  return TAO::AMI::call(this, ops::allocateUserSubResAccess, token, user, so_oid, first, second);
}

TAO::Future<void> ProductUserManager::copySubResAccess_async(const SecurityToken &token,
                                                             const UserName &user,
                                                             const CopySubResAccInfoSeq &copies) {
  return TAO::AMI::call(this, ops::copySubResAccess, token, user, copies);
}

TAO::Future<Norvcommon::StringSeq> ProductUserManager::queryUserSubRes_async(
    const SecurityToken &token, const UserName &user, const char *so_oid, CORBA::Long type) {
  return TAO::AMI::call(this, ops::queryUserSubRes, token, user, so_oid, type);
}

TAO::Future<CORBA::Boolean> ProductUserManager::isInAdminGroups_async(const SecurityToken &token,
                                                                      const UserName &user) {
  return TAO::AMI::call(this, ops::isInAdminGroups, token, user);
}

TAO::Future<CORBA::Long> ProductUserManager::getAdminID_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAdminID, token);
}

}  // namespace Norvsm
