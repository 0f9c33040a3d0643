// The asynchronous forms of ProductSessionManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_ProductSessionManagerHandler.h"
#include "sm_stub/interfaces/ProductSessionManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_ProductSessionManagerHandler,
                      "IDL:Norvsm/AMI_ProductSessionManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = ProductSessionManager_Operations;
typedef AMI_ProductSessionManagerHandler H;
typedef POA_Norvsm::AMI_ProductSessionManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::login(const SecurityToken &v) { Servant(this)->login(v); }
void H::login_excep(Messaging::ExceptionHolder *e) { Servant(this)->login_excep(e); }
void H::checkToken() { Servant(this)->checkToken(); }
void H::checkToken_excep(Messaging::ExceptionHolder *e) { Servant(this)->checkToken_excep(e); }

// ---- sendc_<op>

void ProductSessionManager::sendc_login(AMI_ProductSessionManagerHandler_ptr h,
                                        const UserName &user, const PasswordString &password,
                                        const char *info) {
  TAO::AMI::send(this, ops::login, TAO::AMI::to_handler(h, &H::login, &H::login_excep), user,
                 password, info);
}

void ProductSessionManager::sendc_checkToken(AMI_ProductSessionManagerHandler_ptr h,
                                             const SecurityToken &token) {
  TAO::AMI::send(this, ops::checkToken,
                 TAO::AMI::to_handler(h, &H::checkToken, &H::checkToken_excep), token);
}

// ---- <op>_async

TAO::Future<SecurityToken> ProductSessionManager::login_async(const UserName &user,
                                                              const PasswordString &password,
                                                              const char *info) {
  return TAO::AMI::call(this, ops::login, user, password, info);
}

TAO::Future<void> ProductSessionManager::checkToken_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::checkToken, token);
}

}  // namespace Norvsm
