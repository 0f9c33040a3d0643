// Reply handler of interface ProductUserGroupManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_ProductUserGroupManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_ProductUserGroupManagerHandler (what a
// client derives its handler from). One method per operation receives the
// result and the out values, one <op>_excep the exception holder.
#ifndef SM_STUB_AMI_AMI_PRODUCTUSERGROUPMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_PRODUCTUSERGROUPMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/ProductUserGroupManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_ProductUserGroupManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_ProductUserGroupManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void getUserGroupsBy(const UserGroupNameSeq &ami_return_val);
  virtual void getUserGroupsBy_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void grantAccess();
  virtual void grantAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void registerPolicy();
  virtual void registerPolicy_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllUserGroups(const UserGroupNameSeq &ami_return_val);
  virtual void getAllUserGroups_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void allocateGroupSubResAccess();
  virtual void allocateGroupSubResAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void queryGroupSubRes(const Norvcommon::StringSeq &sub_resources);
  virtual void queryGroupSubRes_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_ProductUserGroupManagerHandler> AMI_ProductUserGroupManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_ProductUserGroupManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_ProductUserGroupManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_ProductUserGroupManagerHandler
    : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_ProductUserGroupManagerHandler)

  virtual void getUserGroupsBy(const Norvsm::UserGroupNameSeq &ami_return_val) = 0;
  virtual void getUserGroupsBy_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void grantAccess() = 0;
  virtual void grantAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void registerPolicy() = 0;
  virtual void registerPolicy_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllUserGroups(const Norvsm::UserGroupNameSeq &ami_return_val) = 0;
  virtual void getAllUserGroups_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void allocateGroupSubResAccess() = 0;
  virtual void allocateGroupSubResAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void queryGroupSubRes(const Norvcommon::StringSeq &sub_resources) = 0;
  virtual void queryGroupSubRes_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
