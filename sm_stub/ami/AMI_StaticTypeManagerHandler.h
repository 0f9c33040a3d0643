// Reply handler of interface StaticTypeManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_StaticTypeManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_StaticTypeManagerHandler (what a
// client derives its handler from). The operations return nothing: each
// reply method takes no value; <op>_excep receives the exception holder.
#ifndef SM_STUB_AMI_AMI_STATICTYPEMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_STATICTYPEMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/StaticTypeManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_StaticTypeManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_StaticTypeManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void updateFilter();
  virtual void updateFilter_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void updateFilterEx();
  virtual void updateFilterEx_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_StaticTypeManagerHandler> AMI_StaticTypeManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_StaticTypeManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_StaticTypeManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_StaticTypeManagerHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_StaticTypeManagerHandler)

  virtual void updateFilter() = 0;
  virtual void updateFilter_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void updateFilterEx() = 0;
  virtual void updateFilterEx_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
