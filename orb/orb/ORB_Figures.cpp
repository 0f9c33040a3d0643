// TAO::Figures' calls on an ORB (declared in orb/core/Figures.h).
#include "orb/core/Figures.h"

#include "orb/core/SystemException.h"
#include "orb/giop/Channel_Cache.h"
#include "orb/invocation/Call_Figures.h"
#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

namespace TAO {
namespace Figures {

namespace {
TAO_ORB_Core &core_of(CORBA::ORB_ptr orb) {
  if (orb == nullptr || orb->orb_core() == nullptr)
    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  return *orb->orb_core();
}
}  // namespace

void enable(CORBA::ORB_ptr orb, bool on) { core_of(orb).call_figures().on(on); }

bool enabled(CORBA::ORB_ptr orb) { return core_of(orb).call_figures().on(); }

void reset(CORBA::ORB_ptr orb) { core_of(orb).call_figures().reset(); }

Snapshot snapshot(CORBA::ORB_ptr orb) {
  TAO_ORB_Core &core = core_of(orb);
  Snapshot s;
  s.enabled = core.call_figures().on();
  s.operations = core.call_figures().operations();
  s.connections = core.channel_cache().connections();
  return s;
}

}  // namespace Figures
}  // namespace TAO
