#include "StaticTypeViewManager_impl.h"

#include "Service_Call.h"

namespace sm_reference {

void StaticTypeViewManager_impl::refreshStaticTypeViewCache(const Norvsm::SecurityToken &token) {
  const Service_Call<sm_service::static_type_view_manager, 1> c("refreshStaticTypeViewCache");
  c.select_token<1, Norvsm::SM_INVALID_TOKEN, Norvsm::SM_EXCEED_RIGHT>(token);
}

}  // namespace sm_reference
