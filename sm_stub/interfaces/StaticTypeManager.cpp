#include "sm_stub/interfaces/StaticTypeManager.h"

#include "sm_stub/interfaces/StaticTypeManager_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, StaticTypeManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, StaticTypeManager, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = StaticTypeManager_Operations;

void StaticTypeManager::updateFilter(const SecurityToken &token, const StaticTypeSeq &types) {
  ops::updateFilter(this, token, types);
}

void StaticTypeManager::updateFilterEx(const SecurityToken &token, CORBA::Long value,
                                       const StaticTypeSeq &types) {
  ops::updateFilterEx(this, token, value, types);
}

}  // namespace Norvsm
