#include "siblings/SMCommon_stub/SessionCommon.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, SessionCommon)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, SessionCommon, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

void SessionCommon::logout(const SecurityToken &token) {
  sm_frame::ensure_evaluated(this);
  TAO::RetArgument _tao_retval;
  TAO::In_Var_Size_Argument_T<SecurityToken> _tao_token(token);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>()};
  sm_frame::invoke(this, _tao_args, "logout", _tao_exceptions);
}

}  // namespace Norvsm
