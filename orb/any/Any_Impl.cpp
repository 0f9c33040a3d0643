// TAO::Any_Impl: counting, the TypeCode, and the defaults of the hooks.
#include "orb/any/Any_Impl.h"

#include "orb/any/CDR_Padding.h"
#include "orb/any/Unknown_IDL_Type.h"
#include "orb/cdr/CDR.h"

namespace TAO {

Any_Impl::Any_Impl(CORBA::TypeCode_ptr tc)
    : type_(CORBA::TypeCode::_duplicate(tc ? tc : CORBA::_tc_null)), refcount_(1) {}

Any_Impl::~Any_Impl() { CORBA::release(type_); }

void Any_Impl::_add_ref() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void Any_Impl::_remove_ref() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

CORBA::TypeCode_ptr Any_Impl::type() const { return CORBA::TypeCode::_duplicate(type_); }

void Any_Impl::type(CORBA::TypeCode_ptr tc) {
  if (!tc || tc == type_) return;
  CORBA::TypeCode_ptr old = type_;
  type_ = CORBA::TypeCode::_duplicate(tc);
  CORBA::release(old);
}

CORBA::Boolean Any_Impl::marshal(TAO_OutputCDR &cdr) {
  return (cdr << type_) && pad_zero(cdr, value_alignment(type_, cdr)) &&
         this->marshal_value(cdr);
}

void Any_Impl::free_value() {}

CORBA::Boolean Any_Impl::to_object(CORBA::Object_ptr &) const { return false; }
CORBA::Boolean Any_Impl::to_value(CORBA::ValueBase *&) const { return false; }
CORBA::Boolean Any_Impl::to_abstract_base(CORBA::AbstractBase_ptr &) const { return false; }

bool Any_Impl::encoded() const { return false; }

CORBA::Boolean Any_Impl::decode_encoded(Value_Decoder, void *) const { return false; }

Any_Impl *Any_Impl::decoded(const Decoding &) const { return nullptr; }

}  // namespace TAO
