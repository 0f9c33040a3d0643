// A scripted GIOP server on loopback for the wire tests.
//
// The peer listens on 127.0.0.1 on an ephemeral port, accepts any number of
// connections (one thread each), reads whole GIOP messages, records them, and
// for each one runs the Script its handler returns: send bytes, wait, close.
// It knows nothing of the ORB under test; requests are parsed here with an
// independent decoder so that a test can check the bytes the ORB produced.
//
// Every wait is bounded: idle reads end when stop() is called, sends give up
// after a few seconds, a Wait action is capped. The destructor stops the peer
// and joins all its threads. Handlers run on the connection's thread and
// must return promptly: a pause belongs in the Script (Action::wait).
#ifndef SM_TEST_GIOP_PEER_H
#define SM_TEST_GIOP_PEER_H

#include "support/Giop_Builder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sm_test {

/// One message as the peer received it, with its parse.
struct Received_Request {
  std::size_t sequence = 0;    // arrival order over all connections, from 0
  std::size_t connection = 0;  // accept order of its connection, from 0
  /// Header and body as received. A fragmented message (GIOP 1.1/1.2) is
  /// recorded once, joined: the first fragment's header with more-fragments
  /// cleared and the whole size, then every fragment's data.
  Bytes raw;
  /// The fragments of a fragmented message as they came; empty otherwise.
  std::vector<Bytes> fragments;

  std::uint8_t major = 0, minor = 0, flags = 0, type = 0;
  bool little_endian() const { return (flags & giop::flag_little_endian) != 0; }
  bool more_fragments() const { return (flags & giop::flag_more_fragments) != 0; }
  bool is_request() const { return type == giop::Request; }

  /// Why the message could not be framed or parsed; empty when it was fine.
  std::string error;

  // Request (and where they apply: Reply, LocateRequest, CancelRequest,
  // GIOP 1.2 Fragment) header fields.
  std::uint32_t request_id = 0;
  /// GIOP 1.2 response_flags; GIOP 1.0/1.1 response_expected (0 or 1).
  std::uint8_t response_flags = 0;
  std::uint16_t target_disposition = 0;  // GIOP 1.2: 0 key, 1 profile, 2 reference
  Bytes object_key;
  std::string operation;
  std::vector<Service_Context> service_contexts;
  Bytes principal;              // GIOP 1.0/1.1
  std::uint32_t reply_status = 0;  // Reply only
  /// Offset of the body inside `raw` (GIOP 1.2: aligned to 8), and the body.
  std::size_t body_offset = 0;
  Bytes body;

  const Service_Context *context(std::uint32_t id) const;
  /// Reads the body with the message's byte order and alignment.
  Cdr_In body_reader() const { return Cdr_In(raw, body_offset, little_endian()); }

  /// Frames and parses a whole message (the peer's own decoder).
  static Received_Request parse(Bytes raw);
};

/// One step of the peer's answer to a message.
struct Action {
  enum class Kind { Send, Close, Reset, Wait };
  Kind kind = Kind::Send;
  Bytes bytes;
  std::chrono::milliseconds delay{0};

  /// Sends these bytes as they are (a message, part of one, or garbage).
  static Action send(Bytes b) { return Action{Kind::Send, std::move(b), {}}; }
  /// Closes the connection (orderly FIN); later actions are dropped.
  static Action close() { return Action{Kind::Close, {}, {}}; }
  /// Closes the connection with a reset (RST).
  static Action reset() { return Action{Kind::Reset, {}, {}}; }
  /// Pauses this connection; capped at Giop_Peer::max_wait, cut short by stop().
  static Action wait(std::chrono::milliseconds ms) { return Action{Kind::Wait, {}, ms}; }
};

using Script = std::vector<Action>;
using Handler = std::function<Script(const Received_Request &)>;

/// Sends each part as its own write (fragments, or a message cut in pieces).
Script send_all(const std::vector<Bytes> &parts);

/// The default: record, answer nothing, keep the connection open.
Handler no_reply();
/// Answers each Request with the bytes `make` builds; other messages get nothing.
Handler reply_with(std::function<Bytes(const Received_Request &)> make);
/// Answers each Request with NO_EXCEPTION and the body `body` writes.
Handler reply_no_exception(Body_Writer body = {});
/// The n-th Request goes to the n-th handler; later Requests get no answer.
Handler in_order(std::vector<Handler> handlers);
/// Requests answered as `f` says; other messages get nothing.
Handler on_requests(std::function<Script(const Received_Request &)> f);
/// Each Request goes to the handler of its request id; others get nothing.
Handler by_request_id(std::map<std::uint32_t, Handler> handlers);
/// Answers "_is_a" with `result`; everything else goes to `rest`.
Handler answer_is_a(bool result, Handler rest = no_reply());

class Giop_Peer {
 public:
  static constexpr std::chrono::milliseconds max_wait{10000};
  static constexpr std::chrono::milliseconds send_timeout{5000};

  struct Options {
    /// A message whose header announces a larger body (or whose fragments
    /// add up to more) is recorded with an error and its connection
    /// closed, without reading or allocating the rest.
    std::size_t max_message_size = 16u << 20;
  };

  explicit Giop_Peer(Handler handler = no_reply());
  Giop_Peer(Handler handler, Options options);
  ~Giop_Peer();
  Giop_Peer(const Giop_Peer &) = delete;
  Giop_Peer &operator=(const Giop_Peer &) = delete;

  /// The listening port (still reported after stop(), now closed).
  std::uint16_t port() const { return port_; }
  void set_handler(Handler handler);

  /// Copies of what was received, in arrival order.
  std::vector<Received_Request> messages() const;
  std::vector<Received_Request> requests() const;  // Request messages only

  bool wait_for_requests(std::size_t n,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  bool wait_for_messages(std::size_t n,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  /// Connections that have ended (closed by either side).
  bool wait_for_disconnects(std::size_t n,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  std::size_t connection_count() const;  // accepted so far
  std::size_t disconnect_count() const;

  /// Closes the listening socket and every connection, joins all threads.
  /// Idempotent; the destructor calls it.
  void stop();

  /// An IIOP profile pointing at this peer, for tests to adjust.
  Iiop_Profile profile(std::uint8_t major = 1, std::uint8_t minor = 2,
                       const std::string &key = "key") const;
  /// A stringified IOR with one profile pointing at this peer. With
  /// `with_codesets` (IIOP 1.1+), it carries the code set component: native
  /// char ISO-8859-1, native wchar UTF-16, no conversion sets.
  std::string ior(const std::string &type_id, std::uint8_t major = 1, std::uint8_t minor = 2,
                  bool with_codesets = true, const std::string &key = "key") const;
  /// "corbaloc:iiop:<version>@127.0.0.1:<port>/<key>" (no "<version>@" if empty).
  std::string corbaloc(const std::string &key = "key", const std::string &version = "1.2") const;

 private:
  struct Connection;

  void accept_loop();
  void serve(Connection &c);
  bool run(Connection &c, const Script &script);
  void record(Received_Request r);
  bool interruptible_sleep(std::chrono::milliseconds ms) const;

  Options options_;
  int listen_fd_ = -1;
  int wake_read_ = -1, wake_write_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::once_flag stopped_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Handler handler_;
  std::vector<Received_Request> received_;
  std::size_t accepted_ = 0;
  std::size_t disconnected_ = 0;
  std::list<Connection> connections_;
  std::thread acceptor_;
};

}  // namespace sm_test

#endif
