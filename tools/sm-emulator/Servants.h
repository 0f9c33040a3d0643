// The emulator's servants, one per interface of the contract, declared in
// tools/common/Servant_Classes.h on the Core. Each call takes the Core's
// lock for its whole run; README.md says what each operation does with the
// state.
#ifndef SM_EMULATOR_SERVANTS_H
#define SM_EMULATOR_SERVANTS_H

#include "Core.h"

namespace sm_servants {

class Servant_State {
public:
  explicit Servant_State(sm_emulator::Core &core) : core_(core) {}

protected:
  sm_emulator::Core &core_;
};

}  // namespace sm_servants

#include "Servant_Classes.h"

#endif
