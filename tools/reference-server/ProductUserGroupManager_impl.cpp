#include "Servants.h"

#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::user_group_manager, Operation>;

constexpr std::uint32_t R = sm_service::result_position;

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

UserGroupNameSeq *ProductUserGroupManager_impl::getUserGroupsBy(const SecurityToken &token,
                                                                const CommonNameSeq &names,
                                                                const AccessInfoSeq &accesses,
                                                                const UserGroupNameSeq &groups) {
  const Call<1> c("getUserGroupsBy");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                 SM_UNKNOWN_USER, SM_MIT_ERROR, SM_DB_ERROR>(token);
  c.check<2>("names", names);
  c.check<3>("accesses", accesses);
  c.check<4>("groups", groups);
  return c.new_value<R, UserGroupNameSeq>();
}

void ProductUserGroupManager_impl::grantAccess(const SecurityToken &token,
                                               const UserGroupNameSeq &groups,
                                               const AuthInfoSeqSeq &accesses) {
  const Call<2> c("grantAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                 SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(token);
  c.check<2>("groups", groups);
  c.check<3>("accesses", accesses);
}

void ProductUserGroupManager_impl::registerPolicy(const SecurityToken &token,
                                                  const UserGroupName &group,
                                                  const AccessPolicySeq &policies) {
  const Call<3> c("registerPolicy");
  c.select_token<1, SM_UNKNOWN_GROUP, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT,
                 SM_ILLEGAL_ACCESSPOLICY, SM_MIT_ERROR>(token);
  c.check<2>("group", group);
  c.check<3>("policies", policies);
}

UserGroupNameSeq *ProductUserGroupManager_impl::getAllUserGroups(const SecurityToken &token) {
  const Call<4> c("getAllUserGroups");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(token);
  return c.new_value<R, UserGroupNameSeq>();
}

void ProductUserGroupManager_impl::allocateGroupSubResAccess(const SecurityToken &token,
                                                             const UserGroupName &group,
                                                             const char *soOID,
                                                             const SubResAccInfoSeq &granted,
                                                             const SubResAccInfoSeq &revoked) {
  const Call<5> c("allocateGroupSubResAccess");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_GROUP,
                 SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(token);
  c.check<2>("group", group);
  c.check_text<3>("soOID", soOID);
  c.check<4>("granted", granted);
  c.check<5>("revoked", revoked);
}

void ProductUserGroupManager_impl::queryGroupSubRes(const SecurityToken &token,
                                                    const UserGroupName &group, const char *soOID,
                                                    CORBA::Long subResType,
                                                    Norvcommon::StringSeq_out subResOIDs) {
  const Call<6> c("queryGroupSubRes");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_GROUP,
                 SM_UNKNOWN_SECURITY_OBJECT>(token);
  c.check<2>("group", group);
  c.check_text<3>("soOID", soOID);
  c.check<4>("subResType", subResType);
  subResOIDs = c.new_value<5, Norvcommon::StringSeq>();
}

}  // namespace sm_servants
