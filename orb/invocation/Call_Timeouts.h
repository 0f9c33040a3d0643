// The time-outs of one call, fixed as it starts, on the ORB's clock: the
// whole call's deadline (a RelativeRoundtripTimeoutPolicy, else
// -ORBRequestTimeout) and each connection attempt's time-out (a
// ConnectionTimeoutPolicy, else -ORBConnectTimeout). The runtime's own:
// the synchronous and the asynchronous call read them alike.
#ifndef SM_ORB_INVOCATION_CALL_TIMEOUTS_H
#define SM_ORB_INVOCATION_CALL_TIMEOUTS_H

#include <chrono>

class TAO_Clock;
class TAO_Stub;
struct TAO_ORB_Parameters;

namespace TAO {

struct Call_Timeouts {
  bool has_deadline = false;
  std::chrono::steady_clock::time_point deadline{};
  bool has_connect_timeout = false;
  std::chrono::steady_clock::duration connect_timeout{};
};

// For a call on `stub` made now by this thread; `clock` (null: the steady
// clock) is read only when a deadline applies.
Call_Timeouts call_timeouts(const TAO_Stub &stub, const TAO_ORB_Parameters &params,
                            const TAO_Clock *clock);

}  // namespace TAO

#endif
