// Servant of Norvsm::StaticTypeManager. What each operation checks and
// answers: Service_Call.h and service_values.h; the token selects the
// behaviour (README.md).
#ifndef SM_REFERENCE_SERVER_STATICTYPEMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_STATICTYPEMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class StaticTypeManager_impl : public POA_Norvsm::StaticTypeManager {
public:
  void updateFilter(const Norvsm::SecurityToken &token,
                    const Norvsm::StaticTypeSeq &staticTypes) override;
  void updateFilterEx(const Norvsm::SecurityToken &token, CORBA::Long mode,
                      const Norvsm::StaticTypeSeq &staticTypes) override;
};

}  // namespace sm_reference

#endif
