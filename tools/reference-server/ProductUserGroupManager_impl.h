// Servant of Norvsm::ProductUserGroupManager. What each operation checks and
// answers: Service_Call.h and service_values.h; the token selects the
// behaviour (README.md).
#ifndef SM_REFERENCE_SERVER_PRODUCTUSERGROUPMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_PRODUCTUSERGROUPMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class ProductUserGroupManager_impl : public POA_Norvsm::ProductUserGroupManager {
public:
  Norvsm::UserGroupNameSeq *getUserGroupsBy(const Norvsm::SecurityToken &token,
                                            const Norvsm::CommonNameSeq &names,
                                            const Norvsm::AccessInfoSeq &accesses,
                                            const Norvsm::UserGroupNameSeq &groups) override;
  void grantAccess(const Norvsm::SecurityToken &token, const Norvsm::UserGroupNameSeq &groups,
                   const Norvsm::AuthInfoSeqSeq &accesses) override;
  void registerPolicy(const Norvsm::SecurityToken &token, const Norvsm::UserGroupName &group,
                      const Norvsm::AccessPolicySeq &policies) override;
  Norvsm::UserGroupNameSeq *getAllUserGroups(const Norvsm::SecurityToken &token) override;
  void allocateGroupSubResAccess(const Norvsm::SecurityToken &token,
                                 const Norvsm::UserGroupName &group, const char *soOID,
                                 const Norvsm::SubResAccInfoSeq &granted,
                                 const Norvsm::SubResAccInfoSeq &revoked) override;
  void queryGroupSubRes(const Norvsm::SecurityToken &token, const Norvsm::UserGroupName &group,
                        const char *soOID, CORBA::Long subResType,
                        Norvcommon::StringSeq_out subResOIDs) override;
};

}  // namespace sm_reference

#endif
