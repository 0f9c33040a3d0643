// How the TypeCode templates read their parameters, whatever form they are
// stored in: static TypeCodes hold `char const *` strings and the addresses
// of TypeCode constants (`CORBA::TypeCode_ptr const *`); TypeCodes built at
// run time hold std::string and CORBA::TypeCode_var (or a non-owning
// TypeCode_ptr back to an enclosing TypeCode of a recursive type).
#ifndef SM_ORB_ANY_TYPECODE_TRAITS_H
#define SM_ORB_ANY_TYPECODE_TRAITS_H

#include "orb/any/TypeCode.h"

#include <string>

namespace TAO {
namespace TypeCode {

inline const char *get_string(const char *s) { return s ? s : ""; }
inline const char *get_string(const std::string &s) { return s.c_str(); }

inline CORBA::TypeCode_ptr get_typecode(CORBA::TypeCode_ptr const *tc) {
  return tc ? *tc : nullptr;
}
inline CORBA::TypeCode_ptr get_typecode(CORBA::TypeCode_ptr tc) { return tc; }
inline CORBA::TypeCode_ptr get_typecode(const CORBA::TypeCode_var &tc) {
  return tc.in();
}

// Whether a member table is there: a static table may be a null pointer
// (no members); a container always is.
template <typename T>
constexpr bool fields_present(const T *p) { return p != nullptr; }
template <typename C>
constexpr bool fields_present(const C &) { return true; }

}  // namespace TypeCode
}  // namespace TAO

#endif
