#include "orb/poa/PortableServer.h"

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/orb/ORB_Core.h"

#include <string>
#include <unordered_map>

namespace PortableServer {

namespace {

std::basic_string<CORBA::Octet> key_of(const ObjectId &oid) {
  return std::basic_string<CORBA::Octet>(oid.get_buffer(), oid.length());
}

ObjectId *id_of(const std::basic_string<CORBA::Octet> &key) {
  ObjectId *oid = new ObjectId;
  oid->length(static_cast<CORBA::ULong>(key.size()));
  for (CORBA::ULong i = 0; i < key.size(); ++i) (*oid)[i] = key[i];
  return oid;
}

// The root POA of each core, made when first asked for; it lives as long
// as the process (a handler's reference may outlive its ORB).
std::mutex &roots_lock() {
  static std::mutex *const m = new std::mutex;
  return *m;
}
std::unordered_map<unsigned long, POA_ptr> &roots() {
  static auto *const m = new std::unordered_map<unsigned long, POA_ptr>;
  return *m;
}

CORBA::Object_ptr make_root_poa(TAO_ORB_Core *core) { return POA::root_of(core); }

// "RootPOA" comes from here once this library is loaded.
const bool registered = [] {
  TAO_ORB_Core::register_local_reference("RootPOA", &make_root_poa);
  return true;
}();

}  // namespace

// ---- ServantBase ----

ServantBase::~ServantBase() = default;

POA_ptr ServantBase::_default_POA() {
  TAO_ORB_Core *core = TAO_ORB_Core::default_core();
  if (core == nullptr) throw CORBA::OBJECT_NOT_EXIST(TAO::Minor::ORB_DESTROYED, CORBA::COMPLETED_NO);
  return POA::root_of(core);
}

void ServantBase::_add_ref() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void ServantBase::_remove_ref() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---- POAManager ----

POAManager::POAManager() : CORBA::Object(static_cast<TAO_Stub *>(nullptr), true) {}

POAManager_ptr POAManager::_duplicate(POAManager_ptr p) {
  if (p) p->_add_ref();
  return p;
}

POAManager_ptr POAManager::_narrow(CORBA::Object_ptr obj) {
  return _duplicate(dynamic_cast<POAManager_ptr>(obj));
}

void POAManager::activate() { state_.store(ACTIVE); }

POAManager::State POAManager::get_state() { return state_.load(); }

const char *POAManager::_interface_repository_id() const {
  return "IDL:omg.org/PortableServer/POAManager:1.0";
}

// ---- POA exceptions ----

#define SM_POA_EXCEPTION_DEFINE(X)                                                      \
  POA::X::X() : CORBA::UserException("IDL:omg.org/PortableServer/POA/" #X ":1.0", #X) {} \
  POA::X *POA::X::_downcast(CORBA::Exception *e) { return dynamic_cast<X *>(e); }        \
  CORBA::Exception *POA::X::_tao_duplicate() const { return new X(*this); }             \
  void POA::X::_raise() const { throw *this; }                                          \
  void POA::X::_tao_encode(TAO_OutputCDR &cdr) const {                                  \
    if (!(cdr << _rep_id())) throw CORBA::MARSHAL();                                    \
  }                                                                                     \
  void POA::X::_tao_decode(TAO_InputCDR &) {}                                           \
  CORBA::TypeCode_ptr POA::X::_tao_type() const { return nullptr; }

SM_POA_EXCEPTION_DEFINE(ServantAlreadyActive)
SM_POA_EXCEPTION_DEFINE(ObjectAlreadyActive)
SM_POA_EXCEPTION_DEFINE(ServantNotActive)
SM_POA_EXCEPTION_DEFINE(ObjectNotActive)
SM_POA_EXCEPTION_DEFINE(WrongAdapter)
SM_POA_EXCEPTION_DEFINE(WrongPolicy)

// ---- POA ----

POA::POA() : CORBA::Object(static_cast<TAO_Stub *>(nullptr), true), manager_(new POAManager) {}

POA::~POA() {
  for (auto &a : active_) a.second->_remove_ref();
}

POA_ptr POA::_duplicate(POA_ptr p) {
  if (p) p->_add_ref();
  return p;
}

POA_ptr POA::_narrow(CORBA::Object_ptr obj) { return _duplicate(dynamic_cast<POA_ptr>(obj)); }

POA_ptr POA::root_of(TAO_ORB_Core *core) {
  std::lock_guard<std::mutex> g(roots_lock());
  POA_ptr &root = roots()[core->serial()];
  if (root == nullptr) root = new POA;
  return _duplicate(root);
}

void POA::check_alive() const {
  if (destroyed_) throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
}

POAManager_ptr POA::the_POAManager() { return POAManager::_duplicate(manager_.in()); }

char *POA::the_name() { return CORBA::string_dup("RootPOA"); }

ObjectId *POA::activate_object(Servant servant) {
  if (servant == nullptr) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  std::lock_guard<std::mutex> g(lock_);
  check_alive();
  for (const auto &a : active_)
    if (a.second == servant) throw ServantAlreadyActive();
  std::basic_string<CORBA::Octet> key;
  for (CORBA::ULongLong n = next_id_++; n != 0; n >>= 8) key += static_cast<CORBA::Octet>(n & 0xFF);
  servant->_add_ref();
  active_.emplace(key, servant);
  return id_of(key);
}

void POA::activate_object_with_id(const ObjectId &oid, Servant servant) {
  if (servant == nullptr) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  std::lock_guard<std::mutex> g(lock_);
  check_alive();
  for (const auto &a : active_)
    if (a.second == servant) throw ServantAlreadyActive();
  const auto key = key_of(oid);
  if (active_.count(key) != 0) throw ObjectAlreadyActive();
  servant->_add_ref();
  active_.emplace(key, servant);
}

void POA::deactivate_object(const ObjectId &oid) {
  Servant gone = nullptr;
  {
    std::lock_guard<std::mutex> g(lock_);
    check_alive();
    const auto it = active_.find(key_of(oid));
    if (it == active_.end()) throw ObjectNotActive();
    gone = it->second;
    active_.erase(it);
  }
  gone->_remove_ref();  // outside the lock: the servant may go now
}

ObjectId *POA::servant_to_id(Servant servant) {
  std::lock_guard<std::mutex> g(lock_);
  check_alive();
  for (const auto &a : active_)
    if (a.second == servant) return id_of(a.first);
  throw ServantNotActive();
}

CORBA::Object_ptr POA::servant_to_reference(Servant servant) {
  if (servant == nullptr) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  ObjectId_var oid;
  try {
    oid = servant_to_id(servant);
  } catch (const ServantNotActive &) {
    oid = activate_object(servant);
  }
  return servant->_tao_make_reference(this, oid.in());
}

CORBA::Object_ptr POA::id_to_reference(const ObjectId &oid) {
  ServantBase_var servant(find_servant(oid));
  if (servant.in() == nullptr) throw ObjectNotActive();
  return servant->_tao_make_reference(this, oid);
}

Servant POA::reference_to_servant(CORBA::Object_ptr reference) {
  const Local_Reference *local = dynamic_cast<const Local_Reference *>(reference);
  if (local == nullptr || local->_tao_poa() != this) throw WrongAdapter();
  Servant s = find_servant(local->_tao_object_id());
  if (s == nullptr) throw ObjectNotActive();
  return s;  // with the count the caller owns, as TAO gives it
}

ObjectId *POA::reference_to_id(CORBA::Object_ptr reference) {
  const Local_Reference *local = dynamic_cast<const Local_Reference *>(reference);
  if (local == nullptr || local->_tao_poa() != this) throw WrongAdapter();
  return new ObjectId(local->_tao_object_id());
}

Servant POA::id_to_servant(const ObjectId &oid) {
  Servant s = find_servant(oid);
  if (s == nullptr) throw ObjectNotActive();
  return s;
}

Servant POA::find_servant(const ObjectId &oid) {
  std::lock_guard<std::mutex> g(lock_);
  if (destroyed_) return nullptr;
  const auto it = active_.find(key_of(oid));
  if (it == active_.end()) return nullptr;
  it->second->_add_ref();
  return it->second;
}

void POA::destroy(CORBA::Boolean, CORBA::Boolean) {
  std::map<std::basic_string<CORBA::Octet>, Servant> gone;
  {
    std::lock_guard<std::mutex> g(lock_);
    check_alive();
    destroyed_ = true;
    gone.swap(active_);
  }
  for (auto &a : gone) a.second->_remove_ref();
}

const char *POA::_interface_repository_id() const { return "IDL:omg.org/PortableServer/POA:1.0"; }

// ---- Local_Reference ----

Local_Reference::Local_Reference(POA_ptr poa, const ObjectId &oid)
    : poa_(POA::_duplicate(poa)), oid_(oid) {}

Local_Reference::~Local_Reference() = default;

Servant Local_Reference::_tao_servant() const {
  return poa_.in() ? poa_->find_servant(oid_) : nullptr;
}

}  // namespace PortableServer
