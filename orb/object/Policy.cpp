#include "orb/object/Policy.h"

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"

#include <cstring>
#include <utility>

namespace {
const char object_id[] = "IDL:omg.org/CORBA/Object:1.0";
const char policy_id[] = "IDL:omg.org/CORBA/Policy:1.0";
const char policy_manager_id[] = "IDL:omg.org/CORBA/PolicyManager:1.0";
const char policy_current_id[] = "IDL:omg.org/CORBA/PolicyCurrent:1.0";
const char current_id[] = "IDL:omg.org/CORBA/Current:1.0";
const char policy_error_id[] = "IDL:omg.org/CORBA/PolicyError:1.0";
const char invalid_policies_id[] = "IDL:omg.org/CORBA/InvalidPolicies:1.0";

template <typename T>
T *duplicate(T *p) {
  if (p) p->_add_ref();
  return p;
}

template <typename T>
T *narrow(CORBA::Object_ptr obj) {
  return duplicate(dynamic_cast<T *>(obj));
}
}  // namespace

namespace CORBA {

// ---- exceptions ----

PolicyError::PolicyError() : UserException(policy_error_id, "PolicyError") {}
PolicyError::PolicyError(PolicyErrorCode r) : PolicyError() { reason = r; }
PolicyError *PolicyError::_downcast(Exception *e) { return dynamic_cast<PolicyError *>(e); }
const PolicyError *PolicyError::_downcast(const Exception *e) {
  return dynamic_cast<const PolicyError *>(e);
}
Exception *PolicyError::_alloc() { return new PolicyError; }
Exception *PolicyError::_tao_duplicate() const { return new PolicyError(*this); }
void PolicyError::_raise() const { throw *this; }
void PolicyError::_tao_encode(TAO_OutputCDR &cdr) const {
  if (!(cdr << _rep_id()) || !(cdr << reason)) throw MARSHAL();
}
void PolicyError::_tao_decode(TAO_InputCDR &cdr) {
  if (!(cdr >> reason)) throw MARSHAL();
}
TypeCode_ptr PolicyError::_tao_type() const { return nullptr; }

InvalidPolicies::InvalidPolicies() : UserException(invalid_policies_id, "InvalidPolicies") {}
InvalidPolicies *InvalidPolicies::_downcast(Exception *e) {
  return dynamic_cast<InvalidPolicies *>(e);
}
const InvalidPolicies *InvalidPolicies::_downcast(const Exception *e) {
  return dynamic_cast<const InvalidPolicies *>(e);
}
Exception *InvalidPolicies::_alloc() { return new InvalidPolicies; }
Exception *InvalidPolicies::_tao_duplicate() const { return new InvalidPolicies(*this); }
void InvalidPolicies::_raise() const { throw *this; }
void InvalidPolicies::_tao_encode(TAO_OutputCDR &cdr) const {
  bool ok = static_cast<bool>(cdr << _rep_id()) && static_cast<bool>(cdr << indices.length());
  for (ULong i = 0; ok && i < indices.length(); ++i) ok = static_cast<bool>(cdr << indices[i]);
  if (!ok) throw MARSHAL();
}
void InvalidPolicies::_tao_decode(TAO_InputCDR &cdr) {
  ULong n = 0;
  if (!(cdr >> n) || n > cdr.length() / 2) throw MARSHAL();
  indices.length(n);
  for (ULong i = 0; i < n; ++i)
    if (!(cdr >> indices[i])) throw MARSHAL();
}
TypeCode_ptr InvalidPolicies::_tao_type() const { return nullptr; }

// ---- local interfaces ----

Boolean LocalObject::_is_a(const char *logical_type_id) {
  if (!logical_type_id) throw BAD_PARAM(TAO::Minor::NULL_STRING, COMPLETED_NO);
  return std::strcmp(logical_type_id, object_id) == 0 || _tao_is_a(logical_type_id);
}

Policy_ptr Policy::_duplicate(Policy_ptr p) { return duplicate(p); }
Policy_ptr Policy::_narrow(Object_ptr obj) { return narrow<Policy>(obj); }
const char *Policy::_interface_repository_id() const { return policy_id; }
bool Policy::_tao_is_a(const char *id) const { return std::strcmp(id, policy_id) == 0; }

PolicyManager_ptr PolicyManager::_duplicate(PolicyManager_ptr p) { return duplicate(p); }
PolicyManager_ptr PolicyManager::_narrow(Object_ptr obj) { return narrow<PolicyManager>(obj); }
const char *PolicyManager::_interface_repository_id() const { return policy_manager_id; }
bool PolicyManager::_tao_is_a(const char *id) const {
  return std::strcmp(id, policy_manager_id) == 0;
}

PolicyCurrent_ptr PolicyCurrent::_duplicate(PolicyCurrent_ptr p) { return duplicate(p); }
PolicyCurrent_ptr PolicyCurrent::_narrow(Object_ptr obj) { return narrow<PolicyCurrent>(obj); }
const char *PolicyCurrent::_interface_repository_id() const { return policy_current_id; }
bool PolicyCurrent::_tao_is_a(const char *id) const {
  return std::strcmp(id, policy_current_id) == 0 || std::strcmp(id, current_id) == 0 ||
         PolicyManager::_tao_is_a(id);
}

}  // namespace CORBA

// ---- TAO_Policy_Set ----

TAO_Policy_Set::TAO_Policy_Set(const TAO_Policy_Set &other) {
  std::lock_guard<std::mutex> g(other.lock_);
  policies_ = other.policies_;
  count_.store(policies_.size(), std::memory_order_release);
}

void TAO_Policy_Set::set_overrides(const CORBA::PolicyList &policies,
                                   CORBA::SetOverrideType set_add) {
  std::vector<CORBA::Policy_var> added;
  added.reserve(policies.length());
  for (CORBA::ULong i = 0; i < policies.length(); ++i) {
    CORBA::Policy_ptr p = policies[i].in();
    if (CORBA::is_nil(p)) throw CORBA::BAD_PARAM(TAO::Minor::NIL_POLICY, CORBA::COMPLETED_NO);
    const CORBA::PolicyType t = p->policy_type();
    for (const auto &a : added)
      if (a->policy_type() == t)
        throw CORBA::BAD_PARAM(TAO::Minor::DUPLICATE_POLICY, CORBA::COMPLETED_NO);
    // A copy, so that destroy() on the caller's object leaves ours intact.
    added.emplace_back(p->copy());
  }
  std::vector<CORBA::Policy_var> doomed;  // released outside the lock
  std::lock_guard<std::mutex> g(lock_);
  if (set_add == CORBA::SET_OVERRIDE) {
    doomed.swap(policies_);
  } else {
    for (auto &a : added) {
      for (size_t i = 0; i < policies_.size(); ++i) {
        if (policies_[i]->policy_type() == a->policy_type()) {
          doomed.push_back(std::move(policies_[i]));
          policies_.erase(policies_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
  }
  for (auto &a : added) policies_.push_back(std::move(a));
  count_.store(policies_.size(), std::memory_order_release);
}

CORBA::PolicyList *TAO_Policy_Set::get_overrides(const CORBA::PolicyTypeSeq &types) const {
  std::unique_ptr<CORBA::PolicyList> list(new CORBA::PolicyList);
  std::lock_guard<std::mutex> g(lock_);
  for (const auto &p : policies_) {
    bool wanted = types.length() == 0;
    for (CORBA::ULong i = 0; !wanted && i < types.length(); ++i)
      wanted = types[i] == p->policy_type();
    if (!wanted) continue;
    const CORBA::ULong n = list->length();
    list->length(n + 1);
    (*list)[n] = CORBA::Policy::_duplicate(p.in());
  }
  return list.release();
}

CORBA::Policy_ptr TAO_Policy_Set::get_policy(CORBA::PolicyType type) const {
  if (empty()) return nullptr;
  std::lock_guard<std::mutex> g(lock_);
  for (const auto &p : policies_)
    if (p->policy_type() == type) return CORBA::Policy::_duplicate(p.in());
  return nullptr;
}

namespace {
struct Thread_Overrides {
  unsigned long key;
  std::unique_ptr<TAO_Policy_Set> set;
};
thread_local std::vector<Thread_Overrides> thread_sets;
}  // namespace

TAO_Policy_Set &TAO_Policy_Set::thread_overrides(unsigned long key) {
  for (auto &t : thread_sets)
    if (t.key == key) return *t.set;
  thread_sets.push_back(Thread_Overrides{key, std::unique_ptr<TAO_Policy_Set>(new TAO_Policy_Set)});
  return *thread_sets.back().set;
}

const TAO_Policy_Set *TAO_Policy_Set::find_thread_overrides(unsigned long key) {
  for (const auto &t : thread_sets)
    if (t.key == key) return t.set.get();
  return nullptr;
}

void TAO_Policy_Set::drop_empty_thread_overrides(unsigned long key) {
  for (size_t i = 0; i < thread_sets.size(); ++i) {
    if (thread_sets[i].key == key && thread_sets[i].set->empty()) {
      thread_sets.erase(thread_sets.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}
