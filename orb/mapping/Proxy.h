// What every interface proxy of the module shares: reference counting,
// narrowing, the local part of _is_a and the reference operators (the call
// of an operation is Operation.h's). A proxy class I keeps the shape of the
// mapping (derives virtually from CORBA::Object and from nothing else) and
// forwards its members here in one line each.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_PROXY_H
#define SM_ORB_MAPPING_PROXY_H

#include "orb/any/Any.h"
#include "orb/any/Any_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Objref.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Export.h"
#include "orb/object/Narrow_Utils.h"
#include "orb/object/Object.h"

#include <cstring>

namespace sm_mapping {

constexpr const char object_id[] = "IDL:omg.org/CORBA/Object:1.0";

template <class I>
I *duplicate(I *p) {
  if (p != nullptr) p->_add_ref();
  return p;
}

template <class I>
void release(I *p) {
  if (p != nullptr) p->_decr_refcount();
}

// True when id is exactly one of the ids a proxy answers without asking
// the server.
inline bool is_local_id(const char *id, std::initializer_list<const char *> own) {
  if (id == nullptr) return false;
  for (const char *o : own)
    if (std::strcmp(id, o) == 0) return true;
  return false;
}

// Reads a reference and narrows it without asking the server; the target is
// untouched when the read fails.
template <class I>
bool read_reference(TAO_InputCDR &cdr, I *&target) {
  CORBA::Object_ptr obj = CORBA::Object::_nil();
  if (!(cdr >> obj)) return false;
  target = I::_unchecked_narrow(obj);
  CORBA::release(obj);
  return true;
}

}  // namespace sm_mapping

// Everything of interface I outside its class: the TypeCode constant, the
// Objref_Traits specialisation, the Any content's to_object, and the CDR and
// Any operators for references. Used once per interface in its source file.
#define SM_FRAME_DEFINE_INTERFACE(NS, I)                                                    \
  namespace {                                                                               \
  TAO::TypeCode::Objref<char const *, TAO::Null_RefCount_Policy> I##_tc_object(            \
      CORBA::tk_objref, NS::I::_tao_repository_id, #I);                                     \
  }                                                                                         \
  namespace NS {                                                                            \
  const CORBA::TypeCode_ptr _tc_##I = &I##_tc_object;                                       \
  }                                                                                         \
  NS::I *TAO::Objref_Traits<NS::I>::duplicate(NS::I *p) { return NS::I::_duplicate(p); }    \
  void TAO::Objref_Traits<NS::I>::release(NS::I *p) { sm_mapping::release(p); }               \
  NS::I *TAO::Objref_Traits<NS::I>::nil() { return NS::I::_nil(); }                          \
  CORBA::Boolean TAO::Objref_Traits<NS::I>::marshal(const NS::I *p, TAO_OutputCDR &cdr) {    \
    return CORBA::Object::marshal(const_cast<NS::I *>(p), cdr);                             \
  }                                                                                         \
  template <>                                                                               \
  CORBA::Boolean TAO::Any_Impl_T<NS::I>::to_object(CORBA::Object_ptr &obj) const {          \
    obj = CORBA::Object::_duplicate(this->value_);                                          \
    return true;                                                                            \
  }                                                                                         \
  CORBA::Boolean operator<<(TAO_OutputCDR &cdr, NS::I *const p) {                           \
    return cdr << static_cast<const CORBA::Object *>(p);                                    \
  }                                                                                         \
  CORBA::Boolean operator>>(TAO_InputCDR &cdr, NS::I *&p) {                                 \
    return sm_mapping::read_reference(cdr, p);                                                \
  }                                                                                         \
  void operator<<=(CORBA::Any &any, NS::I *p) {                                             \
    NS::I *dup = NS::I::_duplicate(p);                                                      \
    any <<= &dup;                                                                           \
  }                                                                                         \
  void operator<<=(CORBA::Any &any, NS::I **p) {                                            \
    TAO::Any_Impl_T<NS::I>::insert(any, NS::I::_tao_any_destructor, NS::_tc_##I, *p);       \
  }                                                                                         \
  CORBA::Boolean operator>>=(const CORBA::Any &any, NS::I *&p) {                            \
    return TAO::Any_Impl_T<NS::I>::extract(any, NS::I::_tao_any_destructor, NS::_tc_##I, p); \
  }

// In the namespace of the module, after the class: the reference typedefs.
#define SM_FRAME_INTERFACE_TYPEDEFS(I)          \
  typedef I *I##_ptr;                           \
  typedef TAO_Objref_Var_T<I> I##_var;          \
  typedef TAO_Objref_Out_T<I> I##_out;

// Global namespace, after the class: the traits and the free operators.
#define SM_FRAME_DECLARE_INTERFACE(NS, I)                                         \
  namespace TAO {                                                                 \
  template <>                                                                     \
  struct SM_VISIBILITY_DEFAULT Objref_Traits<NS::I> {                             \
    static NS::I *duplicate(NS::I *);                                             \
    static void release(NS::I *);                                                 \
    static NS::I *nil();                                                          \
    static CORBA::Boolean marshal(const NS::I *, TAO_OutputCDR &);                \
  };                                                                              \
  }                                                                               \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator<<(TAO_OutputCDR &, NS::I *const); \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>(TAO_InputCDR &, NS::I *&);      \
  SM_VISIBILITY_DEFAULT void operator<<=(CORBA::Any &, NS::I *);                  \
  SM_VISIBILITY_DEFAULT void operator<<=(CORBA::Any &, NS::I **);                 \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>=(const CORBA::Any &, NS::I *&);

// Inside the class of interface I: the members every proxy has besides its
// operations. `_tao_repository_id` is the interface's id.
#define SM_FRAME_PROXY_MEMBERS(I)                                                 \
 public:                                                                          \
  typedef I *_ptr_type;                                                           \
  typedef TAO_Objref_Var_T<I> _var_type;                                          \
  typedef TAO_Objref_Out_T<I> _out_type;                                          \
                                                                                  \
  static I *_narrow(CORBA::Object_ptr obj);                                       \
  static I *_unchecked_narrow(CORBA::Object_ptr obj);                             \
  static I *_duplicate(I *obj);                                                   \
  static I *_nil() { return nullptr; }                                            \
  static void _tao_release(I *obj);                                               \
  static void _tao_any_destructor(void *p);                                       \
                                                                                  \
  CORBA::Boolean _is_a(const char *type_id) override;                             \
  const char *_interface_repository_id() const override;                          \
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override;                            \
                                                                                  \
 protected:                                                                       \
  I(TAO_Stub *stub, CORBA::Boolean collocated, TAO_Abstract_ServantBase *servant, \
    TAO_ORB_Core *orb_core)                                                       \
      : CORBA::Object(stub, collocated, servant, orb_core) {}                     \
  I(IOP::IOR *ior, TAO_ORB_Core *orb_core) : CORBA::Object(ior, orb_core) {}      \
  I() : CORBA::Object(0) {}                                                       \
  ~I() override = default;                                                        \
                                                                                  \
 private:                                                                         \
  friend class TAO::Narrow_Utils<I>;                                              \
  I(const I &) = delete;                                                          \
  I &operator=(const I &) = delete;                                               \
                                                                                  \
 public:

// In the interface's source file: the definitions of those members. The
// local ids of _is_a follow as the remaining arguments, in the order they are
// compared.
#define SM_FRAME_DEFINE_PROXY_MEMBERS(NS, I, ...)                                         \
  NS::I *NS::I::_narrow(CORBA::Object_ptr obj) {                                          \
    return TAO::Narrow_Utils<I>::narrow(obj, _tao_repository_id);                         \
  }                                                                                       \
  NS::I *NS::I::_unchecked_narrow(CORBA::Object_ptr obj) {                                \
    return TAO::Narrow_Utils<I>::unchecked_narrow(obj);                                   \
  }                                                                                       \
  NS::I *NS::I::_duplicate(I *obj) { return sm_mapping::duplicate(obj); }                   \
  void NS::I::_tao_release(I *obj) { sm_mapping::release(obj); }                            \
  void NS::I::_tao_any_destructor(void *p) { sm_mapping::release(static_cast<I *>(p)); }    \
  CORBA::Boolean NS::I::_is_a(const char *type_id) {                                      \
    if (sm_mapping::is_local_id(type_id, {__VA_ARGS__})) return true;                       \
    return this->CORBA::Object::_is_a(type_id);                                           \
  }                                                                                       \
  const char *NS::I::_interface_repository_id() const { return _tao_repository_id; }      \
  CORBA::Boolean NS::I::marshal(TAO_OutputCDR &cdr) { return cdr << this; }

#endif
