// The object reference an Any read from a stream may hold, decoded once and
// kept (declared in orb/any/Unknown_IDL_Type.h): it needs the object layer.
#include "orb/any/Unknown_IDL_Type.h"

#include "orb/any/TypeCode.h"
#include "orb/cdr/CDR.h"
#include "orb/object/Object.h"

namespace TAO {

Unknown_IDL_Type::~Unknown_IDL_Type() { CORBA::release(object_); }

CORBA::Boolean Unknown_IDL_Type::to_object(CORBA::Object_ptr &obj) const {
  CORBA::TypeCode_var hold;
  CORBA::TypeCode_ptr tc = details::unaliased_type(this->_tao_get_typecode(), hold);
  if (!tc || tc->kind() != CORBA::tk_objref) return false;
  {
    // A reference already extracted as its interface is the one to give.
    std::lock_guard<std::mutex> guard(decoded_.lock);
    for (const Any_Impl *kept : decoded_.impls)
      if (kept->to_object(obj)) return true;
  }
  std::lock_guard<std::mutex> guard(object_lock_);
  if (!object_decoded_) {
    std::unique_ptr<TAO_InputCDR> in = this->stream();
    CORBA::Object_ptr decoded = nullptr;
    if (!(*in >> decoded)) return false;
    object_ = decoded;
    object_decoded_ = true;
  }
  obj = CORBA::Object::_duplicate(object_);
  return true;
}

}  // namespace TAO
