// TypeCode of an enumeration: repository id, name and the enumerator names
// in order (an array of `char const *` for static TypeCodes).
#ifndef SM_ORB_ANY_TYPECODE_ENUM_H
#define SM_ORB_ANY_TYPECODE_ENUM_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename EnumeratorArrayType, typename RefCountPolicy>
class Enum : public CORBA::TypeCode, private RefCountPolicy {
 public:
  constexpr Enum(StringType id, StringType name, EnumeratorArrayType enumerators,
                 CORBA::ULong nenumerators)
      : CORBA::TypeCode(CORBA::tk_enum),
        RefCountPolicy(),
        id_(std::move(id)),
        name_(std::move(name)),
        enumerators_(std::move(enumerators)),
        nenumerators_(nenumerators) {}

  const char *id() const override { return get_string(id_); }
  const char *name() const override { return get_string(name_); }
  CORBA::ULong member_count() const override {
    return fields_present(enumerators_) ? nenumerators_ : 0;
  }
  const char *member_name(CORBA::ULong index) const override {
    if (index >= member_count()) throw_bounds();
    return get_string(enumerators_[index]);
  }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  StringType id_;
  StringType name_;
  EnumeratorArrayType enumerators_;
  CORBA::ULong nenumerators_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
