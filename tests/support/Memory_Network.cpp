/*
 * Simulates client connections, scripted GIOP servers and time in memory, without sockets. A
 * client's send runs straight through arrive(), which frames and records messages and calls the
 * server's handler; run() turns the returned script into timed events on the connection, and
 * recv_some() takes them off. When a receive or connect has nothing due, it moves the test clock
 * to the next event or deadline instead of sleeping. One mutex and one condition variable serve
 * the whole network, and handlers run on the sending thread with that mutex held, so they must not
 * call methods that lock it.
 */
#include "support/Memory_Network.h"

#include "orb/core/Minor_Codes.h"
#include "orb/orb/ORB_Network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace sm_test {

typedef TAO_Clock::Steady::time_point Time;

// ---- Test_Clock ----

Time Test_Clock::now() const { return Time(TAO_Clock::Steady::duration(ticks_.load())); }

void Test_Clock::advance(Steady::duration d) { ticks_ += d.count(); }

// Moves the clock forward only: at tick 50, a call for tick 30 changes nothing. A failed exchange
// reloads `seen`, so the loop also ends when another thread has already passed `t`.
void Test_Clock::advance_to(Steady::time_point t) {
  Steady::rep seen = ticks_.load();
  const Steady::rep want = t.time_since_epoch().count();
  while (seen < want && !ticks_.compare_exchange_weak(seen, want)) {
  }
}

TAO_Clock::Steady::duration Test_Clock::elapsed() const { return now() - start; }

// ---- one connection ----

// Both ends of one connection; every field is guarded by the network's lock.
struct Memory_Connection {
  // What the server sends, by time, then in the order it was queued.
  struct Event {
    // A CLOSE or RESET is not removed once due, so each later receive finds it again and data
    // queued behind it is not reached.
    enum Kind { DATA, CLOSE, RESET };
    Time at;
    Kind kind;
    Bytes bytes;
    std::size_t taken = 0;  // of bytes, received already
  };

  Memory_Server *server = nullptr;  // null: a loose connection
  // Position in the server's connections_, also reported as Received_Request::connection.
  std::size_t index = 0;

  // Server to client.
  std::deque<Event> incoming;
  // Most bytes one receive hands out; 0 means no limit.
  std::size_t max_piece = 0;
  // `delivered` grows when bytes are queued, even if they are due later; `receives` counts calls,
  // including those that return no data.
  std::size_t delivered = 0, received = 0, receives = 0;

  // Client to server.
  std::vector<Bytes> sent;
  // May also hold the start of a next message that came in the same send.
  Bytes unframed;              // bytes of a message not yet whole
  std::vector<Bytes> pieces;   // the fragments of a message so far
  // Bytes that reached the server, compared with cut_after to find where the stream breaks.
  std::size_t server_read = 0;
  std::size_t cut_after = 0;   // 0: never
  bool server_done = false;    // closed or reset: the server reads no more
  // When the CLOSE or RESET falls due, which can be later than the moment server_done was set.
  Time server_done_at{};
  bool request_after_fin = false;

  // The client's end.
  bool shut = false;
  // Checked before `shut`: a receive on a closed transport fails, on one merely shut down it
  // reports CLOSED.
  bool closed = false;

  void queue(Event e) {
    if (e.kind == Event::DATA) delivered += e.bytes.size();
    // upper_bound puts an event behind those of the same time, which keeps the order of queueing.
    // With events at 0 and 10 ms, a new one at 5 goes between them and a new one at 10 goes last.
    auto after = std::upper_bound(incoming.begin(), incoming.end(), e.at,
                                  [](Time t, const Event &x) { return t < x.at; });
    incoming.insert(after, std::move(e));
  }
  // The first event due by `now`, or null.
  Event *due(Time now) {
    return incoming.empty() || incoming.front().at > now ? nullptr : &incoming.front();
  }
};

namespace {

// Builds the value byte by byte, so `p` needs no alignment and the host's byte order does not
// matter: 00 00 00 10 read as big-endian gives 16.
std::uint32_t get_u32(const std::uint8_t *p, bool little) {
  return little ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[3]) << 24)
                : (std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
                   std::uint32_t(p[0]) << 24);
}

// A fragmented message as one: the first fragment's header (more-fragments
// cleared, the joined size), then every fragment's data (after the request
// id from GIOP 1.2 on), as the loopback peer records it.
Bytes join_fragments(const std::vector<Bytes> &pieces) {
  // Byte 5 is the minor version. `pieces` must not be empty.
  const std::size_t id_len = pieces[0][5] >= 2 ? 4 : 0;
  Bytes joined = pieces[0];
  // The min() keeps the range valid for a fragment too short to hold a request id; it then adds
  // nothing.
  for (std::size_t i = 1; i < pieces.size(); ++i)
    joined.insert(joined.end(),
                  pieces[i].begin() + static_cast<std::ptrdiff_t>(
                                          std::min(pieces[i].size(), giop::header_size + id_len)),
                  pieces[i].end());
  joined[6] = static_cast<std::uint8_t>(joined[6] & ~giop::flag_more_fragments);
  // For GIOP 1.2 pieces of 12+20 and 12+4+8 bytes, the joined message has 40 bytes and the size
  // field becomes 28.
  const std::uint32_t n = static_cast<std::uint32_t>(joined.size() - giop::header_size);
  const bool le = (joined[6] & giop::flag_little_endian) != 0;
  for (int k = 0; k < 4; ++k)
    joined[8 + k] = static_cast<std::uint8_t>(le ? n >> (8 * k) : n >> (8 * (3 - k)));
  return joined;
}

}  // namespace

// ---- the client's end: a transport ----

class Memory_Transport final : public Byte_Transport {
 public:
  // The connection state is shared with the server's list, so a test can still inspect it after
  // the transport is gone. The network is held by reference and must outlive the transport.
  Memory_Transport(Memory_Network &network, const TAO_IIOP_Endpoint &endpoint,
                   std::shared_ptr<Memory_Connection> c)
      : Byte_Transport(endpoint, &network.clock_), network_(network), c_(std::move(c)) {}
  ~Memory_Transport() override { close(); }

  // Does not block for the peer, so the deadline is unused. By the time it returns, the handler
  // has run and its replies are queued.
  IO_Status send(const Byte_Span *spans, size_t n, const Clock::time_point *,
                 size_t &sent) override {
    sent = 0;
    std::lock_guard<std::mutex> g(network_.lock_);
    Memory_Connection &c = *c_;
    if (c.shut || c.closed) return IO_Status::FAILED;
    // A reset that has arrived fails the send before any byte leaves.
    for (const auto &x : c.incoming)
      if (x.at <= network_.clock_.now() && x.kind == Memory_Connection::Event::RESET)
        return IO_Status::CLOSED;
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.insert(b.end(), spans[i].data, spans[i].data + spans[i].size);
    // Recorded before the cut is worked out, so sent() shows what the client tried to send,
    // including bytes that never arrived.
    c.sent.push_back(b);
    size_t take = b.size();
    // With cut_after 100 and 80 bytes already read, a send of 50 passes on 20 and is cut. A send
    // of exactly 20 still succeeds; the next byte then breaks the connection.
    if (c.cut_after != 0 && c.server_read + take > c.cut_after)
      take = c.cut_after > c.server_read ? c.cut_after - c.server_read : 0;
    network_.note(&c, "client sends " + std::to_string(b.size()) + " bytes" +
                          (take < b.size() ? ", cut after " + std::to_string(take) : "") + ": " +
                          to_hex(Bytes(b.begin(), b.begin() + std::min<std::ptrdiff_t>(
                                                               16, static_cast<std::ptrdiff_t>(take)))));
    // A loose connection has no server: its bytes are recorded and go no further.
    if (c.server != nullptr) network_.arrive(c, reinterpret_cast<const char *>(b.data()), take);
    network_.changed_.notify_all();
    sent = take;
    // This comes after arrive(), so replies already due are received before the reset, while
    // replies scheduled for later are lost behind it.
    if (take < b.size()) {
      // The cut: the rest never leaves, and the connection is gone.
      c.queue({network_.clock_.now(), Memory_Connection::Event::RESET, {}});
      return IO_Status::CLOSED;
    }
    return IO_Status::OK;
  }

  // Hands out data from one event per call, even if more is due. Each pass of the loop returns,
  // drops a used-up event, moves the clock, or blocks until another thread changes something.
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                      size_t &got) override {
    got = 0;
    std::unique_lock<std::mutex> g(network_.lock_);
    Memory_Connection &c = *c_;
    ++c.receives;
    for (;;) {
      if (c.closed) return IO_Status::FAILED;
      if (c.shut) return IO_Status::CLOSED;
      const Time now = network_.clock_.now();
      if (Memory_Connection::Event *e = c.due(now)) {
        if (e->kind != Memory_Connection::Event::DATA) {
          network_.note(&c, e->kind == Memory_Connection::Event::CLOSE
                                ? "client finds the connection closed by the server"
                                : "client finds the connection reset");
          return IO_Status::CLOSED;
        }
        // Skips an event queued with no bytes, which would otherwise give an OK result with
        // nothing received.
        if (e->taken == e->bytes.size()) {
          c.incoming.pop_front();
          continue;
        }
        // With room for 100, an event of 60 bytes and 20 taken, this gives 40, or 16 if max_piece
        // is 16. The rest stays for the next call.
        got = std::min(n, e->bytes.size() - e->taken);
        if (c.max_piece != 0) got = std::min(got, c.max_piece);
        std::memcpy(buf, e->bytes.data() + e->taken, got);
        e->taken += got;
        c.received += got;
        network_.note(&c, "client receives " + std::to_string(got) + " bytes");
        if (e->taken == e->bytes.size()) c.incoming.pop_front();
        return IO_Status::OK;
      }
      // Nothing is due: time moves on to what comes next, or to the deadline.
      const bool coming = !c.incoming.empty();
      // Data already due was handled above, so it wins even over an expired deadline. For future
      // data a tie goes to the deadline: with both at 30 ms, the receive times out.
      if (deadline != nullptr && (!coming || *deadline <= c.incoming.front().at)) {
        network_.clock_.advance_to(*deadline);
        network_.note(&c, "client's receive ends at its deadline");
        return IO_Status::TIMED_OUT;
      }
      if (coming) {
        network_.clock_.advance_to(c.incoming.front().at);
        continue;
      }
      if (c.server == nullptr) return IO_Status::CLOSED;  // a loose connection's end
      // Without a deadline or a queued event, only another thread can end the wait, by sending,
      // shutting down or closing.
      if (!network_.block(g, "a receive")) return IO_Status::FAILED;
    }
  }

  // Unread data counts against the connection as much as a close or reset does.
  bool idle_alive() override {
    std::lock_guard<std::mutex> g(network_.lock_);
    return !c_->closed && c_->due(network_.clock_.now()) == nullptr;
  }

  // Needs no waiting, because arrive() settles the flag while the request is being sent.
  bool request_unread(const Clock::time_point *) override {
    std::lock_guard<std::mutex> g(network_.lock_);
    return c_->request_after_fin;
  }

  // Wakes a receive blocked on another thread, which then returns CLOSED. The transport still
  // counts as open and no disconnect is recorded until close().
  void shutdown() override {
    std::lock_guard<std::mutex> g(network_.lock_);
    c_->shut = true;
    network_.changed_.notify_all();
  }

  // Repeated calls do nothing, so the destructor can call it after an explicit close and the
  // server still counts one disconnect.
  void close() override {
    std::lock_guard<std::mutex> g(network_.lock_);
    if (c_->closed) return;
    c_->closed = true;
    network_.note(c_.get(), "client closes");
    if (c_->server != nullptr) ++c_->server->disconnected_;
    network_.changed_.notify_all();
  }

  bool is_open() const override {
    std::lock_guard<std::mutex> g(network_.lock_);
    return !c_->closed;
  }

 private:
  Memory_Network &network_;
  std::shared_ptr<Memory_Connection> c_;
};

// ---- the network ----

constexpr std::chrono::seconds Memory_Network::max_stall;

Memory_Network::Memory_Network() = default;
Memory_Network::~Memory_Network() = default;

Memory_Server &Memory_Network::serve(const std::string &host, std::uint16_t port,
                                     Handler handler) {
  std::lock_guard<std::mutex> g(lock_);
  // Servers are held by pointer, so the returned reference stays valid when more are added.
  servers_.emplace_back(new Memory_Server(*this, Endpoint{host, port}, std::move(handler)));
  return *servers_.back();
}

// Call with lock_ held. Hosts are compared as text, without name resolution, and the first server
// with a matching endpoint wins.
Memory_Server *Memory_Network::find(const TAO_IIOP_Endpoint &endpoint) {
  for (const auto &s : servers_)
    if (s->endpoint_.host == endpoint.host && s->endpoint_.port == endpoint.port) return s.get();
  return nullptr;
}

CORBA::ORB_ptr Memory_Network::orb(std::vector<std::string> options) {
  static std::atomic<int> next{0};
  // The counter is shared by all networks in the process, so each ORB gets an id of its own:
  // "memory0", then "memory1".
  options.insert(options.begin(), {"memory_network", "-ORBId", "memory" + std::to_string(next++)});
  std::vector<char *> argv;
  // The pointers refer into `options`, which must not change from here on.
  for (auto &o : options) argv.push_back(&o[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(options.size());
  const TAO_ORB_Network network{this, &clock_};
  return network.init(argc, argv.data());
}

// Call with `lock` held; the wait releases it. True means only that something may have changed, so
// callers must check their condition again. The limit is real time, not test clock time, and
// running into it fails the test.
bool Memory_Network::block(std::unique_lock<std::mutex> &lock, const char *what) {
  // Raised before the notification so that wait_for_blocked() sees the new count when it wakes.
  ++blocked_;
  changed_.notify_all();
  const std::cv_status s = changed_.wait_for(lock, max_stall);
  --blocked_;
  if (s == std::cv_status::timeout) {
    ADD_FAILURE() << "Memory_Network: " << what << " waited " << max_stall.count()
                  << " s for something nothing was going to bring";
    return false;
  }
  return true;
}

// Call with lock_ held.
void Memory_Network::note(const Memory_Connection *c, const std::string &what) {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(clock_.elapsed()).count();
  // Adding 1000 and dropping the first digit keeps leading zeros: 12034 us gives "12" and "034",
  // written as 12.034 ms.
  std::string line = std::to_string(us / 1000) + "." + std::to_string(1000 + us % 1000).substr(1) +
                     " ms  ";
  if (c != nullptr && c->server != nullptr)
    line += c->server->endpoint_.host + ":" + std::to_string(c->server->endpoint_.port) + " #" +
            std::to_string(c->index) + "  ";
  else if (c != nullptr)
    line += "loose  ";
  traffic_.push_back(line + what);
}

std::string Memory_Network::traffic() const {
  std::lock_guard<std::mutex> g(lock_);
  std::string out;
  for (const std::string &line : traffic_) out += line + "\n";
  return out;
}

// Lets a test wait until `n` receives or connects, over the whole network, are really stuck before
// it acts. The bound is real time.
bool Memory_Network::wait_for_blocked(std::size_t n, std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> g(lock_);
  return changed_.wait_for(g, bound, [&] { return blocked_ >= n; });
}

namespace {
// Wakes a connect waiting on the network when the ORB is destroyed.
class Connect_Waiter final : public Connect_Abort::Waiter {
 public:
  Connect_Waiter(std::mutex &lock, std::condition_variable &changed)
      : lock_(lock), changed_(changed) {}
  // Sets the flag under the lock, so a connect cannot miss it between checking `woken` and
  // starting to wait.
  void wake() override {
    std::lock_guard<std::mutex> g(lock_);
    woken = true;
    changed_.notify_all();
  }
  bool woken = false;  // guarded by lock_

 private:
  std::mutex &lock_;
  std::condition_variable &changed_;
};
}  // namespace

std::unique_ptr<Byte_Transport> Memory_Network::connect(const TAO_IIOP_Endpoint &endpoint,
                                                       const Clock::time_point *deadline,
                                                       CORBA::ULong &failure_minor,
                                                       Connect_Abort *abort) {
  // Stands for refusal, abort and a stalled wait; only the deadline branch replaces it.
  failure_minor = TAO::Minor::CONNECT_FAILED;
  Connect_Waiter waiter(lock_, changed_);
  // Entered and left without lock_ held: abort_all wakes with its own lock
  // held, and wake() takes lock_.
  if (abort != nullptr && !abort->enter(&waiter)) return nullptr;
  // Unregisters the waiter on every return path while `waiter` still exists.
  struct Leave {
    Connect_Abort *abort;
    Connect_Waiter *waiter;
    ~Leave() {
      if (abort != nullptr) abort->leave(waiter);
    }
  } leave{abort, &waiter};

  // Declared after `leave`, so it is destroyed first and the lock is free when leave() runs.
  std::unique_lock<std::mutex> g(lock_);
  Memory_Server *server = find(endpoint);
  // Counted before the decision, so refused, timed-out and aborted connects are included.
  if (server != nullptr) ++server->attempts_;
  changed_.notify_all();
  const std::string where = endpoint.host + ":" + std::to_string(endpoint.port);
  if (server == nullptr || server->accepting_ == Memory_Server::Accepting::NO) {
    note(nullptr, "connect to " + where + " refused");
    return nullptr;
  }
  // Mode and delay are read once; a later accept() or refuse() does not alter a connect already
  // waiting.
  const bool never = server->accepting_ == Memory_Server::Accepting::NEVER;
  const Time ready = clock_.now() + server->accept_delay_;
  for (;;) {
    if (waiter.woken) {
      note(nullptr, "connect to " + where + " aborted");
      return nullptr;
    }
    if (!never && clock_.now() >= ready) break;
    // With a 50 ms delay and a deadline 30 ms away, the clock moves 30 ms and the connect times
    // out. A tie also goes to the deadline.
    if (deadline != nullptr && (never || *deadline <= ready)) {
      clock_.advance_to(*deadline);
      failure_minor = TAO::Minor::CONNECT_TIMEOUT;
      note(nullptr, "connect to " + where + " ends at its deadline");
      return nullptr;
    }
    if (!never) {
      clock_.advance_to(ready);
      continue;
    }
    // Reached only for a server that never accepts and a connect without a deadline, so an abort
    // is the expected way out.
    if (!block(g, "a connect")) return nullptr;
  }
  auto c = std::make_shared<Memory_Connection>();
  c->server = server;
  c->index = server->connections_.size();
  c->cut_after = server->cut_after_;
  server->connections_.push_back(c);
  note(c.get(), "connected");
  changed_.notify_all();
  return std::unique_ptr<Byte_Transport>(new Memory_Transport(*this, endpoint, std::move(c)));
}

// Call with lock_ held and a connection that has a server. One call may complete several messages
// or none; an incomplete rest waits in `unframed`.
void Memory_Network::arrive(Memory_Connection &c, const char *data, std::size_t n) {
  Memory_Server &s = *c.server;
  // Bytes that come before the scheduled end are dropped without setting the flag: with a close
  // due at 50 ms, a request at 20 ms is unread but not marked.
  if (c.server_done) {
    // Nobody reads any more; a request after the server's FIN is answered
    // by a reset, which tells the client it was never read.
    if (n != 0 && clock_.now() >= c.server_done_at) c.request_after_fin = true;
    note(&c, "the server has ended the connection: " + std::to_string(n) + " bytes not read");
    return;
  }
  c.server_read += n;
  c.unframed.insert(c.unframed.end(), data, data + n);
  while (!c.server_done && c.unframed.size() >= giop::header_size) {
    const std::uint8_t *h = c.unframed.data();
    std::string error;
    if (std::memcmp(h, "GIOP", 4) != 0) error = "bad magic";
    const std::size_t size = get_u32(h + 8, (h[6] & giop::flag_little_endian) != 0);
    // A size of 20 needs 32 bytes in all, so 30 buffered bytes wait for the next send.
    if (error.empty() && c.unframed.size() < giop::header_size + size) return;
    Bytes message;
    if (error.empty()) {
      const auto end = c.unframed.begin() + static_cast<std::ptrdiff_t>(giop::header_size + size);
      message.assign(c.unframed.begin(), end);
      c.unframed.erase(c.unframed.begin(), end);
    } else {
      // Without a valid header there is no message boundary, so everything buffered becomes one
      // faulty message.
      message.swap(c.unframed);
    }
    if (error.empty()) {
      const bool more =
          message[4] == 1 && message[5] >= 1 && (message[6] & giop::flag_more_fragments) != 0;
      if (!c.pieces.empty() && message[7] != giop::Fragment)
        error = "a fragmented message continued by another message";
      // The last fragment has no more-fragments flag, but `pieces` is not empty, so it is added
      // too and completes the message.
      if (error.empty() && (more || !c.pieces.empty())) {
        c.pieces.push_back(message);
        if (more) continue;
        message = join_fragments(c.pieces);
      }
    }
    Received_Request r = Received_Request::parse(std::move(message));
    if (!error.empty()) r.error = error;
    // The swap also empties the connection's list for the next fragmented message.
    r.fragments.swap(c.pieces);
    r.connection = c.index;
    // Dropping happens after framing, so the stream stays in step. A fragmented message counts as
    // one, and a lost message uses up no sequence number.
    if (s.drop_ > 0) {
      --s.drop_;
      note(&c, "a message is lost on its way to the server");
      continue;
    }
    r.sequence = s.received_.size();
    s.received_.push_back(r);
    changed_.notify_all();
    // The faulty message is already recorded, so a test can read its error after the connection
    // ends.
    if (!r.error.empty()) {
      run(c, Script{Action::close()});
      return;
    }
    run(c, s.handler_ ? s.handler_(s.received_.back()) : Script{});
  }
}

// Schedules the whole script at once without waiting. Send, Wait 10, Send, Wait 5, Close gives
// events at 0, 10 and 15 ms from now. Each script starts from the current time, so a later one's
// reply can overtake an earlier one's delayed reply.
void Memory_Network::run(Memory_Connection &c, const Script &script) {
  Time at = clock_.now();
  for (const Action &a : script) {
    switch (a.kind) {
      case Action::Kind::Send: c.queue({at, Memory_Connection::Event::DATA, a.bytes}); break;
      case Action::Kind::Wait: at += a.delay; break;
      case Action::Kind::Close:
      case Action::Kind::Reset:
        c.queue({at, a.kind == Action::Kind::Close ? Memory_Connection::Event::CLOSE
                                                   : Memory_Connection::Event::RESET,
                 {}});
        // Takes effect immediately, even if the event is due later: the server reads nothing more
        // in between.
        c.server_done = true;
        c.server_done_at = at;
        return;
    }
  }
}

// ---- loose connections ----

Memory_Network::Loose_Connection Memory_Network::loose() {
  Loose_Connection l;
  l.network_ = this;
  l.state_ = std::make_shared<Memory_Connection>();
  // The endpoint is only a label here; no server is looked up.
  l.transport_.reset(new Memory_Transport(*this, TAO_IIOP_Endpoint{"memory", 1}, l.state_));
  return l;
}

void Memory_Network::Loose_Connection::deliver(const Bytes &bytes) {
  std::lock_guard<std::mutex> g(network_->lock_);
  state_->queue({network_->clock_.now(), Memory_Connection::Event::DATA, bytes});
  network_->changed_.notify_all();
}

void Memory_Network::Loose_Connection::max_piece(std::size_t n) {
  std::lock_guard<std::mutex> g(network_->lock_);
  state_->max_piece = n;
}

std::size_t Memory_Network::Loose_Connection::delivered() const {
  std::lock_guard<std::mutex> g(network_->lock_);
  return state_->delivered;
}

std::size_t Memory_Network::Loose_Connection::received() const {
  std::lock_guard<std::mutex> g(network_->lock_);
  return state_->received;
}

std::size_t Memory_Network::Loose_Connection::receives() const {
  std::lock_guard<std::mutex> g(network_->lock_);
  return state_->receives;
}

std::vector<Bytes> Memory_Network::Loose_Connection::sent() const {
  std::lock_guard<std::mutex> g(network_->lock_);
  return state_->sent;
}

// Leaves `delivered` and the recorded sends as they are.
void Memory_Network::Loose_Connection::reset_counts() {
  std::lock_guard<std::mutex> g(network_->lock_);
  state_->received = state_->receives = 0;
}

// ---- Memory_Server ----

void Memory_Server::accept(std::chrono::milliseconds after) {
  std::lock_guard<std::mutex> g(network_.lock_);
  accepting_ = Accepting::YES;
  accept_delay_ = after;
}

// Affects new connects only; existing connections carry on.
void Memory_Server::refuse() {
  std::lock_guard<std::mutex> g(network_.lock_);
  accepting_ = Accepting::NO;
}

void Memory_Server::never_accept() {
  std::lock_guard<std::mutex> g(network_.lock_);
  accepting_ = Accepting::NEVER;
}

// Also applies to open connections, from their next complete message.
void Memory_Server::set_handler(Handler handler) {
  std::lock_guard<std::mutex> g(network_.lock_);
  handler_ = std::move(handler);
}

// Replaces the count rather than adding to it, and covers all of this server's connections
// together.
void Memory_Server::drop_next(std::size_t n) {
  std::lock_guard<std::mutex> g(network_.lock_);
  drop_ = n;
}

// Copied when a connection is made, so it affects later connections only, each with its own count.
void Memory_Server::cut_incoming_after(std::size_t bytes) {
  std::lock_guard<std::mutex> g(network_.lock_);
  cut_after_ = bytes;
}

// Sends without a request. `after` is test clock time, so the bytes may land between the steps of
// a script still under way.
void Memory_Server::send(std::size_t connection, Bytes bytes, std::chrono::milliseconds after) {
  std::lock_guard<std::mutex> g(network_.lock_);
  if (connection >= connections_.size()) {
    ADD_FAILURE() << "Memory_Server::send: no connection " << connection;
    return;
  }
  connections_[connection]->queue(
      {network_.clock_.now() + after, Memory_Connection::Event::DATA, std::move(bytes)});
  network_.changed_.notify_all();
}

std::vector<Received_Request> Memory_Server::messages() const {
  std::lock_guard<std::mutex> g(network_.lock_);
  return received_;
}

std::vector<Received_Request> Memory_Server::requests() const {
  std::lock_guard<std::mutex> g(network_.lock_);
  std::vector<Received_Request> out;
  for (const auto &m : received_)
    if (m.is_request()) out.push_back(m);
  return out;
}

// Lost messages do not count, since they are not recorded. The bound is real time.
bool Memory_Server::wait_for_requests(std::size_t n, std::chrono::milliseconds bound) const {
  std::unique_lock<std::mutex> g(network_.lock_);
  return network_.changed_.wait_for(g, bound, [&] {
    std::size_t k = 0;
    for (const auto &m : received_) k += m.is_request();
    return k >= n;
  });
}

// Closed connections stay in the list, so this is the total so far.
std::size_t Memory_Server::connection_count() const {
  std::lock_guard<std::mutex> g(network_.lock_);
  return connections_.size();
}

std::size_t Memory_Server::connect_attempts() const {
  std::lock_guard<std::mutex> g(network_.lock_);
  return attempts_;
}

// Grows when the client closes its end; a Close in a script alone does not change it.
std::size_t Memory_Server::disconnect_count() const {
  std::lock_guard<std::mutex> g(network_.lock_);
  return disconnected_;
}

// An unknown connection gives an empty list, while send() reports a test failure for it.
std::vector<Bytes> Memory_Server::sent(std::size_t connection) const {
  std::lock_guard<std::mutex> g(network_.lock_);
  return connection < connections_.size() ? connections_[connection]->sent : std::vector<Bytes>{};
}

// Host and port are names for find() to match; no socket listens on them.
Iiop_Profile Memory_Server::profile(std::uint8_t major, std::uint8_t minor,
                                    const std::string &key) const {
  Iiop_Profile p;
  p.major = major;
  p.minor = minor;
  p.host = endpoint_.host;
  p.port = endpoint_.port;
  p.object_key.assign(key.begin(), key.end());
  return p;
}

std::string Memory_Server::ior(const std::string &type_id, std::uint8_t major, std::uint8_t minor,
                               bool with_codesets, const std::string &key) const {
  Iiop_Profile p = profile(major, minor, key);
  if (!with_codesets) p.code_sets.reset();
  return Giop_Builder::ior_string(type_id, {Giop_Builder::iiop_profile(p)});
}

std::string Memory_Server::corbaloc(const std::string &key, const std::string &version) const {
  return corbaloc_url(endpoint_.host, endpoint_.port, key, version);
}

}  // namespace sm_test
