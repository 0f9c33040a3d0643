#include "sm_stub/interfaces/ProductUserManager.h"

#include "sm_stub/interfaces/ProductUserManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductUserManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductUserManager, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = ProductUserManager_Operations;

// BAD_PARAM in these tables is the module's user exception Norvsm::BAD_PARAM,
// not the CORBA system exception of the same name.

void ProductUserManager::getUserEPassword(const SecurityToken &token, const UserName &user,
                                          PasswordString_out password) {
  ops::getUserEPassword(this, token, user, password);
}

CORBA::Long ProductUserManager::createUser(const SecurityToken &token, const UserAccount &account,
                                           const PasswordString &password, CORBA::Long &user_id) {
  return ops::createUser(this, token, account, password, user_id);
}

void ProductUserManager::deleteUser(const SecurityToken &token, const UserNameSeq &users) {
  ops::deleteUser(this, token, users);
}

void ProductUserManager::setUserDesc(const SecurityToken &token, const UserName &user,
                                     const CORBA::WChar *description) {
  ops::setUserDesc(this, token, user, description);
}

void ProductUserManager::changePassword(const SecurityToken &token, const UserName &user,
                                        const PasswordString &old_password,
                                        const PasswordString &new_password) {
  ops::changePassword(this, token, user, old_password, new_password);
}

void ProductUserManager::modifyPassword(const SecurityToken &token, const char *info,
                                        const UserName &user, const PasswordString &old_password,
                                        const PasswordString &new_password) {
  ops::modifyPassword(this, token, info, user, old_password, new_password);
}

void ProductUserManager::resetPassword(const SecurityToken &token, const UserName &user,
                                       const PasswordString &password, CORBA::Boolean flag) {
  ops::resetPassword(this, token, user, password, flag);
}

void ProductUserManager::setUserValidLoginDurations(const SecurityToken &token,
                                                    const UserName &user,
                                                    const LoginDurationSeq &durations,
                                                    CORBA::Boolean flag) {
  ops::setUserValidLoginDurations(this, token, user, durations, flag);
}

void ProductUserManager::setAccountValidity(const SecurityToken &token, const UserName &user,
                                            CORBA::Boolean valid) {
  ops::setAccountValidity(this, token, user, valid);
}

void ProductUserManager::setUserInactivePolicy(const SecurityToken &token, const UserName &user,
                                               CORBA::Boolean enabled, CORBA::Long days) {
  ops::setUserInactivePolicy(this, token, user, enabled, days);
}

void ProductUserManager::loadAllUsers(const SecurityToken &token, CORBA::Boolean flag,
                                      UserAccountSeq_out accounts) {
  ops::loadAllUsers(this, token, flag, accounts);
}

void ProductUserManager::setPwdValidDays(const SecurityToken &token, const UserName &user,
                                         CORBA::Short days) {
  ops::setPwdValidDays(this, token, user, days);
}

void ProductUserManager::setPwdStatus(const SecurityToken &token, const UserName &user,
                                      CORBA::Short status) {
  ops::setPwdStatus(this, token, user, status);
}

UserNameSeq *ProductUserManager::getAllUsers(const SecurityToken &token) {
  return ops::getAllUsers(this, token);
}

UserGroupNameSeq *ProductUserManager::getAllGroupsOfUser(const SecurityToken &token,
                                                         const UserName &user) {
  return ops::getAllGroupsOfUser(this, token, user);
}

void ProductUserManager::forceChangePassword(const SecurityToken &token, const UserName &user,
                                             const PasswordString &old_password,
                                             const PasswordString &new_password) {
  ops::forceChangePassword(this, token, user, old_password, new_password);
}

UserGroupNameSeq *ProductUserManager::getAllUserGroups(const SecurityToken &token,
                                                       const UserName &user) {
  return ops::getAllUserGroups(this, token, user);
}

void ProductUserManager::getAccountInfo(const SecurityToken &token, const UserName &user,
                                        CORBA::Boolean flag, CORBA::Boolean &result,
                                        UserAccount_out account) {
  ops::getAccountInfo(this, token, user, flag, result, account);
}

void ProductUserManager::allocateGroups(const SecurityToken &token, CORBA::Long user_id,
                                        const UserGroupNameSeq &first,
                                        const UserGroupNameSeq &second) {
  ops::allocateGroups(this, token, user_id, first, second);
}

CORBA::Boolean ProductUserManager::isInAdmins(const SecurityToken &token,
                                              const CORBA::WChar *user_name) {
  return ops::isInAdmins(this, token, user_name);
}

void ProductUserManager::getSOByUserAndOp(const SecurityToken &token, const UserName &user,
                                          const SecurityStaticType &operation,
                                          Norvcommon::StringSeq_out objects) {
  ops::getSOByUserAndOp(this, token, user, operation, objects);
}

CORBA::ULong ProductUserManager::getUserCheckSum(const SecurityToken &token, const UserName &user) {
  return ops::getUserCheckSum(this, token, user);
}

void ProductUserManager::allocateUserSubResAccess(const SecurityToken &token, const UserName &user,
                                                  const char *so_oid, const SubResAccInfoSeq &first,
                                                  const SubResAccInfoSeq &second) {
  ops::allocateUserSubResAccess(this, token, user, so_oid, first, second);
}

void ProductUserManager::copySubResAccess(const SecurityToken &token, const UserName &user,
                                          const CopySubResAccInfoSeq &copies) {
  ops::copySubResAccess(this, token, user, copies);
}

void ProductUserManager::queryUserSubRes(const SecurityToken &token, const UserName &user,
                                         const char *so_oid, CORBA::Long type,
                                         Norvcommon::StringSeq_out sub_resources) {
  ops::queryUserSubRes(this, token, user, so_oid, type, sub_resources);
}

CORBA::Boolean ProductUserManager::isInAdminGroups(const SecurityToken &token,
                                                   const UserName &user) {
  return ops::isInAdminGroups(this, token, user);
}

CORBA::Long ProductUserManager::getAdminID(const SecurityToken &token) {
  return ops::getAdminID(this, token);
}

}  // namespace Norvsm
