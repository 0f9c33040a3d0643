// Everything a client of the security-management service needs: the ORB
// (CORBA::ORB_init), the shared types, the module's types, exceptions and
// proxies.
#ifndef SM_STUB_SM_STUB_H
#define SM_STUB_SM_STUB_H

#include "orb/orb.h"
#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "sm_stub/types/Element_Manager_Users.h"
#include "sm_stub/types/Enums.h"
#include "sm_stub/types/Rights_And_Areas.h"
#include "sm_stub/types/Sub_Resource_Access.h"
#include "sm_stub/types/User_Accounts.h"
#include "sm_stub/exceptions/Access_Control_Lists.h"
#include "sm_stub/exceptions/Device_Sets.h"
#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Groups.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/NE_Users.h"
#include "sm_stub/exceptions/Operation_Sets.h"
#include "sm_stub/exceptions/Passwords.h"
#include "sm_stub/exceptions/Policies.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/exceptions/Sessions.h"
#include "sm_stub/exceptions/Static_Types.h"
#include "sm_stub/exceptions/Time_And_Limits.h"
#include "sm_stub/exceptions/Users.h"
#include "sm_stub/interfaces/AccessManager.h"
#include "sm_stub/interfaces/ProductDomainManager.h"
#include "sm_stub/interfaces/ProductSessionManager.h"
#include "sm_stub/interfaces/ProductUserGroupManager.h"
#include "sm_stub/interfaces/ProductUserManager.h"
#include "sm_stub/interfaces/StaticTypeManager.h"
#include "sm_stub/interfaces/StaticTypeViewManager.h"

#endif
