// TAO::Any_Impl_T<T>: an Any holding an object reference of interface T.
//
// The impl owns one reference count of the held reference and frees it with
// the interface's _tao_any_destructor. Extraction as T requires an
// equivalent TypeCode and gives the held pointer (no duplicate).
//
// to_object() is declared here but defined per interface, next to the
// interface's own Any operators:
//
//   template <> CORBA::Boolean
//   TAO::Any_Impl_T<M::I>::to_object(CORBA::Object_ptr &obj) const {
//     obj = CORBA::Object::_duplicate(this->value_);
//     return true;
//   }
//
// (only CORBA::Object's own definition is in the runtime). It must return a
// duplicate of the held reference: extraction as a plain Object releases
// that duplicate and hands out the pointer the impl keeps.
#ifndef SM_ORB_ANY_ANY_IMPL_T_H
#define SM_ORB_ANY_ANY_IMPL_T_H

#include "orb/any/Any.h"
#include "orb/any/Any_Typed_Content.h"
#include "orb/core/Export.h"
#include "orb/core/SystemException.h"

#include <new>

namespace TAO {

template <typename T>
class Any_Impl_T : public Any_Impl {
 public:
  // Takes over one count of `value` (which may be nil).
  Any_Impl_T(_tao_destructor destructor, CORBA::TypeCode_ptr tc, T *value)
      : Any_Impl(tc), value_(value), destructor_(destructor) {}

  // Makes `value` the content of `any`, taking over the caller's count. If no
  // memory is left the reference is released and the Any keeps its content.
  static void insert(CORBA::Any &any, _tao_destructor destructor,
                     CORBA::TypeCode_ptr tc, T *const value) {
    details::adopt_content(any, new (std::nothrow) Any_Impl_T(destructor, tc, value), destructor,
                           value);
  }

  // `value` is set nil first. True when the Any holds a reference of a type
  // equivalent to tc; `value` then points at it (the Any keeps owning it).
  // An Any read from a stream is decoded here, once, and keeps its bytes
  // (see Any_Impl).
  static CORBA::Boolean extract(const CORBA::Any &any, _tao_destructor destructor,
                                CORBA::TypeCode_ptr tc, T *&value) {
    value = nullptr;
    Any_Impl_T *narrow = details::typed_content<Any_Impl_T>(any, tc, destructor, &Any_Impl_T::make);
    if (!narrow) return false;
    value = narrow->value_;
    return true;
  }

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override {
    return cdr << this->value_;
  }
  // Reads a reference into this impl (replacing a held one). Every decoding
  // goes through here, so an interface may specialise it.
  // demarshal_value(), raising MARSHAL on failure.
  void _tao_decode(TAO_InputCDR &cdr) {
    if (!this->demarshal_value(cdr)) throw CORBA::MARSHAL();
  }
  CORBA::Boolean demarshal_value(TAO_InputCDR &cdr) {
    T *fresh = nullptr;
    if (!(cdr >> fresh)) return false;
    this->free_value();
    this->value_ = fresh;
    return true;
  }
  void free_value() override {
    if (this->value_ && this->destructor_) this->destructor_(this->value_);
    this->value_ = nullptr;
  }

  CORBA::Boolean to_object(CORBA::Object_ptr &obj) const override;

  const T *value() const { return this->value_; }

 protected:
  ~Any_Impl_T() override { this->free_value(); }

 private:
  static Any_Impl *make(const Any_Impl &encoded, const void *context) {
    const details::Made_From *from = static_cast<const details::Made_From *>(context);
    return details::decoded_into(
        encoded, new (std::nothrow) Any_Impl_T(from->destructor, from->tc, nullptr));
  }

  T *value_;
  _tao_destructor destructor_;
};

template <>
SM_ORB_EXPORT CORBA::Boolean Any_Impl_T<CORBA::Object>::to_object(CORBA::Object_ptr &obj) const;
// A TypeCode in an Any is not an object reference.
template <>
SM_ORB_EXPORT CORBA::Boolean Any_Impl_T<CORBA::TypeCode>::to_object(CORBA::Object_ptr &obj) const;

}  // namespace TAO

#endif
