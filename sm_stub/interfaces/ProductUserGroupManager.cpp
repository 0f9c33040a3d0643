#include "sm_stub/interfaces/ProductUserGroupManager.h"

#include "sm_stub/interfaces/ProductUserGroupManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductUserGroupManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductUserGroupManager, _tao_repository_id,
                              sm_mapping::object_id)

namespace Norvsm {

namespace ops = ProductUserGroupManager_Operations;

UserGroupNameSeq *ProductUserGroupManager::getUserGroupsBy(const SecurityToken &token,
                                                           const CommonNameSeq &names,
                                                           const AccessInfoSeq &access,
                                                           const UserGroupNameSeq &groups) {
  return ops::getUserGroupsBy(this, token, names, access, groups);
}

void ProductUserGroupManager::grantAccess(const SecurityToken &token,
                                          const UserGroupNameSeq &groups,
                                          const AuthInfoSeqSeq &access) {
  ops::grantAccess(this, token, groups, access);
}

void ProductUserGroupManager::registerPolicy(const SecurityToken &token, const UserGroupName &group,
                                             const AccessPolicySeq &policies) {
  ops::registerPolicy(this, token, group, policies);
}

UserGroupNameSeq *ProductUserGroupManager::getAllUserGroups(const SecurityToken &token) {
  return ops::getAllUserGroups(this, token);
}

void ProductUserGroupManager::allocateGroupSubResAccess(const SecurityToken &token,
                                                        const UserGroupName &group,
                                                        const char *so_oid,
                                                        const SubResAccInfoSeq &first,
                                                        const SubResAccInfoSeq &second) {
  ops::allocateGroupSubResAccess(this, token, group, so_oid, first, second);
}

void ProductUserGroupManager::queryGroupSubRes(const SecurityToken &token,
                                               const UserGroupName &group, const char *so_oid,
                                               CORBA::Long type,
                                               Norvcommon::StringSeq_out sub_resources) {
  ops::queryGroupSubRes(this, token, group, so_oid, type, sub_resources);
}

}  // namespace Norvsm
