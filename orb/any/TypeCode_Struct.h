// TypeCode of a struct or an exception: repository id, name and a table of
// members. Static instances (Struct<char const *, CORBA::TypeCode_ptr const *,
// Struct_Field<char const *, CORBA::TypeCode_ptr const *> const *,
// TAO::Null_RefCount_Policy>) are constant-initialised; the field table and
// the strings are not copied and must outlive the TypeCode.
#ifndef SM_ORB_ANY_TYPECODE_STRUCT_H
#define SM_ORB_ANY_TYPECODE_STRUCT_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Struct_Field.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename TypeCodeType, typename FieldArrayType,
          typename RefCountPolicy>
class Struct : public CORBA::TypeCode, private RefCountPolicy {
 public:
  // kind: tk_struct or tk_except. `fields` may be null when nfields is 0.
  constexpr Struct(CORBA::TCKind kind, StringType id, StringType name,
                   FieldArrayType fields, CORBA::ULong nfields)
      : CORBA::TypeCode(kind),
        RefCountPolicy(),
        id_(std::move(id)),
        name_(std::move(name)),
        fields_(std::move(fields)),
        nfields_(nfields) {}

  const char *id() const override { return get_string(id_); }
  const char *name() const override { return get_string(name_); }
  CORBA::ULong member_count() const override {
    return fields_present(fields_) ? nfields_ : 0;
  }
  const char *member_name(CORBA::ULong index) const override {
    if (index >= member_count()) throw_bounds();
    return get_string(fields_[index].name);
  }
  CORBA::TypeCode_ptr member_type(CORBA::ULong index) const override {
    if (index >= member_count()) throw_bounds();
    return CORBA::TypeCode::_duplicate(get_typecode(fields_[index].type));
  }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  StringType id_;
  StringType name_;
  FieldArrayType fields_;
  CORBA::ULong nfields_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
