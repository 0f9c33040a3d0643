// A connected byte stream to one endpoint, and what makes one: the runtime's
// only view of the network. A transport moves bytes and knows nothing of
// what they mean: TCP (TCP_Transport.h) and TLS (TLS_Transport.h).
//
// A transport is used by one thread at a time, except shutdown(), which any
// thread may call to wake one blocked in send or receive, and except that
// on a plain TCP transport one thread may send while another receives (a
// multiplexed channel's sender and reader; TLS transports never are).
#ifndef SM_ORB_TRANSPORT_TRANSPORT_H
#define SM_ORB_TRANSPORT_TRANSPORT_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Endpoint.h"
#include "orb/transport/Clock.h"
#include "orb/transport/Spin_Wait.h"

#include <ace/Time_Value.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One piece of a gathered write.
struct Byte_Span {
  const char *data;
  size_t size;
};

// What one connection carried: bytes and GIOP messages each way. Written
// by the thread that uses the connection (one at a time), read by any
// (TAO::Figures::snapshot); relaxed atomics, one addition per send or
// receive.
class Transport_Figures {
 public:
  struct Values {
    unsigned long long bytes_sent = 0, bytes_received = 0;
    unsigned long long messages_sent = 0, messages_received = 0;
  };

  void sent(size_t bytes, unsigned messages) {
    add(bytes_sent_, bytes);
    add(messages_sent_, messages);
  }
  void received(size_t bytes) { add(bytes_received_, bytes); }
  void message_received() { add(messages_received_, 1); }
  Values values() const {
    Values v;
    v.bytes_sent = bytes_sent_.load(std::memory_order_relaxed);
    v.bytes_received = bytes_received_.load(std::memory_order_relaxed);
    v.messages_sent = messages_sent_.load(std::memory_order_relaxed);
    v.messages_received = messages_received_.load(std::memory_order_relaxed);
    return v;
  }

 private:
  // One writer: a load and a store, no locked instruction.
  static void add(std::atomic<unsigned long long> &a, unsigned long long n) {
    a.store(a.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }
  std::atomic<unsigned long long> bytes_sent_{0}, bytes_received_{0};
  std::atomic<unsigned long long> messages_sent_{0}, messages_received_{0};
};

class Byte_Transport {
 public:
  typedef std::chrono::steady_clock Clock;

  enum class IO_Status {
    OK,
    CLOSED,    // the peer closed the connection (or reset it)
    FAILED,    // another error
    TIMED_OUT  // the deadline passed
  };

  virtual ~Byte_Transport();

  const TAO_IIOP_Endpoint &endpoint() const { return endpoint_; }

  // Writes every byte of the n spans, in order (never raising SIGPIPE).
  // `sent` tells how many went out; `deadline` (null: none) bounds the
  // whole write.
  virtual IO_Status send(const Byte_Span *spans, size_t n, const Clock::time_point *deadline,
                         size_t &sent) = 0;

  // Reads what is available, at least one byte and at most n, waiting
  // until the deadline for the first one.
  virtual IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                              size_t &got) = 0;

  // Reads exactly n bytes.
  IO_Status recv_exact(char *buf, size_t n, const Clock::time_point *deadline);

  // An idle connection is still usable when nothing is readable on it: a
  // readable idle connection has seen end of stream, a reset, or bytes
  // nobody asked for, so it must not carry a request.
  virtual bool idle_alive() = 0;

  // After the connection ended before any byte of the reply to a request
  // that went out whole: true when the peer had closed it (its FIN came
  // first) and then reset it because our request found its socket closed -
  // the server never read the request. A reset without that FIN proves
  // nothing (a server may abort a connection after reading). Waits up to
  // about two round trips (never past `deadline`) for a reset on its way.
  virtual bool request_unread(const Clock::time_point *deadline);

  // Ends the connection for both sides and wakes a thread blocked on it;
  // the transport stays open (failing every call) until close().
  virtual void shutdown() = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;

  // For a thread that waits on several connections at once (the event loop
  // of asynchronous calls): the socket to poll for readability, and whether
  // bytes already received wait inside the transport (TLS records), which
  // a poll of the socket does not show.
  virtual ACE_HANDLE handle() const { return ACE_INVALID_HANDLE; }
  virtual bool input_buffered() const { return false; }
  // That thread saw the socket readable: the next receive need not wait
  // for the socket before it asks (TCP_Transport waits first right after
  // a request when it has a deadline).
  virtual void readable_seen() {}

  // What, besides the endpoint, decides whether two connections are
  // interchangeable: empty for plain TCP; for TLS the security settings it
  // was made with. The channel cache keys on it, so that a plain and a TLS
  // connection to the same endpoint are never taken for each other.
  virtual const std::string &security_key() const;

  // How long a receive asks the socket again before it sleeps (see
  // Spin_Wait.h); zero, the default, never.
  void spin_budget(Clock::duration budget) { spin_.budget(budget); }

  // The time on the clock this transport waits by: its deadline waits end
  // by it, and its channel measures idle time on it (Clock.h).
  Clock::time_point now() const { return TAO_Clock::read(clock_); }

  // Counted by the GIOP channel that runs on this transport.
  Transport_Figures &figures() { return figures_; }
  const Transport_Figures &figures() const { return figures_; }

 protected:
  Spin_Wait &spin_wait() { return spin_; }

  // `clock` (null: the steady clock) must outlive the transport.
  explicit Byte_Transport(const TAO_IIOP_Endpoint &endpoint, const TAO_Clock *clock = nullptr)
      : endpoint_(endpoint), clock_(clock) {}

  // request_unread() for a socket; `last_error` is the errno a receive
  // failed with (0: none), since reading the reset clears it from the socket.
  // Linux reports a reset that follows the peer's FIN as EPIPE, one without
  // it as ECONNRESET.
  static bool socket_reset(int fd, int last_error, const Clock::time_point *deadline);

 private:
  TAO_IIOP_Endpoint endpoint_;
  const TAO_Clock *clock_;
  Spin_Wait spin_;
  Transport_Figures figures_;
};

// Makes transports of one kind.
class Byte_Connector {
 public:
  typedef Byte_Transport::Clock Clock;

  virtual ~Byte_Connector();

  // Connects to the endpoint before `deadline` (null: none), which bounds
  // the whole attempt, every address of the host included. On failure
  // returns null and sets failure_minor to TAO::Minor::HOST_NOT_FOUND,
  // CONNECT_TIMEOUT or CONNECT_FAILED.
  //
  // `abort` (may be null) lets another thread end a connect in progress:
  // the socket being connected is registered there while it connects.
  virtual std::unique_ptr<Byte_Transport> connect(const TAO_IIOP_Endpoint &endpoint,
                                                 const Clock::time_point *deadline,
                                                 CORBA::ULong &failure_minor,
                                                 class Connect_Abort *abort = nullptr) = 0;

  // The security_key() of the transports connect() makes.
  virtual const std::string &security_key() const;

  // Why the last connect() on this thread failed, in words (for TLS the
  // cause and the certificate's subject), or empty. System exceptions carry
  // only the minor code; this is where a tool finds the rest. Holds no
  // secret.
  static const std::string &last_failure_text();

 protected:
  static void set_last_failure_text(std::string text);
};

// The sockets of connects in progress, so that one call (abort_all) can end
// them all: each fails at once, as if refused. Once aborted, every later
// connect registered here fails too. Thread-safe.
class Connect_Abort {
 public:
  // What a connect that waits on something other than a socket (the tests'
  // in-memory network) registers instead. abort_all calls wake() with the
  // registry's lock held: wake() may take locks of its own, so the connect
  // must not hold them while it enters or leaves.
  class Waiter {
   public:
    virtual void wake() = 0;

   protected:
    ~Waiter() = default;
  };

  // False (and nothing registered) once aborted.
  bool enter(ACE_HANDLE h);
  void leave(ACE_HANDLE h);
  bool enter(Waiter *w);
  void leave(Waiter *w);
  void abort_all();
  bool aborted() const;
  size_t count() const;  // connects in progress

 private:
  mutable std::mutex lock_;
  std::vector<ACE_HANDLE> handles_;
  std::vector<Waiter *> waiters_;
  bool aborted_ = false;
};

#endif
