#include "orb/object/Object.h"

#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"
#include "orb/object/Policy.h"
#include "orb/object/Stub.h"
#include "orb/object/ORB_Core_Access.h"

#include <cstring>

namespace {
const char object_id[] = "IDL:omg.org/CORBA/Object:1.0";

// FNV-1a of a nil or unevaluated reference's IOR, for _hash.
CORBA::ULong hash_ior(const IOP::IOR &ior) {
  CORBA::ULong h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  for (char c : ior.type_id) mix(static_cast<unsigned char>(c));
  for (const IOP::TaggedProfile &p : ior.profiles)
    for (CORBA::Octet o : p.profile_data) mix(o);
  return h;
}

bool same_ior(const IOP::IOR &a, const IOP::IOR &b) {
  if (a.type_id != b.type_id || a.profiles.size() != b.profiles.size()) return false;
  for (size_t i = 0; i < a.profiles.size(); ++i)
    if (a.profiles[i].tag != b.profiles[i].tag ||
        a.profiles[i].profile_data != b.profiles[i].profile_data)
      return false;
  return true;
}
}  // namespace

namespace CORBA {

Object::Object(TAO_Stub *stub, Boolean collocated, TAO_Abstract_ServantBase *servant,
               TAO_ORB_Core *)
    : is_collocated_(collocated), servant_(servant), stub_(stub) {}

Object::Object(IOP::IOR *ior, TAO_ORB_Core *orb_core) : ior_(ior), ior_core_(orb_core) {
  if (ior_core_) TAO::orb_core_add_ref(ior_core_);
}

Object::Object(int) {}

Object::~Object() {
  if (TAO_Stub *s = stub_.load()) s->_decr_refcnt();
  if (ior_core_) TAO::orb_core_remove_ref(ior_core_);
}

Object_ptr Object::_duplicate(Object_ptr obj) {
  if (obj) obj->_add_ref();
  return obj;
}

void Object::_tao_any_destructor(void *p) { CORBA::release(static_cast<Object_ptr>(p)); }

void Object::_add_ref() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void Object::_remove_ref() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

ULong Object::_refcount_value() const { return refcount_.load(std::memory_order_relaxed); }

const char *Object::_interface_repository_id() const { return object_id; }

TAO_Stub *Object::_stubobj() const {
  if (TAO_Stub *s = stub_.load(std::memory_order_acquire)) return s;
  std::lock_guard<std::mutex> g(lock_);
  if (TAO_Stub *s = stub_.load(std::memory_order_relaxed)) return s;
  if (!ior_) return nullptr;
  TAO_Stub *s = new TAO_Stub(*ior_, ior_core_);  // throws if unusable: state kept
  stub_.store(s, std::memory_order_release);
  ior_.reset();
  if (ior_core_) {
    TAO::orb_core_remove_ref(ior_core_);
    ior_core_ = nullptr;
  }
  return s;
}

TAO_Stub *Object::_stubobj() { return static_cast<const Object *>(this)->_stubobj(); }

Boolean Object::is_evaluated() const {
  if (stub_.load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> g(lock_);
  return !ior_;
}

IOP::IOR *Object::copy_ior() const {
  std::lock_guard<std::mutex> g(lock_);
  if (ior_) return new IOP::IOR(*ior_);
  if (TAO_Stub *s = stub_.load()) return new IOP::IOR(s->current_ior());
  return nullptr;
}

TAO_ORB_Core *Object::orb_core() const {
  if (TAO_Stub *s = stub_.load(std::memory_order_acquire)) return s->orb_core();
  std::lock_guard<std::mutex> g(lock_);
  if (TAO_Stub *s = stub_.load()) return s->orb_core();
  return ior_core_;
}

void Object::tao_object_initialize(Object *obj) {
  if (obj) obj->_stubobj();
}

// The virtual form goes through the stream operator, which proxies reach
// too; the operator writes the IOR itself (write_ior), never calling back
// into a virtual marshal, so overriding marshal cannot loop.
Boolean Object::marshal(TAO_OutputCDR &cdr) { return cdr << this; }

Boolean Object::write_ior(TAO_OutputCDR &cdr) const {
  if (TAO_Stub *s = stub_.load(std::memory_order_acquire)) return cdr << s->current_ior();
  std::unique_lock<std::mutex> g(lock_);
  if (ior_) return cdr << *ior_;
  if (TAO_Stub *s = stub_.load()) {
    g.unlock();
    return cdr << s->current_ior();
  }
  return cdr << IOP::IOR();
}

Boolean Object::marshal(const Object_ptr obj, TAO_OutputCDR &cdr) {
  if (!obj) return cdr << IOP::IOR();
  return obj->marshal(cdr);
}

Boolean Object::_is_equivalent(Object_ptr other) {
  if (other == this) return true;
  if (!other) return false;
  TAO_Stub *a = nullptr, *b = nullptr;
  try {
    a = this->_stubobj();
    b = other->_stubobj();
  } catch (const SystemException &) {
    a = b = nullptr;
  }
  if (a && b) return a->is_equivalent(*b);
  // A reference that cannot be evaluated is equivalent only to the same IOR.
  std::unique_ptr<IOP::IOR> ia(this->copy_ior()), ib(other->copy_ior());
  return ia && ib && same_ior(*ia, *ib);
}

ULong Object::_hash(ULong maximum) {
  TAO_Stub *s = nullptr;
  try {
    s = this->_stubobj();
  } catch (const SystemException &) {
    s = nullptr;
  }
  if (s) return s->hash(maximum);
  std::unique_ptr<IOP::IOR> ior(this->copy_ior());
  const ULong h = ior ? hash_ior(*ior) : 0;
  return maximum == 0xFFFFFFFFu ? h : h % (maximum + 1);
}

Object_ptr Object::_set_policy_overrides(const PolicyList &policies, SetOverrideType set_add) {
  if (set_add != SET_OVERRIDE && set_add != ADD_OVERRIDE)
    throw BAD_PARAM(0, COMPLETED_NO);
  TAO_Stub *const stub = _stubobj();
  if (stub == nullptr) throw INV_OBJREF(TAO::Minor::NIL_OBJECT, COMPLETED_NO);
  TAO_Stub *copy = new TAO_Stub(*stub, policies, set_add);
  return new Object(copy);
}

PolicyList *Object::_get_policy_overrides(const PolicyTypeSeq &types) {
  TAO_Stub *const stub = _stubobj();
  if (stub == nullptr) throw INV_OBJREF(TAO::Minor::NIL_OBJECT, COMPLETED_NO);
  if (const TAO_Policy_Set *own = stub->policy_overrides()) return own->get_overrides(types);
  return new PolicyList;
}

}  // namespace CORBA

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Object *obj) {
  if (!obj) return cdr << IOP::IOR();
  return obj->write_ior(cdr);
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Object *&obj) {
  std::unique_ptr<IOP::IOR> ior(new IOP::IOR);
  if (!(cdr >> *ior)) return false;
  // No profile: nothing to invoke, whatever the type id says.
  if (ior->profiles.empty()) {
    obj = nullptr;
    return true;
  }
  try {
    TAO_Stub *stub = new TAO_Stub(*ior, cdr.orb_core());
    obj = new CORBA::Object(stub);
  } catch (const CORBA::SystemException &) {
    // No usable profile or no ORB yet: keep the IOR so it can be passed on;
    // invoking it raises INV_OBJREF.
    obj = new CORBA::Object(ior.release(), cdr.orb_core());
  }
  return true;
}
