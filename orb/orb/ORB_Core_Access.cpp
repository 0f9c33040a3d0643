// The ORB core's calls that the layers below orb/orb make (declared in
// orb/object/ORB_Core_Access.h).
#include "orb/object/ORB_Core_Access.h"

#include "orb/interceptor/Client_Interceptors.h"
#include "orb/invocation/Call_Figures.h"
#include "orb/orb/ORB_Core.h"

namespace TAO {
Event_Loop *orb_core_event_loop(const TAO_ORB_Core *core) { return core->event_loop(); }
Event_Loop *orb_core_install_event_loop(TAO_ORB_Core *core, Event_Loop *(*make)(TAO_ORB_Core *)) {
  return core->install_event_loop(make);
}
void orb_core_add_ref(TAO_ORB_Core *core) { core->_incr_refcnt(); }
void orb_core_remove_ref(TAO_ORB_Core *core) { core->_decr_refcnt(); }
TAO_ORB_Core *orb_core_default_dup() { return TAO_ORB_Core::default_core_dup(); }
CORBA::Object_ptr orb_core_resolve_initial_references(TAO_ORB_Core *core, const char *id) {
  return core->resolve_initial_references(id);
}
bool orb_core_is_destroyed(const TAO_ORB_Core *core) { return core->is_destroyed(); }
const TAO_ORB_Parameters &orb_core_params(const TAO_ORB_Core *core) { return core->params(); }
Channel_Cache &orb_core_channel_cache(TAO_ORB_Core *core) { return core->channel_cache(); }
unsigned long orb_core_serial(const TAO_ORB_Core *core) { return core->serial(); }
const TAO_Policy_Set &orb_core_policy_overrides(const TAO_ORB_Core *core) {
  return core->policy_overrides();
}
Client_Interceptor_List *orb_core_client_interceptors(TAO_ORB_Core *core) {
  Client_Interceptor_List &list = core->client_interceptors();
  return list.empty() ? nullptr : &list;
}
Call_Figures *orb_core_call_figures(TAO_ORB_Core *core) {
  Call_Figures &f = core->call_figures();
  return f.on() ? &f : nullptr;
}
}  // namespace TAO
