#include "any_judge_proxy.h"

namespace {
constexpr auto Mismatch_fields =
    std::make_tuple(SM_FIELD(SMTest::Mismatch, what, CORBA::_tc_string));
}

SM_FRAME_DEFINE_EXCEPTION(SMTest, Mismatch, Mismatch_fields)
SM_FRAME_DEFINE_INTERFACE(SMTest, AnyJudge)
SM_FRAME_DEFINE_PROXY_MEMBERS(SMTest, AnyJudge, _tao_repository_id, sm_frame::object_id)

namespace SMTest {

CORBA::Any *AnyJudge::judge(const char *type_name, const CORBA::Any &value) {
  sm_frame::ensure_evaluated(this);
  TAO::Ret_Var_Size_Argument_T<CORBA::Any> _tao_retval;
  TAO::In_UB_String_Argument_T<TAO::String_var<char>>
      _tao_type_name(type_name);
  TAO::In_Var_Size_Argument_T<CORBA::Any> _tao_value(value);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_type_name, &_tao_value};
  static const TAO::Exception_Data _tao_exceptions[] = {sm_frame::exception_data<Mismatch>()};
  sm_frame::invoke(this, _tao_args, "judge", _tao_exceptions);
  return _tao_retval.retn();
}

CORBA::Any *AnyJudge::give(const char *type_name) {
  sm_frame::ensure_evaluated(this);
  TAO::Ret_Var_Size_Argument_T<CORBA::Any> _tao_retval;
  TAO::In_UB_String_Argument_T<TAO::String_var<char>>
      _tao_type_name(type_name);
  TAO::Argument *_tao_args[] = {&_tao_retval, &_tao_type_name};
  static const TAO::Exception_Data _tao_exceptions[] = {sm_frame::exception_data<Mismatch>()};
  sm_frame::invoke(this, _tao_args, "give", _tao_exceptions);
  return _tao_retval.retn();
}

}  // namespace SMTest
