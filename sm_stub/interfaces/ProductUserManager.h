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

namespace Norvsm {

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
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductUserManager)

#endif
