// TypeCode of a sequence (bound 0: unbounded) or an array (bound: the
// length): the element type and the bound.
#ifndef SM_ORB_ANY_TYPECODE_SEQUENCE_H
#define SM_ORB_ANY_TYPECODE_SEQUENCE_H

#include "orb/any/TypeCode_Base_T.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename TypeCodeType, typename RefCountPolicy>
class Sequence : public Counted<RefCountPolicy> {
 public:
  constexpr Sequence(CORBA::TCKind kind, TypeCodeType content, CORBA::ULong bound)
      : Counted<RefCountPolicy>(kind), content_(std::move(content)), bound_(bound) {}

  CORBA::ULong length() const override { return bound_; }
  CORBA::TypeCode_ptr content_type() const override {
    return CORBA::TypeCode::_duplicate(get_typecode(content_));
  }

 private:
  TypeCodeType content_;
  CORBA::ULong bound_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
