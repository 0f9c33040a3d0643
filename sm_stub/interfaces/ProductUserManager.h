// Proxy of interface ProductUserManager: user accounts: creating and deleting them, their
// passwords, validity, login periods and inactivity policy, group membership, administrator tests
// and access to sub-resources.
#ifndef SM_STUB_INTERFACES_PRODUCTUSERMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTUSERMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Sub_Resource_Access.h"
#include "sm_stub/types/User_Accounts.h"

#include <tuple>

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_ProductUserManagerHandler;
typedef AMI_ProductUserManagerHandler *AMI_ProductUserManagerHandler_ptr;

class ProductUserManager;
SM_FRAME_INTERFACE_TYPEDEFS(ProductUserManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_ProductUserManager;

class SM_STUB_EXPORT ProductUserManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(ProductUserManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/ProductUserManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_MIT_ERROR.
  virtual void getUserEPassword(const SecurityToken &token, const UserName &user,
                                PasswordString_out password);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_EXIST_USER, SM_INVALID_DURATION,
  // SM_INVALID_DATE, SM_INVALID_NAME, SM_MIT_ERROR, SM_EXTERNAL_FAIL, BAD_PARAM, SM_PWD_INDIC,
  // SM_WRONG_PASSWORD, SM_DB_ERROR, SM_USER_POLICY_CHECK_ERR, SM_PWD_POLICY_CHECK_ERR,
  // SM_SMUSER_BEEN_DELETED.
  virtual CORBA::Long createUser(const SecurityToken &token, const UserAccount &account,
                                 const PasswordString &password, CORBA::Long &user_id);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_NOT_IDLE_USER,
  // SM_MIT_ERROR, SM_EXTERNAL_FAIL, SM_SMGROUPRIGHT_RESTRICT.
  virtual void deleteUser(const SecurityToken &token, const UserNameSeq &users);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // SM_SMGROUPRIGHT_RESTRICT.
  virtual void setUserDesc(const SecurityToken &token, const UserName &user,
                           const CORBA::WChar *description);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_WRONG_PASSWORD,
  // SM_MIT_ERROR, SM_PASSWORD_USED, SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR,
  // SM_SMGROUPRIGHT_RESTRICT.
  virtual void changePassword(const SecurityToken &token, const UserName &user,
                              const PasswordString &old_password,
                              const PasswordString &new_password);

  // Raises SM_INVALID_TOKEN, SM_UNKNOWN_USER, SM_WRONG_PASSWORD, SM_MIT_ERROR, SM_PASSWORD_USED,
  // SM_EXCEED_RIGHT, SM_FORBIT_CHANGE, SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, SM_DB_ERROR,
  // SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT.
  virtual void modifyPassword(const SecurityToken &token, const char *info, const UserName &user,
                              const PasswordString &old_password,
                              const PasswordString &new_password);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_NOT_IDLE_USER, SM_PWD_INDIC, SM_WRONG_PASSWORD,
  // SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT.
  virtual void resetPassword(const SecurityToken &token, const UserName &user,
                             const PasswordString &password, CORBA::Boolean flag);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_INVALID_DURATION, SM_MIT_ERROR,
  // SM_USER_LOCKED, SM_SMGROUPRIGHT_RESTRICT.
  virtual void setUserValidLoginDurations(const SecurityToken &token, const UserName &user,
                                          const LoginDurationSeq &durations, CORBA::Boolean flag);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // SM_SMGROUPRIGHT_RESTRICT.
  virtual void setAccountValidity(const SecurityToken &token, const UserName &user,
                                  CORBA::Boolean valid);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT.
  virtual void setUserInactivePolicy(const SecurityToken &token, const UserName &user,
                                     CORBA::Boolean enabled, CORBA::Long days);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR, SM_MIT_ERROR.
  virtual void loadAllUsers(const SecurityToken &token, CORBA::Boolean flag,
                            UserAccountSeq_out accounts);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT.
  virtual void setPwdValidDays(const SecurityToken &token, const UserName &user, CORBA::Short days);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
  // SM_NOT_IDLE_USER, SM_SMGROUPRIGHT_RESTRICT.
  virtual void setPwdStatus(const SecurityToken &token, const UserName &user, CORBA::Short status);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR.
  virtual UserNameSeq *getAllUsers(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER.
  virtual UserGroupNameSeq *getAllGroupsOfUser(const SecurityToken &token, const UserName &user);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR, SM_PASSWORD_USED,
  // SM_EXTERNAL_FAIL, SM_WRONG_PASSWORD, SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, SM_DB_ERROR,
  // SM_PWD_POLICY_CHECK_ERR.
  virtual void forceChangePassword(const SecurityToken &token, const UserName &user,
                                   const PasswordString &old_password,
                                   const PasswordString &new_password);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER.
  virtual UserGroupNameSeq *getAllUserGroups(const SecurityToken &token, const UserName &user);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR.
  virtual void getAccountInfo(const SecurityToken &token, const UserName &user, CORBA::Boolean flag,
                              CORBA::Boolean &result, UserAccount_out account);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP, SM_UNKNOWN_USER,
  // SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT.
  virtual void allocateGroups(const SecurityToken &token, CORBA::Long user_id,
                              const UserGroupNameSeq &first, const UserGroupNameSeq &second);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER.
  virtual CORBA::Boolean isInAdmins(const SecurityToken &token, const CORBA::WChar *user_name);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_UNKNOWN_SO_CLASS_ACCESSID,
  // SM_UNKNOWN_GROUP, SM_MIT_ERROR.
  virtual void getSOByUserAndOp(const SecurityToken &token, const UserName &user,
                                const SecurityStaticType &operation,
                                Norvcommon::StringSeq_out objects);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER.
  virtual CORBA::ULong getUserCheckSum(const SecurityToken &token, const UserName &user);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP,
  // SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR.
  virtual void allocateUserSubResAccess(const SecurityToken &token, const UserName &user,
                                        const char *so_oid, const SubResAccInfoSeq &first,
                                        const SubResAccInfoSeq &second);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP, SM_DB_ERROR.
  virtual void copySubResAccess(const SecurityToken &token, const UserName &user,
                                const CopySubResAccInfoSeq &copies);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_SECURITY_OBJECT.
  virtual void queryUserSubRes(const SecurityToken &token, const UserName &user, const char *so_oid,
                               CORBA::Long type, Norvcommon::StringSeq_out sub_resources);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER.
  virtual CORBA::Boolean isInAdminGroups(const SecurityToken &token, const UserName &user);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual CORBA::Long getAdminID(const SecurityToken &token);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future, whose
  // value is the result, the one out value, or a std::tuple of the result
  // and the out values in order (createUser, getAccountInfo).
  void sendc_getUserEPassword(AMI_ProductUserManagerHandler_ptr ami_handler,
                              const SecurityToken &token, const UserName &user);
  void sendc_createUser(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                        const UserAccount &account, const PasswordString &password);
  void sendc_deleteUser(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                        const UserNameSeq &users);
  void sendc_setUserDesc(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                         const UserName &user, const CORBA::WChar *description);
  void sendc_changePassword(AMI_ProductUserManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const UserName &user,
                            const PasswordString &old_password, const PasswordString &new_password);
  void sendc_modifyPassword(AMI_ProductUserManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const char *info, const UserName &user,
                            const PasswordString &old_password, const PasswordString &new_password);
  void sendc_resetPassword(AMI_ProductUserManagerHandler_ptr ami_handler,
                           const SecurityToken &token, const UserName &user,
                           const PasswordString &password, CORBA::Boolean flag);
  void sendc_setUserValidLoginDurations(AMI_ProductUserManagerHandler_ptr ami_handler,
                                        const SecurityToken &token, const UserName &user,
                                        const LoginDurationSeq &durations, CORBA::Boolean flag);
  void sendc_setAccountValidity(AMI_ProductUserManagerHandler_ptr ami_handler,
                                const SecurityToken &token, const UserName &user,
                                CORBA::Boolean valid);
  void sendc_setUserInactivePolicy(AMI_ProductUserManagerHandler_ptr ami_handler,
                                   const SecurityToken &token, const UserName &user,
                                   CORBA::Boolean enabled, CORBA::Long days);
  void sendc_loadAllUsers(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                          CORBA::Boolean flag);
  void sendc_setPwdValidDays(AMI_ProductUserManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const UserName &user, CORBA::Short days);
  void sendc_setPwdStatus(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                          const UserName &user, CORBA::Short status);
  void sendc_getAllUsers(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token);
  void sendc_getAllGroupsOfUser(AMI_ProductUserManagerHandler_ptr ami_handler,
                                const SecurityToken &token, const UserName &user);
  void sendc_forceChangePassword(AMI_ProductUserManagerHandler_ptr ami_handler,
                                 const SecurityToken &token, const UserName &user,
                                 const PasswordString &old_password,
                                 const PasswordString &new_password);
  void sendc_getAllUserGroups(AMI_ProductUserManagerHandler_ptr ami_handler,
                              const SecurityToken &token, const UserName &user);
  void sendc_getAccountInfo(AMI_ProductUserManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const UserName &user, CORBA::Boolean flag);
  void sendc_allocateGroups(AMI_ProductUserManagerHandler_ptr ami_handler,
                            const SecurityToken &token, CORBA::Long user_id,
                            const UserGroupNameSeq &first, const UserGroupNameSeq &second);
  void sendc_isInAdmins(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token,
                        const CORBA::WChar *user_name);
  void sendc_getSOByUserAndOp(AMI_ProductUserManagerHandler_ptr ami_handler,
                              const SecurityToken &token, const UserName &user,
                              const SecurityStaticType &operation);
  void sendc_getUserCheckSum(AMI_ProductUserManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const UserName &user);
  void sendc_allocateUserSubResAccess(AMI_ProductUserManagerHandler_ptr ami_handler,
                                      const SecurityToken &token, const UserName &user,
                                      const char *so_oid, const SubResAccInfoSeq &first,
                                      const SubResAccInfoSeq &second);
  void sendc_copySubResAccess(AMI_ProductUserManagerHandler_ptr ami_handler,
                              const SecurityToken &token, const UserName &user,
                              const CopySubResAccInfoSeq &copies);
  void sendc_queryUserSubRes(AMI_ProductUserManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const UserName &user, const char *so_oid,
                             CORBA::Long type);
  void sendc_isInAdminGroups(AMI_ProductUserManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const UserName &user);
  void sendc_getAdminID(AMI_ProductUserManagerHandler_ptr ami_handler, const SecurityToken &token);
  TAO::Future<PasswordString> getUserEPassword_async(const SecurityToken &token,
                                                     const UserName &user);
  TAO::Future<std::tuple<CORBA::Long, CORBA::Long>> createUser_async(
      const SecurityToken &token, const UserAccount &account, const PasswordString &password);
  TAO::Future<void> deleteUser_async(const SecurityToken &token, const UserNameSeq &users);
  TAO::Future<void> setUserDesc_async(const SecurityToken &token, const UserName &user,
                                      const CORBA::WChar *description);
  TAO::Future<void> changePassword_async(const SecurityToken &token, const UserName &user,
                                         const PasswordString &old_password,
                                         const PasswordString &new_password);
  TAO::Future<void> modifyPassword_async(const SecurityToken &token, const char *info,
                                         const UserName &user, const PasswordString &old_password,
                                         const PasswordString &new_password);
  TAO::Future<void> resetPassword_async(const SecurityToken &token, const UserName &user,
                                        const PasswordString &password, CORBA::Boolean flag);
  TAO::Future<void> setUserValidLoginDurations_async(const SecurityToken &token,
                                                     const UserName &user,
                                                     const LoginDurationSeq &durations,
                                                     CORBA::Boolean flag);
  TAO::Future<void> setAccountValidity_async(const SecurityToken &token, const UserName &user,
                                             CORBA::Boolean valid);
  TAO::Future<void> setUserInactivePolicy_async(const SecurityToken &token, const UserName &user,
                                                CORBA::Boolean enabled, CORBA::Long days);
  TAO::Future<UserAccountSeq> loadAllUsers_async(const SecurityToken &token, CORBA::Boolean flag);
  TAO::Future<void> setPwdValidDays_async(const SecurityToken &token, const UserName &user,
                                          CORBA::Short days);
  TAO::Future<void> setPwdStatus_async(const SecurityToken &token, const UserName &user,
                                       CORBA::Short status);
  TAO::Future<UserNameSeq> getAllUsers_async(const SecurityToken &token);
  TAO::Future<UserGroupNameSeq> getAllGroupsOfUser_async(const SecurityToken &token,
                                                         const UserName &user);
  TAO::Future<void> forceChangePassword_async(const SecurityToken &token, const UserName &user,
                                              const PasswordString &old_password,
                                              const PasswordString &new_password);
  TAO::Future<UserGroupNameSeq> getAllUserGroups_async(const SecurityToken &token,
                                                       const UserName &user);
  TAO::Future<std::tuple<CORBA::Boolean, UserAccount>> getAccountInfo_async(
      const SecurityToken &token, const UserName &user, CORBA::Boolean flag);
  TAO::Future<void> allocateGroups_async(const SecurityToken &token, CORBA::Long user_id,
                                         const UserGroupNameSeq &first,
                                         const UserGroupNameSeq &second);
  TAO::Future<CORBA::Boolean> isInAdmins_async(const SecurityToken &token,
                                               const CORBA::WChar *user_name);
  TAO::Future<Norvcommon::StringSeq> getSOByUserAndOp_async(const SecurityToken &token,
                                                            const UserName &user,
                                                            const SecurityStaticType &operation);
  TAO::Future<CORBA::ULong> getUserCheckSum_async(const SecurityToken &token, const UserName &user);
  TAO::Future<void> allocateUserSubResAccess_async(const SecurityToken &token, const UserName &user,
                                                   const char *so_oid,
                                                   const SubResAccInfoSeq &first,
                                                   const SubResAccInfoSeq &second);
  TAO::Future<void> copySubResAccess_async(const SecurityToken &token, const UserName &user,
                                           const CopySubResAccInfoSeq &copies);
  TAO::Future<Norvcommon::StringSeq> queryUserSubRes_async(const SecurityToken &token,
                                                           const UserName &user, const char *so_oid,
                                                           CORBA::Long type);
  TAO::Future<CORBA::Boolean> isInAdminGroups_async(const SecurityToken &token,
                                                    const UserName &user);
  TAO::Future<CORBA::Long> getAdminID_async(const SecurityToken &token);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductUserManager)

#endif
