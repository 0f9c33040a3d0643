// Proxy of interface ProductDomainManager: the security objects of the managed domain, their NE
// users and access, the password policy and NE version updates.
#ifndef SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_H
#define SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "siblings/common_stub/common.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"

#include <tuple>

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_ProductDomainManagerHandler;
typedef AMI_ProductDomainManagerHandler *AMI_ProductDomainManagerHandler_ptr;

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

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future. An
  // inout value is sent as an in; the handler and the future receive the
  // result, then the inout and out values in order (a future several of
  // them as a std::tuple).
  void sendc_getManagedSONew(AMI_ProductDomainManagerHandler_ptr ami_handler,
                             const SecurityToken &token, CORBA::Long position);
  void sendc_getIterNextSOIDs(AMI_ProductDomainManagerHandler_ptr ami_handler,
                              const SecurityToken &token, CORBA::LongLong iterator,
                              CORBA::Long count);
  void sendc_getSecurityObjectsNew(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                   const SecurityToken &token, const SOSeq &objects,
                                   const SecurityObject &object);
  void sendc_getAllMOs(AMI_ProductDomainManagerHandler_ptr ami_handler,
                       const SecurityToken &token);
  void sendc_queryNEUserType(AMI_ProductDomainManagerHandler_ptr ami_handler,
                             const SecurityToken &token);
  void sendc_queryNEUserPolicy(AMI_ProductDomainManagerHandler_ptr ami_handler,
                               const SecurityToken &token);
  void sendc_getAccessBySO(AMI_ProductDomainManagerHandler_ptr ami_handler,
                           const SecurityToken &token, const SOSeq &objects);
  void sendc_getAccessAndGroupRel(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                  const SecurityToken &token);
  void sendc_getDefUserandGroup(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                const SecurityToken &token);
  void sendc_deleteAllNEUserUnderNEEx(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                      const SecurityToken &token, const SecurityObject &ne);
  void sendc_deleteAllNEUserOfNE(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                 const SecurityToken &token, const SecurityObject &ne);
  void sendc_getTipOfPwdWillExpire(AMI_ProductDomainManagerHandler_ptr ami_handler,
                                   const SecurityToken &token);
  void sendc_getPwdPolicy(AMI_ProductDomainManagerHandler_ptr ami_handler,
                          const SecurityToken &token);
  void sendc_updateNEVersion(AMI_ProductDomainManagerHandler_ptr ami_handler,
                             const SecurityToken &token, const char *version,
                             const SecurityStaticType &type);
  void sendc_deleteSubRes(AMI_ProductDomainManagerHandler_ptr ami_handler,
                          const SecurityToken &token, const char *so_oid,
                          const Norvcommon::StringSeq &sub_resources);
  // (result, position, total)
  TAO::Future<std::tuple<CORBA::Long, CORBA::Long, CORBA::LongLong>> getManagedSONew_async(
      const SecurityToken &token, CORBA::Long position);
  TAO::Future<SOIDSeq> getIterNextSOIDs_async(const SecurityToken &token,
                                              CORBA::LongLong iterator, CORBA::Long count);
  // (result, total)
  TAO::Future<std::tuple<CORBA::Long, CORBA::LongLong>> getSecurityObjectsNew_async(
      const SecurityToken &token, const SOSeq &objects, const SecurityObject &object);
  TAO::Future<SecurityOjbectRelSeq> getAllMOs_async(const SecurityToken &token);
  TAO::Future<NEUserTypeInfoSeq> queryNEUserType_async(const SecurityToken &token);
  // (first, second)
  TAO::Future<std::tuple<CORBA::Boolean, CORBA::Boolean>> queryNEUserPolicy_async(
      const SecurityToken &token);
  TAO::Future<AuthInfoSeq> getAccessBySO_async(const SecurityToken &token, const SOSeq &objects);
  TAO::Future<AuthInfoSeq> getAccessAndGroupRel_async(const SecurityToken &token);
  TAO::Future<defUserandGroup> getDefUserandGroup_async(const SecurityToken &token);
  TAO::Future<void> deleteAllNEUserUnderNEEx_async(const SecurityToken &token,
                                                   const SecurityObject &ne);
  TAO::Future<void> deleteAllNEUserOfNE_async(const SecurityToken &token,
                                              const SecurityObject &ne);
  TAO::Future<CORBA::Short> getTipOfPwdWillExpire_async(const SecurityToken &token);
  TAO::Future<PolicyPairSeq> getPwdPolicy_async(const SecurityToken &token);
  TAO::Future<CORBA::Short> updateNEVersion_async(const SecurityToken &token, const char *version,
                                                  const SecurityStaticType &type);
  TAO::Future<void> deleteSubRes_async(const SecurityToken &token, const char *so_oid,
                                       const Norvcommon::StringSeq &sub_resources);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, ProductDomainManager)

#endif
