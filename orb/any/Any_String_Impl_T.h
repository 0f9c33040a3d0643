// TAO::Any_String_Impl_T<CharT>: an Any holding a string (char) or a wide
// string (CORBA::WChar), owned, with the bound of its TypeCode.
#ifndef SM_ORB_ANY_ANY_STRING_IMPL_T_H
#define SM_ORB_ANY_ANY_STRING_IMPL_T_H

#include "orb/any/Any.h"

namespace TAO {

template <typename CharT>
class Any_String_Impl_T : public Any_Impl {
 public:
  // Inserts a copy of s (adopts it when `adopt`) with the TypeCode of an
  // unbounded or bounded string. A null string, or one longer than a
  // non-zero bound, raises BAD_PARAM and leaves the Any unchanged (an adopted
  // string is then freed).
  static void insert(CORBA::Any &any, const CharT *s, CORBA::ULong bound, bool adopt);
  // True when the Any holds a string whose TypeCode has exactly `bound`;
  // `s` then points at it (the Any keeps owning it), else null. An Any read
  // from a stream is decoded once and keeps its bytes (see Any_Impl).
  static CORBA::Boolean extract(const CORBA::Any &any, CORBA::ULong bound, const CharT *&s);

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override;
  void free_value() override;

 protected:
  ~Any_String_Impl_T() override;

 private:
  Any_String_Impl_T(CORBA::TypeCode_ptr tc, CharT *s);
  static CORBA::Boolean decode_into(TAO_InputCDR &cdr, void *target);
  // The typed impl of an encoded one (Any_Impl::Decoding).
  static bool is_it(const Any_Impl &kept, const void *context);
  static Any_Impl *make(const Any_Impl &encoded, const void *context);
  CharT *value_;
};

}  // namespace TAO

#endif
