#include "orb/orb/Policy_Manager.h"

#include "orb/orb/ORB_Core.h"

namespace {
// Holds one count of the core for as long as the manager lives.
class Core_Ref {
 public:
  explicit Core_Ref(TAO_ORB_Core *core) : core_(core) { core_->_incr_refcnt(); }
  ~Core_Ref() { core_->_decr_refcnt(); }
  Core_Ref(const Core_Ref &) = delete;
  Core_Ref &operator=(const Core_Ref &) = delete;
  TAO_ORB_Core *operator->() const { return core_; }

 private:
  TAO_ORB_Core *const core_;
};

class ORB_Policy_Manager final : public CORBA::PolicyManager {
 public:
  explicit ORB_Policy_Manager(TAO_ORB_Core *core) : core_(core) {}
  CORBA::PolicyList *get_policy_overrides(const CORBA::PolicyTypeSeq &ts) override {
    return core_->policy_overrides().get_overrides(ts);
  }
  void set_policy_overrides(const CORBA::PolicyList &policies,
                            CORBA::SetOverrideType set_add) override {
    core_->policy_overrides().set_overrides(policies, set_add);
  }

 private:
  Core_Ref core_;
};

// Any thread may use the one object: each reaches its own overrides.
class Policy_Current final : public CORBA::PolicyCurrent {
 public:
  explicit Policy_Current(TAO_ORB_Core *core) : core_(core) {}
  CORBA::PolicyList *get_policy_overrides(const CORBA::PolicyTypeSeq &ts) override {
    const TAO_Policy_Set *set = TAO_Policy_Set::find_thread_overrides(core_->serial());
    return set ? set->get_overrides(ts) : new CORBA::PolicyList;
  }
  void set_policy_overrides(const CORBA::PolicyList &policies,
                            CORBA::SetOverrideType set_add) override {
    TAO_Policy_Set::thread_overrides(core_->serial()).set_overrides(policies, set_add);
    TAO_Policy_Set::drop_empty_thread_overrides(core_->serial());
  }

 private:
  Core_Ref core_;
};
}  // namespace

CORBA::PolicyManager_ptr TAO_make_orb_policy_manager(TAO_ORB_Core *core) {
  return new ORB_Policy_Manager(core);
}

CORBA::PolicyCurrent_ptr TAO_make_policy_current(TAO_ORB_Core *core) {
  return new Policy_Current(core);
}
