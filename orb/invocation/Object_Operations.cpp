// The operations of CORBA::Object that ask the object itself (declared in
// orb/object/Object.h): they are invocations; and _get_policy, which knows
// the time-out policies of this layer.
#include "orb/object/Object.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Invocation_Adapter.h"
#include "orb/invocation/ORB_Parameters.h"
#include "orb/invocation/Timeout_Policies.h"
#include "orb/object/ORB_Core_Access.h"
#include "orb/object/Policy.h"
#include "orb/object/Stub.h"

#include <cstring>

namespace {
const char object_id[] = "IDL:omg.org/CORBA/Object:1.0";

typedef TAO::Ret_Special_Basic_Argument_T<CORBA::Boolean, TAO_InputCDR::to_boolean,
                                          ACE_OutputCDR::from_boolean>
    Ret_Boolean;
typedef TAO::In_UB_String_Argument_T<TAO::String_var<char>> In_String;

}  // namespace

namespace CORBA {

Boolean Object::_is_a(const char *logical_type_id) {
  if (!logical_type_id) throw BAD_PARAM(TAO::Minor::NULL_STRING, COMPLETED_NO);
  if (std::strcmp(logical_type_id, object_id) == 0) return true;
  // The reference names the type itself: no need to ask (a corbaloc:
  // reference names none, its empty id says nothing, and it is asked).
  TAO_Stub *const stub = _stubobj();
  if (stub != nullptr && *stub->type_id() != '\0' &&
      std::strcmp(logical_type_id, stub->type_id()) == 0)
    return true;

  Ret_Boolean result;
  In_String id(logical_type_id);
  TAO::Argument *args[] = {&result, &id};
  TAO::Invocation_Adapter call(this, args, 2, "_is_a", 5);
  call.invoke(nullptr, 0);
  return result.retn();
}

Boolean Object::_non_existent() {
  try {
    Ret_Boolean result;
    TAO::Argument *args[] = {&result};
    TAO::Invocation_Adapter call(this, args, 1, "_non_existent", 13);
    call.invoke(nullptr, 0);
    return result.retn();
  } catch (const OBJECT_NOT_EXIST &e) {
    // Our own ORB being gone says nothing about the object.
    if (e.minor() == TAO::Minor::ORB_DESTROYED) throw;
    return true;
  }
}

Policy_ptr Object::_get_policy(PolicyType type) {
  TAO_Stub *const stub = _stubobj();
  if (stub == nullptr) throw INV_OBJREF(TAO::Minor::NIL_OBJECT, COMPLETED_NO);
  if (const TAO_Policy_Set *own = stub->policy_overrides())
    if (Policy_ptr p = own->get_policy(type)) return p;
  TAO_ORB_Core *const core = stub->orb_core();
  if (const TAO_Policy_Set *thread = TAO_Policy_Set::find_thread_overrides(TAO::orb_core_serial(core)))
    if (Policy_ptr p = thread->get_policy(type)) return p;
  if (Policy_ptr p = TAO::orb_core_policy_overrides(core).get_policy(type)) return p;
  // The ORB's options, as policies.
  const ACE_Time_Value *option = nullptr;
  if (type == Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE) option = &TAO::orb_core_params(core).request_timeout;
  if (type == TAO::CONNECTION_TIMEOUT_POLICY_TYPE) option = &TAO::orb_core_params(core).connect_timeout;
  if (option == nullptr || *option == ACE_Time_Value::zero) return nullptr;
  const TimeBase::TimeT t = static_cast<TimeBase::TimeT>(option->sec()) * 10000000u +
                            static_cast<TimeBase::TimeT>(option->usec()) * 10u;
  return TAO::make_timeout_policy(type, t);
}

}  // namespace CORBA
