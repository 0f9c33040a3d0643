// TAO::Any_Basic_Impl: basic values in an Any, chosen by TypeCode kind.
#include "orb/any/Any_Basic_Impl.h"

#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/CDR_Padding.h"
#include "orb/any/Unknown_IDL_Type.h"
#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"

#include <cstring>
#include <new>

namespace {

// The unaliased kind of tc; tk_null when tc is nil or the chain is broken.
CORBA::TCKind base_kind(CORBA::TypeCode_ptr tc) {
  CORBA::TypeCode_var hold;
  for (unsigned i = 0; tc && tc->kind() == CORBA::tk_alias; ++i) {
    if (i >= 256) return CORBA::tk_null;
    try {
      hold = tc->content_type();
    } catch (const CORBA::Exception &) {
      return CORBA::tk_null;
    }
    tc = hold.in();
  }
  return tc ? tc->kind() : CORBA::tk_null;
}

// The size of the C++ value of a basic kind; 0 for any other kind.
size_t value_size(CORBA::TCKind kind) {
  switch (kind) {
    case CORBA::tk_short: return sizeof(CORBA::Short);
    case CORBA::tk_ushort: return sizeof(CORBA::UShort);
    case CORBA::tk_long: return sizeof(CORBA::Long);
    case CORBA::tk_ulong: return sizeof(CORBA::ULong);
    case CORBA::tk_longlong: return sizeof(CORBA::LongLong);
    case CORBA::tk_ulonglong: return sizeof(CORBA::ULongLong);
    case CORBA::tk_float: return sizeof(CORBA::Float);
    case CORBA::tk_double: return sizeof(CORBA::Double);
    case CORBA::tk_boolean: return sizeof(CORBA::Boolean);
    case CORBA::tk_char: return sizeof(CORBA::Char);
    case CORBA::tk_octet: return sizeof(CORBA::Octet);
    case CORBA::tk_wchar: return sizeof(CORBA::WChar);
    default: return 0;
  }
}

// What an extraction decodes: a value of this kind, for an Any of that type.
struct Decode_Target {
  CORBA::TCKind kind;
  CORBA::TypeCode_ptr tc;
};

struct Decode_Into {
  CORBA::TCKind kind;
  void *value;
};

CORBA::Boolean decode_target(TAO_InputCDR &cdr, void *target) {
  Decode_Into *t = static_cast<Decode_Into *>(target);
  return TAO::Any_Basic_Impl::decode_kind(cdr, t->kind, t->value);
}

}  // namespace

namespace TAO {

Any_Basic_Impl::Any_Basic_Impl(CORBA::TypeCode_ptr tc, CORBA::TCKind kind, const void *value)
    : Any_Impl(tc), kind_(kind) {
  std::memset(&value_, 0, sizeof value_);
  std::memcpy(&value_, value, value_size(kind));
}

Any_Basic_Impl::~Any_Basic_Impl() = default;

void Any_Basic_Impl::insert(CORBA::Any &any, CORBA::TypeCode_ptr tc, const void *value) {
  const CORBA::TCKind kind = base_kind(tc);
  if (value_size(kind) == 0 || !value)
    throw CORBA::BAD_TYPECODE(Minor::BAD_TYPECODE_KIND, CORBA::COMPLETED_NO);
  Any_Basic_Impl *impl = new (std::nothrow) Any_Basic_Impl(tc, kind, value);
  if (impl) any.replace(impl);
}

CORBA::Boolean Any_Basic_Impl::extract(const CORBA::Any &any, CORBA::TypeCode_ptr tc,
                                       void *value) {
  Any_Impl *impl = any.impl();
  if (!impl || !tc || !value) return false;
  CORBA::TypeCode_ptr any_tc = any._tao_get_typecode();
  if (!any_tc->equivalent(tc)) return false;
  if (!impl->encoded()) {
    Any_Basic_Impl *narrow = dynamic_cast<Any_Basic_Impl *>(impl);
    if (!narrow) return false;
    std::memcpy(value, &narrow->value_, value_size(narrow->kind_));
    return true;
  }
  const Decode_Target kind{base_kind(any_tc), any_tc};
  if (value_size(kind.kind) == 0) return false;
  const Any_Basic_Impl *kept =
      static_cast<const Any_Basic_Impl *>(impl->decoded(Decoding{&is_it, &make, &kind}));
  if (!kept) return false;
  std::memcpy(value, &kept->value_, value_size(kept->kind_));
  return true;
}

bool Any_Basic_Impl::is_it(const Any_Impl &kept, const void *context) {
  const Any_Basic_Impl *basic = dynamic_cast<const Any_Basic_Impl *>(&kept);
  return basic && basic->kind_ == static_cast<const Decode_Target *>(context)->kind;
}

Any_Impl *Any_Basic_Impl::make(const Any_Impl &encoded, const void *context) {
  const Decode_Target *target = static_cast<const Decode_Target *>(context);
  Value decoded;
  std::memset(&decoded, 0, sizeof decoded);
  Decode_Into into{target->kind, &decoded};
  if (!encoded.decode_encoded(&decode_target, &into)) return nullptr;
  return new (std::nothrow) Any_Basic_Impl(target->tc, target->kind, &decoded);
}

CORBA::Boolean Any_Basic_Impl::marshal_value(TAO_OutputCDR &cdr) {
  if (!pad_zero(cdr, value_alignment(this->_tao_get_typecode(), cdr))) return false;
  switch (kind_) {
    case CORBA::tk_short: return cdr.write_short(value_.s);
    case CORBA::tk_ushort: return cdr.write_ushort(value_.us);
    case CORBA::tk_long: return cdr.write_long(value_.l);
    case CORBA::tk_ulong: return cdr.write_ulong(value_.ul);
    case CORBA::tk_longlong: return cdr.write_longlong(value_.ll);
    case CORBA::tk_ulonglong: return cdr.write_ulonglong(value_.ull);
    case CORBA::tk_float: return cdr.write_float(value_.f);
    case CORBA::tk_double: return cdr.write_double(value_.d);
    case CORBA::tk_boolean: return cdr.write_boolean(value_.b);
    case CORBA::tk_char: return cdr.write_char(value_.c);
    case CORBA::tk_octet: return cdr.write_octet(value_.o);
    case CORBA::tk_wchar: return cdr.write_wchar(value_.wc);
    default: return false;
  }
}

CORBA::Boolean Any_Basic_Impl::decode_kind(TAO_InputCDR &cdr, CORBA::TCKind kind, void *target) {
  switch (kind) {
    case CORBA::tk_short: return cdr.read_short(*static_cast<CORBA::Short *>(target));
    case CORBA::tk_ushort: return cdr.read_ushort(*static_cast<CORBA::UShort *>(target));
    case CORBA::tk_long: return cdr.read_long(*static_cast<CORBA::Long *>(target));
    case CORBA::tk_ulong: return cdr.read_ulong(*static_cast<CORBA::ULong *>(target));
    case CORBA::tk_longlong: return cdr.read_longlong(*static_cast<CORBA::LongLong *>(target));
    case CORBA::tk_ulonglong:
      return cdr.read_ulonglong(*static_cast<CORBA::ULongLong *>(target));
    case CORBA::tk_float: return cdr.read_float(*static_cast<CORBA::Float *>(target));
    case CORBA::tk_double: return cdr.read_double(*static_cast<CORBA::Double *>(target));
    case CORBA::tk_boolean: return cdr.read_boolean(*static_cast<CORBA::Boolean *>(target));
    case CORBA::tk_char: return cdr.read_char(*static_cast<CORBA::Char *>(target));
    case CORBA::tk_octet: return cdr.read_octet(*static_cast<CORBA::Octet *>(target));
    case CORBA::tk_wchar: return cdr.read_wchar(*static_cast<CORBA::WChar *>(target));
    default: return false;
  }
}

}  // namespace TAO
