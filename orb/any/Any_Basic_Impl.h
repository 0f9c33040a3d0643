// TAO::Any_Basic_Impl: an Any holding a value of a basic type (tk_short ...
// tk_double, tk_boolean, tk_char, tk_octet, tk_wchar, tk_longlong,
// tk_ulonglong) by copy. The C++ type of the value follows from the TypeCode's
// kind (aliases resolved).
#ifndef SM_ORB_ANY_ANY_BASIC_IMPL_H
#define SM_ORB_ANY_ANY_BASIC_IMPL_H

#include "orb/any/Any.h"
#include "orb/core/Export.h"

namespace TAO {

class SM_ORB_EXPORT Any_Basic_Impl : public Any_Impl {
 public:
  // `value` points at a value of the C++ type of tc's kind. An unsupported
  // kind raises BAD_TYPECODE; if no memory is left the Any keeps its content.
  static void insert(CORBA::Any &any, CORBA::TypeCode_ptr tc, const void *value);
  // True when the Any's TypeCode is equivalent to tc and a basic value is
  // held; `value` (of tc's C++ type) is then set, and untouched otherwise.
  static CORBA::Boolean extract(const CORBA::Any &any, CORBA::TypeCode_ptr tc, void *value);

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override;

  // Reads a value of `kind` (a basic kind) into `target`.
  static CORBA::Boolean decode_kind(TAO_InputCDR &cdr, CORBA::TCKind kind, void *target);

 protected:
  ~Any_Basic_Impl() override;

 private:
  Any_Basic_Impl(CORBA::TypeCode_ptr tc, CORBA::TCKind kind, const void *value);
  // The typed impl of an encoded one (Any_Impl::Decoding).
  static bool is_it(const Any_Impl &kept, const void *context);
  static Any_Impl *make(const Any_Impl &encoded, const void *context);
  union Value {
    CORBA::Short s;
    CORBA::UShort us;
    CORBA::Long l;
    CORBA::ULong ul;
    CORBA::LongLong ll;
    CORBA::ULongLong ull;
    CORBA::Float f;
    CORBA::Double d;
    CORBA::Boolean b;
    CORBA::Char c;
    CORBA::Octet o;
    CORBA::WChar wc;
  };
  CORBA::TCKind kind_;  // the unaliased kind
  Value value_;
};

}  // namespace TAO

#endif
