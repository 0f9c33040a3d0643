// TypeCode of an enumeration: repository id, name and the enumerator names
// in order (an array of `char const *` for static TypeCodes).
#ifndef SM_ORB_ANY_TYPECODE_ENUM_H
#define SM_ORB_ANY_TYPECODE_ENUM_H

#include "orb/any/TypeCode_Base_T.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename EnumeratorArrayType, typename RefCountPolicy>
class Enum : public Named_Members<StringType, EnumeratorArrayType, RefCountPolicy> {
 public:
  constexpr Enum(StringType id, StringType name, EnumeratorArrayType enumerators,
                 CORBA::ULong nenumerators)
      : Named_Members<StringType, EnumeratorArrayType, RefCountPolicy>(
            CORBA::tk_enum, std::move(id), std::move(name), std::move(enumerators),
            nenumerators) {}

  const char *member_name(CORBA::ULong index) const override {
    return get_string(this->member(index));
  }
};

}  // namespace TypeCode
}  // namespace TAO

#endif
