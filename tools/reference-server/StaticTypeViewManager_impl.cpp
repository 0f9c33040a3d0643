#include "StaticTypeViewManager_impl.h"

#include "Servant_Support.h"

namespace sm_reference {

void StaticTypeViewManager_impl::refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) {
  switch (classify(token)) {
    case Token_Class::Valid:
      return;
    case Token_Class::Exceed:
      throw Norvsm::SM_EXCEED_RIGHT();
    case Token_Class::Invalid:
      break;
  }
  throw Norvsm::SM_INVALID_TOKEN();
}

}  // namespace sm_reference
