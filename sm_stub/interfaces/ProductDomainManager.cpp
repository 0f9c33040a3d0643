#include "sm_stub/interfaces/ProductDomainManager.h"

#include "sm_stub/interfaces/ProductDomainManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, ProductDomainManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, ProductDomainManager, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = ProductDomainManager_Operations;

CORBA::Long ProductDomainManager::getManagedSONew(const SecurityToken &token, CORBA::Long &position,
                                                  CORBA::LongLong &total) {
  return ops::getManagedSONew(this, token, position, total);
}

void ProductDomainManager::getIterNextSOIDs(const SecurityToken &token, CORBA::LongLong iterator,
                                            CORBA::Long count, SOIDSeq_out ids) {
  ops::getIterNextSOIDs(this, token, iterator, count, ids);
}

CORBA::Long ProductDomainManager::getSecurityObjectsNew(const SecurityToken &token,
                                                        const SOSeq &objects,
                                                        const SecurityObject &object,
                                                        CORBA::LongLong &total) {
  return ops::getSecurityObjectsNew(this, token, objects, object, total);
}

void ProductDomainManager::getAllMOs(const SecurityToken &token,
                                     SecurityOjbectRelSeq_out relations) {
  ops::getAllMOs(this, token, relations);
}

NEUserTypeInfoSeq *ProductDomainManager::queryNEUserType(const SecurityToken &token) {
  return ops::queryNEUserType(this, token);
}

void ProductDomainManager::queryNEUserPolicy(const SecurityToken &token, CORBA::Boolean &first,
                                             CORBA::Boolean &second) {
  ops::queryNEUserPolicy(this, token, first, second);
}

AuthInfoSeq *ProductDomainManager::getAccessBySO(const SecurityToken &token, const SOSeq &objects) {
  return ops::getAccessBySO(this, token, objects);
}

void ProductDomainManager::getAccessAndGroupRel(const SecurityToken &token,
                                                AuthInfoSeq_out relations) {
  ops::getAccessAndGroupRel(this, token, relations);
}

void ProductDomainManager::getDefUserandGroup(const SecurityToken &token,
                                              defUserandGroup_out defaults) {
  ops::getDefUserandGroup(this, token, defaults);
}

void ProductDomainManager::deleteAllNEUserUnderNEEx(const SecurityToken &token,
                                                    const SecurityObject &ne) {
  ops::deleteAllNEUserUnderNEEx(this, token, ne);
}

void ProductDomainManager::deleteAllNEUserOfNE(const SecurityToken &token,
                                               const SecurityObject &ne) {
  ops::deleteAllNEUserOfNE(this, token, ne);
}

CORBA::Short ProductDomainManager::getTipOfPwdWillExpire(const SecurityToken &token) {
  return ops::getTipOfPwdWillExpire(this, token);
}

void ProductDomainManager::getPwdPolicy(const SecurityToken &token, PolicyPairSeq_out policy) {
  ops::getPwdPolicy(this, token, policy);
}

CORBA::Short ProductDomainManager::updateNEVersion(const SecurityToken &token, const char *version,
                                                   const SecurityStaticType &type) {
  return ops::updateNEVersion(this, token, version, type);
}

void ProductDomainManager::deleteSubRes(const SecurityToken &token, const char *so_oid,
                                        const Norvcommon::StringSeq &sub_resources) {
  ops::deleteSubRes(this, token, so_oid, sub_resources);
}

}  // namespace Norvsm
