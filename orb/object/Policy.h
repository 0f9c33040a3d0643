// CORBA::Policy and what client programs set policies with: the policy list,
// the override modes, PolicyError, and the policy manager interfaces (the
// ORB's, "ORBPolicyManager", and the calling thread's, "PolicyCurrent").
// Policies here are local objects: they never travel on the wire.
//
// TAO_Policy_Set holds one level's overrides (a reference's, a thread's or
// the ORB's), at most one policy per type; the invocation reads the
// narrowest level that has a policy of the type it needs.
#ifndef SM_ORB_OBJECT_POLICY_H
#define SM_ORB_OBJECT_POLICY_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/VarOut_T.h"
#include "orb/object/Object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace CORBA {
typedef ULong PolicyType;

class Policy;
typedef Policy *Policy_ptr;
typedef TAO_Objref_Var_T<Policy> Policy_var;
typedef TAO_Objref_Out_T<Policy> Policy_out;

enum SetOverrideType : int { SET_OVERRIDE, ADD_OVERRIDE };

typedef Short PolicyErrorCode;
constexpr PolicyErrorCode BAD_POLICY = 0;
constexpr PolicyErrorCode UNSUPPORTED_POLICY = 1;
constexpr PolicyErrorCode BAD_POLICY_TYPE = 2;
constexpr PolicyErrorCode BAD_POLICY_VALUE = 3;
constexpr PolicyErrorCode UNSUPPORTED_POLICY_VALUE = 4;

// Raised by ORB::create_policy: `reason` says whether the type is unknown
// (UNSUPPORTED_POLICY) or the value does not fit it (BAD_POLICY_TYPE: the
// Any holds another type; BAD_POLICY_VALUE).
class SM_ORB_EXPORT PolicyError : public UserException {
 public:
  PolicyError();
  explicit PolicyError(PolicyErrorCode reason);
  static PolicyError *_downcast(Exception *e);
  static const PolicyError *_downcast(const Exception *e);
  static Exception *_alloc();
  Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  TypeCode_ptr _tao_type() const override;

  PolicyErrorCode reason = BAD_POLICY;
};

// Raised by set_policy_overrides: `indices` are the positions in the list
// given of the policies refused (nil, or not a client-side override).
class SM_ORB_EXPORT InvalidPolicies : public UserException {
 public:
  InvalidPolicies();
  static InvalidPolicies *_downcast(Exception *e);
  static const InvalidPolicies *_downcast(const Exception *e);
  static Exception *_alloc();
  Exception *_tao_duplicate() const override;
  void _raise() const override;
  void _tao_encode(TAO_OutputCDR &cdr) const override;
  void _tao_decode(TAO_InputCDR &cdr) override;
  TypeCode_ptr _tao_type() const override;

  TAO::unbounded_value_sequence<UShort> indices;
};

// What every local interface here shares: it answers _is_a itself and is
// never invoked over the wire.
class SM_ORB_EXPORT LocalObject : public virtual Object {
 public:
  Boolean _is_local() const override { return true; }
  Boolean _non_existent() override { return false; }
  Boolean _is_a(const char *logical_type_id) override;

 protected:
  LocalObject() = default;
  // The repository ids this object is (besides CORBA::Object's).
  virtual bool _tao_is_a(const char *id) const = 0;
};

class SM_ORB_EXPORT Policy : public virtual LocalObject {
 public:
  typedef Policy_ptr _ptr_type;
  typedef Policy_var _var_type;
  typedef Policy_out _out_type;

  static Policy_ptr _duplicate(Policy_ptr p);
  static Policy_ptr _narrow(Object_ptr obj);
  static Policy_ptr _unchecked_narrow(Object_ptr obj) { return _narrow(obj); }
  static Policy_ptr _nil() { return nullptr; }

  virtual PolicyType policy_type() = 0;
  virtual Policy_ptr copy() = 0;
  // Nothing to free beyond the object itself, which its last reference does.
  virtual void destroy() {}

  const char *_interface_repository_id() const override;

 protected:
  bool _tao_is_a(const char *id) const override;
};

class SM_ORB_EXPORT PolicyList : public TAO::unbounded_value_sequence<Policy_var> {
 public:
  PolicyList() = default;
  explicit PolicyList(ULong maximum) : TAO::unbounded_value_sequence<Policy_var>(maximum) {}
};
typedef TAO_Seq_Var_T<PolicyList> PolicyList_var;
typedef TAO_Seq_Out_T<PolicyList> PolicyList_out;

class SM_ORB_EXPORT PolicyTypeSeq : public TAO::unbounded_value_sequence<PolicyType> {
 public:
  PolicyTypeSeq() = default;
  explicit PolicyTypeSeq(ULong maximum) : TAO::unbounded_value_sequence<PolicyType>(maximum) {}
};

class PolicyManager;
typedef PolicyManager *PolicyManager_ptr;
typedef TAO_Objref_Var_T<PolicyManager> PolicyManager_var;

// Overrides at one level. get_policy_overrides with an empty list gives
// every override set; set_policy_overrides with SET_OVERRIDE replaces them
// all, with ADD_OVERRIDE replaces those of the same types and keeps the
// rest. A list that names a type twice raises BAD_PARAM.
class SM_ORB_EXPORT PolicyManager : public virtual LocalObject {
 public:
  typedef PolicyManager_ptr _ptr_type;
  typedef PolicyManager_var _var_type;

  static PolicyManager_ptr _duplicate(PolicyManager_ptr p);
  static PolicyManager_ptr _narrow(Object_ptr obj);
  static PolicyManager_ptr _nil() { return nullptr; }

  virtual PolicyList *get_policy_overrides(const PolicyTypeSeq &ts) = 0;
  virtual void set_policy_overrides(const PolicyList &policies, SetOverrideType set_add) = 0;

  const char *_interface_repository_id() const override;

 protected:
  bool _tao_is_a(const char *id) const override;
};

class PolicyCurrent;
typedef PolicyCurrent *PolicyCurrent_ptr;
typedef TAO_Objref_Var_T<PolicyCurrent> PolicyCurrent_var;

// The calling thread's overrides (for calls it makes through one ORB).
class SM_ORB_EXPORT PolicyCurrent : public virtual PolicyManager {
 public:
  typedef PolicyCurrent_ptr _ptr_type;
  typedef PolicyCurrent_var _var_type;

  static PolicyCurrent_ptr _duplicate(PolicyCurrent_ptr p);
  static PolicyCurrent_ptr _narrow(Object_ptr obj);
  static PolicyCurrent_ptr _nil() { return nullptr; }

  const char *_interface_repository_id() const override;

 protected:
  bool _tao_is_a(const char *id) const override;
};
}  // namespace CORBA

namespace TAO {
template <>
struct Objref_Traits<CORBA::Policy> : Local_Objref_Traits<CORBA::Policy> {};
template <>
struct Objref_Traits<CORBA::PolicyManager> : Local_Objref_Traits<CORBA::PolicyManager> {};
template <>
struct Objref_Traits<CORBA::PolicyCurrent> : Local_Objref_Traits<CORBA::PolicyCurrent> {};
}  // namespace TAO

// One level's overrides, at most one per policy type. Thread-safe; reading
// an empty set takes no lock.
class SM_ORB_EXPORT TAO_Policy_Set {
 public:
  TAO_Policy_Set() = default;
  TAO_Policy_Set(const TAO_Policy_Set &other);
  TAO_Policy_Set &operator=(const TAO_Policy_Set &) = delete;

  // Raises BAD_PARAM for a nil policy or a type named twice; nothing
  // changes then.
  void set_overrides(const CORBA::PolicyList &policies, CORBA::SetOverrideType set_add);
  CORBA::PolicyList *get_overrides(const CORBA::PolicyTypeSeq &types) const;
  // Duplicated; nil when none of the type is set.
  CORBA::Policy_ptr get_policy(CORBA::PolicyType type) const;
  bool empty() const { return count_.load(std::memory_order_acquire) == 0; }

  // The calling thread's overrides for the ORB core with serial number
  // `key`: made on first use, freed when the thread ends.
  static TAO_Policy_Set &thread_overrides(unsigned long key);
  // The same, or null when the thread has set none for that core.
  static const TAO_Policy_Set *find_thread_overrides(unsigned long key);
  // Frees the calling thread's set for that core if it is empty.
  static void drop_empty_thread_overrides(unsigned long key);

 private:
  mutable std::mutex lock_;
  std::vector<CORBA::Policy_var> policies_;
  std::atomic<size_t> count_{0};
};

#endif
