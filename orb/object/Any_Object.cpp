// Object references of type CORBA::Object in an Any, and extraction of any
// interface's reference as a plain CORBA::Object.
#include "orb/any/Any.h"

#include "orb/object/Object.h"

namespace TAO {
template <>
CORBA::Boolean Any_Impl_T<CORBA::Object>::to_object(CORBA::Object_ptr &obj) const {
  obj = CORBA::Object::_duplicate(this->value_);
  return true;
}
}  // namespace TAO

namespace {

// The impl's to_object() hands out a duplicate of a reference it keeps;
// giving that count back leaves a pointer the Any owns, as every other
// extraction does, so the caller has nothing to release.
CORBA::Boolean extract_object(const CORBA::Any &any, CORBA::Object_ptr &obj) {
  obj = CORBA::Object::_nil();
  TAO::Any_Impl *impl = any.impl();
  if (!impl) return false;
  CORBA::Object_ptr dup = CORBA::Object::_nil();
  if (!impl->to_object(dup)) return false;
  CORBA::release(dup);
  obj = dup;
  return true;
}

}  // namespace

namespace CORBA {

void operator<<=(Any &any, Object_ptr obj) {
  Object_ptr copy = Object::_duplicate(obj);
  any <<= &copy;
}

void operator<<=(Any &any, Object_ptr *obj) {
  TAO::Any_Impl_T<Object>::insert(any, Object::_tao_any_destructor, _tc_Object,
                                  obj ? *obj : nullptr);
}

Boolean operator>>=(const Any &any, Object_ptr &obj) { return extract_object(any, obj); }

Any::to_object::to_object(Object_out obj) : ref_(obj.ptr()) {}

Boolean Any::operator>>=(to_object obj) const {
  obj.ref_ = Object::_nil();
  TAO::Any_Impl *impl = this->impl();
  return impl && impl->to_object(obj.ref_);
}

}  // namespace CORBA
