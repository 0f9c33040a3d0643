// TypeCode of a sequence (bound 0: unbounded) or an array (bound: the
// length): the element type and the bound.
#ifndef SM_ORB_ANY_TYPECODE_SEQUENCE_H
#define SM_ORB_ANY_TYPECODE_SEQUENCE_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename TypeCodeType, typename RefCountPolicy>
class Sequence : public CORBA::TypeCode, private RefCountPolicy {
 public:
  constexpr Sequence(CORBA::TCKind kind, TypeCodeType content, CORBA::ULong bound)
      : CORBA::TypeCode(kind), RefCountPolicy(), content_(std::move(content)), bound_(bound) {}

  CORBA::ULong length() const override { return bound_; }
  CORBA::TypeCode_ptr content_type() const override {
    return CORBA::TypeCode::_duplicate(get_typecode(content_));
  }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  TypeCodeType content_;
  CORBA::ULong bound_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
