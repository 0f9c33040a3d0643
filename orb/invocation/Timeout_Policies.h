// The time-out policies a call obeys, in the shapes of CORBA Messaging and
// TAO:
//   Messaging::RelativeRoundtripTimeoutPolicy  bounds the whole call, from
//     its start (connecting included) to the end of the reply;
//   TAO::ConnectionTimeoutPolicy  bounds each connection attempt.
// Both hold relative_expiry in TimeBase::TimeT units (100 ns). They are made
// with ORB::create_policy and set on an object reference
// (_set_policy_overrides), the calling thread ("PolicyCurrent") or the ORB
// ("ORBPolicyManager"); the narrowest level that sets one wins, and the
// -ORBRequestTimeout / -ORBConnectTimeout options apply when none does.
#ifndef SM_ORB_INVOCATION_TIMEOUT_POLICIES_H
#define SM_ORB_INVOCATION_TIMEOUT_POLICIES_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/object/Policy.h"

#include <chrono>

namespace TimeBase {
typedef CORBA::ULongLong TimeT;  // 100 ns units
}  // namespace TimeBase

namespace Messaging {
constexpr CORBA::PolicyType RELATIVE_RT_TIMEOUT_POLICY_TYPE = 32;

class RelativeRoundtripTimeoutPolicy;
typedef RelativeRoundtripTimeoutPolicy *RelativeRoundtripTimeoutPolicy_ptr;
typedef TAO_Objref_Var_T<RelativeRoundtripTimeoutPolicy> RelativeRoundtripTimeoutPolicy_var;

class SM_ORB_EXPORT RelativeRoundtripTimeoutPolicy : public virtual CORBA::Policy {
 public:
  typedef RelativeRoundtripTimeoutPolicy_ptr _ptr_type;
  typedef RelativeRoundtripTimeoutPolicy_var _var_type;

  static RelativeRoundtripTimeoutPolicy_ptr _duplicate(RelativeRoundtripTimeoutPolicy_ptr p);
  static RelativeRoundtripTimeoutPolicy_ptr _narrow(CORBA::Object_ptr obj);
  static RelativeRoundtripTimeoutPolicy_ptr _nil() { return nullptr; }

  virtual TimeBase::TimeT relative_expiry() = 0;

  const char *_interface_repository_id() const override;

 protected:
  bool _tao_is_a(const char *id) const override;
};
}  // namespace Messaging

namespace TAO {
constexpr CORBA::PolicyType CONNECTION_TIMEOUT_POLICY_TYPE = 0x54410008;

class ConnectionTimeoutPolicy;
typedef ConnectionTimeoutPolicy *ConnectionTimeoutPolicy_ptr;
typedef TAO_Objref_Var_T<ConnectionTimeoutPolicy> ConnectionTimeoutPolicy_var;

class SM_ORB_EXPORT ConnectionTimeoutPolicy : public virtual CORBA::Policy {
 public:
  typedef ConnectionTimeoutPolicy_ptr _ptr_type;
  typedef ConnectionTimeoutPolicy_var _var_type;

  static ConnectionTimeoutPolicy_ptr _duplicate(ConnectionTimeoutPolicy_ptr p);
  static ConnectionTimeoutPolicy_ptr _narrow(CORBA::Object_ptr obj);
  static ConnectionTimeoutPolicy_ptr _nil() { return nullptr; }

  virtual TimeBase::TimeT relative_expiry() = 0;

  const char *_interface_repository_id() const override;

 protected:
  bool _tao_is_a(const char *id) const override;
};

template <>
struct Objref_Traits<ConnectionTimeoutPolicy> : Local_Objref_Traits<ConnectionTimeoutPolicy> {};
template <>
struct Objref_Traits<Messaging::RelativeRoundtripTimeoutPolicy>
    : Local_Objref_Traits<Messaging::RelativeRoundtripTimeoutPolicy> {};

// A new policy of either type (RELATIVE_RT_TIMEOUT_POLICY_TYPE or
// CONNECTION_TIMEOUT_POLICY_TYPE); null for another type.
SM_ORB_EXPORT CORBA::Policy_ptr make_timeout_policy(CORBA::PolicyType type, TimeBase::TimeT relative_expiry);

// The time-out of `type` that applies to a call on `stub` made now by this
// thread: the reference's override, else the thread's, else the ORB's
// policy manager's. False when none sets one.
SM_ORB_EXPORT bool effective_timeout(const TAO_Stub &stub, CORBA::PolicyType type,
                       TimeBase::TimeT &relative_expiry);

// relative_expiry as a steady-clock duration, saturated so that adding it
// to now cannot overflow.
SM_ORB_EXPORT std::chrono::steady_clock::duration timeout_duration(TimeBase::TimeT relative_expiry);
}  // namespace TAO

#endif
