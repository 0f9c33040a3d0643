// Reply handler of interface ProductDomainManager's asynchronous calls, with the names
// tao_idl -GC gives it: the reference Norvsm::AMI_ProductDomainManagerHandler (what
// sendc_<op> takes) and the servant base POA_Norvsm::AMI_ProductDomainManagerHandler (what a
// client derives its handler from). One method per operation receives the result, then the
// inout and out values in order, one <op>_excep the exception holder.
#ifndef SM_STUB_AMI_AMI_PRODUCTDOMAINMANAGERHANDLER_H
#define SM_STUB_AMI_AMI_PRODUCTDOMAINMANAGERHANDLER_H

#include "orb/messaging/Reply_Handler_T.h"
#include "sm_stub/interfaces/ProductDomainManager.h"

namespace Norvsm {

class SM_AMI_EXPORT AMI_ProductDomainManagerHandler : public virtual Messaging::ReplyHandler {
  SM_AMI_HANDLER_MEMBERS(AMI_ProductDomainManagerHandler)

  // Each calls the servant active for this reference (OBJECT_NOT_EXIST if
  // there is none).
  virtual void getManagedSONew(CORBA::Long ami_return_val, CORBA::Long cursor,
                               CORBA::LongLong total);
  virtual void getManagedSONew_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getIterNextSOIDs(const SOIDSeq &soOIDs);
  virtual void getIterNextSOIDs_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getSecurityObjectsNew(CORBA::Long ami_return_val, CORBA::LongLong iterator);
  virtual void getSecurityObjectsNew_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAllMOs(const SecurityOjbectRelSeq &relations);
  virtual void getAllMOs_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void queryNEUserType(const NEUserTypeInfoSeq &ami_return_val);
  virtual void queryNEUserType_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void queryNEUserPolicy(CORBA::Boolean sameAsUser, CORBA::Boolean oneToOne);
  virtual void queryNEUserPolicy_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAccessBySO(const AuthInfoSeq &ami_return_val);
  virtual void getAccessBySO_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getAccessAndGroupRel(const AuthInfoSeq &relations);
  virtual void getAccessAndGroupRel_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getDefUserandGroup(const defUserandGroup &defaults);
  virtual void getDefUserandGroup_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void deleteAllNEUserUnderNEEx();
  virtual void deleteAllNEUserUnderNEEx_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void deleteAllNEUserOfNE();
  virtual void deleteAllNEUserOfNE_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getTipOfPwdWillExpire(CORBA::Short ami_return_val);
  virtual void getTipOfPwdWillExpire_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void getPwdPolicy(const PolicyPairSeq &policies);
  virtual void getPwdPolicy_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void updateNEVersion(CORBA::Short ami_return_val);
  virtual void updateNEVersion_excep(Messaging::ExceptionHolder *excep_holder);
  virtual void deleteSubRes();
  virtual void deleteSubRes_excep(Messaging::ExceptionHolder *excep_holder);
};

typedef TAO_Objref_Var_T<AMI_ProductDomainManagerHandler> AMI_ProductDomainManagerHandler_var;

}  // namespace Norvsm

SM_LOCAL_OBJREF_TRAITS_DECLARE(Norvsm::AMI_ProductDomainManagerHandler)
SM_LOCAL_OBJREF_TRAITS_DEFINE(Norvsm::AMI_ProductDomainManagerHandler)

namespace POA_Norvsm {

class SM_AMI_EXPORT AMI_ProductDomainManagerHandler : public virtual POA_Messaging::ReplyHandler {
  SM_AMI_SERVANT_MEMBERS(Norvsm, AMI_ProductDomainManagerHandler)

  virtual void getManagedSONew(CORBA::Long ami_return_val, CORBA::Long cursor,
                               CORBA::LongLong total) = 0;
  virtual void getManagedSONew_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getIterNextSOIDs(const Norvsm::SOIDSeq &soOIDs) = 0;
  virtual void getIterNextSOIDs_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getSecurityObjectsNew(CORBA::Long ami_return_val, CORBA::LongLong iterator) = 0;
  virtual void getSecurityObjectsNew_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAllMOs(const Norvsm::SecurityOjbectRelSeq &relations) = 0;
  virtual void getAllMOs_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void queryNEUserType(const Norvsm::NEUserTypeInfoSeq &ami_return_val) = 0;
  virtual void queryNEUserType_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void queryNEUserPolicy(CORBA::Boolean sameAsUser, CORBA::Boolean oneToOne) = 0;
  virtual void queryNEUserPolicy_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAccessBySO(const Norvsm::AuthInfoSeq &ami_return_val) = 0;
  virtual void getAccessBySO_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getAccessAndGroupRel(const Norvsm::AuthInfoSeq &relations) = 0;
  virtual void getAccessAndGroupRel_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getDefUserandGroup(const Norvsm::defUserandGroup &defaults) = 0;
  virtual void getDefUserandGroup_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void deleteAllNEUserUnderNEEx() = 0;
  virtual void deleteAllNEUserUnderNEEx_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void deleteAllNEUserOfNE() = 0;
  virtual void deleteAllNEUserOfNE_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getTipOfPwdWillExpire(CORBA::Short ami_return_val) = 0;
  virtual void getTipOfPwdWillExpire_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void getPwdPolicy(const Norvsm::PolicyPairSeq &policies) = 0;
  virtual void getPwdPolicy_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void updateNEVersion(CORBA::Short ami_return_val) = 0;
  virtual void updateNEVersion_excep(Messaging::ExceptionHolder *excep_holder) = 0;
  virtual void deleteSubRes() = 0;
  virtual void deleteSubRes_excep(Messaging::ExceptionHolder *excep_holder) = 0;
};

}  // namespace POA_Norvsm

#endif
