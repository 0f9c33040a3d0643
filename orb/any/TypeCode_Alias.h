// TypeCode of a typedef (tk_alias) or a boxed value (tk_value_box):
// repository id, name and the aliased type.
#ifndef SM_ORB_ANY_TYPECODE_ALIAS_H
#define SM_ORB_ANY_TYPECODE_ALIAS_H

#include "orb/any/TypeCode_Base_T.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename TypeCodeType, typename RefCountPolicy>
class Alias : public Named<StringType, RefCountPolicy> {
 public:
  constexpr Alias(CORBA::TCKind kind, StringType id, StringType name,
                  TypeCodeType content)
      : Named<StringType, RefCountPolicy>(kind, std::move(id), std::move(name)),
        content_(std::move(content)) {}

  CORBA::TypeCode_ptr content_type() const override {
    return CORBA::TypeCode::_duplicate(get_typecode(content_));
  }

 private:
  TypeCodeType content_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
