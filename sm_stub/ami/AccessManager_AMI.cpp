// The asynchronous forms of AccessManager's operations and its reply
// handler's methods.
#include "sm_stub/ami/AMI_AccessManagerHandler.h"

#include "orb/messaging/Async_Operation.h"
#include "sm_stub/interfaces/AccessManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_AccessManagerHandler, "IDL:Norvsm/AMI_AccessManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = AccessManager_Operations;
typedef AMI_AccessManagerHandler H;
typedef POA_Norvsm::AMI_AccessManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::checkAccess(const CheckingResults &v) { Servant(this)->checkAccess(v); }
void H::checkAccess_excep(Messaging::ExceptionHolder *e) { Servant(this)->checkAccess_excep(e); }
void H::checkCombinedAccess(CORBA::Boolean v) { Servant(this)->checkCombinedAccess(v); }
void H::checkCombinedAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->checkCombinedAccess_excep(e);
}
void H::enableStaticFilter(CORBA::Short v) { Servant(this)->enableStaticFilter(v); }
void H::enableStaticFilter_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->enableStaticFilter_excep(e);
}
void H::disableStaticFilter(CORBA::Short v) { Servant(this)->disableStaticFilter(v); }
void H::disableStaticFilter_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->disableStaticFilter_excep(e);
}
void H::checkUserAccess(const CheckingResults &v) { Servant(this)->checkUserAccess(v); }
void H::checkUserAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->checkUserAccess_excep(e);
}
void H::checkSubResAccess(const CheckingResults &v) { Servant(this)->checkSubResAccess(v); }
void H::checkSubResAccess_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->checkSubResAccess_excep(e);
}
void H::checkAccessByUserID(const CheckingResults &v) { Servant(this)->checkAccessByUserID(v); }
void H::checkAccessByUserID_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->checkAccessByUserID_excep(e);
}

// ---- sendc_<op>

void AccessManager::sendc_checkAccess(AMI_AccessManagerHandler_ptr h, const SecurityToken &token,
                                      const AccessInfoSeq &access) {
  TAO::AMI::send(this, ops::checkAccess,
                 TAO::AMI::to_handler(h, &H::checkAccess, &H::checkAccess_excep), token, access);
}

void AccessManager::sendc_checkCombinedAccess(AMI_AccessManagerHandler_ptr h,
                                              const SecurityToken &token,
                                              const AccessInfoSeq &access) {
  TAO::AMI::send(this, ops::checkCombinedAccess,
                 TAO::AMI::to_handler(h, &H::checkCombinedAccess, &H::checkCombinedAccess_excep),
                 token, access);
}

void AccessManager::sendc_enableStaticFilter(AMI_AccessManagerHandler_ptr h,
                                             const SecurityToken &token) {
  TAO::AMI::send(this, ops::enableStaticFilter,
                 TAO::AMI::to_handler(h, &H::enableStaticFilter, &H::enableStaticFilter_excep),
                 token);
}

void AccessManager::sendc_disableStaticFilter(AMI_AccessManagerHandler_ptr h,
                                              const SecurityToken &token) {
  TAO::AMI::send(this, ops::disableStaticFilter,
                 TAO::AMI::to_handler(h, &H::disableStaticFilter, &H::disableStaticFilter_excep),
                 token);
}

void AccessManager::sendc_checkUserAccess(AMI_AccessManagerHandler_ptr h,
                                          const CORBA::WChar *user_name,
                                          const AccessInfoSeq &access) {
  TAO::AMI::send(this, ops::checkUserAccess,
                 TAO::AMI::to_handler(h, &H::checkUserAccess, &H::checkUserAccess_excep),
                 user_name, access);
}

void AccessManager::sendc_checkSubResAccess(AMI_AccessManagerHandler_ptr h,
                                            const SecurityToken &token, const char *so_oid,
                                            const CORBA::WChar *user_name,
                                            const SubResAccInfoSeq &access) {
  TAO::AMI::send(this, ops::checkSubResAccess,
                 TAO::AMI::to_handler(h, &H::checkSubResAccess, &H::checkSubResAccess_excep),
                 token, so_oid, user_name, access);
}

void AccessManager::sendc_checkAccessByUserID(AMI_AccessManagerHandler_ptr h, CORBA::ULong user_id,
                                              const AccessInfoSeq &access) {
  TAO::AMI::send(this, ops::checkAccessByUserID,
                 TAO::AMI::to_handler(h, &H::checkAccessByUserID, &H::checkAccessByUserID_excep),
                 user_id, access);
}

// ---- <op>_async

TAO::Future<CheckingResults> AccessManager::checkAccess_async(const SecurityToken &token,
                                                              const AccessInfoSeq &access) {
  return TAO::AMI::call(this, ops::checkAccess, token, access);
}

TAO::Future<CORBA::Boolean> AccessManager::checkCombinedAccess_async(const SecurityToken &token,
                                                                     const AccessInfoSeq &access) {
  return TAO::AMI::call(this, ops::checkCombinedAccess, token, access);
}

TAO::Future<CORBA::Short> AccessManager::enableStaticFilter_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::enableStaticFilter, token);
}

TAO::Future<CORBA::Short> AccessManager::disableStaticFilter_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::disableStaticFilter, token);
}

TAO::Future<CheckingResults> AccessManager::checkUserAccess_async(const CORBA::WChar *user_name,
                                                                  const AccessInfoSeq &access) {
  return TAO::AMI::call(this, ops::checkUserAccess, user_name, access);
}

TAO::Future<CheckingResults> AccessManager::checkSubResAccess_async(
    const SecurityToken &token, const char *so_oid, const CORBA::WChar *user_name,
    const SubResAccInfoSeq &access) {
  return TAO::AMI::call(this, ops::checkSubResAccess, token, so_oid, user_name, access);
}

TAO::Future<CheckingResults> AccessManager::checkAccessByUserID_async(CORBA::ULong user_id,
                                                                      const AccessInfoSeq &access) {
  return TAO::AMI::call(this, ops::checkAccessByUserID, user_id, access);
}

}  // namespace Norvsm
