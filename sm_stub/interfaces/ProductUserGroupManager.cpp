#include "sm_stub/interfaces/ProductUserGroupManager.h"

#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Groups.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/exceptions/Users.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductUserGroupManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductUserGroupManager, _tao_repository_id,
                              sm_frame::object_id)

namespace Norvsm {

UserGroupNameSeq *ProductUserGroupManager::getUserGroupsBy(const SecurityToken &token,
                                                           const CommonNameSeq &names,
                                                           const AccessInfoSeq &access,
                                                           const UserGroupNameSeq &groups) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<UserGroupNameSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<CommonNameSeq> _tao_names(names);
  sm_frame::In_Var_Size<AccessInfoSeq> _tao_access(access);
  sm_frame::In_Var_Size<UserGroupNameSeq> _tao_groups(groups);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_names, &_tao_access, &_tao_groups};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),  sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_USER>(),  sm_frame::exception_data<SM_MIT_ERROR>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getUserGroupsBy", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserGroupManager::grantAccess(const SecurityToken &token,
                                          const UserGroupNameSeq &groups,
                                          const AuthInfoSeqSeq &access) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserGroupNameSeq> _tao_groups(groups);
  sm_frame::In_Var_Size<AuthInfoSeqSeq> _tao_access(access);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_groups, &_tao_access};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "grantAccess", _tao_exceptions);
}

void ProductUserGroupManager::registerPolicy(const SecurityToken &token, const UserGroupName &group,
                                             const AccessPolicySeq &policies) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserGroupName> _tao_group(group);
  sm_frame::In_Var_Size<AccessPolicySeq> _tao_policies(policies);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_group, &_tao_policies};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_ILLEGAL_ACCESSPOLICY>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "registerPolicy", _tao_exceptions);
}

UserGroupNameSeq *ProductUserGroupManager::getAllUserGroups(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Var_Size<UserGroupNameSeq> _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_MIT_ERROR>()};
  sm_frame::invoke(this, _tao_args, "getAllUserGroups", _tao_exceptions);
  return _tao_retval.retn();
}

void ProductUserGroupManager::allocateGroupSubResAccess(const SecurityToken &token,
                                                        const UserGroupName &group,
                                                        const char *so_oid,
                                                        const SubResAccInfoSeq &first,
                                                        const SubResAccInfoSeq &second) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserGroupName> _tao_group(group);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_Var_Size<SubResAccInfoSeq> _tao_first(first);
  sm_frame::In_Var_Size<SubResAccInfoSeq> _tao_second(second);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_group,
                                &_tao_so_oid, &_tao_first, &_tao_second};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(),
      sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "allocateGroupSubResAccess", _tao_exceptions);
}

void ProductUserGroupManager::queryGroupSubRes(const SecurityToken &token,
                                               const UserGroupName &group, const char *so_oid,
                                               CORBA::Long type,
                                               Norvcommon::StringSeq_out sub_resources) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<UserGroupName> _tao_group(group);
  sm_frame::In_String _tao_so_oid(so_oid);
  sm_frame::In_Basic<CORBA::Long> _tao_type(type);
  sm_frame::Out_Var_Size<Norvcommon::StringSeq> _tao_sub_resources(sub_resources);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_group,
                                &_tao_so_oid, &_tao_type,  &_tao_sub_resources};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_USER_LOCKED>(),
      sm_frame::exception_data<SM_UNKNOWN_GROUP>(),
      sm_frame::exception_data<SM_UNKNOWN_SECURITY_OBJECT>()};
  sm_frame::invoke(this, _tao_args, "queryGroupSubRes", _tao_exceptions);
}

}  // namespace Norvsm
