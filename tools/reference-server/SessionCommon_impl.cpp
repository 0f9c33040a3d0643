#include "SessionCommon_impl.h"

#include "Servant_Support.h"

namespace sm_reference {

void SessionCommon_impl::logout(const Norvsm::SecurityToken &token) {
  if (classify(token) != Token_Class::Valid) throw Norvsm::SM_INVALID_TOKEN();
}

}  // namespace sm_reference
