// Servant of Norvsm::ProductDomainManager. What each operation checks and
// answers: Service_Call.h and service_values.h; the token selects the
// behaviour (README.md).
#ifndef SM_REFERENCE_SERVER_PRODUCTDOMAINMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_PRODUCTDOMAINMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class ProductDomainManager_impl : public POA_Norvsm::ProductDomainManager {
public:
  CORBA::Long getManagedSONew(const Norvsm::SecurityToken &token, CORBA::Long &cursor,
                              CORBA::LongLong &total) override;
  void getIterNextSOIDs(const Norvsm::SecurityToken &token, CORBA::LongLong iterator,
                        CORBA::Long count, Norvsm::SOIDSeq_out soOIDs) override;
  CORBA::Long getSecurityObjectsNew(const Norvsm::SecurityToken &token,
                                    const Norvsm::SOSeq &objects,
                                    const Norvsm::SecurityObject &parent,
                                    CORBA::LongLong &iterator) override;
  void getAllMOs(const Norvsm::SecurityToken &token,
                 Norvsm::SecurityOjbectRelSeq_out relations) override;
  Norvsm::NEUserTypeInfoSeq *queryNEUserType(const Norvsm::SecurityToken &token) override;
  void queryNEUserPolicy(const Norvsm::SecurityToken &token, CORBA::Boolean &sameAsUser,
                         CORBA::Boolean &oneToOne) override;
  Norvsm::AuthInfoSeq *getAccessBySO(const Norvsm::SecurityToken &token,
                                     const Norvsm::SOSeq &objects) override;
  void getAccessAndGroupRel(const Norvsm::SecurityToken &token,
                            Norvsm::AuthInfoSeq_out relations) override;
  void getDefUserandGroup(const Norvsm::SecurityToken &token,
                          Norvsm::defUserandGroup_out defaults) override;
  void deleteAllNEUserUnderNEEx(const Norvsm::SecurityToken &token,
                                const Norvsm::SecurityObject &ne) override;
  void deleteAllNEUserOfNE(const Norvsm::SecurityToken &token,
                           const Norvsm::SecurityObject &ne) override;
  CORBA::Short getTipOfPwdWillExpire(const Norvsm::SecurityToken &token) override;
  void getPwdPolicy(const Norvsm::SecurityToken &token,
                    Norvsm::PolicyPairSeq_out policies) override;
  CORBA::Short updateNEVersion(const Norvsm::SecurityToken &token, const char *soOID,
                               const Norvsm::SecurityStaticType &neType) override;
  void deleteSubRes(const Norvsm::SecurityToken &token, const char *soOID,
                    const Norvcommon::StringSeq &subResOIDs) override;
};

}  // namespace sm_reference

#endif
