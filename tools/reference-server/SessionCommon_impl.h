// Servant of Norvsm::SessionCommon: ends a session.
#ifndef SM_REFERENCE_SERVER_SESSIONCOMMON_IMPL_H
#define SM_REFERENCE_SERVER_SESSIONCOMMON_IMPL_H

#include "SMCommon.hh"

namespace sm_reference {

class SessionCommon_impl : public virtual POA_Norvsm::SessionCommon {
public:
  // Valid token: returns. Otherwise SM_INVALID_TOKEN.
  void logout(const Norvsm::SecurityToken &token) override;
};

}  // namespace sm_reference

#endif
