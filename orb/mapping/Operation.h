// The pieces an operation body of a proxy is written with.
//
// Argument objects: one short name per kind of result and parameter that
// occurs in the module, each an alias of the runtime's argument class;
// nothing is wrapped or added.
#ifndef SM_ORB_MAPPING_OPERATION_H
#define SM_ORB_MAPPING_OPERATION_H

#include "orb/core/String.h"
#include "orb/invocation/Argument.h"

namespace sm_frame {

// ---- results
using Ret_Void = TAO::RetArgument;
template <class T>  // short, long, unsigned long
using Ret_Basic = TAO::Ret_Basic_Argument_T<T>;
using Ret_Boolean =
    TAO::Ret_Special_Basic_Argument_T<bool, ACE_InputCDR::to_boolean, ACE_OutputCDR::from_boolean>;
template <class E>
using Ret_Enum = TAO::Ret_Basic_Argument_T<E>;
template <class T>  // record or sequence: the caller gets the new value
using Ret_Var_Size = TAO::Ret_Var_Size_Argument_T<T>;

// ---- in parameters
template <class T>  // short, long, unsigned long, long long
using In_Basic = TAO::In_Basic_Argument_T<T>;
using In_Boolean =
    TAO::In_Special_Basic_Argument_T<bool, ACE_InputCDR::to_boolean, ACE_OutputCDR::from_boolean>;
using In_String =
    TAO::In_UB_String_Argument_T<TAO::String_var<char>>;
using In_WString = TAO::In_UB_String_Argument_T<TAO::String_var<CORBA::WChar>>;
template <class T>  // record or sequence, the caller's value by reference
using In_Var_Size = TAO::In_Var_Size_Argument_T<T>;

// ---- inout and out parameters
template <class T>
using Inout_Basic = TAO::Inout_Basic_Argument_T<T>;
template <class T>  // short, long, long long
using Out_Basic = TAO::Out_Basic_Argument_T<T>;
using Out_Boolean =
    TAO::Out_Special_Basic_Argument_T<bool, ACE_InputCDR::to_boolean, ACE_OutputCDR::from_boolean>;
using Out_String = TAO::Out_UB_String_Argument_T<TAO::String_var<char>>;
template <class T>  // record (TAO_Out_T) or sequence (TAO_Seq_Out_T)
using Out_Var_Size = TAO::Out_Var_Size_Argument_T<T>;

}  // namespace sm_frame

#endif
