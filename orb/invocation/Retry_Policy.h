// When one call may start another attempt. A call restarts only for:
//  * a LOCATION_FORWARD(_PERM) reply, at most max_forwards times in all;
//  * a forward target none of whose endpoints can be reached: once, the
//    forward is dropped and the original profiles are tried;
//  * a CloseConnection instead of the reply: once, on a new connection
//    (the server closed without processing the request);
//  * a send that fails on a reused connection, which the server may have
//    closed while it was idle, or a reused connection the server had
//    closed before it read the request (it reset the connection): once in
//    all, on a new connection.
// Nothing else retries: once a request may have reached the server, a
// failure is reported with COMPLETED_MAYBE.
#ifndef SM_ORB_INVOCATION_RETRY_POLICY_H
#define SM_ORB_INVOCATION_RETRY_POLICY_H

namespace TAO {

class Retry_Policy {
 public:
  explicit Retry_Policy(unsigned max_forwards) : max_forwards_(max_forwards) {}

  // A forward reply arrived: false when it is one too many.
  bool forwarded() { return ++forwards_ <= max_forwards_; }
  // The forward target is unreachable: true if the original profiles may
  // be tried instead.
  bool forward_unreachable() { return once(forward_dropped_, false); }
  // The server answered with CloseConnection: true to retry.
  bool close_connection() { return once(close_retried_, true); }
  // Sending failed: true to retry (only on a reused connection).
  bool send_failed(bool reused) { return reused && once(stale_retried_, true); }
  // The server had closed a reused connection before reading the request.
  bool stale_connection() { return once(stale_retried_, true); }

  // Whether the next attempt must open a new connection; asking clears it.
  bool take_fresh_only() {
    const bool f = fresh_only_;
    fresh_only_ = false;
    return f;
  }

 private:
  bool once(bool &used, bool fresh) {
    if (used) return false;
    used = true;
    fresh_only_ = fresh_only_ || fresh;
    return true;
  }

  const unsigned max_forwards_;
  unsigned forwards_ = 0;
  bool forward_dropped_ = false;
  bool close_retried_ = false;
  bool stale_retried_ = false;
  bool fresh_only_ = false;
};

}  // namespace TAO

#endif
