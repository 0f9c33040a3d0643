// CORBA::TypeCode: the run-time description of an IDL type, queried by Anys
// (equivalence before extraction) and written before a value in an Any.
//
// The class is abstract. The query functions that a kind does not support
// raise CORBA::TypeCode::BadKind; an index past the members raises Bounds.
// equal() and equivalent() are written once here on the public query API, so
// they work across every TypeCode implementation (static ones from the
// templates, ones read from the wire).
//
// Life time: a TypeCode is counted through tao_duplicate()/tao_release(),
// whose behaviour its refcount policy chooses. Static TypeCodes (the basic
// constants below and those the stubs define) ignore counting and are never
// freed; TypeCodes built at run time are deleted at zero.
#ifndef SM_ORB_ANY_TYPECODE_H
#define SM_ORB_ANY_TYPECODE_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"

namespace CORBA {

enum TCKind {
  tk_null,
  tk_void,
  tk_short,
  tk_long,
  tk_ushort,
  tk_ulong,
  tk_float,
  tk_double,
  tk_boolean,
  tk_char,
  tk_octet,
  tk_any,
  tk_TypeCode,
  tk_Principal,
  tk_objref,
  tk_struct,
  tk_union,
  tk_enum,
  tk_string,
  tk_sequence,
  tk_array,
  tk_alias,
  tk_except,
  tk_longlong,
  tk_ulonglong,
  tk_longdouble,
  tk_wchar,
  tk_wstring,
  tk_fixed,
  tk_value,
  tk_value_box,
  tk_native,
  tk_abstract_interface,
  tk_local_interface,
  tk_component,
  tk_home,
  tk_event
};
typedef TCKind &TCKind_out;

typedef Short Visibility;
typedef Short ValueModifier;

class TypeCode_var;
class TypeCode_out;

class SM_ORB_EXPORT TypeCode {
 public:
  typedef TypeCode_ptr _ptr_type;
  typedef TypeCode_var _var_type;
  typedef TypeCode_out _out_type;

  // Raised by a query the TypeCode's kind does not support.
  class BadKind : public UserException {
   public:
    BadKind();
    static BadKind *_downcast(Exception *e);
    static const BadKind *_downcast(const Exception *e);
    static Exception *_alloc();
    void _raise() const override;
    TypeCode_ptr _tao_type() const override;
    void _tao_encode(TAO_OutputCDR &cdr) const override;
    void _tao_decode(TAO_InputCDR &cdr) override;
    Exception *_tao_duplicate() const override;
  };

  // Raised by a member query whose index is not below member_count().
  class Bounds : public UserException {
   public:
    Bounds();
    static Bounds *_downcast(Exception *e);
    static const Bounds *_downcast(const Exception *e);
    static Exception *_alloc();
    void _raise() const override;
    TypeCode_ptr _tao_type() const override;
    void _tao_encode(TAO_OutputCDR &cdr) const override;
    void _tao_decode(TAO_InputCDR &cdr) override;
    Exception *_tao_duplicate() const override;
  };

  static const TypeCode_ptr _tc_BadKind;
  static const TypeCode_ptr _tc_Bounds;

  // Counted copy (nil stays nil).
  static TypeCode_ptr _duplicate(TypeCode_ptr tc);
  static TypeCode_ptr _nil() { return nullptr; }
  // Releases a TypeCode_ptr held by an Any.
  static void _tao_any_destructor(void *p);

  TCKind kind() const { return kind_; }

  // Same kind and the same answers to every query, names included.
  Boolean equal(TypeCode_ptr tc) const;
  // Equal after resolving aliases on both sides and ignoring names; two named
  // types with non-empty repository ids are equivalent exactly when the ids
  // are equal. A nil argument gives false.
  Boolean equivalent(TypeCode_ptr tc) const;
  // A new TypeCode with the names and member names removed (aliases stay).
  // The caller releases it.
  TypeCode_ptr get_compact_typecode() const;

  // Strings stay owned by the TypeCode and are never null.
  virtual const char *id() const;
  virtual const char *name() const;
  virtual ULong member_count() const;
  virtual const char *member_name(ULong index) const;
  // A duplicate: the caller releases it.
  virtual TypeCode_ptr member_type(ULong index) const;
  // A new Any (tk_union only); the caller deletes it.
  virtual Any *member_label(ULong index) const;
  virtual TypeCode_ptr discriminator_type() const;
  virtual Long default_index() const;
  virtual ULong length() const;
  // A duplicate: the caller releases it.
  virtual TypeCode_ptr content_type() const;
  virtual UShort fixed_digits() const;
  virtual Short fixed_scale() const;
  virtual Visibility member_visibility(ULong index) const;
  virtual ValueModifier type_modifier() const;
  virtual TypeCode_ptr concrete_base_type() const;

  // Writes the TypeCode's parameters (everything after the kind) to `cdr`.
  // `offset` is the stream position of this TypeCode's kind, the base from
  // which indirections to enclosing TypeCodes are computed. False if the
  // stream fails or the TypeCode cannot be encoded.
  virtual bool tao_marshal(TAO_OutputCDR &cdr, ULong offset) const;
  // Writes the kind.
  bool tao_marshal_kind(TAO_OutputCDR &cdr) const;

  virtual void tao_duplicate() = 0;
  virtual void tao_release() = 0;

  TypeCode(const TypeCode &) = delete;
  TypeCode &operator=(const TypeCode &) = delete;

 protected:
  constexpr explicit TypeCode(TCKind kind) : kind_(kind) {}
  virtual ~TypeCode();

  // Throw helpers for the implementations.
  [[noreturn]] static void throw_bad_kind();
  [[noreturn]] static void throw_bounds();

 private:
  TCKind kind_;
};

inline Boolean is_nil(TypeCode_ptr tc) { return tc == nullptr; }
inline void release(TypeCode_ptr tc) {
  if (tc) tc->tao_release();
}

// Owns one count of a TypeCode.
class SM_ORB_EXPORT TypeCode_var {
 public:
  TypeCode_var() : ptr_(nullptr) {}
  TypeCode_var(TypeCode_ptr p) : ptr_(p) {}  // adopts
  TypeCode_var(const TypeCode_var &o) : ptr_(TypeCode::_duplicate(o.ptr_)) {}
  TypeCode_var(TypeCode_var &&o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
  ~TypeCode_var() { CORBA::release(ptr_); }
  TypeCode_var &operator=(TypeCode_ptr p) {
    if (p != ptr_) {
      CORBA::release(ptr_);
      ptr_ = p;
    }
    return *this;
  }
  TypeCode_var &operator=(const TypeCode_var &o) {
    if (this != &o) {
      TypeCode_ptr tmp = TypeCode::_duplicate(o.ptr_);
      CORBA::release(ptr_);
      ptr_ = tmp;
    }
    return *this;
  }
  TypeCode_var &operator=(TypeCode_var &&o) noexcept {
    if (this != &o) {
      CORBA::release(ptr_);
      ptr_ = o.ptr_;
      o.ptr_ = nullptr;
    }
    return *this;
  }
  operator TypeCode_ptr const &() const { return ptr_; }
  operator TypeCode_ptr &() { return ptr_; }
  TypeCode_ptr operator->() const { return ptr_; }
  TypeCode_ptr in() const { return ptr_; }
  TypeCode_ptr &inout() { return ptr_; }
  TypeCode_ptr &out() {
    CORBA::release(ptr_);
    ptr_ = nullptr;
    return ptr_;
  }
  TypeCode_ptr _retn() {
    TypeCode_ptr p = ptr_;
    ptr_ = nullptr;
    return p;
  }
  TypeCode_ptr ptr() const { return ptr_; }

 private:
  TypeCode_ptr ptr_;
};

// Out parameter holder: releases what the target held and sets it nil.
class SM_ORB_EXPORT TypeCode_out {
 public:
  TypeCode_out(TypeCode_ptr &p) : ptr_(p) { ptr_ = nullptr; }
  TypeCode_out(TypeCode_var &v) : ptr_(v.out()) {}
  TypeCode_out(const TypeCode_out &o) : ptr_(o.ptr_) {}
  TypeCode_out &operator=(TypeCode_ptr p) {
    ptr_ = p;
    return *this;
  }
  operator TypeCode_ptr &() { return ptr_; }
  TypeCode_ptr &ptr() { return ptr_; }
  TypeCode_ptr operator->() { return ptr_; }

 private:
  TypeCode_ptr &ptr_;
};

// The TypeCodes of the basic types: static, never freed.
extern SM_ORB_EXPORT const TypeCode_ptr _tc_null;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_void;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_short;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_long;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_ushort;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_ulong;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_float;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_double;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_boolean;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_char;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_octet;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_any;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_TypeCode;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_longlong;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_ulonglong;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_wchar;
extern SM_ORB_EXPORT const TypeCode_ptr _tc_string;   // unbounded
extern SM_ORB_EXPORT const TypeCode_ptr _tc_wstring;  // unbounded
extern SM_ORB_EXPORT const TypeCode_ptr _tc_Object;   // "IDL:omg.org/CORBA/Object:1.0"

}  // namespace CORBA

// A TypeCode on the wire: the kind, then its parameters. Writing a nil
// TypeCode fails (BadParam). Reading gives a new counted TypeCode the caller
// releases; false on malformed input, `tc` then nil.
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::TypeCode_ptr tc);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::TypeCode_ptr &tc);

#endif
