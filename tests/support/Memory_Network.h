// An in-memory network for the tests of the invocation: the ORB's connector
// and clock (orb/orb/ORB_Network.h), with scripted servers behind them, no
// socket and no thread of its own.
//
// A server is addressed by host and port and answers each message with the
// Script its Handler returns, as the loopback peer does (support/
// Giop_Peer.h: the same handlers, actions and parsed requests), so a test
// reads the same either way. What the network adds is control of time and
// faults:
//
//  * Time is the network's Test_Clock, which the ORB reads for its
//    deadlines. It moves only when the test advances it, or when a call
//    waits on the network for something that is due later: the wait moves
//    the clock to that moment (a reply an Action::wait delays, a connect
//    that is accepted late) or to the call's deadline, whichever comes
//    first, and returns at once. A time-out is reached without waiting, at
//    exactly its time.
//  * Replies are queued per connection in the order of their time, so that
//    several requests on one connection can be answered in any order
//    (delays, or Memory_Server::send at any moment).
//  * Faults: connects refused, accepted late or never; messages dropped on
//    their way to the server; a connection cut after the server read so
//    many bytes of it; a server that closes or resets (Action::close,
//    Action::reset) mid-message or while the connection is idle, and sees
//    no request after that.
//  * Records: every connect attempt, every send of the client as it came,
//    and every message the server read, parsed.
//
// A call that would wait for something nothing is going to bring (no reply
// scripted, no deadline) blocks until another thread acts on the network or
// the ORB is destroyed; after max_stall of real time it fails the test
// instead of hanging it. Handlers run on the calling thread, with the
// network's lock held, as the request arrives: they must not block or call
// the network.
//
//   Memory_Network net;
//   Memory_Server &server = net.serve("server", 1, in_order({close_it, reply_no_exception()}));
//   CORBA::ORB_var orb = net.orb({"-ORBRequestTimeout", "300"});
//   CORBA::Object_var obj = orb->string_to_object(server.ior(type_id).c_str());
//   ... call through obj; then server.requests(), server.connection_count(),
//   net.clock().elapsed() tell what happened; orb->destroy() before net goes.
#ifndef SM_TEST_MEMORY_NETWORK_H
#define SM_TEST_MEMORY_NETWORK_H

#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"

#include "orb/orb/ORB.h"
#include "orb/transport/Clock.h"
#include "orb/transport/Transport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sm_test {

struct Memory_Connection;

/// A clock that only the test and the network's waits move; never backwards.
class Test_Clock : public TAO_Clock {
 public:
  Steady::time_point now() const override;
  void advance(Steady::duration d);
  /// Moves to `t` if that is later.
  void advance_to(Steady::time_point t);
  /// How far the clock moved since it was made.
  Steady::duration elapsed() const;

 private:
  static constexpr Steady::time_point start{std::chrono::hours(1)};
  std::atomic<Steady::rep> ticks_{start.time_since_epoch().count()};
};

class Memory_Network;

/// One server of the network: a handler, and how it takes connections.
class Memory_Server {
 public:
  /// Connects: accepted at once, after a delay, refused, or never answered
  /// (the connect waits until its deadline, or until the ORB is destroyed).
  void accept(std::chrono::milliseconds after = std::chrono::milliseconds(0));
  void refuse();
  void never_accept();
  void set_handler(Handler handler);
  /// The next n messages the client sends to this server are lost on the
  /// way (recorded as sent, never read).
  void drop_next(std::size_t n);
  /// Every connection made from now on breaks once the server has read
  /// `bytes` of it: the client's send that crosses it gets part out.
  void cut_incoming_after(std::size_t bytes);
  /// Queues bytes from the server on its connection `index` (accept order),
  /// `after` from now on the clock.
  void send(std::size_t connection, Bytes bytes,
            std::chrono::milliseconds after = std::chrono::milliseconds(0));

  /// What the server read, in arrival order (Received_Request::connection
  /// is the accept order of its connection).
  std::vector<Received_Request> messages() const;
  std::vector<Received_Request> requests() const;
  /// Waits (real time, bounded) until n requests have arrived: for tests
  /// whose calls run on other threads.
  bool wait_for_requests(std::size_t n,
                         std::chrono::milliseconds bound = std::chrono::seconds(20)) const;
  std::size_t connection_count() const;  // accepted
  std::size_t connect_attempts() const;  // accepted, refused or waited on
  /// Connections the client has closed.
  std::size_t disconnect_count() const;
  /// What the client sent on connection `index`, one entry per send, as it
  /// came (fragments and all; dropped and unread messages too).
  std::vector<Bytes> sent(std::size_t connection) const;

  const Endpoint &endpoint() const { return endpoint_; }
  /// An IIOP profile, IOR and corbaloc URL of this server.
  Iiop_Profile profile(std::uint8_t major = 1, std::uint8_t minor = 2,
                       const std::string &key = "key") const;
  std::string ior(const std::string &type_id, std::uint8_t major = 1, std::uint8_t minor = 2,
                  bool with_codesets = true, const std::string &key = "key") const;
  std::string corbaloc(const std::string &key = "key", const std::string &version = "1.2") const;

 private:
  friend class Memory_Network;
  friend class Memory_Transport;
  Memory_Server(Memory_Network &network, Endpoint endpoint, Handler handler)
      : network_(network), endpoint_(std::move(endpoint)), handler_(std::move(handler)) {}

  enum class Accepting { YES, NO, NEVER };
  Memory_Network &network_;
  const Endpoint endpoint_;
  Handler handler_;
  Accepting accepting_ = Accepting::YES;
  std::chrono::milliseconds accept_delay_{0};
  std::size_t drop_ = 0;
  std::size_t cut_after_ = 0;  // 0: never
  std::vector<Received_Request> received_;
  std::size_t attempts_ = 0;
  std::size_t disconnected_ = 0;
  std::vector<std::shared_ptr<Memory_Connection>> connections_;
};

class Memory_Network : public Byte_Connector {
 public:
  static constexpr std::chrono::seconds max_stall{20};

  Memory_Network();
  ~Memory_Network() override;
  Memory_Network(const Memory_Network &) = delete;
  Memory_Network &operator=(const Memory_Network &) = delete;

  Test_Clock &clock() { return clock_; }
  const Test_Clock &clock() const { return clock_; }

  /// A server at host:port (a name of the test's choosing; nothing is
  /// resolved). Endpoints without a server refuse connects.
  Memory_Server &serve(const std::string &host, std::uint16_t port, Handler handler = no_reply());

  /// An ORB over this network (its own id; the ORB options given), which
  /// the network must outlive, with every reference bound to it.
  CORBA::ORB_ptr orb(std::vector<std::string> options = {});

  /// Waits (real time, bounded) until n calls block on the network for
  /// something only another thread or the ORB's destruction can bring: for
  /// tests that act while calls are in progress.
  bool wait_for_blocked(std::size_t n, std::chrono::milliseconds bound = std::chrono::seconds(20));

  /// What went over the network so far, one line per event with its time
  /// on the clock: connects, the client's sends (size, first bytes), what
  /// it received, ends of connections. For the messages of failing tests.
  std::string traffic() const;

  /// A connection without a server, for the tests of one channel: the
  /// test queues what arrives, and a receive that finds nothing more sees
  /// the connection closed.
  class Loose_Connection {
   public:
    /// The transport, to hand to a channel (once).
    std::unique_ptr<Byte_Transport> take_transport() { return std::move(transport_); }
    /// Bytes that arrive now.
    void deliver(const Bytes &bytes);
    /// At most this many bytes per receive (0: as many as are asked for).
    void max_piece(std::size_t n);
    std::size_t delivered() const;    // bytes queued so far
    std::size_t received() const;     // bytes the client has read
    std::size_t receives() const;     // receive calls
    std::vector<Bytes> sent() const;  // one entry per send
    void reset_counts();              // received and receives back to 0

   private:
    friend class Memory_Network;
    Memory_Network *network_ = nullptr;
    std::unique_ptr<Byte_Transport> transport_;
    std::shared_ptr<Memory_Connection> state_;
  };
  Loose_Connection loose();

  // Byte_Connector
  std::unique_ptr<Byte_Transport> connect(const TAO_IIOP_Endpoint &endpoint,
                                         const Clock::time_point *deadline,
                                         CORBA::ULong &failure_minor,
                                         Connect_Abort *abort = nullptr) override;

 private:
  friend class Memory_Server;
  friend class Memory_Transport;

  Memory_Server *find(const TAO_IIOP_Endpoint &endpoint);
  // With lock_ held: waits for a change, counted as blocked; false after
  // max_stall (the test has failed).
  bool block(std::unique_lock<std::mutex> &lock, const char *what);
  // With lock_ held: the client's bytes reach the server.
  void arrive(Memory_Connection &c, const char *data, std::size_t n);
  void run(Memory_Connection &c, const Script &script);
  // With lock_ held: one line of traffic().
  void note(const Memory_Connection *c, const std::string &what);

  Test_Clock clock_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::size_t blocked_ = 0;
  std::vector<std::unique_ptr<Memory_Server>> servers_;
  std::vector<std::string> traffic_;
};

}  // namespace sm_test

#endif
