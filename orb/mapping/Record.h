// What every record (IDL struct) of the module shares. A record is a plain
// structure with public members in IDL order, no base class and no virtual
// function; its string members are String_Manager holders (never null,
// duplicated on copy, self-assignment safe), so the implicit copy,
// assignment and destructor are the mapping's. Its source file lists the
// members once (a field list) and this frame derives the TypeCode, the CDR
// and the Any operators from it.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_RECORD_H
#define SM_ORB_MAPPING_RECORD_H

#include "orb/any/Any.h"
#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Struct.h"
#include "orb/cdr/CDR.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/VarOut_T.h"
#include "orb/mapping/Members.h"

#include <type_traits>

namespace sm_mapping {

// Frees a record held by an Any (a fixed-size one has nothing else to do).
template <class R>
void delete_record(void *p) {
  delete static_cast<R *>(p);
}

}  // namespace sm_mapping

// Inside a record's struct: the holder typedefs and the Any destructor.
#define SM_FRAME_RECORD_MEMBERS(R)                                  \
  typedef R##_var _var_type;                                         \
  typedef R##_out _out_type;                                         \
  static void _tao_any_destructor(void *p) { sm_mapping::delete_record<R>(p); }

// Before a variable-size record R: its holders.
#define SM_FRAME_VARIABLE_RECORD_TYPEDEFS(R) \
  struct R;                                  \
  typedef TAO_Var_Var_T<R> R##_var;          \
  typedef TAO_Out_T<R> R##_out;

// Before a fixed-size record R: its holders (an out parameter is a reference).
#define SM_FRAME_FIXED_RECORD_TYPEDEFS(R) \
  struct R;                               \
  typedef TAO_Fixed_Var_T<R> R##_var;     \
  typedef R &R##_out;

// In the record's source file, after its field list FIELDS: the TypeCode
// object and its exported constant, and the free operators as plain
// functions forwarding to the frame.
#define SM_FRAME_DEFINE_RECORD(NS, R, FIELDS)                                                      \
  namespace {                                                                                      \
  constexpr auto R##_tc_members = sm_mapping::struct_fields(FIELDS);                                 \
  TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *, sm_mapping::Struct_Field const *, \
                        TAO::Null_RefCount_Policy>                                                 \
      R##_tc_object(CORBA::tk_struct, "IDL:" #NS "/" #R ":1.0", #R,                               \
                    sm_mapping::table(R##_tc_members),                                               \
                    static_cast<CORBA::ULong>(R##_tc_members.size()));                             \
  }                                                                                                \
  namespace NS {                                                                                   \
  const CORBA::TypeCode_ptr _tc_##R = &R##_tc_object;                                              \
  }                                                                                                \
  CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const NS::R &x) {                                  \
    return sm_mapping::write_fields(cdr, x, FIELDS);                                                 \
  }                                                                                                \
  CORBA::Boolean operator>>(TAO_InputCDR &cdr, NS::R &x) {                                         \
    return sm_mapping::read_fields(cdr, x, FIELDS);                                                  \
  }                                                                                                \
  void operator<<=(CORBA::Any &any, const NS::R &x) {                                              \
    TAO::Any_Dual_Impl_T<NS::R>::insert_copy(any, NS::R::_tao_any_destructor, NS::_tc_##R, x);     \
  }                                                                                                \
  void operator<<=(CORBA::Any &any, NS::R *x) {                                                    \
    TAO::Any_Dual_Impl_T<NS::R>::insert(any, NS::R::_tao_any_destructor, NS::_tc_##R, x);          \
  }                                                                                                \
  CORBA::Boolean operator>>=(const CORBA::Any &any, const NS::R *&x) {                             \
    return TAO::Any_Dual_Impl_T<NS::R>::extract(any, NS::R::_tao_any_destructor, NS::_tc_##R, x);  \
  }                                                                                                \
  CORBA::Boolean operator>>=(const CORBA::Any &any, NS::R *&x) {                                   \
    return any >>= const_cast<const NS::R *&>(x);                                                  \
  }

#endif
