// TAO::Any_Impl: the content of a CORBA::Any, shared by copies of the Any
// through a count.
//
// An impl either holds a typed C++ value (the templates Any_Impl_T,
// Any_Dual_Impl_T, Any_Basic_Impl_T and the basic impls) or, for an Any read
// from a stream, the value's marshalled bytes ("encoded"). A typed extraction
// from an encoded impl decodes the bytes once (decoded()) into a typed impl
// that the encoded one keeps beside its bytes: later extractions return the
// same value, and the Any keeps its content, so it still sends the bytes it
// received under the TypeCode it received (an equivalent type need not have
// the same layout: a peer's other version of a type has the same id).
#ifndef SM_ORB_ANY_ANY_IMPL_H
#define SM_ORB_ANY_ANY_IMPL_H

#include "orb/any/TypeCode.h"
#include "orb/core/Export.h"

#include <atomic>

namespace CORBA {
class ValueBase;
class AbstractBase;
typedef AbstractBase *AbstractBase_ptr;
}  // namespace CORBA

namespace TAO {

class SM_ORB_EXPORT Any_Impl {
 public:
  // Frees a value held by an Any (each type's static _tao_any_destructor).
  typedef void (*_tao_destructor)(void *);
  // Decodes one value from `cdr` into the object at `target`; false on
  // failure. Used by the typed templates on an encoded impl.
  typedef CORBA::Boolean (*Value_Decoder)(TAO_InputCDR &cdr, void *target);

  void _add_ref();
  // Frees the value and the impl when the last count goes.
  void _remove_ref();

  // A duplicate of the TypeCode.
  CORBA::TypeCode_ptr type() const;
  // The TypeCode, not counted (valid while the impl lives).
  CORBA::TypeCode_ptr _tao_get_typecode() const { return type_; }
  // Replaces the TypeCode (a duplicate of tc is kept). The caller has checked
  // that the new one is equivalent to the old.
  void type(CORBA::TypeCode_ptr tc);

  // The TypeCode and then the value, as an Any travels.
  virtual CORBA::Boolean marshal(TAO_OutputCDR &cdr);
  // The value alone; false if the stream fails or no value is held.
  virtual CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) = 0;
  // Releases the held value (called once, when the last count goes).
  virtual void free_value();

  // For object references: a duplicate of the held reference, which the impl
  // keeps as well (so the result stays valid while the impl holds it). False
  // when the content is not an object reference.
  virtual CORBA::Boolean to_object(CORBA::Object_ptr &obj) const;
  virtual CORBA::Boolean to_value(CORBA::ValueBase *&val) const;
  virtual CORBA::Boolean to_abstract_base(CORBA::AbstractBase_ptr &obj) const;

  // True for an impl holding marshalled bytes.
  virtual bool encoded() const;
  // On an encoded impl: runs `decode` on a fresh stream positioned at the
  // value (the impl's bytes stay as they were). False otherwise.
  virtual CORBA::Boolean decode_encoded(Value_Decoder decode, void *target) const;

  // How a typed extraction decodes an encoded impl: `is_it` recognises a
  // typed impl of the caller's type, `make` makes one from the encoded impl
  // (through decode_encoded; null when the bytes do not decode as that
  // type); both get `context`.
  struct Decoding {
    bool (*is_it)(const Any_Impl &kept, const void *context);
    Any_Impl *(*make)(const Any_Impl &encoded, const void *context);
    const void *context;
  };
  // On an encoded impl: the typed impl of the caller's type, made at the
  // first call and kept by this impl (so pointers into it stay valid while
  // this impl lives); not counted. Null when the value does not decode as
  // that type, and on an impl that holds no bytes.
  virtual Any_Impl *decoded(const Decoding &how) const;

  Any_Impl(const Any_Impl &) = delete;
  Any_Impl &operator=(const Any_Impl &) = delete;

 protected:
  // Keeps a duplicate of tc (nil is taken as tk_null). Count starts at one.
  explicit Any_Impl(CORBA::TypeCode_ptr tc);
  virtual ~Any_Impl();

 private:
  CORBA::TypeCode_ptr type_;
  std::atomic<unsigned long> refcount_;
};

}  // namespace TAO

#endif
