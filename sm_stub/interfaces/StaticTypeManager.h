// Proxy of interface StaticTypeManager: updates the server's static-type filter.
#ifndef SM_STUB_INTERFACES_STATICTYPEMANAGER_H
#define SM_STUB_INTERFACES_STATICTYPEMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_StaticTypeManagerHandler;
typedef AMI_StaticTypeManagerHandler *AMI_StaticTypeManagerHandler_ptr;

class StaticTypeManager;
SM_FRAME_INTERFACE_TYPEDEFS(StaticTypeManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_StaticTypeManager;

class SM_STUB_EXPORT StaticTypeManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(StaticTypeManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/StaticTypeManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID,
  // SM_DB_ERROR.
  virtual void updateFilter(const SecurityToken &token, const StaticTypeSeq &types);

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID,
  // SM_DB_ERROR.
  virtual void updateFilterEx(const SecurityToken &token, CORBA::Long value,
                              const StaticTypeSeq &types);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future.
  void sendc_updateFilter(AMI_StaticTypeManagerHandler_ptr ami_handler, const SecurityToken &token,
                          const StaticTypeSeq &types);
  void sendc_updateFilterEx(AMI_StaticTypeManagerHandler_ptr ami_handler,
                            const SecurityToken &token, CORBA::Long value,
                            const StaticTypeSeq &types);
  TAO::Future<void> updateFilter_async(const SecurityToken &token, const StaticTypeSeq &types);
  TAO::Future<void> updateFilterEx_async(const SecurityToken &token, CORBA::Long value,
                                         const StaticTypeSeq &types);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, StaticTypeManager)

#endif
