// The policy managers resolve_initial_references gives: "ORBPolicyManager"
// (the ORB's overrides) and "PolicyCurrent" (the calling thread's, for calls
// through that ORB). Both keep the ORB core alive.
#ifndef SM_ORB_ORB_POLICY_MANAGER_H
#define SM_ORB_ORB_POLICY_MANAGER_H

#include "orb/object/Policy.h"

class TAO_ORB_Core;

CORBA::PolicyManager_ptr TAO_make_orb_policy_manager(TAO_ORB_Core *core);
CORBA::PolicyCurrent_ptr TAO_make_policy_current(TAO_ORB_Core *core);

#endif
