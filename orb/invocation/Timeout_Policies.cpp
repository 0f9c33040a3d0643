#include "orb/invocation/Timeout_Policies.h"

#include "orb/invocation/Call_Timeouts.h"
#include "orb/invocation/ORB_Parameters.h"
#include "orb/transport/Clock.h"

#include "orb/object/Stub.h"
#include "orb/object/ORB_Core_Access.h"

#include <cstring>

namespace {
const char roundtrip_id[] = "IDL:omg.org/Messaging/RelativeRoundtripTimeoutPolicy:1.0";
const char connection_id[] = "IDL:tao/TAO/ConnectionTimeoutPolicy:1.0";

template <typename T>
T *duplicate(T *p) {
  if (p) p->_add_ref();
  return p;
}

// Either policy: a type and a fixed time-out.
template <typename Interface, CORBA::PolicyType Type>
class Timeout_Policy final : public Interface {
 public:
  explicit Timeout_Policy(TimeBase::TimeT t) : expiry_(t) {}
  CORBA::PolicyType policy_type() override { return Type; }
  CORBA::Policy_ptr copy() override { return new Timeout_Policy(expiry_); }
  TimeBase::TimeT relative_expiry() override { return expiry_; }

 private:
  const TimeBase::TimeT expiry_;
};

typedef Timeout_Policy<Messaging::RelativeRoundtripTimeoutPolicy,
                       Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE>
    Roundtrip_Policy;
typedef Timeout_Policy<TAO::ConnectionTimeoutPolicy, TAO::CONNECTION_TIMEOUT_POLICY_TYPE>
    Connection_Policy;

bool expiry_of(const TAO_Policy_Set *set, CORBA::PolicyType type, TimeBase::TimeT &t) {
  if (set == nullptr || set->empty()) return false;
  CORBA::Policy_var p = set->get_policy(type);
  if (CORBA::is_nil(p.in())) return false;
  if (type == Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE) {
    auto *r = dynamic_cast<Messaging::RelativeRoundtripTimeoutPolicy *>(p.in());
    if (r == nullptr) return false;
    t = r->relative_expiry();
    return true;
  }
  auto *c = dynamic_cast<TAO::ConnectionTimeoutPolicy *>(p.in());
  if (c == nullptr) return false;
  t = c->relative_expiry();
  return true;
}
}  // namespace

namespace Messaging {
RelativeRoundtripTimeoutPolicy_ptr RelativeRoundtripTimeoutPolicy::_duplicate(
    RelativeRoundtripTimeoutPolicy_ptr p) {
  return duplicate(p);
}
RelativeRoundtripTimeoutPolicy_ptr RelativeRoundtripTimeoutPolicy::_narrow(
    CORBA::Object_ptr obj) {
  return duplicate(dynamic_cast<RelativeRoundtripTimeoutPolicy *>(obj));
}
const char *RelativeRoundtripTimeoutPolicy::_interface_repository_id() const {
  return roundtrip_id;
}
bool RelativeRoundtripTimeoutPolicy::_tao_is_a(const char *id) const {
  return std::strcmp(id, roundtrip_id) == 0 || CORBA::Policy::_tao_is_a(id);
}
}  // namespace Messaging

namespace TAO {
ConnectionTimeoutPolicy_ptr ConnectionTimeoutPolicy::_duplicate(ConnectionTimeoutPolicy_ptr p) {
  return duplicate(p);
}
ConnectionTimeoutPolicy_ptr ConnectionTimeoutPolicy::_narrow(CORBA::Object_ptr obj) {
  return duplicate(dynamic_cast<ConnectionTimeoutPolicy *>(obj));
}
const char *ConnectionTimeoutPolicy::_interface_repository_id() const { return connection_id; }
bool ConnectionTimeoutPolicy::_tao_is_a(const char *id) const {
  return std::strcmp(id, connection_id) == 0 || CORBA::Policy::_tao_is_a(id);
}

CORBA::Policy_ptr make_timeout_policy(CORBA::PolicyType type, TimeBase::TimeT relative_expiry) {
  if (type == Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE)
    return new Roundtrip_Policy(relative_expiry);
  if (type == CONNECTION_TIMEOUT_POLICY_TYPE) return new Connection_Policy(relative_expiry);
  return nullptr;
}

bool effective_timeout(const TAO_Stub &stub, CORBA::PolicyType type,
                       TimeBase::TimeT &relative_expiry) {
  TAO_ORB_Core *const core = stub.orb_core();
  return expiry_of(stub.policy_overrides(), type, relative_expiry) ||
         expiry_of(TAO_Policy_Set::find_thread_overrides(TAO::orb_core_serial(core)), type,
                   relative_expiry) ||
         expiry_of(&TAO::orb_core_policy_overrides(core), type, relative_expiry);
}

std::chrono::steady_clock::duration timeout_duration(TimeBase::TimeT relative_expiry) {
  // A century is as good as no time-out, and keeps now + it representable.
  constexpr TimeBase::TimeT century = 100ull * 366 * 24 * 3600 * 10000000ull;
  const TimeBase::TimeT t = relative_expiry < century ? relative_expiry : century;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<TimeBase::TimeT, std::ratio<1, 10000000>>(t));
}
namespace {
std::chrono::steady_clock::duration to_duration(const ACE_Time_Value &t) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::seconds(t.sec()) + std::chrono::microseconds(t.usec()));
}
}  // namespace

Call_Timeouts call_timeouts(const TAO_Stub &stub, const TAO_ORB_Parameters &params,
                            const TAO_Clock *clock) {
  Call_Timeouts t;
  TimeBase::TimeT expiry = 0;
  if (effective_timeout(stub, Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE, expiry)) {
    t.has_deadline = true;
    t.deadline = TAO_Clock::read(clock) + timeout_duration(expiry);
  } else if (params.request_timeout != ACE_Time_Value::zero) {
    t.has_deadline = true;
    t.deadline = TAO_Clock::read(clock) + to_duration(params.request_timeout);
  }
  if (effective_timeout(stub, CONNECTION_TIMEOUT_POLICY_TYPE, expiry)) {
    t.has_connect_timeout = true;
    t.connect_timeout = timeout_duration(expiry);
  } else if (params.connect_timeout != ACE_Time_Value::zero) {
    t.has_connect_timeout = true;
    t.connect_timeout = to_duration(params.connect_timeout);
  }
  return t;
}
}  // namespace TAO
