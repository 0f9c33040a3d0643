// TAO::Any_Basic_Impl_T<T>: an Any holding a small value by copy; used for
// enumerations (the stubs' `operator<<=(CORBA::Any &, E)`), marshalled with
// T's CDR operators.
#ifndef SM_ORB_ANY_ANY_BASIC_IMPL_T_H
#define SM_ORB_ANY_ANY_BASIC_IMPL_T_H

#include "orb/any/Any.h"
#include "orb/any/Any_Typed_Content.h"
#include "orb/core/SystemException.h"

#include <new>

namespace TAO {

template <typename T>
class Any_Basic_Impl_T : public Any_Impl {
 public:
  Any_Basic_Impl_T(CORBA::TypeCode_ptr tc, const T &value) : Any_Impl(tc), value_(value) {}

  // If no memory is left the Any keeps its content.
  static void insert(CORBA::Any &any, CORBA::TypeCode_ptr tc, const T &value) {
    Any_Basic_Impl_T *impl = new (std::nothrow) Any_Basic_Impl_T(tc, value);
    if (impl) any.replace(impl);
  }

  // True when the Any's TypeCode is equivalent to tc and it holds a T;
  // `value` is then set, and left untouched otherwise. An Any read from a
  // stream is decoded once and keeps its bytes (see Any_Impl).
  static CORBA::Boolean extract(const CORBA::Any &any, CORBA::TypeCode_ptr tc, T &value) {
    Any_Basic_Impl_T *narrow =
        details::typed_content<Any_Basic_Impl_T>(any, tc, nullptr, &Any_Basic_Impl_T::make);
    if (!narrow) return false;
    value = narrow->value_;
    return true;
  }

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override { return cdr << this->value_; }
  // Every decoding goes through here, so a type may specialise it.
  // demarshal_value(), raising MARSHAL on failure.
  void _tao_decode(TAO_InputCDR &cdr) {
    if (!this->demarshal_value(cdr)) throw CORBA::MARSHAL();
  }
  CORBA::Boolean demarshal_value(TAO_InputCDR &cdr) { return cdr >> this->value_; }

  const T &value() const { return this->value_; }

 protected:
  ~Any_Basic_Impl_T() override = default;

 private:
  static Any_Impl *make(const Any_Impl &encoded, const void *context) {
    const details::Made_From *from = static_cast<const details::Made_From *>(context);
    return details::decoded_into(encoded, new (std::nothrow) Any_Basic_Impl_T(from->tc, T()));
  }

  T value_;
};

}  // namespace TAO

#endif
