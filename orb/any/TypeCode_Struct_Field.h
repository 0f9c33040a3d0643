// One member of a struct or exception TypeCode. Static TypeCodes use
// Struct_Field<char const *, CORBA::TypeCode_ptr const *>: the type is the
// address of a TypeCode constant and is read only when queried, so a table
// of fields may name constants of another library whatever the order in
// which the libraries initialise.
#ifndef SM_ORB_ANY_TYPECODE_STRUCT_FIELD_H
#define SM_ORB_ANY_TYPECODE_STRUCT_FIELD_H

#include "orb/any/TypeCode_Traits.h"

namespace TAO {
namespace TypeCode {
template <typename StringType, typename TypeCodeType>
struct Struct_Field {
  StringType name;
  TypeCodeType type;
};
}  // namespace TypeCode
}  // namespace TAO

#endif
