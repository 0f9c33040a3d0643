// TAO::Any_Dual_Impl_T<T>: an Any holding a record, a sequence, a user
// exception or another Any, by pointer; the impl owns the value and frees it
// with the type's _tao_any_destructor.
//
// The value's wire form has two customisation points, TAO::Any_Dual_Encode<T>
// and TAO::Any_Dual_Decode<T>. By default an exception (T derived from
// CORBA::Exception) is written as its repository id followed by _tao_encode,
// and read as the id (which must be T's) followed by _tao_decode; any other
// type uses its CDR operators `cdr << value` / `cdr >> value`. A type that
// needs something else specialises either traits template (same static
// function), or, as TAO's stubs do, the member demarshal_value(): every
// decoding goes through it.
#ifndef SM_ORB_ANY_ANY_DUAL_IMPL_T_H
#define SM_ORB_ANY_ANY_DUAL_IMPL_T_H

#include "orb/any/Any.h"
#include "orb/any/Any_Typed_Content.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/SystemException.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace TAO {

// The forms an exception's value takes in an Any: its repository id, then
// the members (the standard form), or the members only (the form of peers
// such as omniORB). A value that starts with our own id (whatever its
// format: IDL:, RMI:, DCE:, LOCAL:, ...) has the first form; one that starts
// with a string shaped like some other repository id, where no member could
// begin, is neither and is refused; anything else is taken as members only.
// `tc` is the exception's TypeCode; nothing is consumed.
enum class Exception_Form { Id_First, Members_Only, Neither };
SM_ORB_EXPORT Exception_Form exception_form(const TAO_InputCDR &cdr, CORBA::TypeCode_ptr tc);

namespace details {
// Exceptions: the repository id, then the members.
template <typename T>
CORBA::Boolean dual_encode(TAO_OutputCDR &cdr, const T &v, std::true_type) {
  // _tao_encode writes the repository id, then the members.
  try {
    v._tao_encode(cdr);
  } catch (const CORBA::Exception &) {
    return false;
  }
  return true;
}
template <typename T>
CORBA::Boolean dual_decode(TAO_InputCDR &cdr, T &v, std::true_type) {
  // The id is compared in place, so a hostile length allocates nothing.
  switch (TAO::exception_form(cdr, v._tao_type())) {
    case TAO::Exception_Form::Id_First: {
      CORBA::ULong len = 0;
      if (!cdr.read_ulong(len) || !cdr.skip_bytes(len)) return false;
      break;
    }
    case TAO::Exception_Form::Members_Only:
      break;
    case TAO::Exception_Form::Neither:
      return false;
  }
  try {
    v._tao_decode(cdr);
  } catch (const CORBA::Exception &) {
    return false;
  }
  return true;
}
// Everything else: the type's CDR operators.
template <typename T>
CORBA::Boolean dual_encode(TAO_OutputCDR &cdr, const T &v, std::false_type) {
  return cdr << v;
}
template <typename T>
CORBA::Boolean dual_decode(TAO_InputCDR &cdr, T &v, std::false_type) {
  return cdr >> v;
}
}  // namespace details

template <typename T>
struct Any_Dual_Encode {
  static CORBA::Boolean encode(TAO_OutputCDR &cdr, const T &v) {
    return details::dual_encode(cdr, v, typename std::is_base_of<CORBA::Exception, T>::type());
  }
};

template <typename T>
struct Any_Dual_Decode {
  static CORBA::Boolean decode(TAO_InputCDR &cdr, T &v) {
    return details::dual_decode(cdr, v, typename std::is_base_of<CORBA::Exception, T>::type());
  }
};

template <typename T>
class Any_Dual_Impl_T : public Any_Impl {
 public:
  // Owns `value` (which may be null: the Any then has the type but no
  // value; extraction gives false and marshalling fails).
  Any_Dual_Impl_T(_tao_destructor destructor, CORBA::TypeCode_ptr tc, T *value)
      : Any_Impl(tc), value_(value), destructor_(destructor) {}

  // Non-copying: `any` adopts `value`. If no memory is left the value is
  // freed and the Any keeps its content.
  static void insert(CORBA::Any &any, _tao_destructor destructor,
                     CORBA::TypeCode_ptr tc, T *const value) {
    details::adopt_content(any, new (std::nothrow) Any_Dual_Impl_T(destructor, tc, value),
                           destructor, value);
  }

  // Copying: `any` gets a copy of `value` (T's copy constructor). If the copy
  // cannot be made the exception propagates and the Any is unchanged.
  static void insert_copy(CORBA::Any &any, _tao_destructor destructor,
                          CORBA::TypeCode_ptr tc, const T &value) {
    // A reference bound through a null pointer must not be copied from; the
    // volatile read keeps the test from being folded away.
    const T *volatile where = std::addressof(value);
    insert_copy_at(any, destructor, tc, where);
  }
  // As insert_copy; a null `value` performs insert() with a null value.
  static void insert_copy_at(CORBA::Any &any, _tao_destructor destructor,
                             CORBA::TypeCode_ptr tc, const T *value) {
    if (!value) {
      insert(any, destructor, tc, nullptr);
      return;
    }
    std::unique_ptr<T> copy(new T(*value));
    Any_Dual_Impl_T *impl = new (std::nothrow) Any_Dual_Impl_T(destructor, tc, copy.get());
    if (!impl) return;
    copy.release();
    any.replace(impl);
  }

  // `value` is set null first. True when the Any's TypeCode is equivalent to
  // tc and a value of type T is held; `value` then points at it (the Any
  // keeps owning it). An Any read from a stream is decoded here, once, and
  // keeps its bytes (see Any_Impl).
  static CORBA::Boolean extract(const CORBA::Any &any, _tao_destructor destructor,
                                CORBA::TypeCode_ptr tc, const T *&value) {
    value = nullptr;
    Any_Dual_Impl_T *narrow =
        details::typed_content<Any_Dual_Impl_T>(any, tc, destructor, &Any_Dual_Impl_T::make);
    if (!narrow || !narrow->value_) return false;
    value = narrow->value_;
    return true;
  }

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override {
    if (!this->value_) return false;
    return Any_Dual_Encode<T>::encode(cdr, *this->value_);
  }
  // Reads a value into the held one; false (and the held value in an
  // unspecified but valid state) on failure.
  // demarshal_value(), raising MARSHAL on failure.
  void _tao_decode(TAO_InputCDR &cdr) {
    if (!this->demarshal_value(cdr)) throw CORBA::MARSHAL();
  }
  CORBA::Boolean demarshal_value(TAO_InputCDR &cdr) {
    if (!this->value_) return false;
    return Any_Dual_Decode<T>::decode(cdr, *this->value_);
  }
  void free_value() override {
    if (this->value_ && this->destructor_) this->destructor_(this->value_);
    this->value_ = nullptr;
  }

  const T *value() const { return this->value_; }

 protected:
  ~Any_Dual_Impl_T() override { this->free_value(); }

 private:
  static Any_Impl *make(const Any_Impl &encoded, const void *context) {
    const details::Made_From *from = static_cast<const details::Made_From *>(context);
    T *decoded = new (std::nothrow) T();
    if (!decoded) return nullptr;
    Any_Dual_Impl_T *fresh = new (std::nothrow) Any_Dual_Impl_T(from->destructor, from->tc, decoded);
    if (!fresh) {
      if (from->destructor) from->destructor(decoded);
      return nullptr;
    }
    return details::decoded_into(encoded, fresh);
  }

  T *value_;
  _tao_destructor destructor_;
};

}  // namespace TAO

#endif
