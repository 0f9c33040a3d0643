// The reference server's servants, one per interface of the contract,
// declared in tools/common/Servant_Classes.h. They keep no state: each
// answer follows from the call's arguments (Service_Call.h and
// service_values.h; README.md says which argument selects the behaviour).
#ifndef SM_REFERENCE_SERVER_SERVANTS_H
#define SM_REFERENCE_SERVER_SERVANTS_H

#include "Norvsm.hh"

namespace sm_servants {

class Servant_State {};

}  // namespace sm_servants

#include "Servant_Classes.h"

#endif
