// TypeCode of a struct or an exception: repository id, name and a table of
// members. Static instances (Struct<char const *, CORBA::TypeCode_ptr const *,
// Struct_Field<char const *, CORBA::TypeCode_ptr const *> const *,
// TAO::Null_RefCount_Policy>) are constant-initialised; the field table and
// the strings are not copied and must outlive the TypeCode.
#ifndef SM_ORB_ANY_TYPECODE_STRUCT_H
#define SM_ORB_ANY_TYPECODE_STRUCT_H

#include "orb/any/TypeCode_Base_T.h"
#include "orb/any/TypeCode_Struct_Field.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename TypeCodeType, typename FieldArrayType,
          typename RefCountPolicy>
class Struct : public Named_Members<StringType, FieldArrayType, RefCountPolicy> {
 public:
  // kind: tk_struct or tk_except. `fields` may be null when nfields is 0.
  constexpr Struct(CORBA::TCKind kind, StringType id, StringType name,
                   FieldArrayType fields, CORBA::ULong nfields)
      : Named_Members<StringType, FieldArrayType, RefCountPolicy>(
            kind, std::move(id), std::move(name), std::move(fields), nfields) {}

  const char *member_name(CORBA::ULong index) const override {
    return get_string(this->member(index).name);
  }
  CORBA::TypeCode_ptr member_type(CORBA::ULong index) const override {
    return CORBA::TypeCode::_duplicate(get_typecode(this->member(index).type));
  }
};

}  // namespace TypeCode
}  // namespace TAO

#endif
