// CORBA::ORB: initialisation and its -ORB options, object URLs, initial
// references and destruction.
//
// ORB_init takes from argv the options it knows (the rest stay, in order):
//   -ORBInitRef Name=URL       (repeatable)   -ORBDefaultInitRef URL
//   -ORBConnectTimeout ms (each connection attempt; default none)
//   -ORBRequestTimeout ms (the whole call, connecting included; default none)
//     both the ORB-level defaults under the time-out policies, see
//     orb/invocation/Timeout_Policies.h
//   -ORBMaxForwards n (10)     -ORBMaxMessageSize bytes (64 MiB)
//   -ORBSpinWait us (0: off, the default) how long a thread waiting for its
//     reply asks the socket again before it sleeps: latency for CPU, see
//     orb/transport/Spin_Wait.h
//   -ORBId id                  (used when orb_identifier is null or empty)
// The trace (orb/core/Trace.h; off by default, the process's settings):
//   -ORBDebugLevel N           (TAO's levels: 1 connections and TLS, 3 retries,
//                               forwards and time-outs, 5 invocations, 10 GIOP messages)
//   -ORBTrace list             (categories: connection,tls,invocation,retry,timeout,
//                               giop,span, or all)
//   -ORBTraceFormat text|json  -ORBLogFile file (appended, owner-only; default stderr)
//   -ORBTraceContext 1|0       (send a W3C traceparent with every request and report
//                               each call's span: orb/interceptor/Trace_Context.h)
// Figures (orb/core/Figures.h; off by default, per ORB):
//   -ORBStats 1|0              (count calls, exceptions and latency per operation)
// TLS (any of these configures it; files are read at ORB_init, a bad one
// raises INITIALIZE with a TLS_* minor code):
//   -ORBSSLCAFile file   -ORBSSLCADir dir   (trusted CAs; default: the system's store)
//   -ORBSSLCertFile file -ORBSSLKeyFile file (client certificate; key owner-only)
//   -ORBSSLEnable 1|0    (TLS with the system's CA store alone)
//   -ORBSSLVerify peer|none   (none: insecure, for tests; ORB_init says so on stderr)
//   -ORBSSLHostCheck on|off   (the certificate must name the reference's host)
//   -ORBSSLOnly 1|0           (refuse references that offer no TLS)
//   -ORBSSLAllowPlain 1|0     (explicit downgrade: plain IIOP to targets requiring TLS
//                              when TLS is not configured; ORB_init says so on stderr)
//   -ORBSSLTrace 1|0          (the trace's tls category, to stderr unless -ORBLogFile:
//                              each handshake's protocol, cipher, server certificate
//                              subject, or the cause of a failure)
// An unknown -ORB option or a bad value raises BAD_PARAM
// (TAO::Minor::BAD_ORB_OPTION), so that a typo does not pass silently.
// ORB_init with the id of a live ORB returns that ORB (duplicated); its
// options are then checked and taken from argv but not applied.
#ifndef SM_ORB_ORB_ORB_H
#define SM_ORB_ORB_ORB_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Export.h"
#include "orb/object/Object.h"
#include "orb/object/Policy.h"

#include <atomic>

class ACE_Time_Value;

namespace CORBA {
class Any;
class ORB;
class ORB_var;

SM_ORB_EXPORT ORB_ptr ORB_init(int &argc, char *argv[], const char *orb_identifier = nullptr);

class SM_ORB_EXPORT ORB {
 public:
  typedef ORB_ptr _ptr_type;
  typedef ORB_var _var_type;

  class InvalidName : public UserException {
   public:
    InvalidName();
    static InvalidName *_downcast(Exception *e);
    static const InvalidName *_downcast(const Exception *e);
    static Exception *_alloc();
    Exception *_tao_duplicate() const override;
    void _raise() const override;
    void _tao_encode(TAO_OutputCDR &cdr) const override;
    void _tao_decode(TAO_InputCDR &cdr) override;
    TypeCode_ptr _tao_type() const override;
  };

  static ORB_ptr _duplicate(ORB_ptr orb);
  static ORB_ptr _nil() { return nullptr; }

  // Raise BAD_PARAM for a malformed URL (see orb/object/Object_URL.h).
  Object_ptr string_to_object(const char *str);
  char *object_to_string(Object_ptr obj);

  // "ORBPolicyManager" (a CORBA::PolicyManager: the ORB's policy
  // overrides) and "PolicyCurrent" (a CORBA::PolicyCurrent: the calling
  // thread's) first; then -ORBInitRef, then -ORBDefaultInitRef with "/id"
  // appended; else InvalidName.
  Object_ptr resolve_initial_references(const char *id);

  // A new policy: Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE or
  // TAO::CONNECTION_TIMEOUT_POLICY_TYPE with a TimeBase::TimeT (100 ns
  // units; see orb/invocation/Timeout_Policies.h). PolicyError with reason
  // UNSUPPORTED_POLICY for another type, BAD_POLICY_TYPE when the Any holds
  // no TimeT.
  Policy_ptr create_policy(PolicyType type, const Any &value);

  // The event loop (orb/invocation/Event_Loop.h). Replies to asynchronous
  // calls are read, and their reply handlers and future continuations
  // run, only in a thread that drives the ORB: run() until shutdown (or
  // the time given, which it counts down), perform_work() for one unit of
  // work (a reply read and its completion run, or a time-out delivered;
  // it waits for one up to the time given, else for ever), work_pending()
  // to ask without waiting. The library starts no thread. A synchronous
  // call waiting for its reply reads for the asynchronous calls meanwhile
  // when no other thread does. Without asynchronous calls run() just
  // waits for shutdown (and perform_work for a first call's end).
  void run();
  void run(ACE_Time_Value &tv);
  void run(ACE_Time_Value *tv);
  void perform_work();
  void perform_work(ACE_Time_Value &tv);
  void perform_work(ACE_Time_Value *tv);
  Boolean work_pending();
  Boolean work_pending(ACE_Time_Value &tv);

  // Closes the connections, those of calls in progress too: each such call
  // ends at once with BAD_INV_ORDER (OMG minor 4; COMPLETED_MAYBE once its
  // request went out). Invocations begun later raise OBJECT_NOT_EXIST and
  // the ORB's own operations BAD_INV_ORDER (OMG minor 4). What the ORB's
  // references and calls still use is freed when the last of them ends.
  // The asynchronous calls outstanding end with BAD_INV_ORDER (OMG minor
  // 4), their handlers called on this thread, and run() returns.
  void shutdown(Boolean wait_for_completion = false);
  // Shuts down if needed and forgets the ORB's id (a later ORB_init with it
  // makes a new ORB); the ORB's operations then raise OBJECT_NOT_EXIST.
  void destroy();

  TAO_ORB_Core *orb_core() const { return core_; }

  void _add_ref();
  void _remove_ref();

  ORB(const ORB &) = delete;
  ORB &operator=(const ORB &) = delete;

 private:
  friend ORB_ptr ORB_init(int &, char *[], const char *);
  explicit ORB(TAO_ORB_Core *core);  // adopts one count of core
  ~ORB();
  void check_usable() const;

  std::atomic<ULong> refcount_{1};
  TAO_ORB_Core *core_;
  std::atomic<bool> destroyed_{false};
};

inline Boolean is_nil(ORB_ptr orb) { return orb == nullptr; }
inline void release(ORB_ptr orb) {
  if (orb) orb->_remove_ref();
}

// Owns one count of an ORB.
class SM_ORB_EXPORT ORB_var {
 public:
  ORB_var() = default;
  ORB_var(ORB_ptr p) : ptr_(p) {}
  ORB_var(const ORB_var &o) : ptr_(ORB::_duplicate(o.ptr_)) {}
  ~ORB_var() { release(ptr_); }
  ORB_var &operator=(ORB_ptr p) {
    release(ptr_);
    ptr_ = p;
    return *this;
  }
  ORB_var &operator=(const ORB_var &o) {
    if (this != &o) *this = ORB::_duplicate(o.ptr_);
    return *this;
  }
  ORB_ptr operator->() const { return ptr_; }
  operator ORB_ptr() const { return ptr_; }
  ORB_ptr in() const { return ptr_; }
  ORB_ptr &inout() { return ptr_; }
  ORB_ptr &out() {
    *this = nullptr;
    return ptr_;
  }
  ORB_ptr _retn() {
    ORB_ptr p = ptr_;
    ptr_ = nullptr;
    return p;
  }
  ORB_ptr ptr() const { return ptr_; }

 private:
  ORB_ptr ptr_ = nullptr;
};
}  // namespace CORBA

#endif
