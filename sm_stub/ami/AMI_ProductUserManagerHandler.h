// Reply handler of interface ProductUserManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_ProductUserManagerHandler (what sendc_<op>
// takes) and the servant base POA_Norvsm::AMI_ProductUserManagerHandler (what a client derives
// its handler from). One method per operation receives the result, then the out values in
// order (createUser's user id, getAccountInfo's online flag and account ...), one <op>_excep
// the exception holder.
#ifndef SM_STUB_AMI_AMI_PRODUCTUSERMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_PRODUCTUSERMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/ProductUserManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_ProductUserManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_ProductUserManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void getUserEPassword(const PasswordString &password);
  virtual void getUserEPassword_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void createUser(CORBA::Long ami_return_val, CORBA::Long user_id);
  virtual void createUser_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void deleteUser();
  virtual void deleteUser_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setUserDesc();
  virtual void setUserDesc_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void changePassword();
  virtual void changePassword_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void modifyPassword();
  virtual void modifyPassword_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void resetPassword();
  virtual void resetPassword_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setUserValidLoginDurations();
  virtual void setUserValidLoginDurations_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setAccountValidity();
  virtual void setAccountValidity_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setUserInactivePolicy();
  virtual void setUserInactivePolicy_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void loadAllUsers(const UserAccountSeq &accounts);
  virtual void loadAllUsers_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setPwdValidDays();
  virtual void setPwdValidDays_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void setPwdStatus();
  virtual void setPwdStatus_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllUsers(const UserNameSeq &ami_return_val);
  virtual void getAllUsers_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllGroupsOfUser(const UserGroupNameSeq &ami_return_val);
  virtual void getAllGroupsOfUser_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void forceChangePassword();
  virtual void forceChangePassword_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllUserGroups(const UserGroupNameSeq &ami_return_val);
  virtual void getAllUserGroups_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAccountInfo(CORBA::Boolean online, const UserAccount &account);
  virtual void getAccountInfo_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void allocateGroups();
  virtual void allocateGroups_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void isInAdmins(CORBA::Boolean ami_return_val);
  virtual void isInAdmins_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSOByUserAndOp(const Norvcommon::StringSeq &objects);
  virtual void getSOByUserAndOp_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getUserCheckSum(CORBA::ULong ami_return_val);
  virtual void getUserCheckSum_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void allocateUserSubResAccess();
  virtual void allocateUserSubResAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void copySubResAccess();
  virtual void copySubResAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void queryUserSubRes(const Norvcommon::StringSeq &sub_resources);
  virtual void queryUserSubRes_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void isInAdminGroups(CORBA::Boolean ami_return_val);
  virtual void isInAdminGroups_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAdminID(CORBA::Long ami_return_val);
  virtual void getAdminID_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_ProductUserManagerHandler> AMI_ProductUserManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_ProductUserManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_ProductUserManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_ProductUserManagerHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_ProductUserManagerHandler)

  virtual void getUserEPassword(const Norvsm::PasswordString &password) = 0;
  virtual void getUserEPassword_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void createUser(CORBA::Long ami_return_val, CORBA::Long user_id) = 0;
  virtual void createUser_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void deleteUser() = 0;
  virtual void deleteUser_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setUserDesc() = 0;
  virtual void setUserDesc_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void changePassword() = 0;
  virtual void changePassword_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void modifyPassword() = 0;
  virtual void modifyPassword_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void resetPassword() = 0;
  virtual void resetPassword_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setUserValidLoginDurations() = 0;
  virtual void setUserValidLoginDurations_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setAccountValidity() = 0;
  virtual void setAccountValidity_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setUserInactivePolicy() = 0;
  virtual void setUserInactivePolicy_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void loadAllUsers(const Norvsm::UserAccountSeq &accounts) = 0;
  virtual void loadAllUsers_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setPwdValidDays() = 0;
  virtual void setPwdValidDays_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void setPwdStatus() = 0;
  virtual void setPwdStatus_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllUsers(const Norvsm::UserNameSeq &ami_return_val) = 0;
  virtual void getAllUsers_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllGroupsOfUser(const Norvsm::UserGroupNameSeq &ami_return_val) = 0;
  virtual void getAllGroupsOfUser_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void forceChangePassword() = 0;
  virtual void forceChangePassword_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllUserGroups(const Norvsm::UserGroupNameSeq &ami_return_val) = 0;
  virtual void getAllUserGroups_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAccountInfo(CORBA::Boolean online, const Norvsm::UserAccount &account) = 0;
  virtual void getAccountInfo_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void allocateGroups() = 0;
  virtual void allocateGroups_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void isInAdmins(CORBA::Boolean ami_return_val) = 0;
  virtual void isInAdmins_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSOByUserAndOp(const Norvcommon::StringSeq &objects) = 0;
  virtual void getSOByUserAndOp_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getUserCheckSum(CORBA::ULong ami_return_val) = 0;
  virtual void getUserCheckSum_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void allocateUserSubResAccess() = 0;
  virtual void allocateUserSubResAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void copySubResAccess() = 0;
  virtual void copySubResAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void queryUserSubRes(const Norvcommon::StringSeq &sub_resources) = 0;
  virtual void queryUserSubRes_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void isInAdminGroups(CORBA::Boolean ami_return_val) = 0;
  virtual void isInAdminGroups_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAdminID(CORBA::Long ami_return_val) = 0;
  virtual void getAdminID_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
