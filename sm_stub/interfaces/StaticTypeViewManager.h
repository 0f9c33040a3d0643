// Proxy of interface StaticTypeViewManager: refreshes the server's cache of
// static-type views.
#ifndef SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_H
#define SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_H

#include "siblings/SMCommon_stub/SMCommon.h"
#include "orb/mapping/Proxy.h"
#include "sm_stub/Export.h"

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_StaticTypeViewManagerHandler;
typedef AMI_StaticTypeViewManagerHandler *AMI_StaticTypeViewManagerHandler_ptr;

class StaticTypeViewManager;
SM_FRAME_INTERFACE_TYPEDEFS(StaticTypeViewManager)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_StaticTypeViewManager;

class SM_STUB_EXPORT StaticTypeViewManager : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(StaticTypeViewManager)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/StaticTypeViewManager:1.0";

  // Raises SM_INVALID_TOKEN, SM_EXCEED_RIGHT.
  virtual void refreshStaticTypeViewCache(const SecurityToken &token);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>): sendc_<op> hands the end of the call to
  // the handler (nil: send and forget), <op>_async returns its future.
  void sendc_refreshStaticTypeViewCache(AMI_StaticTypeViewManagerHandler_ptr ami_handler,
                                        const SecurityToken &token);
  TAO::Future<void> refreshStaticTypeViewCache_async(const SecurityToken &token);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, StaticTypeViewManager)

#endif
