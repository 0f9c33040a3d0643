// The pieces an operation body of a proxy is written with.
//
// Argument objects: one short name per kind of result and parameter that
// occurs in the module, each an alias of the runtime's argument class;
// nothing is wrapped or added.
//
// Out_Reset: the runtime hands each out value of a string, record or
// sequence to the caller's holder as soon as that value decoded. If a later
// value of the same reply then fails to decode, the call raises MARSHAL
// with the earlier values already in the caller's holders, where a caller
// who sees the exception would not look for them. An operation with such
// outs keeps an Out_Reset over them, so a call that raises leaves every one
// of its holders null and nothing allocated.
#ifndef SM_ORB_MAPPING_OPERATION_H
#define SM_ORB_MAPPING_OPERATION_H

#include "orb/core/String.h"
#include "orb/invocation/Argument.h"

#include <exception>
#include <tuple>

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

// Frees the value an out argument handed over and nulls the caller's pointer.
template <class T>
void reset_out(Out_Var_Size<T> &out) {
  delete out.arg();
  out.arg() = nullptr;
}
inline void reset_out(Out_String &out) {
  CORBA::string_free(out.arg());
  out.arg() = nullptr;
}

// Declared after the out arguments it names, so that it runs first while an
// exception leaves the operation; on normal return it does nothing.
template <class... Outs>
class Out_Reset {
 public:
  explicit Out_Reset(Outs &...outs) : outs_(outs...), uncaught_(std::uncaught_exceptions()) {}
  ~Out_Reset() {
    if (std::uncaught_exceptions() > uncaught_)
      std::apply([](Outs &...o) { (reset_out(o), ...); }, outs_);
  }
  Out_Reset(const Out_Reset &) = delete;
  Out_Reset &operator=(const Out_Reset &) = delete;

 private:
  std::tuple<Outs &...> outs_;
  int uncaught_;
};

}  // namespace sm_frame

#endif
