// Proxy of interface SessionCommon, the base of every service's session
// manager: ending a session. It builds no CORBA::Object of its own, so a
// derived proxy can share the one virtual base.
#ifndef SIBLINGS_SMCOMMON_STUB_SESSIONCOMMON_H
#define SIBLINGS_SMCOMMON_STUB_SESSIONCOMMON_H

#include "siblings/SMCommon_stub/SMCommon_Exceptions.h"
#include "siblings/SMCommon_stub/SMCommon_Export.h"
#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/Proxy.h"

namespace TAO {
template <class T>
class Future;
}

namespace Norvsm {

class AMI_SessionCommonHandler;
typedef AMI_SessionCommonHandler *AMI_SessionCommonHandler_ptr;

class SessionCommon;
SM_FRAME_INTERFACE_TYPEDEFS(SessionCommon)
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SessionCommon;

class SM_SMCOMMON_EXPORT SessionCommon : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(SessionCommon)

  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SessionCommon:1.0";

  // Raises SM_INVALID_TOKEN.
  virtual void logout(const SecurityToken &token);

  // The asynchronous forms, in libsm_stub_ami (sm_stub::ami, header
  // <sm_stub/ami/sm_stub_ami.h>), inherited by every derived session
  // manager: sendc_logout hands the end of the call to the handler (nil:
  // send and forget), logout_async returns its future.
  void sendc_logout(AMI_SessionCommonHandler_ptr ami_handler, const SecurityToken &token);
  TAO::Future<void> logout_async(const SecurityToken &token);
};

}  // namespace Norvsm

SM_FRAME_DECLARE_INTERFACE(Norvsm, SessionCommon)

#endif
