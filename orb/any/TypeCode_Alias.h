// TypeCode of a typedef (tk_alias) or a boxed value (tk_value_box):
// repository id, name and the aliased type.
#ifndef SM_ORB_ANY_TYPECODE_ALIAS_H
#define SM_ORB_ANY_TYPECODE_ALIAS_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename TypeCodeType, typename RefCountPolicy>
class Alias : public CORBA::TypeCode, private RefCountPolicy {
 public:
  constexpr Alias(CORBA::TCKind kind, StringType id, StringType name,
                  TypeCodeType content)
      : CORBA::TypeCode(kind),
        RefCountPolicy(),
        id_(std::move(id)),
        name_(std::move(name)),
        content_(std::move(content)) {}

  const char *id() const override { return get_string(id_); }
  const char *name() const override { return get_string(name_); }
  CORBA::TypeCode_ptr content_type() const override {
    return CORBA::TypeCode::_duplicate(get_typecode(content_));
  }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  StringType id_;
  StringType name_;
  TypeCodeType content_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
