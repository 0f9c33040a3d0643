// Reply handler of interface StaticTypeViewManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_StaticTypeViewManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_StaticTypeViewManagerHandler (what a
// client derives its handler from). The operations return nothing: each
// reply method takes no value; <op>_excep receives the exception holder.
#ifndef SM_STUB_AMI_AMI_STATICTYPEVIEWMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_STATICTYPEVIEWMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/StaticTypeViewManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_StaticTypeViewManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_StaticTypeViewManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void refreshStaticTypeViewCache();
  virtual void refreshStaticTypeViewCache_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_StaticTypeViewManagerHandler> AMI_StaticTypeViewManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_StaticTypeViewManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_StaticTypeViewManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_StaticTypeViewManagerHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_StaticTypeViewManagerHandler)

  virtual void refreshStaticTypeViewCache() = 0;
  virtual void refreshStaticTypeViewCache_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
