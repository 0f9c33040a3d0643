// Everything a client of the security-management service needs: the ORB
// (CORBA::ORB_init), the shared types, the module's exceptions and proxies.
#ifndef SM_STUB_SM_STUB_H
#define SM_STUB_SM_STUB_H

#include "orb/orb.h"
#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/interfaces/StaticTypeViewManager.h"

#endif
