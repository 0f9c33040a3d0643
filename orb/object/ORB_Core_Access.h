// What the layers below orb/orb ask of an ORB core. TAO_ORB_Core lives in
// orb/orb/ORB_Core.h, above them; these calls are declared here and defined
// there (orb/orb/ORB_Core_Access.cpp), so that nothing below includes it.
#ifndef SM_ORB_OBJECT_ORB_CORE_ACCESS_H
#define SM_ORB_OBJECT_ORB_CORE_ACCESS_H

#include "orb/core/Basic_Types.h"

struct TAO_ORB_Parameters;
class Channel_Cache;
class TAO_Policy_Set;

namespace TAO {
class Call_Figures;
class Client_Interceptor_List;
class Event_Loop;
// TAO_ORB_Core::event_loop: null while no asynchronous call was made.
Event_Loop *orb_core_event_loop(const TAO_ORB_Core *core);
// TAO_ORB_Core::install_event_loop.
Event_Loop *orb_core_install_event_loop(TAO_ORB_Core *core, Event_Loop *(*make)(TAO_ORB_Core *));
// Reference counting of a core (non-null).
void orb_core_add_ref(TAO_ORB_Core *core);
void orb_core_remove_ref(TAO_ORB_Core *core);
// TAO_ORB_Core::default_core_dup(): one count the caller releases, or null.
TAO_ORB_Core *orb_core_default_dup();
// TAO_ORB_Core::resolve_initial_references.
CORBA::Object_ptr orb_core_resolve_initial_references(TAO_ORB_Core *core, const char *id);
// TAO_ORB_Core::is_destroyed, params and channel_cache.
bool orb_core_is_destroyed(const TAO_ORB_Core *core);
const TAO_ORB_Parameters &orb_core_params(const TAO_ORB_Core *core);
Channel_Cache &orb_core_channel_cache(TAO_ORB_Core *core);
// TAO_ORB_Core::serial and policy_overrides (the ORB-level policies).
unsigned long orb_core_serial(const TAO_ORB_Core *core);
const TAO_Policy_Set &orb_core_policy_overrides(const TAO_ORB_Core *core);
// The core's client request interceptors; null when it has none, so that
// a call without interceptors pays one test.
Client_Interceptor_List *orb_core_client_interceptors(TAO_ORB_Core *core);
// The core's per-operation figures while they are on; null when off.
Call_Figures *orb_core_call_figures(TAO_ORB_Core *core);
}  // namespace TAO

#endif
