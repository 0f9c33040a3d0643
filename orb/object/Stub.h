// TAO_Stub: the client side of an object reference. It holds the IOR, the
// usable IIOP profiles parsed from it and the current forward target, and
// keeps its ORB core alive.
//
// Forwarding: a LOCATION_FORWARD installs a temporary target that every proxy
// sharing this stub then uses, until reset_forward() (the invocation calls it
// when the target cannot be reached) drops it. A LOCATION_FORWARD_PERM
// replaces the original reference: its profiles become the base profiles and
// current_ior() (what marshalling writes) becomes the target's IOR.
// All of this state is guarded by one mutex; readers get shared_ptr snapshots
// so a concurrent forward never invalidates a profile in use.
#ifndef SM_ORB_OBJECT_STUB_H
#define SM_ORB_OBJECT_STUB_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/IOR.h"
#include "orb/object/Policy.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SM_ORB_EXPORT TAO_Stub {
 public:
  typedef std::vector<std::shared_ptr<const TAO_IIOP_Profile>> Profiles;

  // Parses every TAG_INTERNET_IOP profile of `ior`, skipping malformed ones.
  // Throws CORBA::INV_OBJREF (TAO::Minor::NO_USABLE_PROFILE) if none is
  // usable. A null core means the default ORB core; with none at all it throws
  // CORBA::BAD_INV_ORDER (TAO::Minor::NO_ORB). Reference count starts at 1.
  TAO_Stub(const IOP::IOR &ior, TAO_ORB_Core *orb_core);
  // The same reference (IOR, profiles, forward state as they are now) with
  // its own policy overrides: `policies` alone (SET_OVERRIDE), or added to
  // those of `base` (ADD_OVERRIDE). Raises BAD_PARAM for a bad list.
  TAO_Stub(const TAO_Stub &base, const CORBA::PolicyList &policies,
           CORBA::SetOverrideType set_add);

  TAO_Stub(const TAO_Stub &) = delete;
  TAO_Stub &operator=(const TAO_Stub &) = delete;

  void _incr_refcnt();
  void _decr_refcnt();  // deletes the stub when the count reaches 0

  const char *type_id() const;
  // The IOR this stub was made from; constant for the stub's lifetime.
  const IOP::IOR &ior() const;
  // What a marshalled reference carries: ior(), or the target of a permanent
  // forward that replaced it.
  IOP::IOR current_ior() const;

  TAO_ORB_Core *orb_core() const;

  // The reference's own policy overrides; null when it has none.
  const TAO_Policy_Set *policy_overrides() const { return overrides_.get(); }

  // A client-only ORB has no servants: always nil, never collocated.
  CORBA::ORB_ptr servant_orb_var() const;
  CORBA::Boolean optimize_collocation_objects() const;

  // The profiles to try, in order: the forward target's if a forward is set,
  // else the base ones. Never empty.
  Profiles profiles_in_use() const;
  // The same list, shared rather than copied (it never changes once made).
  std::shared_ptr<const Profiles> shared_profiles_in_use() const;
  // The first of profiles_in_use().
  std::shared_ptr<const TAO_IIOP_Profile> profile_in_use() const;

  // Installs a forward target. Throws CORBA::INV_OBJREF
  // (TAO::Minor::NO_USABLE_PROFILE) and changes nothing if the target has
  // no usable profile.
  void set_forward(const IOP::IOR &target, bool permanent);
  void reset_forward();
  bool is_forwarded() const;

  // Two stubs are equivalent when their first base profiles have the same
  // object key and primary address (host compared without case). hash() is
  // consistent with it and lies in [0, maximum].
  bool is_equivalent(const TAO_Stub &other) const;
  CORBA::ULong hash(CORBA::ULong maximum) const;

 private:
  ~TAO_Stub();

  std::atomic<CORBA::ULong> refcount_{1};
  TAO_ORB_Core *orb_core_;  // counted
  const IOP::IOR ior_;

  mutable std::mutex lock_;
  std::shared_ptr<const Profiles> base_;
  const std::shared_ptr<const TAO_IIOP_Profile> identity_;  // first original profile
  std::shared_ptr<const IOP::IOR> perm_ior_;  // set by a permanent forward
  std::shared_ptr<const Profiles> forward_;  // null when not forwarded
  std::unique_ptr<TAO_Policy_Set> overrides_;  // fixed once made
};

#endif
