// The asynchronous forms of StaticTypeManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_StaticTypeManagerHandler.h"
#include "sm_stub/interfaces/StaticTypeManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_StaticTypeManagerHandler,
                      "IDL:Norvsm/AMI_StaticTypeManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = StaticTypeManager_Operations;
typedef AMI_StaticTypeManagerHandler H;
typedef POA_Norvsm::AMI_StaticTypeManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::updateFilter() { Servant(this)->updateFilter(); }
void H::updateFilter_excep(Messaging::ExceptionHolder *e) { Servant(this)->updateFilter_excep(e); }
void H::updateFilterEx() { Servant(this)->updateFilterEx(); }
void H::updateFilterEx_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->updateFilterEx_excep(e);
}

// ---- sendc_<op>

void StaticTypeManager::sendc_updateFilter(AMI_StaticTypeManagerHandler_ptr h,
                                           const SecurityToken &token, const StaticTypeSeq &types) {
  TAO::AMI::send(this, ops::updateFilter,
                 TAO::AMI::to_handler(h, &H::updateFilter, &H::updateFilter_excep), token, types);
}

void StaticTypeManager::sendc_updateFilterEx(AMI_StaticTypeManagerHandler_ptr h,
                                             const SecurityToken &token, CORBA::Long value,
                                             const StaticTypeSeq &types) {
  TAO::AMI::send(this, ops::updateFilterEx,
                 TAO::AMI::to_handler(h, &H::updateFilterEx, &H::updateFilterEx_excep), token,
                 value, types);
}

// ---- <op>_async

TAO::Future<void> StaticTypeManager::updateFilter_async(const SecurityToken &token,
                                                        const StaticTypeSeq &types) {
  return TAO::AMI::call(this, ops::updateFilter, token, types);
}

TAO::Future<void> StaticTypeManager::updateFilterEx_async(const SecurityToken &token,
                                                          CORBA::Long value,
                                                          const StaticTypeSeq &types) {
  return TAO::AMI::call(this, ops::updateFilterEx, token, value, types);
}

}  // namespace Norvsm
