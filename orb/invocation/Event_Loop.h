// The event loop of an ORB's asynchronous calls, as the layers below it see
// it. The asynchronous-call library makes one per ORB core the first time
// it is used (TAO_ORB_Core::install_event_loop); until then the core has
// none, and a synchronous call or ORB::run pays one pointer load for it.
//
// Which thread reads replies: whichever drives the ORB - one in ORB::run or
// perform_work, a future's wait, or a synchronous call waiting for its own
// reply (wait_for_reply), which reads for everyone meanwhile when no other
// thread does. The library starts no thread.
#ifndef SM_ORB_INVOCATION_EVENT_LOOP_H
#define SM_ORB_INVOCATION_EVENT_LOOP_H

#include "orb/core/Export.h"

#include <chrono>

class GIOP_Channel;

namespace TAO {

class SM_ORB_EXPORT Event_Loop {
 public:
  typedef std::chrono::steady_clock Clock;

  virtual ~Event_Loop();

  // A synchronous call on its own channel is about to read its reply:
  // while asynchronous calls are outstanding and no other thread reads for
  // them, this one does (and runs their completions) until its own reply
  // is readable or the deadline (null: none) passes. Returns at once
  // otherwise.
  virtual void wait_for_reply(GIOP_Channel &channel, const Clock::time_point *deadline) = 0;
  // ORB::work_pending, perform_work, run. `deadline` null: none.
  virtual bool work_pending() = 0;
  virtual void perform_work(const Clock::time_point *deadline) = 0;
  virtual void run(const Clock::time_point *deadline) = 0;
  // ORB::shutdown and destroy (after the core's connections are shut
  // down): every outstanding call completes with BAD_INV_ORDER, run()
  // returns.
  virtual void shutdown() = 0;
};

}  // namespace TAO

#endif
