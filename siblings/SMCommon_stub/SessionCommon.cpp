#include "siblings/SMCommon_stub/SessionCommon.h"

#include "siblings/SMCommon_stub/SessionCommon_Operations.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, SessionCommon)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, SessionCommon, _tao_repository_id, sm_mapping::object_id)

namespace Norvsm {

namespace ops = SessionCommon_Operations;

void SessionCommon::logout(const SecurityToken &token) {
  ops::logout(this, token);
}

}  // namespace Norvsm
