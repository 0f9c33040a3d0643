// CORBA::Object: the base of every proxy. It holds either an unevaluated IOR
// (decoded before any ORB core could take it) or a TAO_Stub; the IOR turns
// into a stub on first use. Reference counted; delete at zero.
#ifndef SM_ORB_OBJECT_OBJECT_H
#define SM_ORB_OBJECT_OBJECT_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/core/Objref_VarOut_T.h"
#include "orb/object/IOR.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace CORBA {
class Object;
class Policy;
class PolicyList;
class PolicyTypeSeq;
enum SetOverrideType : int;
typedef ULong PolicyType;
typedef TAO_Objref_Var_T<Object> Object_var;
typedef TAO_Objref_Out_T<Object> Object_out;

class SM_ORB_EXPORT Object {
 public:
  typedef Object_ptr _ptr_type;
  typedef Object_var _var_type;
  typedef Object_out _out_type;

  virtual ~Object();

  static Object_ptr _duplicate(Object_ptr obj);
  static Object_ptr _nil() { return nullptr; }
  static Object_ptr _narrow(Object_ptr obj) { return _duplicate(obj); }
  static Object_ptr _unchecked_narrow(Object_ptr obj) { return _duplicate(obj); }
  // Releases an Object_ptr held by an Any.
  static void _tao_any_destructor(void *p);

  // "IDL:omg.org/CORBA/Object:1.0" and the type id the reference carries
  // are answered here; any other id is asked of the server ("_is_a"). A null
  // id raises BAD_PARAM.
  virtual Boolean _is_a(const char *logical_type_id);
  virtual const char *_interface_repository_id() const;

  // Writes this reference (its current IOR) through `cdr << this`, as a
  // proxy's override does too. False if the stream fails.
  virtual Boolean marshal(TAO_OutputCDR &cdr);
  // As above; a nil reference is written as the nil IOR.
  static Boolean marshal(const Object_ptr obj, TAO_OutputCDR &cdr);
  // Writes this reference's IOR (the forward target's once permanent).
  Boolean write_ior(TAO_OutputCDR &cdr) const;

  // Asks the server ("_non_existent"); OBJECT_NOT_EXIST from it means true.
  virtual Boolean _non_existent();
  // Local: compares the references' first profiles (see TAO_Stub).
  virtual Boolean _is_equivalent(Object_ptr other);
  virtual ULong _hash(ULong maximum);

  // Policies (see orb/invocation/Timeout_Policies.h). _get_policy: the
  // policy of that type that applies to calls on this reference (its own
  // override, else the calling thread's, else the ORB's, else the one the
  // ORB's options make), or nil. _set_policy_overrides: a new reference to
  // the same object whose calls obey `policies` (SET_OVERRIDE: those alone;
  // ADD_OVERRIDE: added to this reference's); proxies narrowed from it keep
  // them. _get_policy_overrides: this reference's own overrides of the
  // types listed (all with an empty list).
  virtual Policy *_get_policy(PolicyType type);
  virtual Object_ptr _set_policy_overrides(const PolicyList &policies, SetOverrideType set_add);
  virtual PolicyList *_get_policy_overrides(const PolicyTypeSeq &types);

  virtual void _add_ref();
  virtual void _remove_ref();
  virtual ULong _refcount_value() const;
  void _decr_refcount() { this->_remove_ref(); }

  virtual Boolean _is_local() const { return false; }
  virtual Boolean _is_collocated() const { return is_collocated_; }
  virtual TAO_Abstract_ServantBase *_servant() const { return servant_; }

  // The stub, built from the held IOR on first use (INV_OBJREF if it has no
  // usable profile). Null only for an object made by the default constructor.
  virtual TAO_Stub *_stubobj() const;
  virtual TAO_Stub *_stubobj();

  // True when the object holds a stub (or nothing at all).
  Boolean is_evaluated() const;
  // A new IOR the caller owns, equal to this object's reference; this object
  // keeps working. Null if the object holds neither an IOR nor a stub.
  IOP::IOR *copy_ior() const;
  TAO_ORB_Core *orb_core() const;

  // Builds the stub from the held IOR if not done yet (thread-safe). Raises
  // INV_OBJREF if the IOR has no usable profile, BAD_INV_ORDER if no ORB is
  // there to bind it to.
  static void tao_object_initialize(Object *obj);

  // Takes over one reference count of `stub`. `orb_core` is not used: the
  // stub holds its own.
  Object(TAO_Stub *stub, Boolean collocated = false,
         TAO_Abstract_ServantBase *servant = nullptr,
         TAO_ORB_Core *orb_core = nullptr);
  // Unevaluated: adopts `ior` (non-null); the stub is bound to `orb_core`
  // (counted; null means the default ORB core at evaluation time).
  Object(IOP::IOR *ior, TAO_ORB_Core *orb_core);

  Object(const Object &) = delete;
  Object &operator=(const Object &) = delete;

 protected:
  // No reference at all: the default constructor proxies give their virtual
  // base. A proxy made through its stub constructor initialises the base with
  // the stub constructor, so an object built here is never invoked.
  Object(int dummy = 0);

 private:
  std::atomic<ULong> refcount_{1};
  Boolean is_collocated_ = false;
  TAO_Abstract_ServantBase *servant_ = nullptr;

  mutable std::mutex lock_;                  // guards the evaluation
  mutable std::atomic<TAO_Stub *> stub_{nullptr};  // counted; set once
  mutable std::unique_ptr<IOP::IOR> ior_;    // until evaluated
  mutable TAO_ORB_Core *ior_core_ = nullptr; // counted; until evaluated
};

inline Boolean is_nil(Object_ptr obj) { return obj == nullptr; }
inline void release(Object_ptr obj) {
  if (obj) obj->_decr_refcount();
}
}  // namespace CORBA

namespace TAO {
template <>
struct Objref_Traits<CORBA::Object> {
  static CORBA::Object_ptr duplicate(CORBA::Object_ptr p) {
    return CORBA::Object::_duplicate(p);
  }
  static void release(CORBA::Object_ptr p) { CORBA::release(p); }
  static CORBA::Object_ptr nil() { return nullptr; }
  static CORBA::Boolean marshal(const CORBA::Object *p, TAO_OutputCDR &cdr) {
    return CORBA::Object::marshal(const_cast<CORBA::Object_ptr>(p), cdr);
  }
};

// The traits of a local interface's references (policies, interceptors and
// the like): counted through the class's _duplicate and CORBA::release, and
// never marshalled.
template <typename T>
struct Local_Objref_Traits {
  static T *duplicate(T *p) { return T::_duplicate(p); }
  static void release(T *p) { CORBA::release(p); }
  static T *nil() { return nullptr; }
  static CORBA::Boolean marshal(const T *, TAO_OutputCDR &) { return false; }
};
}  // namespace TAO

// A nil reference travels as the nil IOR (empty type id, no profile).
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Object *obj);
// The nil IOR gives nil. Any other IOR gives a new object bound to
// cdr.orb_core() (or the default ORB core); an IOR without a usable profile
// stays unevaluated, so that it can still be passed on. False on malformed
// input, `obj` then untouched.
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Object *&obj);

#endif
