// CORBA::Any and its holders, and the Any operators of the basic types,
// strings, TypeCodes and nested Anys.
#include "orb/any/Any.h"

#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/Any_String_Impl_T.h"
#include "orb/core/SystemException.h"

#include <utility>

namespace CORBA {

Any::Any() : impl_(nullptr), type_(nullptr) {}

Any::Any(const Any &other) : impl_(other.impl_), type_(TypeCode::_duplicate(other.type_)) {
  if (impl_) impl_->_add_ref();
}

Any::Any(Any &&other) noexcept : impl_(other.impl_), type_(other.type_) {
  other.impl_ = nullptr;
  other.type_ = nullptr;
}

Any::~Any() {
  if (impl_) impl_->_remove_ref();
  CORBA::release(type_);
}

Any &Any::operator=(const Any &other) {
  if (this != &other) {
    Any tmp(other);
    *this = std::move(tmp);
  }
  return *this;
}

Any &Any::operator=(Any &&other) noexcept {
  if (this != &other) {
    std::swap(impl_, other.impl_);
    std::swap(type_, other.type_);
  }
  return *this;
}

TypeCode_ptr Any::_tao_get_typecode() const {
  if (type_) return type_;
  return impl_ ? impl_->_tao_get_typecode() : _tc_null;
}

TypeCode_ptr Any::type() const { return TypeCode::_duplicate(this->_tao_get_typecode()); }

void Any::type(TypeCode_ptr tc) {
  if (!tc) throw BAD_TYPECODE(TAO::Minor::NIL_TYPECODE, COMPLETED_NO);
  if (!this->_tao_get_typecode()->equivalent(tc))
    throw BAD_TYPECODE(TAO::Minor::TYPECODE_NOT_EQUIVALENT, COMPLETED_NO);
  TypeCode_ptr old = type_;
  type_ = TypeCode::_duplicate(tc);
  CORBA::release(old);
}

void Any::replace(TAO::Any_Impl *new_impl) {
  TAO::Any_Impl *old = impl_;
  TypeCode_ptr old_type = type_;
  impl_ = new_impl;
  type_ = nullptr;
  if (old) old->_remove_ref();
  CORBA::release(old_type);
}

void Any::_tao_any_destructor(void *p) { delete static_cast<Any *>(p); }

// ---- the helper-struct operators

void Any::operator<<=(from_boolean b) { TAO::Any_Basic_Impl::insert(*this, _tc_boolean, &b.val_); }
void Any::operator<<=(from_octet o) { TAO::Any_Basic_Impl::insert(*this, _tc_octet, &o.val_); }
void Any::operator<<=(from_char c) { TAO::Any_Basic_Impl::insert(*this, _tc_char, &c.val_); }
void Any::operator<<=(from_wchar wc) { TAO::Any_Basic_Impl::insert(*this, _tc_wchar, &wc.val_); }
void Any::operator<<=(from_string s) {
  TAO::Any_String_Impl_T<Char>::insert(*this, s.val_, s.bound_, s.nocopy_);
}
void Any::operator<<=(from_wstring ws) {
  TAO::Any_String_Impl_T<WChar>::insert(*this, ws.val_, ws.bound_, ws.nocopy_);
}

Boolean Any::operator>>=(to_boolean b) const {
  return TAO::Any_Basic_Impl::extract(*this, _tc_boolean, &b.ref_);
}
Boolean Any::operator>>=(to_octet o) const {
  return TAO::Any_Basic_Impl::extract(*this, _tc_octet, &o.ref_);
}
Boolean Any::operator>>=(to_char c) const {
  return TAO::Any_Basic_Impl::extract(*this, _tc_char, &c.ref_);
}
Boolean Any::operator>>=(to_wchar wc) const {
  return TAO::Any_Basic_Impl::extract(*this, _tc_wchar, &wc.ref_);
}
Boolean Any::operator>>=(to_string s) const {
  return TAO::Any_String_Impl_T<Char>::extract(*this, s.bound_, s.val_);
}
Boolean Any::operator>>=(to_wstring ws) const {
  return TAO::Any_String_Impl_T<WChar>::extract(*this, ws.bound_, ws.val_);
}

// ---- Any_var

Any_var::Any_var(const Any_var &o) : ptr_(o.ptr_ ? new Any(*o.ptr_) : nullptr) {}

Any_var &Any_var::operator=(Any *p) {
  if (p != ptr_) {
    delete ptr_;
    ptr_ = p;
  }
  return *this;
}

Any_var &Any_var::operator=(const Any_var &o) {
  if (this != &o) {
    Any *copy = o.ptr_ ? new Any(*o.ptr_) : nullptr;
    delete ptr_;
    ptr_ = copy;
  }
  return *this;
}

Any *&Any_var::out() {
  delete ptr_;
  ptr_ = nullptr;
  return ptr_;
}

Any *Any_var::_retn() {
  Any *p = ptr_;
  ptr_ = nullptr;
  return p;
}

// ---- basic types

#define SM_ANY_BASIC_OPERATORS(TYPE, TC)                                           \
  void operator<<=(Any &any, TYPE v) { TAO::Any_Basic_Impl::insert(any, TC, &v); } \
  Boolean operator>>=(const Any &any, TYPE &v) {                                   \
    return TAO::Any_Basic_Impl::extract(any, TC, &v);                              \
  }
SM_ANY_BASIC_OPERATORS(Short, _tc_short)
SM_ANY_BASIC_OPERATORS(UShort, _tc_ushort)
SM_ANY_BASIC_OPERATORS(Long, _tc_long)
SM_ANY_BASIC_OPERATORS(ULong, _tc_ulong)
SM_ANY_BASIC_OPERATORS(LongLong, _tc_longlong)
SM_ANY_BASIC_OPERATORS(ULongLong, _tc_ulonglong)
SM_ANY_BASIC_OPERATORS(Float, _tc_float)
SM_ANY_BASIC_OPERATORS(Double, _tc_double)
#undef SM_ANY_BASIC_OPERATORS

// ---- unbounded strings

void operator<<=(Any &any, const Char *s) {
  TAO::Any_String_Impl_T<Char>::insert(any, s, 0, false);
}
void operator<<=(Any &any, Char **s) {
  Char *adopted = s ? *s : nullptr;
  if (s) *s = nullptr;
  TAO::Any_String_Impl_T<Char>::insert(any, adopted, 0, true);
}
void operator<<=(Any &any, const WChar *s) {
  TAO::Any_String_Impl_T<WChar>::insert(any, s, 0, false);
}
void operator<<=(Any &any, WChar **s) {
  WChar *adopted = s ? *s : nullptr;
  if (s) *s = nullptr;
  TAO::Any_String_Impl_T<WChar>::insert(any, adopted, 0, true);
}
Boolean operator>>=(const Any &any, const Char *&s) {
  return TAO::Any_String_Impl_T<Char>::extract(any, 0, s);
}
Boolean operator>>=(const Any &any, const WChar *&s) {
  return TAO::Any_String_Impl_T<WChar>::extract(any, 0, s);
}

// ---- an Any in an Any

void operator<<=(Any &any, const Any &v) {
  TAO::Any_Dual_Impl_T<Any>::insert_copy(any, Any::_tao_any_destructor, _tc_any, v);
}
void operator<<=(Any &any, Any *v) {
  TAO::Any_Dual_Impl_T<Any>::insert(any, Any::_tao_any_destructor, _tc_any, v);
}
Boolean operator>>=(const Any &any, const Any *&v) {
  return TAO::Any_Dual_Impl_T<Any>::extract(any, Any::_tao_any_destructor, _tc_any, v);
}

// ---- TypeCodes

void operator<<=(Any &any, TypeCode_ptr tc) {
  TypeCode_ptr copy = TypeCode::_duplicate(tc);
  any <<= &copy;
}
void operator<<=(Any &any, TypeCode_ptr *tc) {
  TAO::Any_Impl_T<TypeCode>::insert(any, TypeCode::_tao_any_destructor, _tc_TypeCode,
                                    tc ? *tc : nullptr);
}
Boolean operator>>=(const Any &any, TypeCode_ptr &tc) {
  return TAO::Any_Impl_T<TypeCode>::extract(any, TypeCode::_tao_any_destructor, _tc_TypeCode,
                                            tc);
}

}  // namespace CORBA

namespace TAO {
template <>
CORBA::Boolean Any_Impl_T<CORBA::TypeCode>::to_object(CORBA::Object_ptr &) const {
  return false;
}
}  // namespace TAO
