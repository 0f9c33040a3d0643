// What watches one call from outside: the ORB's client request
// interceptors, the trace's invocation, retry and timeout categories, and
// the ORB's per-operation figures (Call_Figures.h), which count the call
// once, as it ends: a synchronous call at the observer's destruction (by
// the exception in flight then), an asynchronous one when its end is told
// (call_ended), on whichever thread ends it.
// The adapter tells it each attempt's start (a channel is open) and how the
// attempt ended; it answers whether the call goes on as it would
// (proceed), raises what the interceptors left (raise), or goes to another
// target (forward).
//
// With no interceptor, those trace categories off and no figures, every
// call here is a test of three flags.
#ifndef SM_ORB_INVOCATION_CALL_OBSERVER_H
#define SM_ORB_INVOCATION_CALL_OBSERVER_H

#include "orb/giop/GIOP_Service_Context.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/invocation/Call_Figures.h"
#include "orb/object/IOR.h"

#include <chrono>
#include <memory>

class GIOP_Channel;

namespace TAO {
class Call_Observer {
 public:
  Call_Observer(CORBA::Object_ptr target, const char *operation, bool twoway, TAO_ORB_Core *core);
  ~Call_Observer();
  Call_Observer(const Call_Observer &) = delete;
  Call_Observer &operator=(const Call_Observer &) = delete;

  bool active() const { return interceptors_ != nullptr || traced_ || figures_ != nullptr; }
  // Whether a call of `core` started now would be watched (an observer
  // made then is active): a call that keeps its observer for later (an
  // asynchronous one) makes none otherwise.
  static bool wanted(TAO_ORB_Core *core);

  // The call's end, for an observer that outlives its caller's frame (an
  // asynchronous call): `e` is what the call ends with, null for a reply.
  // The figures count it now, once; the destruction then counts nothing.
  void call_ended(const CORBA::Exception *e) noexcept;

  // An attempt has a channel and is about to write its request.
  Interception start(GIOP_Channel &channel);
  // The contexts the interceptors add to the request; null when none.
  const GIOP::Service_Context_List *request_contexts() const;
  // Where the reply's contexts go; null when no interceptor reads them.
  GIOP::Service_Context_List *reply_contexts() { return interceptors_ ? &reply_contexts_ : nullptr; }

  // How the attempt ended.
  Interception reply();
  Interception exception(const CORBA::Exception &e);
  // A retry after a reconnect (TRANSPORT_RETRY), or the server's forward
  // (LOCATION_FORWARD, with its target).
  Interception other(PortableInterceptor::ReplyStatus status, const IOP::IOR *forward);

  // After raise: throws the exception the interceptors left.
  [[noreturn]] void raise() const;
  // After forward: the target's reference (an IOR the caller may keep).
  bool forward_ior(IOP::IOR &ior) const;

 private:
  void trace_end(const char *outcome, const CORBA::Exception *e) const;
  Interception ended(Interception i);
  void count_call(Call_Figures::Outcome outcome) noexcept;

  CORBA::Object_ptr target_;
  const char *operation_;
  bool twoway_;
  TAO_ORB_Core *core_;
  Client_Interceptor_List *interceptors_;
  bool traced_;
  Call_Figures *figures_;
  // With figures: when the call started (the ORB's clock), the exceptions
  // in flight then, and whether the exception the call last met (and
  // would end with) is a user exception.
  std::chrono::steady_clock::time_point call_started_;
  int uncaught_ = 0;
  mutable bool user_exception_ = false;
  bool counted_ = false;
  std::unique_ptr<Client_Request> request_;  // the attempt's, with interceptors
  CORBA::Object_var effective_target_;       // after a forward
  GIOP::Service_Context_List request_contexts_;
  GIOP::Service_Context_List reply_contexts_;
  CORBA::ULong request_id_ = 0;
  bool in_attempt_ = false;  // start() ran and no ending yet
  std::string peer_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace TAO

#endif
