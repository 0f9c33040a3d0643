// The operations of interface ProductUserGroupManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_PRODUCTUSERGROUPMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Groups.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/exceptions/Users.h"
#include "sm_stub/interfaces/ProductUserGroupManager.h"

namespace Norvsm {
namespace ProductUserGroupManager_Operations {

using sm_mapping::In;
using sm_mapping::Out;
using sm_mapping::String;

SM_FRAME_OPERATION(getUserGroupsBy,
                   UserGroupNameSeq(In<SecurityToken>, In<CommonNameSeq>, In<AccessInfoSeq>,
                                    In<UserGroupNameSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                   SM_UNKNOWN_USER, SM_MIT_ERROR, SM_DB_ERROR);
SM_FRAME_OPERATION(grantAccess, void(In<SecurityToken>, In<UserGroupNameSeq>, In<AuthInfoSeqSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                   SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR);
SM_FRAME_OPERATION(registerPolicy, void(In<SecurityToken>, In<UserGroupName>, In<AccessPolicySeq>),
                   SM_UNKNOWN_GROUP, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT,
                   SM_ILLEGAL_ACCESSPOLICY, SM_MIT_ERROR);
SM_FRAME_OPERATION(getAllUserGroups, UserGroupNameSeq(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_MIT_ERROR);
SM_FRAME_OPERATION(allocateGroupSubResAccess,
                   void(In<SecurityToken>, In<UserGroupName>, In<String>, In<SubResAccInfoSeq>,
                        In<SubResAccInfoSeq>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_GROUP,
                   SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR);
SM_FRAME_OPERATION(queryGroupSubRes,
                   void(In<SecurityToken>, In<UserGroupName>, In<String>, In<CORBA::Long>,
                        Out<Norvcommon::StringSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_GROUP, SM_UNKNOWN_SECURITY_OBJECT);

}  // namespace ProductUserGroupManager_Operations
}  // namespace Norvsm

#endif
