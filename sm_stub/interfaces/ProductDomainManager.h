// Proxy of interface ProductDomainManager: the security objects of the managed domain, their NE
// users and access, the password policy and NE version updates.
#ifndef SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"

namespace Norvsm {

class ProductDomainManager;
SM_FRAME_INTERFACE_TYPEDEFS(ProductDomainManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_ProductDomainManager;

class SM_STUB_EXPORT ProductDomainManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(ProductDomainManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/ProductDomainManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_DB_ERROR.
  virtual CORBA::Long getManagedSONew(const SecurityToken &token, CORBA::Long &position,
                                      CORBA::LongLong &total);

  // Raises SM_INVALID_TOKEN.
  virtual void getIterNextSOIDs(const SecurityToken &token, CORBA::LongLong iterator,
                                CORBA::Long count, SOIDSeq_out ids);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT,
  // SM_DB_ERROR.
  virtual CORBA::Long getSecurityObjectsNew(const SecurityToken &token, const SOSeq &objects,
                                            const SecurityObject &object, CORBA::LongLong &total);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR.
  virtual void getAllMOs(const SecurityToken &token, SecurityOjbectRelSeq_out relations);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR.
  virtual NEUserTypeInfoSeq *queryNEUserType(const SecurityToken &token);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR.
  virtual void queryNEUserPolicy(const SecurityToken &token, CORBA::Boolean &first,
                                 CORBA::Boolean &second);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT,
  // SM_DB_ERROR.
  virtual AuthInfoSeq *getAccessBySO(const SecurityToken &token, const SOSeq &objects);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR.
  virtual void getAccessAndGroupRel(const SecurityToken &token, AuthInfoSeq_out relations);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual void getDefUserandGroup(const SecurityToken &token, defUserandGroup_out defaults);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
  // SM_MIT_ERROR.
  virtual void deleteAllNEUserUnderNEEx(const SecurityToken &token, const SecurityObject &ne);

  // Raises SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
  // SM_MIT_ERROR.
  virtual void deleteAllNEUserOfNE(const SecurityToken &token, const SecurityObject &ne);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR.
  virtual CORBA::Short getTipOfPwdWillExpire(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual void getPwdPolicy(const SecurityToken &token, PolicyPairSeq_out policy);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual CORBA::Short updateNEVersion(const SecurityToken &token, const char *version,
                                       const SecurityStaticType &type);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR.
  virtual void deleteSubRes(const SecurityToken &token, const char *so_oid,
                            const Norvcommon::StringSeq &sub_resources);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductDomainManager)

#endif
