#include "sm_stub/interfaces/StaticTypeManager.h"

#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Static_Types.h"
#include "orb/mapping/Operation.h"

SM_FRAME_DEFINE_INTERFACE(Norvsm, StaticTypeManager)
SM_FRAME_DEFINE_PROXY_MEMBERS(Norvsm, StaticTypeManager, _tao_repository_id, sm_frame::object_id)

namespace Norvsm {

void StaticTypeManager::updateFilter(const SecurityToken &token, const StaticTypeSeq &types) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Var_Size<StaticTypeSeq> _tao_types(types);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_types};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_SO_CLASS>(),
      sm_frame::exception_data<SM_UNKNOWN_SO_CLASS_ACCESSID>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "updateFilter", _tao_exceptions);
}

void StaticTypeManager::updateFilterEx(const SecurityToken &token, CORBA::Long value,
                                       const StaticTypeSeq &types) {
  sm_frame::ensure_evaluated(this);
  sm_frame::Ret_Void _tao_retval;
  sm_frame::In_Var_Size<SecurityToken> _tao_token(token);
  sm_frame::In_Basic<CORBA::Long> _tao_value(value);
  sm_frame::In_Var_Size<StaticTypeSeq> _tao_types(types);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_token, &_tao_value, &_tao_types};
  static const TAO::Exception_Data _tao_exceptions[] = {
      sm_frame::exception_data<SM_INVALID_TOKEN>(), sm_frame::exception_data<SM_EXCEED_RIGHT>(),
      sm_frame::exception_data<SM_UNKNOWN_SO_CLASS>(),
      sm_frame::exception_data<SM_UNKNOWN_SO_CLASS_ACCESSID>(),
      sm_frame::exception_data<SM_DB_ERROR>()};
  sm_frame::invoke(this, _tao_args, "updateFilterEx", _tao_exceptions);
}

}  // namespace Norvsm
