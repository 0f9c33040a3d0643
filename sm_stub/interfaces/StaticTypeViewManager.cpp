#include "sm_stub/interfaces/StaticTypeViewManager.h"

#include "sm_stub/exceptions/Rights.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, StaticTypeViewManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, StaticTypeViewManager, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

void StaticTypeViewManager::refreshStaticTypeViewCache(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  TAO::RetArgument _tao_retval;
  TAO::In_Var_Size_Argument_T<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>()};
  sm_frame::invoke(this, _tao_args, "refreshStaticTypeViewCache", _tao_exceptions);
}

}  // namespace Norvsm
