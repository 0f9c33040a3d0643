// What the typed contents of an Any share (Any_Impl_T: object references;
// Any_Dual_Impl_T: records, sequences, exceptions; Any_Basic_Impl_T: basic
// types): adopting a value, finding the content a typed extraction reads,
// and making it from an Any read from a stream, once (Any_Impl::decoded).
#ifndef SM_ORB_ANY_ANY_TYPED_CONTENT_H
#define SM_ORB_ANY_ANY_TYPED_CONTENT_H

#include "orb/any/Any.h"

namespace TAO {
namespace details {

// Makes `impl` the content of `any`; a null impl (no memory left) frees
// `value` instead and leaves the Any as it was.
inline void adopt_content(CORBA::Any &any, Any_Impl *impl, Any_Impl::_tao_destructor destructor,
                          void *value) {
  if (!impl) {
    if (value && destructor) destructor(value);
    return;
  }
  any.replace(impl);
}

// The context of a typed content's `make`: the Any's destructor and TypeCode.
struct Made_From {
  Any_Impl::_tao_destructor destructor;
  CORBA::TypeCode_ptr tc;
};

// A Decoding's is_it: whether `kept` is an Impl.
template <typename Impl>
bool is_content(const Any_Impl &kept, const void *) {
  return dynamic_cast<const Impl *>(&kept) != nullptr;
}

// The content of `any` as an Impl when the Any's TypeCode is equivalent to
// tc, an encoded content decoded (once) through Impl's make(encoded,
// Made_From); null otherwise.
template <typename Impl>
Impl *typed_content(const CORBA::Any &any, CORBA::TypeCode_ptr tc,
                    Any_Impl::_tao_destructor destructor,
                    Any_Impl *(*make)(const Any_Impl &, const void *)) {
  Any_Impl *impl = any.impl();
  if (!impl || !tc) return nullptr;
  CORBA::TypeCode_ptr any_tc = any._tao_get_typecode();
  if (!any_tc->equivalent(tc)) return nullptr;
  if (impl->encoded()) {
    const Made_From from{destructor, any_tc};
    impl = impl->decoded(Any_Impl::Decoding{&is_content<Impl>, make, &from});
    if (!impl) return nullptr;
  }
  return dynamic_cast<Impl *>(impl);
}

// The end of a make: the encoded content decoded into `fresh` (null: no
// memory) through its demarshal_value; null, and `fresh` dropped, when the
// bytes do not decode as that type.
template <typename Impl>
Any_Impl *decoded_into(const Any_Impl &encoded, Impl *fresh) {
  if (!fresh) return nullptr;
  const Any_Impl::Value_Decoder decode = [](TAO_InputCDR &cdr, void *target) -> CORBA::Boolean {
    return static_cast<Impl *>(target)->demarshal_value(cdr);
  };
  if (!encoded.decode_encoded(decode, fresh)) {
    fresh->_remove_ref();
    return nullptr;
  }
  return fresh;
}

}  // namespace details
}  // namespace TAO

#endif
