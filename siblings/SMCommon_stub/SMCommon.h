// The shared part of module Norvsm: types that several services use. This
// library carries what the security-management stubs need of it.
#ifndef SIBLINGS_SMCOMMON_STUB_SMCOMMON_H
#define SIBLINGS_SMCOMMON_STUB_SMCOMMON_H

#include "orb/any/Any.h"
#include "sm_stub/frame/Sequence.h"
#include "sm_stub/frame/User_Exception.h"

namespace Norvsm {

// ---- SecurityToken: sequence<octet>, what login hands out ----
class SecurityToken;
typedef TAO_Seq_Var_T<SecurityToken> SecurityToken_var;
typedef TAO_Seq_Out_T<SecurityToken> SecurityToken_out;
extern const CORBA::TypeCode_ptr _tc_SecurityToken;

class SecurityToken
    : public sm_frame::Sequence<SecurityToken, TAO::unbounded_value_sequence<CORBA::Octet>> {
 public:
  typedef SecurityToken_var _var_type;
  typedef SecurityToken_out _out_type;
  using Sequence::Sequence;
};

// ---- SM_INVALID_TOKEN: the token is unknown or its session has ended ----
extern const CORBA::TypeCode_ptr _tc_SM_INVALID_TOKEN;

class SM_INVALID_TOKEN : public sm_frame::User_Exception<SM_INVALID_TOKEN, &_tc_SM_INVALID_TOKEN> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_TOKEN:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_TOKEN";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_VALUE_OPERATORS(Norvsm, SecurityToken)
SM_FRAME_DECLARE_EXCEPTION_OPERATORS(Norvsm, SM_INVALID_TOKEN)

#endif
