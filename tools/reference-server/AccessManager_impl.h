// Servant of Norvsm::AccessManager. What each operation checks and answers:
// Service_Call.h and service_values.h; which argument selects the
// behaviour: README.md.
#ifndef SM_REFERENCE_SERVER_ACCESSMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_ACCESSMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class AccessManager_impl : public POA_Norvsm::AccessManager {
public:
  Norvsm::CheckingResults *checkAccess(const Norvsm::SecurityToken &token,
                                       const Norvsm::AccessInfoSeq &accesses) override;
  CORBA::Boolean checkCombinedAccess(const Norvsm::SecurityToken &token,
                                     const Norvsm::AccessInfoSeq &accesses) override;
  CORBA::Short enableStaticFilter(const Norvsm::SecurityToken &token) override;
  CORBA::Short disableStaticFilter(const Norvsm::SecurityToken &token) override;
  Norvsm::CheckingResults *checkUserAccess(const CORBA::WChar *user,
                                           const Norvsm::AccessInfoSeq &accesses) override;
  Norvsm::CheckingResults *checkSubResAccess(const Norvsm::SecurityToken &token, const char *soOID,
                                             const CORBA::WChar *accessName,
                                             const Norvsm::SubResAccInfoSeq &subResources) override;
  Norvsm::CheckingResults *checkAccessByUserID(CORBA::ULong userID,
                                               const Norvsm::AccessInfoSeq &accesses) override;
};

}  // namespace sm_reference

#endif
