#include "Servants.h"

#include "Servant_Support.h"

namespace sm_servants {

using namespace sm_reference;

// Valid token: returns. Otherwise SM_INVALID_TOKEN.
void SessionCommon_impl::logout(const Norvsm::SecurityToken &token) {
  if (classify(token) != Token_Class::Valid) throw Norvsm::SM_INVALID_TOKEN();
}

}  // namespace sm_servants
