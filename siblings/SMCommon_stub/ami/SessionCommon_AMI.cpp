// The asynchronous forms of SessionCommon's logout and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "siblings/SMCommon_stub/SessionCommon_Operations.h"
#include "siblings/SMCommon_stub/ami/AMI_SessionCommonHandler.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_SessionCommonHandler, "IDL:Norvsm/AMI_SessionCommonHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = SessionCommon_Operations;
typedef AMI_SessionCommonHandler H;
typedef POA_Norvsm::AMI_SessionCommonHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::logout() { Servant(this)->logout(); }
void H::logout_excep(Messaging::ExceptionHolder *e) { Servant(this)->logout_excep(e); }

// ---- sendc_logout and logout_async

void SessionCommon::sendc_logout(AMI_SessionCommonHandler_ptr h, const SecurityToken &token) {
  TAO::AMI::send(this, ops::logout, TAO::AMI::to_handler(h, &H::logout, &H::logout_excep), token);
}

TAO::Future<void> SessionCommon::logout_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::logout, token);
}

}  // namespace Norvsm
