// Reply handler of interface ProductSessionManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_ProductSessionManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_ProductSessionManagerHandler (what a
// client derives its handler from). One method per operation receives the
// result and the out values, one <op>_excep the exception holder.
#ifndef SM_STUB_AMI_AMI_PRODUCTSESSIONMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_PRODUCTSESSIONMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/ProductSessionManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_ProductSessionManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_ProductSessionManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void login(const SecurityToken &ami_return_val);
  virtual void login_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void checkToken();
  virtual void checkToken_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_ProductSessionManagerHandler> AMI_ProductSessionManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_ProductSessionManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_ProductSessionManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_ProductSessionManagerHandler
    : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_ProductSessionManagerHandler)

  virtual void login(const Norvsm::SecurityToken &ami_return_val) = 0;
  virtual void login_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void checkToken() = 0;
  virtual void checkToken_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
