// Where the runtime reads "now" for its deadlines and idle times. An ORB
// reads one clock (its channel cache's, Channel_Cache.h) for the deadlines
// of its calls, and each transport one for its own waits and its channel's
// idle time. Null stands for the steady clock, read directly, so that the
// normal path pays one test of a pointer and no virtual call.
//
// Tests give an ORB a clock they move themselves together with a network
// whose waits follow it (orb/orb/ORB_Network.h, tests/support/
// Memory_Network.h), so that time-outs are reached without waiting. The TCP
// and TLS transports always wait in real time.
#ifndef SM_ORB_TRANSPORT_CLOCK_H
#define SM_ORB_TRANSPORT_CLOCK_H

#include <chrono>

class TAO_Clock {
 public:
  typedef std::chrono::steady_clock Steady;

  virtual ~TAO_Clock() = default;
  virtual Steady::time_point now() const = 0;

  // The time on `clock`, or on the steady clock when it is null.
  static Steady::time_point read(const TAO_Clock *clock) {
    return clock != nullptr ? clock->now() : Steady::now();
  }
};

#endif
