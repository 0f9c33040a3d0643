#include "Servants.h"

#include "Service_Call.h"

namespace sm_reference {
namespace {

using namespace Norvsm;

template <std::uint32_t Operation>
using Call = Service_Call<sm_service::domain_manager, Operation>;

constexpr std::uint32_t R = sm_service::result_position;

}  // namespace
}  // namespace sm_reference

namespace sm_servants {

using namespace sm_reference;

CORBA::Long ProductDomainManager_impl::getManagedSONew(const SecurityToken &token,
                                                       CORBA::Long &cursor,
                                                       CORBA::LongLong &total) {
  const Call<1> c("getManagedSONew");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_DB_ERROR>(token);
  c.check<2>("cursor", cursor);
  cursor = c.value<sm_service::inout_reply_position(2), CORBA::Long>();
  total = c.value<3, CORBA::LongLong>();
  return c.value<R, CORBA::Long>();
}

void ProductDomainManager_impl::getIterNextSOIDs(const SecurityToken &token,
                                                 CORBA::LongLong iterator, CORBA::Long count,
                                                 SOIDSeq_out soOIDs) {
  const Call<2> c("getIterNextSOIDs");
  c.select_token<1, SM_INVALID_TOKEN>(token);
  c.check<2>("iterator", iterator);
  c.check<3>("count", count);
  soOIDs = c.new_value<4, SOIDSeq>();
}

CORBA::Long ProductDomainManager_impl::getSecurityObjectsNew(const SecurityToken &token,
                                                             const SOSeq &objects,
                                                             const SecurityObject &parent,
                                                             CORBA::LongLong &iterator) {
  const Call<3> c("getSecurityObjectsNew");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT,
                 SM_DB_ERROR>(token);
  c.check<2>("objects", objects);
  c.check<3>("parent", parent);
  iterator = c.value<4, CORBA::LongLong>();
  return c.value<R, CORBA::Long>();
}

void ProductDomainManager_impl::getAllMOs(const SecurityToken &token,
                                          SecurityOjbectRelSeq_out relations) {
  const Call<4> c("getAllMOs");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR>(token);
  relations = c.new_value<2, SecurityOjbectRelSeq>();
}

NEUserTypeInfoSeq *ProductDomainManager_impl::queryNEUserType(const SecurityToken &token) {
  const Call<5> c("queryNEUserType");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR>(token);
  return c.new_value<R, NEUserTypeInfoSeq>();
}

void ProductDomainManager_impl::queryNEUserPolicy(const SecurityToken &token,
                                                  CORBA::Boolean &sameAsUser,
                                                  CORBA::Boolean &oneToOne) {
  const Call<6> c("queryNEUserPolicy");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR>(token);
  sameAsUser = c.value<2, CORBA::Boolean>();
  oneToOne = c.value<3, CORBA::Boolean>();
}

AuthInfoSeq *ProductDomainManager_impl::getAccessBySO(const SecurityToken &token,
                                                      const SOSeq &objects) {
  const Call<7> c("getAccessBySO");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT,
                 SM_DB_ERROR>(token);
  c.check<2>("objects", objects);
  return c.new_value<R, AuthInfoSeq>();
}

void ProductDomainManager_impl::getAccessAndGroupRel(const SecurityToken &token,
                                                     AuthInfoSeq_out relations) {
  const Call<8> c("getAccessAndGroupRel");
  c.select_token<1, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR>(token);
  relations = c.new_value<2, AuthInfoSeq>();
}

void ProductDomainManager_impl::getDefUserandGroup(const SecurityToken &token,
                                                   defUserandGroup_out defaults) {
  const Call<9> c("getDefUserandGroup");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED>(token);
  defaults = c.new_value<2, defUserandGroup>();
}

void ProductDomainManager_impl::deleteAllNEUserUnderNEEx(const SecurityToken &token,
                                                         const SecurityObject &ne) {
  const Call<10> c("deleteAllNEUserUnderNEEx");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
                 SM_MIT_ERROR>(token);
  c.check<2>("ne", ne);
}

void ProductDomainManager_impl::deleteAllNEUserOfNE(const SecurityToken &token,
                                                    const SecurityObject &ne) {
  const Call<11> c("deleteAllNEUserOfNE");
  c.select_token<1, SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
                 SM_MIT_ERROR>(token);
  c.check<2>("ne", ne);
}

CORBA::Short ProductDomainManager_impl::getTipOfPwdWillExpire(const SecurityToken &token) {
  const Call<12> c("getTipOfPwdWillExpire");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR>(token);
  return c.value<R, CORBA::Short>();
}

void ProductDomainManager_impl::getPwdPolicy(const SecurityToken &token,
                                             PolicyPairSeq_out policies) {
  const Call<13> c("getPwdPolicy");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(token);
  policies = c.new_value<2, PolicyPairSeq>();
}

CORBA::Short ProductDomainManager_impl::updateNEVersion(const SecurityToken &token,
                                                        const char *soOID,
                                                        const SecurityStaticType &neType) {
  const Call<14> c("updateNEVersion");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT>(token);
  c.check_text<2>("soOID", soOID);
  c.check<3>("neType", neType);
  return c.value<R, CORBA::Short>();
}

void ProductDomainManager_impl::deleteSubRes(const SecurityToken &token, const char *soOID,
                                             const Norvcommon::StringSeq &subResOIDs) {
  const Call<15> c("deleteSubRes");
  c.select_token<1, SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR>(
      token);
  c.check_text<2>("soOID", soOID);
  c.check<3>("subResOIDs", subResOIDs);
}

}  // namespace sm_servants
