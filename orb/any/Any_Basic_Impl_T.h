// TAO::Any_Basic_Impl_T<T>: an Any holding a small value by copy; used for
// enumerations (the stubs' `operator<<=(CORBA::Any &, E)`), marshalled with
// T's CDR operators.
#ifndef SM_ORB_ANY_ANY_BASIC_IMPL_T_H
#define SM_ORB_ANY_ANY_BASIC_IMPL_T_H

#include "orb/any/Any.h"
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
    Any_Impl *impl = any.impl();
    if (!impl || !tc) return false;
    CORBA::TypeCode_ptr any_tc = any._tao_get_typecode();
    if (!any_tc->equivalent(tc)) return false;
    if (impl->encoded()) {
      impl = impl->decoded(Decoding{&Any_Basic_Impl_T::is_it, &Any_Basic_Impl_T::make, any_tc});
      if (!impl) return false;
    }
    Any_Basic_Impl_T *narrow = dynamic_cast<Any_Basic_Impl_T *>(impl);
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
  static CORBA::Boolean decode_into(TAO_InputCDR &cdr, void *target) {
    return static_cast<Any_Basic_Impl_T *>(target)->demarshal_value(cdr);
  }
  static bool is_it(const Any_Impl &kept, const void *) {
    return dynamic_cast<const Any_Basic_Impl_T *>(&kept) != nullptr;
  }
  // context: the Any's TypeCode
  static Any_Impl *make(const Any_Impl &encoded, const void *context) {
    CORBA::TypeCode_ptr tc = static_cast<CORBA::TypeCode_ptr>(const_cast<void *>(context));
    Any_Basic_Impl_T *fresh = new (std::nothrow) Any_Basic_Impl_T(tc, T());
    if (!fresh) return nullptr;
    if (!encoded.decode_encoded(&Any_Basic_Impl_T::decode_into, fresh)) {
      fresh->_remove_ref();
      return nullptr;
    }
    return fresh;
  }

  T value_;
};

}  // namespace TAO

#endif
