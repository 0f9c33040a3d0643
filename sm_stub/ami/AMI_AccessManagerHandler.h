// Reply handler of interface AccessManager's asynchronous calls, with the
// names tao_idl -GC gives it: the reference Norvsm::AMI_AccessManagerHandler
// (what sendc_<op> takes) and the servant base
// POA_Norvsm::AMI_AccessManagerHandler (what a client derives its handler
// from). One method per operation receives the result, one <op>_excep the
// exception holder.
#ifndef SM_STUB_AMI_AMI_ACCESSMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_ACCESSMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/AccessManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_AccessManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_AccessManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void checkAccess(const CheckingResults &ami_return_val);
  virtual void checkAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkCombinedAccess(CORBA::Boolean ami_return_val);
  virtual void checkCombinedAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void enableStaticFilter(CORBA::Short ami_return_val);
  virtual void enableStaticFilter_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void disableStaticFilter(CORBA::Short ami_return_val);
  virtual void disableStaticFilter_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkUserAccess(const CheckingResults &ami_return_val);
  virtual void checkUserAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkSubResAccess(const CheckingResults &ami_return_val);
  virtual void checkSubResAccess_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkAccessByUserID(const CheckingResults &ami_return_val);
  virtual void checkAccessByUserID_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_AccessManagerHandler> AMI_AccessManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_AccessManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_AccessManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_AccessManagerHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_AccessManagerHandler)

  virtual void checkAccess(const Norvsm::CheckingResults &ami_return_val) = 0;
  virtual void checkAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkCombinedAccess(CORBA::Boolean ami_return_val) = 0;
  virtual void checkCombinedAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void enableStaticFilter(CORBA::Short ami_return_val) = 0;
  virtual void enableStaticFilter_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void disableStaticFilter(CORBA::Short ami_return_val) = 0;
  virtual void disableStaticFilter_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkUserAccess(const Norvsm::CheckingResults &ami_return_val) = 0;
  virtual void checkUserAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkSubResAccess(const Norvsm::CheckingResults &ami_return_val) = 0;
  virtual void checkSubResAccess_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkAccessByUserID(const Norvsm::CheckingResults &ami_return_val) = 0;
  virtual void checkAccessByUserID_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
