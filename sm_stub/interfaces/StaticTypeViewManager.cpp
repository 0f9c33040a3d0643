#include "sm_stub/interfaces/StaticTypeViewManager.h"

#include "sm_stub/interfaces/StaticTypeViewManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, StaticTypeViewManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, StaticTypeViewManager, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = StaticTypeViewManager_Operations;

void StaticTypeViewManager::refreshStaticTypeViewCache(const SecurityToken &token) {
  ops::refreshStaticTypeViewCache(this, token);
}

}  // namespace Norvsm
