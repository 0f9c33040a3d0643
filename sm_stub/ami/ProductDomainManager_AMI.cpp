// The asynchronous forms of ProductDomainManager's operations and its reply handler's
// methods.
#include "orb/messaging/Async_Operation.h"
#include "sm_stub/ami/AMI_ProductDomainManagerHandler.h"
#include "sm_stub/interfaces/ProductDomainManager_Operations.h"

SM_AMI_HANDLER_DEFINE(Norvsm, AMI_ProductDomainManagerHandler,
                      "IDL:Norvsm/AMI_ProductDomainManagerHandler:1.0")

namespace Norvsm {

namespace {

namespace ops = ProductDomainManager_Operations;
typedef AMI_ProductDomainManagerHandler H;
typedef POA_Norvsm::AMI_ProductDomainManagerHandler S;
typedef PortableServer::Servant_Guard<S> Servant;

}  // namespace

// ---- the handler reference: each method calls the active servant

void H::getManagedSONew(CORBA::Long ami_return_val, CORBA::Long cursor, CORBA::LongLong total) {
  Servant(this)->getManagedSONew(ami_return_val, cursor, total);
}
void H::getManagedSONew_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getManagedSONew_excep(e);
}
void H::getIterNextSOIDs(const SOIDSeq &soOIDs) { Servant(this)->getIterNextSOIDs(soOIDs); }
void H::getIterNextSOIDs_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getIterNextSOIDs_excep(e);
}
void H::getSecurityObjectsNew(CORBA::Long ami_return_val, CORBA::LongLong iterator) {
  Servant(this)->getSecurityObjectsNew(ami_return_val, iterator);
}
void H::getSecurityObjectsNew_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getSecurityObjectsNew_excep(e);
}
void H::getAllMOs(const SecurityOjbectRelSeq &relations) { Servant(this)->getAllMOs(relations); }
void H::getAllMOs_excep(Messaging::ExceptionHolder *e) { Servant(this)->getAllMOs_excep(e); }
void H::queryNEUserType(const NEUserTypeInfoSeq &ami_return_val) {
  Servant(this)->queryNEUserType(ami_return_val);
}
void H::queryNEUserType_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->queryNEUserType_excep(e);
}
void H::queryNEUserPolicy(CORBA::Boolean sameAsUser, CORBA::Boolean oneToOne) {
  Servant(this)->queryNEUserPolicy(sameAsUser, oneToOne);
}
void H::queryNEUserPolicy_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->queryNEUserPolicy_excep(e);
}
void H::getAccessBySO(const AuthInfoSeq &ami_return_val) {
  Servant(this)->getAccessBySO(ami_return_val);
}
void H::getAccessBySO_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAccessBySO_excep(e);
}
void H::getAccessAndGroupRel(const AuthInfoSeq &relations) {
  Servant(this)->getAccessAndGroupRel(relations);
}
void H::getAccessAndGroupRel_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getAccessAndGroupRel_excep(e);
}
void H::getDefUserandGroup(const defUserandGroup &defaults) {
  Servant(this)->getDefUserandGroup(defaults);
}
void H::getDefUserandGroup_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getDefUserandGroup_excep(e);
}
void H::deleteAllNEUserUnderNEEx() { Servant(this)->deleteAllNEUserUnderNEEx(); }
void H::deleteAllNEUserUnderNEEx_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->deleteAllNEUserUnderNEEx_excep(e);
}
void H::deleteAllNEUserOfNE() { Servant(this)->deleteAllNEUserOfNE(); }
void H::deleteAllNEUserOfNE_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->deleteAllNEUserOfNE_excep(e);
}
void H::getTipOfPwdWillExpire(CORBA::Short ami_return_val) {
  Servant(this)->getTipOfPwdWillExpire(ami_return_val);
}
void H::getTipOfPwdWillExpire_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->getTipOfPwdWillExpire_excep(e);
}
void H::getPwdPolicy(const PolicyPairSeq &policies) { Servant(this)->getPwdPolicy(policies); }
void H::getPwdPolicy_excep(Messaging::ExceptionHolder *e) { Servant(this)->getPwdPolicy_excep(e); }
void H::updateNEVersion(CORBA::Short ami_return_val) {
  Servant(this)->updateNEVersion(ami_return_val);
}
void H::updateNEVersion_excep(Messaging::ExceptionHolder *e) {
  Servant(this)->updateNEVersion_excep(e);
}
void H::deleteSubRes() { Servant(this)->deleteSubRes(); }
void H::deleteSubRes_excep(Messaging::ExceptionHolder *e) { Servant(this)->deleteSubRes_excep(e); }

// ---- sendc_<op> (an inout value is sent as an in)

void ProductDomainManager::sendc_getManagedSONew(AMI_ProductDomainManagerHandler_ptr h,
                                                 const SecurityToken &token,
                                                 CORBA::Long position) {
  TAO::AMI::send(this, ops::getManagedSONew,
                 TAO::AMI::to_handler(h, &H::getManagedSONew, &H::getManagedSONew_excep), token,
                 position);
}

void ProductDomainManager::sendc_getIterNextSOIDs(AMI_ProductDomainManagerHandler_ptr h,
                                                  const SecurityToken &token,
                                                  CORBA::LongLong iterator, CORBA::Long count) {
  TAO::AMI::send(this, ops::getIterNextSOIDs,
                 TAO::AMI::to_handler(h, &H::getIterNextSOIDs, &H::getIterNextSOIDs_excep), token,
                 iterator, count);
}

void ProductDomainManager::sendc_getSecurityObjectsNew(AMI_ProductDomainManagerHandler_ptr h,
                                                       const SecurityToken &token,
                                                       const SOSeq &objects,
                                                       const SecurityObject &object) {
  TAO::AMI::send(
      this, ops::getSecurityObjectsNew,
      TAO::AMI::to_handler(h, &H::getSecurityObjectsNew, &H::getSecurityObjectsNew_excep), token,
      objects, object);
}

void ProductDomainManager::sendc_getAllMOs(AMI_ProductDomainManagerHandler_ptr h,
                                           const SecurityToken &token) {
  TAO::AMI::send(this, ops::getAllMOs, TAO::AMI::to_handler(h, &H::getAllMOs, &H::getAllMOs_excep),
                 token);
}

void ProductDomainManager::sendc_queryNEUserType(AMI_ProductDomainManagerHandler_ptr h,
                                                 const SecurityToken &token) {
  TAO::AMI::send(this, ops::queryNEUserType,
                 TAO::AMI::to_handler(h, &H::queryNEUserType, &H::queryNEUserType_excep), token);
}

void ProductDomainManager::sendc_queryNEUserPolicy(AMI_ProductDomainManagerHandler_ptr h,
                                                   const SecurityToken &token) {
  TAO::AMI::send(this, ops::queryNEUserPolicy,
                 TAO::AMI::to_handler(h, &H::queryNEUserPolicy, &H::queryNEUserPolicy_excep),
                 token);
}

void ProductDomainManager::sendc_getAccessBySO(AMI_ProductDomainManagerHandler_ptr h,
                                               const SecurityToken &token, const SOSeq &objects) {
  TAO::AMI::send(this, ops::getAccessBySO,
                 TAO::AMI::to_handler(h, &H::getAccessBySO, &H::getAccessBySO_excep), token,
                 objects);
}

void ProductDomainManager::sendc_getAccessAndGroupRel(AMI_ProductDomainManagerHandler_ptr h,
                                                      const SecurityToken &token) {
  TAO::AMI::send(
      this, ops::getAccessAndGroupRel,
      TAO::AMI::to_handler(h, &H::getAccessAndGroupRel, &H::getAccessAndGroupRel_excep), token);
}

void ProductDomainManager::sendc_getDefUserandGroup(AMI_ProductDomainManagerHandler_ptr h,
                                                    const SecurityToken &token) {
  TAO::AMI::send(this, ops::getDefUserandGroup,
                 TAO::AMI::to_handler(h, &H::getDefUserandGroup, &H::getDefUserandGroup_excep),
                 token);
}

void ProductDomainManager::sendc_deleteAllNEUserUnderNEEx(AMI_ProductDomainManagerHandler_ptr h,
                                                          const SecurityToken &token,
                                                          const SecurityObject &ne) {
  TAO::AMI::send(
      this, ops::deleteAllNEUserUnderNEEx,
      TAO::AMI::to_handler(h, &H::deleteAllNEUserUnderNEEx, &H::deleteAllNEUserUnderNEEx_excep),
      token, ne);
}

void ProductDomainManager::sendc_deleteAllNEUserOfNE(AMI_ProductDomainManagerHandler_ptr h,
                                                     const SecurityToken &token,
                                                     const SecurityObject &ne) {
  TAO::AMI::send(this, ops::deleteAllNEUserOfNE,
                 TAO::AMI::to_handler(h, &H::deleteAllNEUserOfNE, &H::deleteAllNEUserOfNE_excep),
                 token, ne);
}

void ProductDomainManager::sendc_getTipOfPwdWillExpire(AMI_ProductDomainManagerHandler_ptr h,
                                                       const SecurityToken &token) {
  TAO::AMI::send(
      this, ops::getTipOfPwdWillExpire,
      TAO::AMI::to_handler(h, &H::getTipOfPwdWillExpire, &H::getTipOfPwdWillExpire_excep), token);
}

void ProductDomainManager::sendc_getPwdPolicy(AMI_ProductDomainManagerHandler_ptr h,
                                              const SecurityToken &token) {
  TAO::AMI::send(this, ops::getPwdPolicy,
                 TAO::AMI::to_handler(h, &H::getPwdPolicy, &H::getPwdPolicy_excep), token);
}

void ProductDomainManager::sendc_updateNEVersion(AMI_ProductDomainManagerHandler_ptr h,
                                                 const SecurityToken &token, const char *version,
                                                 const SecurityStaticType &type) {
  TAO::AMI::send(this, ops::updateNEVersion,
                 TAO::AMI::to_handler(h, &H::updateNEVersion, &H::updateNEVersion_excep), token,
                 version, type);
}

void ProductDomainManager::sendc_deleteSubRes(AMI_ProductDomainManagerHandler_ptr h,
                                              const SecurityToken &token, const char *so_oid,
                                              const Norvcommon::StringSeq &sub_resources) {
  TAO::AMI::send(this, ops::deleteSubRes,
                 TAO::AMI::to_handler(h, &H::deleteSubRes, &H::deleteSubRes_excep), token, so_oid,
                 sub_resources);
}

// ---- <op>_async: the result, then the inout and out values, as one value or a tuple

TAO::Future<std::tuple<CORBA::Long, CORBA::Long, CORBA::LongLong>>
ProductDomainManager::getManagedSONew_async(const SecurityToken &token, CORBA::Long position) {
  return TAO::AMI::call(this, ops::getManagedSONew, token, position);
}

TAO::Future<SOIDSeq> ProductDomainManager::getIterNextSOIDs_async(const SecurityToken &token,
                                                                  CORBA::LongLong iterator,
                                                                  CORBA::Long count) {
  return TAO::AMI::call(this, ops::getIterNextSOIDs, token, iterator, count);
}

TAO::Future<std::tuple<CORBA::Long, CORBA::LongLong>>
ProductDomainManager::getSecurityObjectsNew_async(const SecurityToken &token, const SOSeq &objects,
                                                  const SecurityObject &object) {
  return TAO::AMI::call(this, ops::getSecurityObjectsNew, token, objects, object);
}

TAO::Future<SecurityOjbectRelSeq> ProductDomainManager::getAllMOs_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAllMOs, token);
}

TAO::Future<NEUserTypeInfoSeq> ProductDomainManager::queryNEUserType_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::queryNEUserType, token);
}

TAO::Future<std::tuple<CORBA::Boolean, CORBA::Boolean>>
ProductDomainManager::queryNEUserPolicy_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::queryNEUserPolicy, token);
}

TAO::Future<AuthInfoSeq> ProductDomainManager::getAccessBySO_async(const SecurityToken &token,
                                                                   const SOSeq &objects) {
  return TAO::AMI::call(this, ops::getAccessBySO, token, objects);
}

TAO::Future<AuthInfoSeq> ProductDomainManager::getAccessAndGroupRel_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getAccessAndGroupRel, token);
}

TAO::Future<defUserandGroup> ProductDomainManager::getDefUserandGroup_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getDefUserandGroup, token);
}

TAO::Future<void> ProductDomainManager::deleteAllNEUserUnderNEEx_async(const SecurityToken &token,
                                                                       const SecurityObject &ne) {
  return TAO::AMI::call(this, ops::deleteAllNEUserUnderNEEx, token, ne);
}

TAO::Future<void> ProductDomainManager::deleteAllNEUserOfNE_async(const SecurityToken &token,
                                                                  const SecurityObject &ne) {
  return TAO::AMI::call(this, ops::deleteAllNEUserOfNE, token, ne);
}

TAO::Future<CORBA::Short> ProductDomainManager::getTipOfPwdWillExpire_async(
    const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getTipOfPwdWillExpire, token);
}

TAO::Future<PolicyPairSeq> ProductDomainManager::getPwdPolicy_async(const SecurityToken &token) {
  return TAO::AMI::call(this, ops::getPwdPolicy, token);
}

TAO::Future<CORBA::Short> ProductDomainManager::updateNEVersion_async(
    const SecurityToken &token, const char *version, const SecurityStaticType &type) {
  return TAO::AMI::call(this, ops::updateNEVersion, token, version, type);
}

TAO::Future<void> ProductDomainManager::deleteSubRes_async(
    const SecurityToken &token, const char *so_oid, const Norvcommon::StringSeq &sub_resources) {
  return TAO::AMI::call(this, ops::deleteSubRes, token, so_oid, sub_resources);
}

}  // namespace Norvsm
