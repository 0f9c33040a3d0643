// The asynchronous forms of ProductUserGroupManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_ProductUserGroupManagerHandler.h"
#include "sm_stub/interfaces/ProductUserGroupManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_ProductUserGroupManagerHandler,
                      "IDL:Norvsm/AMI_ProductUserGroupManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = ProductUserGroupManager_Operations;
typedef AMI_ProductUserGroupManagerHandler H;
typedef POA_Norvsm::AMI_ProductUserGroupManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::getUserGroupsBy(const UserGroupNameSeq &ami_return_val) {
  Servant(this)->getUserGroupsBy(ami_return_val);
}
void H::getUserGroupsBy_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getUserGroupsBy_excep(e);
}
void H::grantAccess() { Servant(this)->grantAccess(); }
void H::grantAccess_excep(Messaging::ExceptionHolder *e) { Servant(this)->grantAccess_excep(e); }
void H::registerPolicy() { Servant(this)->registerPolicy(); }
void H::registerPolicy_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->registerPolicy_excep(e);
}
void H::getAllUserGroups(const UserGroupNameSeq &ami_return_val) {
  Servant(this)->getAllUserGroups(ami_return_val);
}
void H::getAllUserGroups_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAllUserGroups_excep(e);
}
void H::allocateGroupSubResAccess() { Servant(this)->allocateGroupSubResAccess(); }
void H::allocateGroupSubResAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->allocateGroupSubResAccess_excep(e);
}
void H::queryGroupSubRes(const Norvcommon::StringSeq &sub_resources) {
  Servant(this)->queryGroupSubRes(sub_resources);
}
void H::queryGroupSubRes_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->queryGroupSubRes_excep(e);
}

// ---- sendc_<op>

void ProductUserGroupManager::sendc_getUserGroupsBy(AMI_ProductUserGroupManagerHandler_ptr h,
                                                    const SecurityToken &token,
                                                    const CommonNameSeq &names,
                                                    const AccessInfoSeq &access,
                                                    const UserGroupNameSeq &groups) {
  TAO::AMI::send(this, ops::getUserGroupsBy,
                 TAO::AMI::to_handler(h, &H::getUserGroupsBy, &H::getUserGroupsBy_excep), token,
                 names, access, groups);
}

void ProductUserGroupManager::sendc_grantAccess(AMI_ProductUserGroupManagerHandler_ptr h,
                                                const SecurityToken &token,
                                                const UserGroupNameSeq &groups,
                                                const AuthInfoSeqSeq &access) {
  TAO::AMI::send(this, ops::grantAccess,
                 TAO::AMI::to_handler(h, &H::grantAccess, &H::grantAccess_excep), token, groups,
                 access);
}

void ProductUserGroupManager::sendc_registerPolicy(AMI_ProductUserGroupManagerHandler_ptr h,
                                                   const SecurityToken &token,
                                                   const UserGroupName &group,
                                                   const AccessPolicySeq &policies) {
  TAO::AMI::send(this, ops::registerPolicy,
                 TAO::AMI::to_handler(h, &H::registerPolicy, &H::registerPolicy_excep), token,
                 group, policies);
}

void ProductUserGroupManager::sendc_getAllUserGroups(AMI_ProductUserGroupManagerHandler_ptr h,
                                                     const SecurityToken &token) {
  TAO::AMI::send(this, ops::getAllUserGroups,
                 TAO::AMI::to_handler(h, &H::getAllUserGroups, &H::getAllUserGroups_excep), token);
}

void ProductUserGroupManager::sendc_allocateGroupSubResAccess(
    AMI_ProductUserGroupManagerHandler_ptr h, const SecurityToken &token,
    const UserGroupName &group, const char *so_oid, const SubResAccInfoSeq &first,
    const SubResAccInfoSeq &second) {
  TAO::AMI::send(
      this, ops::allocateGroupSubResAccess,
      TAO::AMI::to_handler(h, &H::allocateGroupSubResAccess, &H::allocateGroupSubResAccess_excep),
      token, group, so_oid, first, second);
}

void ProductUserGroupManager::sendc_queryGroupSubRes(AMI_ProductUserGroupManagerHandler_ptr h,
                                                     const SecurityToken &token,
                                                     const UserGroupName &group, const char *so_oid,
                                                     CORBA::Long type) {
  TAO::AMI::send(this, ops::queryGroupSubRes,
                 TAO::AMI::to_handler(h, &H::queryGroupSubRes, &H::queryGroupSubRes_excep), token,
                 group, so_oid, type);
}

// ---- <op>_async

TAO::Future<UserGroupNameSeq> ProductUserGroupManager::getUserGroupsBy_async(
    const SecurityToken &token, const CommonNameSeq &names, const AccessInfoSeq &access,
    const UserGroupNameSeq &groups) {
  return TAO::AMI::call(this, ops::getUserGroupsBy, token, names, access, groups);
}

TAO::Future<void> ProductUserGroupManager::grantAccess_async(const SecurityToken &token,
                                                             const UserGroupNameSeq &groups,
                                                             const AuthInfoSeqSeq &access) {
  return TAO::AMI::call(this, ops::grantAccess, token, groups, access);
}

TAO::Future<void> ProductUserGroupManager::registerPolicy_async(const SecurityToken &token,
                                                                const UserGroupName &group,
                                                                const AccessPolicySeq &policies) {
  return TAO::AMI::call(this, ops::registerPolicy, token, group, policies);
}

TAO::Future<UserGroupNameSeq> ProductUserGroupManager::getAllUserGroups_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAllUserGroups, token);
}

TAO::Future<void> ProductUserGroupManager::allocateGroupSubResAccess_async(
    const SecurityToken &token, const UserGroupName &group, const char *so_oid,
    const SubResAccInfoSeq &first, const SubResAccInfoSeq &second) {
  return TAO::AMI::call(this, ops::allocateGroupSubResAccess, token, group, so_oid, first, second);
}

TAO::Future<Norvcommon::StringSeq> ProductUserGroupManager::queryGroupSubRes_async(
    const SecurityToken &token, const UserGroupName &group, const char *so_oid, CORBA::Long type) {
  return TAO::AMI::call(this, ops::queryGroupSubRes, token, group, so_oid, type);
}

}  // namespace Norvsm
