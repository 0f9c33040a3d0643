// What every enumeration of the module shares: it travels as an unsigned
// long, is read without a range check (a newer server may send a value this
// client does not know, and it is kept as it came), and sits in an Any by
// value. Every enumeration is declared with the fixed underlying type
// CORBA::ULong (`enum N : CORBA::ULong { ... }`): without it, holding a value
// beyond the last enumerator would be undefined behaviour.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_ENUM_H
#define SM_ORB_MAPPING_ENUM_H

#include "orb/any/Any.h"
#include "orb/any/Any_Basic_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Enum.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Export.h"

namespace sm_mapping {

template <class N>
bool write_enum(TAO_OutputCDR &cdr, N value) {
  static_assert(sizeof(N) == sizeof(CORBA::ULong), "an enumeration travels as 32 bits");
  return cdr.write_ulong(static_cast<CORBA::ULong>(value));
}

// The target changes only when a whole value was read.
template <class N>
bool read_enum(TAO_InputCDR &cdr, N &value) {
  CORBA::ULong tmp = 0;
  if (!cdr.read_ulong(tmp) || !cdr.good_bit()) return false;
  value = static_cast<N>(tmp);
  return true;
}

}  // namespace sm_mapping

// Declarations of the free operators of enumeration N (global namespace).
#define SM_FRAME_DECLARE_ENUM_OPERATORS(NS, N)                              \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator<<(TAO_OutputCDR &, NS::N);  \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>(TAO_InputCDR &, NS::N &); \
  SM_VISIBILITY_DEFAULT void operator<<=(CORBA::Any &, NS::N);              \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>=(const CORBA::Any &, NS::N &);

// In the enumeration's source file: the TypeCode (enumerator names in
// declaration order follow the name) and the free operators.
#define SM_FRAME_DEFINE_ENUM(NS, N, ...)                                                       \
  namespace {                                                                                  \
  constexpr char const *N##_enumerators[] = {__VA_ARGS__};                                     \
  TAO::TypeCode::Enum<char const *, char const *const *, TAO::Null_RefCount_Policy> N##_tc_object( \
      "IDL:" #NS "/" #N ":1.0", #N, N##_enumerators,                                           \
      static_cast<CORBA::ULong>(sizeof N##_enumerators / sizeof N##_enumerators[0]));          \
  }                                                                                            \
  namespace NS {                                                                               \
  const CORBA::TypeCode_ptr _tc_##N = &N##_tc_object;                                          \
  }                                                                                            \
  CORBA::Boolean operator<<(TAO_OutputCDR &cdr, NS::N v) { return sm_mapping::write_enum(cdr, v); } \
  CORBA::Boolean operator>>(TAO_InputCDR &cdr, NS::N &v) { return sm_mapping::read_enum(cdr, v); }  \
  void operator<<=(CORBA::Any &any, NS::N v) {                                                 \
    TAO::Any_Basic_Impl_T<NS::N>::insert(any, NS::_tc_##N, v);                                 \
  }                                                                                            \
  CORBA::Boolean operator>>=(const CORBA::Any &any, NS::N &v) {                                \
    return TAO::Any_Basic_Impl_T<NS::N>::extract(any, NS::_tc_##N, v);                         \
  }

#endif
