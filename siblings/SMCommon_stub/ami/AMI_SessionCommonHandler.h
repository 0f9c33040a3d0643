// Reply handler of interface SessionCommon's asynchronous calls, with the
// names tao_idl -GC gives it: the reference Norvsm::AMI_SessionCommonHandler
// (what sendc_logout takes) and the servant base
// POA_Norvsm::AMI_SessionCommonHandler. The handler of each derived session
// manager derives from it, so one servant receives logout with the rest.
// Built into libsm_stub_ami, with the module's other handlers.
#ifndef SIBLINGS_SMCOMMON_STUB_AMI_AMI_SESSIONCOMMONHANDLER_H
#define SIBLINGS_SMCOMMON_STUB_AMI_AMI_SESSIONCOMMONHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "siblings/SMCommon_stub/SessionCommon.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_SessionCommonHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_SessionCommonHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void logout();
  virtual void logout_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_SessionCommonHandler> AMI_SessionCommonHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_SessionCommonHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_SessionCommonHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_SessionCommonHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_SessionCommonHandler)

  virtual void logout() = 0;
  virtual void logout_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
