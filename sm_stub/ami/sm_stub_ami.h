// The umbrella header of the asynchronous calls (libsm_stub_ami, CMake
// target sm_stub::ami, pkg-config sm_stub_ami): the reply handlers, the
// exception holder, the local POA, the futures, and for each interface its
// AMI_<I>Handler. The proxies' sendc_<op> and <op>_async are declared with
// the proxies (<sm_stub/sm_stub.h>) and defined in this library.
#ifndef SM_STUB_AMI_SM_STUB_AMI_H
#define SM_STUB_AMI_SM_STUB_AMI_H

#include "orb/messaging/Future.h"
#include "orb/messaging/Messaging.h"
#include "orb/poa/PortableServer.h"
#include "siblings/SMCommon_stub/ami/AMI_SessionCommonHandler.h"
#include "sm_stub/sm_stub.h"
#include "sm_stub/ami/AMI_AccessManagerHandler.h"
#include "sm_stub/ami/AMI_ProductDomainManagerHandler.h"
#include "sm_stub/ami/AMI_ProductSessionManagerHandler.h"
#include "sm_stub/ami/AMI_ProductUserGroupManagerHandler.h"
#include "sm_stub/ami/AMI_ProductUserManagerHandler.h"
#include "sm_stub/ami/AMI_StaticTypeManagerHandler.h"
#include "sm_stub/ami/AMI_StaticTypeViewManagerHandler.h"

#endif
