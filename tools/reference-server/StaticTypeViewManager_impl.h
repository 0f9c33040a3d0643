// Servant of Norvsm::StaticTypeViewManager. What it checks and answers:
// Service_Call.h and service_values.h; the token selects the behaviour
// (README.md).
#ifndef SM_REFERENCE_SERVER_STATICTYPEVIEWMANAGER_IMPL_H
#define SM_REFERENCE_SERVER_STATICTYPEVIEWMANAGER_IMPL_H

#include "Norvsm.hh"

namespace sm_reference {

class StaticTypeViewManager_impl : public POA_Norvsm::StaticTypeViewManager {
public:
  // Valid token: returns. "exceed": SM_EXCEED_RIGHT. A raise request: the
  // exception it names. Otherwise SM_INVALID_TOKEN.
  void refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) override;
};

}  // namespace sm_reference

#endif
