// The description of an interface's operation, and the one call that
// performs it.
//
// Each operation of a module is described once, by a constant:
//
//   SM_FRAME_OPERATION(login,                                          // name
//                      SecurityToken(In<UserName>, In<PasswordString>,  // result(parameters)
//                                    In<String>),
//                      SM_LOGIN_FAILURE);                              // raises, in order
//
// declares `inline constexpr sm_mapping::Operation<...> login{"login"}`. Its
// type carries the IDL result type (void for none), each parameter as
// In<T>, Inout<T> or Out<T> of its IDL type (String and WString stand for
// string and wstring), and the exceptions of the raises clause; the object
// carries the wire name. The proxy method is then one statement,
// `return login(this, user, password, info);`. From the same description
// follow the C++ types of the parameters and the result, the argument
// objects and the exception table, so that other forms of the operation
// can be written on it, one statement each.
#ifndef SM_ORB_MAPPING_OPERATION_H
#define SM_ORB_MAPPING_OPERATION_H

#include "orb/core/String.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Exception_Data.h"
#include "orb/invocation/Invocation_Adapter.h"
#include "orb/mapping/User_Exception.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace CORBA {
class Object;
}

namespace sm_mapping {

// IDL string and wstring, as the type of a parameter or result.
struct String {};
struct WString {};

// How a value of IDL type T travels, per direction: the C++ type of the
// parameter or result in the mapping's signatures, and the argument object
// that marshals it. Specialised by family below.
template <class T, class Enable = void>
struct Value_Traits;

// What a family's Value_Traits give: the C++ types of the four directions
// (in, inout, out, result), then their argument objects.
template <class In_T, class Inout_T, class Out_T, class Ret_T, class In_A, class Inout_A,
          class Out_A, class Ret_A>
struct Value_Shape {
  using in_type = In_T;
  using inout_type = Inout_T;
  using out_type = Out_T;
  using ret_type = Ret_T;
  using In_Arg = In_A;
  using Inout_Arg = Inout_A;
  using Out_Arg = Out_A;
  using Ret_Arg = Ret_A;
};

template <class T>
constexpr bool is_basic_v =
    std::is_enum<T>::value || std::is_same<T, CORBA::Short>::value ||
    std::is_same<T, CORBA::UShort>::value || std::is_same<T, CORBA::Long>::value ||
    std::is_same<T, CORBA::ULong>::value || std::is_same<T, CORBA::LongLong>::value ||
    std::is_same<T, CORBA::ULongLong>::value || std::is_same<T, CORBA::Float>::value ||
    std::is_same<T, CORBA::Double>::value;

// Integers, floating point and enumerations: by value, out and inout by
// reference.
template <class T>
struct Value_Traits<T, std::enable_if_t<is_basic_v<T>>>
    : Value_Shape<T, T &, T &, T, TAO::In_Basic_Argument_T<T>, TAO::Inout_Basic_Argument_T<T>,
                  TAO::Out_Basic_Argument_T<T>, TAO::Ret_Basic_Argument_T<T>> {};

template <>
struct Value_Traits<CORBA::Boolean>
    : Value_Shape<CORBA::Boolean, CORBA::Boolean &, CORBA::Boolean &, CORBA::Boolean,
                  TAO::In_Special_Basic_Argument_T<CORBA::Boolean, TAO_InputCDR::to_boolean,
                                                   ACE_OutputCDR::from_boolean>,
                  TAO::Inout_Special_Basic_Argument_T<CORBA::Boolean, TAO_InputCDR::to_boolean,
                                                      ACE_OutputCDR::from_boolean>,
                  TAO::Out_Special_Basic_Argument_T<CORBA::Boolean, TAO_InputCDR::to_boolean,
                                                    ACE_OutputCDR::from_boolean>,
                  TAO::Ret_Special_Basic_Argument_T<CORBA::Boolean, TAO_InputCDR::to_boolean,
                                                    ACE_OutputCDR::from_boolean>> {};

template <class CharT>
struct String_Value_Traits
    : Value_Shape<const CharT *, CharT *&, TAO::String_out<CharT>, CharT *,
                  TAO::In_UB_String_Argument_T<TAO::String_var<CharT>>,
                  TAO::Inout_UB_String_Argument_T<TAO::String_var<CharT>>,
                  TAO::Out_UB_String_Argument_T<TAO::String_var<CharT>>,
                  TAO::Ret_UB_String_Argument_T<TAO::String_var<CharT>>> {};
template <>
struct Value_Traits<String> : String_Value_Traits<char> {};
template <>
struct Value_Traits<WString> : String_Value_Traits<CORBA::WChar> {};

// Records, sequences and Any of variable size: in and inout by reference,
// out through the type's out holder, the result as a new value the caller
// owns.
template <class T>
struct Value_Traits<T, std::enable_if_t<!std::is_reference<typename T::_out_type>::value>>
    : Value_Shape<const T &, T &, typename T::_out_type, T *, TAO::In_Var_Size_Argument_T<T>,
                  TAO::Inout_Var_Size_Argument_T<T>, TAO::Out_Var_Size_Argument_T<T>,
                  TAO::Ret_Var_Size_Argument_T<T>> {};

// Records of fixed size (their out holder is a reference): by reference,
// the result by value.
template <class T>
struct Value_Traits<T, std::enable_if_t<std::is_reference<typename T::_out_type>::value>>
    : Value_Shape<const T &, T &, T &, T, TAO::In_Fixed_Size_Argument_T<T>,
                  TAO::Inout_Fixed_Size_Argument_T<T>, TAO::Out_Fixed_Size_Argument_T<T>,
                  TAO::Ret_Fixed_Size_Argument_T<T>> {};

// ---- the parameters of an operation, by direction

template <class T, TAO::Argument::Direction D, class Param, class Arg>
struct Parameter {
  using value_type = T;
  using param_type = Param;  // the mapping's C++ type
  using argument = Arg;      // the runtime's argument object
  static constexpr TAO::Argument::Direction direction = D;
};

template <class T>
struct In : Parameter<T, TAO::Argument::DIR_IN, typename Value_Traits<T>::in_type,
                      typename Value_Traits<T>::In_Arg> {};
template <class T>
struct Inout : Parameter<T, TAO::Argument::DIR_INOUT, typename Value_Traits<T>::inout_type,
                         typename Value_Traits<T>::Inout_Arg> {};
template <class T>
struct Out : Parameter<T, TAO::Argument::DIR_OUT, typename Value_Traits<T>::out_type,
                       typename Value_Traits<T>::Out_Arg> {};

// The result of an operation: what the call returns and the argument object
// that decodes it.
template <class R>
struct Result {
  using type = typename Value_Traits<R>::ret_type;
  using argument = typename Value_Traits<R>::Ret_Arg;
};
template <>
struct Result<void> {
  using type = void;
  using argument = TAO::RetArgument;
};

// The exception table of a raises clause: one row per class, in the order
// given, built from the class's own id, allocator and TypeCode on the first
// call (a function-local constant, so concurrent first calls are safe and a
// call from another library's static initialisation finds it complete). One
// table serves every operation with the same clause. Null for none.
template <class... X>
const TAO::Exception_Data *exception_table() {
  if constexpr (sizeof...(X) == 0) {
    return nullptr;
  } else {
    static const TAO::Exception_Data rows[] = {exception_data<X>()...};
    return rows;
  }
}

template <class Signature, class... Raises>
class Operation;

template <class R, class... P, class... Raises>
class Operation<R(P...), Raises...> {
 public:
  using result_type = R;                   // IDL type; void for none
  using parameters = std::tuple<P...>;     // In<T>, Inout<T>, Out<T> in order
  using return_type = typename Result<R>::type;
  static constexpr unsigned long raises_count = sizeof...(Raises);

  template <std::size_t L>
  constexpr explicit Operation(const char (&name)[L]) noexcept : name_(name), name_length_(L - 1) {}

  constexpr const char *name() const noexcept { return name_; }
  constexpr std::size_t name_length() const noexcept { return name_length_; }
  static const TAO::Exception_Data *raises() { return exception_table<Raises...>(); }

  // The synchronous two-way call on `target`, which evaluates the target's
  // IOR on its first call.
  return_type operator()(CORBA::Object *target, typename P::param_type... args) const {
    return call(target, std::index_sequence_for<P...>(), args...);
  }

 private:
  template <std::size_t... I>
  return_type call(CORBA::Object *target, std::index_sequence<I...>,
                   typename P::param_type... args) const {
    typename Result<R>::argument result;
    std::tuple<typename P::argument...> arguments{args...};
    TAO::Argument *array[] = {&result, &std::get<I>(arguments)...};
    TAO::Invocation_Adapter adapter(target, array, static_cast<int>(sizeof...(P) + 1), name_,
                                    name_length_);
    adapter.invoke(raises(), raises_count);
    return result.retn();
  }

  const char *name_;
  std::size_t name_length_;
};

}  // namespace sm_mapping

// In the namespace of an interface's operations: the constant NAME that
// describes operation NAME (the wire name is the constant's name), of the
// signature and the raises clause that follow.
#define SM_FRAME_OPERATION(NAME, ...) inline constexpr ::sm_mapping::Operation<__VA_ARGS__> NAME{#NAME}

#endif
