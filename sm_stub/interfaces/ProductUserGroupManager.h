// Proxy of interface ProductUserGroupManager: user groups: listing them, granting them access,
// their access policies and their access to sub-resources.
#ifndef SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Sub_Resource_Access.h"

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_ProductUserGroupManagerHandler;
typedef AMI_ProductUserGroupManagerHandler *AMI_ProductUserGroupManagerHandler_ptr;

class ProductUserGroupManager;
SM_FRAME_INTERFACE_TYPEDEFS(ProductUserGroupManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_ProductUserGroupManager;

class SM_STUB_EXPORT ProductUserGroupManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(ProductUserGroupManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/ProductUserGroupManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP, SM_UNKNOWN_USER,
  // SM_MIT_ERROR, SM_DB_ERROR.
  virtual UserGroupNameSeq *getUserGroupsBy(const SecurityToken &token, const CommonNameSeq &names,
                                            const AccessInfoSeq &access,
                                            const UserGroupNameSeq &groups);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
  // SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR.
  virtual void grantAccess(const SecurityToken &token, const UserGroupNameSeq &groups,
                           const AuthInfoSeqSeq &access);

  // Raises SM_UNKNOWN_GROUP, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT,
  // SM_ILLEGAL_ACCESSPOLICY, SM_MIT_ERROR.
  virtual void registerPolicy(const SecurityToken &token, const UserGroupName &group,
                              const AccessPolicySeq &policies);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR.
  virtual UserGroupNameSeq *getAllUserGroups(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_GROUP,
  // SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR.
  virtual void allocateGroupSubResAccess(const SecurityToken &token, const UserGroupName &group,
                                         const char *so_oid, const SubResAccInfoSeq &first,
                                         const SubResAccInfoSeq &second);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_GROUP, SM_UNKNOWN_SECURITY_OBJECT.
  virtual void queryGroupSubRes(const SecurityToken &token, const UserGroupName &group,
                                const char *so_oid, CORBA::Long type,
                                Norvcommon::StringSeq_out sub_resources);
  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future.
  void sendc_getUserGroupsBy(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const CommonNameSeq &names,
                             const AccessInfoSeq &access, const UserGroupNameSeq &groups);
  void sendc_grantAccess(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                         const SecurityToken &token, const UserGroupNameSeq &groups,
                         const AuthInfoSeqSeq &access);
  void sendc_registerPolicy(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                            const SecurityToken &token, const UserGroupName &group,
                            const AccessPolicySeq &policies);
  void sendc_getAllUserGroups(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                              const SecurityToken &token);
  void sendc_allocateGroupSubResAccess(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                                       const SecurityToken &token, const UserGroupName &group,
                                       const char *so_oid, const SubResAccInfoSeq &first,
                                       const SubResAccInfoSeq &second);
  void sendc_queryGroupSubRes(AMI_ProductUserGroupManagerHandler_ptr ami_handler,
                              const SecurityToken &token, const UserGroupName &group,
                              const char *so_oid, CORBA::Long type);
  TAO::Future<UserGroupNameSeq> getUserGroupsBy_async(const SecurityToken &token,
                                                      const CommonNameSeq &names,
                                                      const AccessInfoSeq &access,
                                                      const UserGroupNameSeq &groups);
  TAO::Future<void> grantAccess_async(const SecurityToken &token, const UserGroupNameSeq &groups,
                                      const AuthInfoSeqSeq &access);
  TAO::Future<void> registerPolicy_async(const SecurityToken &token, const UserGroupName &group,
                                         const AccessPolicySeq &policies);
  TAO::Future<UserGroupNameSeq> getAllUserGroups_async(const SecurityToken &token);
  TAO::Future<void> allocateGroupSubResAccess_async(const SecurityToken &token,
                                                    const UserGroupName &group, const char *so_oid,
                                                    const SubResAccInfoSeq &first,
                                                    const SubResAccInfoSeq &second);
  TAO::Future<Norvcommon::StringSeq> queryGroupSubRes_async(const SecurityToken &token,
                                                            const UserGroupName &group,
                                                            const char *so_oid, CORBA::Long type);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductUserGroupManager)

#endif
