// CORBA::Any: a value of any IDL type together with its TypeCode.
//
// The content is a counted TAO::Any_Impl; copying an Any shares it, and a
// content is never changed in place (insertion replaces it), so copies stay
// independent. An empty Any has type tk_null.
//
// Extraction returns values that the Any keeps owning: pointers (records,
// strings, object references, ...) stay valid until the Any is changed or
// destroyed. Extraction succeeds only when the Any's TypeCode is equivalent
// to the requested type; otherwise it gives false and a null/nil result.
//
// Extraction never changes what an Any holds or sends: a value read off a
// stream is decoded at its first typed extraction and kept beside the bytes
// received, which the Any goes on sending under the TypeCode received (a
// peer's version of a type may have another layout under the same id).
//
// Threads: an Any is a value like any other; const use from several threads,
// extractions included, is safe.
//
// The insertion and extraction operators of the basic types live in
// namespace CORBA (found by argument-dependent lookup wherever an Any is
// used) and are also made visible at global scope.
#ifndef SM_ORB_ANY_ANY_H
#define SM_ORB_ANY_ANY_H

#include "orb/any/Any_Impl.h"
#include "orb/any/TypeCode.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <ace/CDR_Stream.h>

template <typename T> class TAO_Objref_Out_T;

// The mapping puts the Any operators of user-defined types in the global
// namespace. Templates of the runtime (the argument objects' insert
// policies) write `any <<= value` long before those operators are declared,
// so they are found only by argument-dependent lookup; an empty base class
// declared at global scope makes the global namespace one that Any's lookup
// searches.
struct SM_ORB_EXPORT TAO_Any_Global_Lookup {};

namespace CORBA {

typedef TAO_Objref_Out_T<Object> Object_out;
class Any_var;
class Any_out;

class SM_ORB_EXPORT Any : private ::TAO_Any_Global_Lookup {
 public:
  typedef Any_var _var_type;
  typedef Any_out _out_type;
  typedef void (*_tao_destructor)(void *);

  // Helpers that tell booleans, octets, characters and bounded strings
  // apart from the integer types on insertion and extraction.
  typedef ACE_OutputCDR::from_boolean from_boolean;
  typedef ACE_OutputCDR::from_octet from_octet;
  typedef ACE_OutputCDR::from_char from_char;
  typedef ACE_OutputCDR::from_wchar from_wchar;
  typedef ACE_OutputCDR::from_string from_string;
  typedef ACE_OutputCDR::from_wstring from_wstring;
  typedef TAO_InputCDR::to_boolean to_boolean;
  typedef TAO_InputCDR::to_octet to_octet;
  typedef TAO_InputCDR::to_char to_char;
  typedef TAO_InputCDR::to_wchar to_wchar;
  typedef TAO_InputCDR::to_string to_string;
  typedef TAO_InputCDR::to_wstring to_wstring;

  // Extracts any object reference as a plain CORBA::Object. Unlike the
  // other extractions the caller gets a duplicate and owns it:
  //   CORBA::Object_var o; if (any >>= CORBA::Any::to_object(o.out())) ...
  // (the target is nil when the Any holds no object reference).
  struct to_object {
    explicit to_object(Object_out obj);
    Object_ptr &ref_;
  };

  Any();
  Any(const Any &other);
  Any(Any &&other) noexcept;
  ~Any();
  Any &operator=(const Any &other);
  Any &operator=(Any &&other) noexcept;

  // A duplicate of the TypeCode (tk_null when empty); the caller releases it.
  TypeCode_ptr type() const;
  // The TypeCode, not counted; never nil.
  TypeCode_ptr _tao_get_typecode() const;
  // Sets a TypeCode equivalent to the current one (typically an alias of
  // it); raises BAD_TYPECODE when tc is nil or not equivalent.
  void type(TypeCode_ptr tc);

  // The content; null when empty. Not counted.
  TAO::Any_Impl *impl() const { return impl_; }
  // Makes `new_impl` the content, taking over the caller's count of it, and
  // drops the old content (and a TypeCode set by type()). Null empties the
  // Any.
  void replace(TAO::Any_Impl *new_impl);

  // Deletes an Any held by another Any.
  static void _tao_any_destructor(void *p);

  void operator<<=(from_boolean b);
  void operator<<=(from_octet o);
  void operator<<=(from_char c);
  void operator<<=(from_wchar wc);
  // Bounded strings (bound 0: unbounded). With nocopy the Any adopts the
  // string. A null string, or one longer than the bound, raises BAD_PARAM
  // and leaves the Any as it was (an adopted string is freed).
  void operator<<=(from_string s);
  void operator<<=(from_wstring ws);

  Boolean operator>>=(to_boolean b) const;
  Boolean operator>>=(to_octet o) const;
  Boolean operator>>=(to_char c) const;
  Boolean operator>>=(to_wchar wc) const;
  // The Any's type must be a string of exactly that bound.
  Boolean operator>>=(to_string s) const;
  Boolean operator>>=(to_wstring ws) const;
  Boolean operator>>=(to_object obj) const;

 private:
  TAO::Any_Impl *impl_;
  // Set by type(tc): this Any's own TypeCode, since the content may be
  // shared with copies that keep theirs. Null: the content's.
  TypeCode_ptr type_;
};

// Owns a heap Any (or nothing).
class SM_ORB_EXPORT Any_var {
 public:
  Any_var() : ptr_(nullptr) {}
  Any_var(Any *p) : ptr_(p) {}  // adopts
  Any_var(const Any_var &o);
  ~Any_var() { delete ptr_; }
  Any_var &operator=(Any *p);
  Any_var &operator=(const Any_var &o);

  Any *operator->() { return ptr_; }
  const Any *operator->() const { return ptr_; }
  operator const Any &() const { return *ptr_; }
  operator Any &() { return *ptr_; }
  operator Any &() const { return *ptr_; }

  const Any &in() const { return *ptr_; }
  Any &inout() { return *ptr_; }
  Any *&out();
  Any *_retn();
  Any *ptr() const { return ptr_; }

 private:
  Any *ptr_;
};

// Out parameter holder for an Any*: deletes what the target held.
class SM_ORB_EXPORT Any_out {
 public:
  Any_out(Any *&p) : ptr_(p) { ptr_ = nullptr; }
  Any_out(Any_var &v) : ptr_(v.out()) {}
  Any_out(const Any_out &o) : ptr_(o.ptr_) {}
  Any_out &operator=(Any *p) {
    ptr_ = p;
    return *this;
  }
  operator Any *&() { return ptr_; }
  Any *&ptr() { return ptr_; }
  Any *operator->() { return ptr_; }

 private:
  Any *&ptr_;
};

// ---- basic types (copied in, extracted by value)
SM_ORB_EXPORT void operator<<=(Any &any, Short v);
SM_ORB_EXPORT void operator<<=(Any &any, UShort v);
SM_ORB_EXPORT void operator<<=(Any &any, Long v);
SM_ORB_EXPORT void operator<<=(Any &any, ULong v);
SM_ORB_EXPORT void operator<<=(Any &any, LongLong v);
SM_ORB_EXPORT void operator<<=(Any &any, ULongLong v);
SM_ORB_EXPORT void operator<<=(Any &any, Float v);
SM_ORB_EXPORT void operator<<=(Any &any, Double v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, Short &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, UShort &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, Long &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, ULong &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, LongLong &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, ULongLong &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, Float &v);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, Double &v);

// ---- unbounded strings: copying (const) and adopting (pointer to pointer,
// which is set null). A null string raises BAD_PARAM. Extraction gives a
// pointer the Any keeps owning.
SM_ORB_EXPORT void operator<<=(Any &any, const Char *s);
SM_ORB_EXPORT void operator<<=(Any &any, Char **s);
SM_ORB_EXPORT void operator<<=(Any &any, const WChar *s);
SM_ORB_EXPORT void operator<<=(Any &any, WChar **s);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, const Char *&s);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, const WChar *&s);

// ---- an Any in an Any
SM_ORB_EXPORT void operator<<=(Any &any, const Any &v);  // copies
SM_ORB_EXPORT void operator<<=(Any &any, Any *v);        // adopts
SM_ORB_EXPORT Boolean operator>>=(const Any &any, const Any *&v);

// ---- TypeCodes: copying (duplicates) and adopting
SM_ORB_EXPORT void operator<<=(Any &any, TypeCode_ptr tc);
SM_ORB_EXPORT void operator<<=(Any &any, TypeCode_ptr *tc);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, TypeCode_ptr &tc);

// ---- object references (type CORBA::Object): copying (duplicates) and
// adopting. Extraction accepts an Any holding a reference of any interface
// and gives a reference the Any keeps owning.
SM_ORB_EXPORT void operator<<=(Any &any, Object_ptr obj);
SM_ORB_EXPORT void operator<<=(Any &any, Object_ptr *obj);
SM_ORB_EXPORT Boolean operator>>=(const Any &any, Object_ptr &obj);

}  // namespace CORBA

using CORBA::operator<<=;
using CORBA::operator>>=;

// An Any on the wire: its TypeCode, then the value. Reading gives an Any
// holding the value's bytes (decoded at the first typed extraction); false on
// malformed input, the Any then unchanged.
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Any &any);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Any &any);

#include "orb/any/Any_Basic_Impl.h"
#include "orb/any/Any_Basic_Impl_T.h"
#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Any_Impl_T.h"

#endif
