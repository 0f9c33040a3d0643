// TypeCode of a string or wide string with its bound (0: unbounded).
#ifndef SM_ORB_ANY_TYPECODE_STRING_H
#define SM_ORB_ANY_TYPECODE_STRING_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

namespace TAO {
namespace TypeCode {

template <typename RefCountPolicy>
class String : public CORBA::TypeCode, private RefCountPolicy {
 public:
  // kind: tk_string or tk_wstring.
  constexpr String(CORBA::TCKind kind, CORBA::ULong bound)
      : CORBA::TypeCode(kind), RefCountPolicy(), bound_(bound) {}

  CORBA::ULong length() const override { return bound_; }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  CORBA::ULong bound_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
