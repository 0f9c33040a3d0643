// What every sequence class of the module shares. A sequence typedef S of
// element E is a class deriving from Sequence<S, Base>, where Base is the
// runtime's sequence template for E; it adds no data and no virtual
// function. The four constructors, copying, moving and destruction are the
// base's (declaring none here keeps the base's moves, so a record holding a
// sequence moves cheaply too); this adds the Any destructor.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_SEQUENCE_H
#define SM_ORB_MAPPING_SEQUENCE_H

#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Alias.h"
#include "orb/any/TypeCode_Sequence.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/Export.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/VarOut_T.h"
#include "orb/mapping/Members.h"

namespace sm_mapping {

template <class S, class Base>
class Sequence : public Base {
 public:
  typedef Base _tao_base_type;

  Sequence() = default;
  explicit Sequence(CORBA::ULong max) : Base(max) {}
  Sequence(CORBA::ULong max, CORBA::ULong length, typename Base::value_type *buffer,
           CORBA::Boolean release = false)
      : Base(max, length, buffer, release) {}

  static void _tao_any_destructor(void *p) { delete static_cast<S *>(p); }
};

}  // namespace sm_mapping

// The TypeCodes of sequence typedef S of the element TypeCode ELEM_TC: the
// anonymous sequence (not exported) immediately before its alias, then the
// exported constant, the CDR and the Any operators as plain functions.
#define SM_FRAME_DEFINE_SEQUENCE(NS, S, ELEM_TC)                                                  \
  namespace {                                                                                     \
  TAO::TypeCode::Sequence<CORBA::TypeCode_ptr const *, TAO::Null_RefCount_Policy>                 \
      S##_tc_sequence_object(CORBA::tk_sequence, &ELEM_TC, 0);                                    \
  const CORBA::TypeCode_ptr S##_tc_sequence = &S##_tc_sequence_object;                            \
  TAO::TypeCode::Alias<char const *, CORBA::TypeCode_ptr const *, TAO::Null_RefCount_Policy>      \
      S##_tc_object(CORBA::tk_alias, "IDL:" #NS "/" #S ":1.0", #S, &S##_tc_sequence);             \
  }                                                                                               \
  namespace NS {                                                                                  \
  const CORBA::TypeCode_ptr _tc_##S = &S##_tc_object;                                             \
  }                                                                                               \
  CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const NS::S &s) {                                 \
    return TAO::marshal_sequence(cdr, static_cast<const NS::S::_tao_base_type &>(s));             \
  }                                                                                               \
  CORBA::Boolean operator>>(TAO_InputCDR &cdr, NS::S &s) {                                        \
    return TAO::demarshal_sequence(cdr, static_cast<NS::S::_tao_base_type &>(s));                 \
  }                                                                                               \
  void operator<<=(CORBA::Any &any, const NS::S &s) {                                             \
    TAO::Any_Dual_Impl_T<NS::S>::insert_copy(any, NS::S::_tao_any_destructor, NS::_tc_##S, s);    \
  }                                                                                               \
  void operator<<=(CORBA::Any &any, NS::S *s) {                                                   \
    TAO::Any_Dual_Impl_T<NS::S>::insert(any, NS::S::_tao_any_destructor, NS::_tc_##S, s);         \
  }                                                                                               \
  CORBA::Boolean operator>>=(const CORBA::Any &any, const NS::S *&s) {                            \
    return TAO::Any_Dual_Impl_T<NS::S>::extract(any, NS::S::_tao_any_destructor, NS::_tc_##S, s); \
  }                                                                                               \
  CORBA::Boolean operator>>=(const CORBA::Any &any, NS::S *&s) {                                  \
    return any >>= const_cast<const NS::S *&>(s);                                                 \
  }

// Before use: the class of sequence typedef S over the runtime's sequence
// template BASE, with its holders and TypeCode constant.
#define SM_FRAME_SEQUENCE_CLASS(S, BASE)                               \
  class S;                                                             \
  typedef TAO_Seq_Var_T<S> S##_var;                                    \
  typedef TAO_Seq_Out_T<S> S##_out;                                    \
  extern SM_VISIBILITY_DEFAULT const CORBA::TypeCode_ptr _tc_##S;      \
  class SM_VISIBILITY_DEFAULT S : public sm_mapping::Sequence<S, BASE> { \
   public:                                                             \
    typedef S##_var _var_type;                                         \
    typedef S##_out _out_type;                                         \
    using sm_mapping::Sequence<S, BASE>::Sequence;                       \
  };

#endif
