// The asynchronous forms of StaticTypeViewManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_StaticTypeViewManagerHandler.h"
#include "sm_stub/interfaces/StaticTypeViewManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_StaticTypeViewManagerHandler,
                      "IDL:Norvsm/AMI_StaticTypeViewManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = StaticTypeViewManager_Operations;
typedef AMI_StaticTypeViewManagerHandler H;
typedef POA_Norvsm::AMI_StaticTypeViewManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::refreshStaticTypeViewCache() { Servant(this)->refreshStaticTypeViewCache(); }
void H::refreshStaticTypeViewCache_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->refreshStaticTypeViewCache_excep(e);
}

// ---- sendc_<op>

void StaticTypeViewManager::sendc_refreshStaticTypeViewCache(AMI_StaticTypeViewManagerHandler_ptr h,
                                                             const SecurityToken &token) {
  TAO::AMI::send(
      this, ops::refreshStaticTypeViewCache,
      TAO::AMI::to_handler(h, &H::refreshStaticTypeViewCache, &H::refreshStaticTypeViewCache_excep),
      token);
}

// ---- <op>_async

TAO::Future<void> StaticTypeViewManager::refreshStaticTypeViewCache_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::refreshStaticTypeViewCache, token);
}

}  // namespace Norvsm
