// Proxy of interface ProductUserGroupManager: user groups: listing them, granting them access,
// their access policies and their access to sub-resources.
#ifndef SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Sub_Resource_Access.h"

namespace Norvsm {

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
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductUserGroupManager)

#endif
