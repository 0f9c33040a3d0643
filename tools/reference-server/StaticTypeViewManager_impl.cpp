#include "Servants.h"

#include "Service_Call.h"

namespace sm_servants {

using namespace sm_reference;

// Valid token: returns. "exceed": SM_EXCEED_RIGHT. A raise request: the
// exception it names. Otherwise SM_INVALID_TOKEN.
void StaticTypeViewManager_impl::refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) {
  const Service_Call<sm_service::static_type_view_manager, 1> c("refreshStaticTypeViewCache");
  c.select_token<1, Norvsm::SM_INVALID_TOKEN, Norvsm::SM_EXCEED_RIGHT>(token);
}

}  // namespace sm_servants
