// Proxy of interface AccessManager: access decisions for the holder of a token, for a user named
// by name or by id, for sub-resources, and the switch of the static filter.
#ifndef SM_STUB_INTERFACES_ACCESSMANAGER_H
#define SM_STUB_INTERFACES_ACCESSMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Sub_Resource_Access.h"

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_AccessManagerHandler;
typedef AMI_AccessManagerHandler *AMI_AccessManagerHandler_ptr;

class AccessManager;
SM_FRAME_INTERFACE_TYPEDEFS(AccessManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_AccessManager;

class SM_STUB_EXPORT AccessManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(AccessManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/AccessManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual CheckingResults *checkAccess(const SecurityToken &token, const AccessInfoSeq &access);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual CORBA::Boolean checkCombinedAccess(const SecurityToken &token,
                                             const AccessInfoSeq &access);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual CORBA::Short enableStaticFilter(const SecurityToken &token);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual CORBA::Short disableStaticFilter(const SecurityToken &token);

  // Raises SM_UNKNOWN_USER.
  virtual CheckingResults *checkUserAccess(const CORBA::WChar *user_name,
                                           const AccessInfoSeq &access);

  // Raises SM_INVALID_TOKEN, SM_USER_LOCKED.
  virtual CheckingResults *checkSubResAccess(const SecurityToken &token, const char *so_oid,
                                             const CORBA::WChar *user_name,
                                             const SubResAccInfoSeq &access);

  // Raises SM_UNKNOWN_USER.
  virtual CheckingResults *checkAccessByUserID(CORBA::ULong user_id, const AccessInfoSeq &access);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future.
  void sendc_checkAccess(AMI_AccessManagerHandler_ptr ami_handler, const SecurityToken &token,
                         const AccessInfoSeq &access);
  void sendc_checkCombinedAccess(AMI_AccessManagerHandler_ptr ami_handler,
                                 const SecurityToken &token, const AccessInfoSeq &access);
  void sendc_enableStaticFilter(AMI_AccessManagerHandler_ptr ami_handler,
                                const SecurityToken &token);
  void sendc_disableStaticFilter(AMI_AccessManagerHandler_ptr ami_handler,
                                 const SecurityToken &token);
  void sendc_checkUserAccess(AMI_AccessManagerHandler_ptr ami_handler,
                             const CORBA::WChar *user_name, const AccessInfoSeq &access);
  void sendc_checkSubResAccess(AMI_AccessManagerHandler_ptr ami_handler,
                               const SecurityToken &token, const char *so_oid,
                               const CORBA::WChar *user_name, const SubResAccInfoSeq &access);
  void sendc_checkAccessByUserID(AMI_AccessManagerHandler_ptr ami_handler, CORBA::ULong user_id,
                                 const AccessInfoSeq &access);

  TAO::Future<CheckingResults> checkAccess_async(const SecurityToken &token,
                                                 const AccessInfoSeq &access);
  TAO::Future<CORBA::Boolean> checkCombinedAccess_async(const SecurityToken &token,
                                                        const AccessInfoSeq &access);
  TAO::Future<CORBA::Short> enableStaticFilter_async(const SecurityToken &token);
  TAO::Future<CORBA::Short> disableStaticFilter_async(const SecurityToken &token);
  TAO::Future<CheckingResults> checkUserAccess_async(const CORBA::WChar *user_name,
                                                     const AccessInfoSeq &access);
  TAO::Future<CheckingResults> checkSubResAccess_async(const SecurityToken &token,
                                                       const char *so_oid,
                                                       const CORBA::WChar *user_name,
                                                       const SubResAccInfoSeq &access);
  TAO::Future<CheckingResults> checkAccessByUserID_async(CORBA::ULong user_id,
                                                         const AccessInfoSeq &access);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, AccessManager)

#endif
