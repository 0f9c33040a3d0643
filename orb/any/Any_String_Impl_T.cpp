// TAO::Any_String_Impl_T for char and wide strings.
#include "orb/any/Any_String_Impl_T.h"

#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/CDR_Padding.h"
#include "orb/any/TypeCode_String.h"
#include "orb/cdr/CDR.h"
#include "orb/core/String.h"
#include "orb/core/SystemException.h"

#include <new>

namespace {

template <typename CharT>
struct Kind_Of;
template <>
struct Kind_Of<char> {
  static constexpr CORBA::TCKind kind = CORBA::tk_string;
  static CORBA::TypeCode_ptr unbounded() { return CORBA::_tc_string; }
};
template <>
struct Kind_Of<CORBA::WChar> {
  static constexpr CORBA::TCKind kind = CORBA::tk_wstring;
  static CORBA::TypeCode_ptr unbounded() { return CORBA::_tc_wstring; }
};

template <typename CharT>
CORBA::ULong length_of(const CharT *s) {
  CORBA::ULong n = 0;
  while (s[n] != CharT()) ++n;
  return n;
}

// The unaliased string bound of tc; false when tc is no string of this kind.
template <typename CharT>
bool string_bound(CORBA::TypeCode_ptr tc, CORBA::ULong &bound) {
  CORBA::TypeCode_var hold;
  try {
    for (unsigned i = 0; tc && tc->kind() == CORBA::tk_alias; ++i) {
      if (i >= 256) return false;
      hold = tc->content_type();
      tc = hold.in();
    }
    if (!tc || tc->kind() != Kind_Of<CharT>::kind) return false;
    bound = tc->length();
  } catch (const CORBA::Exception &) {
    return false;
  }
  return true;
}

// What an extraction decodes: a string of this bound, for an Any of that type.
struct Decode_Target_Bound {
  CORBA::TypeCode_ptr tc;
  CORBA::ULong bound;
};

template <typename CharT>
struct Decode_Into {
  CharT *value;
  CORBA::ULong bound;
};

}  // namespace

namespace TAO {

template <typename CharT>
Any_String_Impl_T<CharT>::Any_String_Impl_T(CORBA::TypeCode_ptr tc, CharT *s)
    : Any_Impl(tc), value_(s) {}

template <typename CharT>
Any_String_Impl_T<CharT>::~Any_String_Impl_T() {
  this->free_value();
}

template <typename CharT>
void Any_String_Impl_T<CharT>::free_value() {
  String_Traits<CharT>::free(value_);
  value_ = nullptr;
}

template <typename CharT>
void Any_String_Impl_T<CharT>::insert(CORBA::Any &any, const CharT *s, CORBA::ULong bound,
                                      bool adopt) {
  typedef String_Traits<CharT> traits;
  CharT *owned = adopt ? const_cast<CharT *>(s) : nullptr;
  if (!s) throw CORBA::BAD_PARAM(Minor::NULL_STRING, CORBA::COMPLETED_NO);
  if (bound != 0 && length_of(s) > bound) {
    traits::free(owned);
    throw CORBA::BAD_PARAM(Minor::STRING_BOUND_EXCEEDED, CORBA::COMPLETED_NO);
  }
  if (!adopt) owned = traits::dup(s);
  CORBA::TypeCode_var tc;
  if (bound == 0) {
    tc = CORBA::TypeCode::_duplicate(Kind_Of<CharT>::unbounded());
  } else {
    tc = new (std::nothrow)
        TypeCode::String<True_RefCount_Policy>(Kind_Of<CharT>::kind, bound);
  }
  Any_String_Impl_T *impl = tc.in() ? new (std::nothrow) Any_String_Impl_T(tc.in(), owned) : nullptr;
  if (!impl) {
    traits::free(owned);
    return;
  }
  any.replace(impl);
}

template <typename CharT>
CORBA::Boolean Any_String_Impl_T<CharT>::extract(const CORBA::Any &any, CORBA::ULong bound,
                                                 const CharT *&s) {
  s = nullptr;
  Any_Impl *impl = any.impl();
  if (!impl) return false;
  CORBA::TypeCode_ptr any_tc = any._tao_get_typecode();
  CORBA::ULong any_bound = 0;
  if (!string_bound<CharT>(any_tc, any_bound) || any_bound != bound) return false;
  if (!impl->encoded()) {
    Any_String_Impl_T *narrow = dynamic_cast<Any_String_Impl_T *>(impl);
    if (!narrow) return false;
    s = narrow->value_;
    return true;
  }
  const Decode_Target_Bound target{any_tc, bound};
  const Any_String_Impl_T *kept =
      static_cast<const Any_String_Impl_T *>(impl->decoded(Decoding{&is_it, &make, &target}));
  if (!kept) return false;
  s = kept->value_;
  return true;
}

template <typename CharT>
bool Any_String_Impl_T<CharT>::is_it(const Any_Impl &kept, const void *) {
  return dynamic_cast<const Any_String_Impl_T *>(&kept) != nullptr;
}

template <typename CharT>
Any_Impl *Any_String_Impl_T<CharT>::make(const Any_Impl &encoded, const void *context) {
  const Decode_Target_Bound *target = static_cast<const Decode_Target_Bound *>(context);
  Decode_Into<CharT> into{nullptr, target->bound};
  if (!encoded.decode_encoded(&Any_String_Impl_T::decode_into, &into)) {
    String_Traits<CharT>::free(into.value);  // read, but not the whole value
    return nullptr;
  }
  Any_String_Impl_T *fresh = new (std::nothrow) Any_String_Impl_T(target->tc, into.value);
  if (!fresh) String_Traits<CharT>::free(into.value);
  return fresh;
}

template <typename CharT>
CORBA::Boolean Any_String_Impl_T<CharT>::marshal_value(TAO_OutputCDR &cdr) {
  if (!value_) return false;
  return pad_zero(cdr, 4) && (cdr << static_cast<const CharT *>(value_));
}

template <typename CharT>
CORBA::Boolean Any_String_Impl_T<CharT>::decode_into(TAO_InputCDR &cdr, void *target) {
  Decode_Into<CharT> *t = static_cast<Decode_Into<CharT> *>(target);
  CharT *fresh = nullptr;
  if (!(cdr >> fresh)) return false;
  if (t->bound != 0 && length_of(fresh) > t->bound) {
    String_Traits<CharT>::free(fresh);
    return false;
  }
  t->value = fresh;
  return true;
}

template class Any_String_Impl_T<char>;
template class Any_String_Impl_T<CORBA::WChar>;

}  // namespace TAO
