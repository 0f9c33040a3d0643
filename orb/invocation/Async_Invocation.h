// Asynchronous calls, as the layers above see them: send a request now,
// have its end delivered later, exactly once, by whichever thread drives
// the ORB (orb/invocation/Event_Loop.h). The reply handlers, exception
// holders and futures of the asynchronous-call library are written on
// this; a synchronous call never comes here.
//
// A call ends in exactly one of Async_Reply::reply() and exception(): its
// reply; a user exception (decoded through the operation's exception
// table, as a synchronous call decodes it) or a system exception from the
// server; TIMEOUT (COMPLETED_MAYBE once sent) when its round-trip time-out
// passes (the reference's, the thread's or the ORB's, as for synchronous
// calls; fixed when the call starts); COMM_FAILURE when its connection
// drops; TRANSIENT when no connection can be made; BAD_INV_ORDER (OMG
// minor 4) when the ORB is shut down or destroyed first. LOCATION_FORWARD
// is followed by sending the request again to the new target, within the
// same deadline.
#ifndef SM_ORB_INVOCATION_ASYNC_INVOCATION_H
#define SM_ORB_INVOCATION_ASYNC_INVOCATION_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Exception_Data.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace TAO {

// One asynchronous call's arguments and its end. The invocation keeps it
// until the call ends, then deletes it.
class SM_ORB_EXPORT Async_Reply {
 public:
  virtual ~Async_Reply();
  // As a synchronous call has them: [0] the result, then the parameters in
  // order. The in and inout ones are written when the request is sent (and
  // again after a forward); the result, inout and out ones are decoded from
  // the reply. They live as long as this object.
  virtual Argument *const *arguments() = 0;
  virtual int argument_count() const = 0;
  // Exactly one of the two is called, once, on a thread that drives the
  // ORB; what they throw is dropped.
  virtual void reply() = 0;  // the result and out values were decoded
  virtual void exception(const CORBA::Exception &ex) = 0;
};

// The constant facts of one operation.
struct Async_Operation {
  const char *name;
  size_t name_len;
  const Exception_Data *exceptions;
  unsigned long exception_count;
};

// Sends the request of `op` to `target`; the call then ends through
// `reply`. What is found before anything is sent raises here instead (and
// `reply` is deleted without being called): a nil reference
// (INV_OBJREF), a destroyed ORB (OBJECT_NOT_EXIST), an argument the
// stream refuses (BAD_PARAM, MARSHAL, DATA_CONVERSION), a request beyond
// the message size limit (MARSHAL), TLS settings that refuse the target
// (NO_PERMISSION). A connection that cannot be made is an end (TRANSIENT),
// delivered later like any other.
SM_ORB_EXPORT void async_invoke(CORBA::Object_ptr target, const Async_Operation &op,
                                std::unique_ptr<Async_Reply> reply);

typedef std::chrono::steady_clock Async_Clock;

// Drives the ORB of `core` (reads replies, runs completions and
// time-outs, or waits while another thread does) until done() is true,
// the deadline (null: none) passes or the ORB is shut down. Returns done().
// done() is asked under the loop's lock: it must be quick and must not call
// the ORB.
SM_ORB_EXPORT bool async_wait(TAO_ORB_Core *core, const std::function<bool()> &done,
                              const Async_Clock::time_point *deadline);
// The core's loop, made now if no asynchronous call made it yet (ORB::run
// and perform_work drive it).
class Event_Loop;
SM_ORB_EXPORT Event_Loop *async_event_loop(TAO_ORB_Core *core);
// "Now" on the clock of the ORB of `core` (its channel cache's; the steady
// clock unless a test gave the ORB its own), on which the deadlines of
// async_wait and of the calls are read.
SM_ORB_EXPORT Async_Clock::time_point async_now(TAO_ORB_Core *core);

// Tells the threads in async_wait that something they wait for may have
// happened elsewhere (a completion ran on another thread).
SM_ORB_EXPORT void async_wake(TAO_ORB_Core *core);

}  // namespace TAO

#endif
