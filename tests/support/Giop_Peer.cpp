#include "support/Giop_Peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace sm_test {

namespace {

constexpr int poll_slice_ms = 200;  // re-checks the stop flag at least this often

bool giop_1_2_or_later(std::uint8_t major, std::uint8_t minor) {
  return major > 1 || (major == 1 && minor >= 2);
}

[[noreturn]] void fail_errno(const char *what) {
  throw std::runtime_error(std::string("Giop_Peer: ") + what + ": " + std::strerror(errno));
}

bool read_contexts(Cdr_In &in, std::vector<Service_Context> &out) {
  std::uint32_t n = 0;
  if (!in.read_ulong(n) || n > in.remaining() / 8) return false;
  for (std::uint32_t i = 0; i < n; ++i) {
    Service_Context c;
    if (!in.read_ulong(c.id) || !in.read_octet_seq(c.data)) return false;
    out.push_back(std::move(c));
  }
  return true;
}

// GIOP 1.2 TargetAddress; the object key is taken from whichever form it has.
bool read_target(Cdr_In &in, Received_Request &r) {
  if (!in.read_ushort(r.target_disposition)) return false;
  switch (r.target_disposition) {
    case 0:
      return in.read_octet_seq(r.object_key);
    case 1: {
      Tagged_Profile p;
      if (!in.read_ulong(p.tag) || !in.read_octet_seq(p.data)) return false;
      if (auto iiop = Giop_Builder::decode_iiop_profile(p)) r.object_key = iiop->object_key;
      return true;
    }
    case 2: {
      std::uint32_t index = 0, n = 0;
      std::string type_id;
      if (!in.read_ulong(index) || !in.read_string(type_id) || !in.read_ulong(n) ||
          n > in.remaining() / 8)
        return false;
      for (std::uint32_t i = 0; i < n; ++i) {
        Tagged_Profile p;
        if (!in.read_ulong(p.tag) || !in.read_octet_seq(p.data)) return false;
        if (i == index)
          if (auto iiop = Giop_Builder::decode_iiop_profile(p)) r.object_key = iiop->object_key;
      }
      return true;
    }
    default:
      return false;
  }
}

bool parse_request(Cdr_In &in, Received_Request &r) {
  if (giop_1_2_or_later(r.major, r.minor)) {
    Bytes reserved;
    return in.read_ulong(r.request_id) && in.read_octet(r.response_flags) &&
           in.read_octets(3, reserved) && read_target(in, r) && in.read_string(r.operation) &&
           read_contexts(in, r.service_contexts);
  }
  Bytes reserved;
  return read_contexts(in, r.service_contexts) && in.read_ulong(r.request_id) &&
         in.read_octet(r.response_flags) && (r.minor == 0 || in.read_octets(3, reserved)) &&
         in.read_octet_seq(r.object_key) && in.read_string(r.operation) &&
         in.read_octet_seq(r.principal);
}

bool parse_reply(Cdr_In &in, Received_Request &r) {
  if (giop_1_2_or_later(r.major, r.minor))
    return in.read_ulong(r.request_id) && in.read_ulong(r.reply_status) &&
           read_contexts(in, r.service_contexts);
  return read_contexts(in, r.service_contexts) && in.read_ulong(r.request_id) &&
         in.read_ulong(r.reply_status);
}

bool parse_locate_request(Cdr_In &in, Received_Request &r) {
  if (!in.read_ulong(r.request_id)) return false;
  return giop_1_2_or_later(r.major, r.minor) ? read_target(in, r) : in.read_octet_seq(r.object_key);
}

std::uint32_t get_u32(const std::uint8_t *p, bool little_endian) {
  return little_endian ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                          std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24)
                       : (std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 |
                          std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24);
}

enum class Io { Ok, Eof, Stopped, Error };

}  // namespace

// ---- Received_Request ----

const Service_Context *Received_Request::context(std::uint32_t id) const {
  for (const auto &c : service_contexts)
    if (c.id == id) return &c;
  return nullptr;
}

Received_Request Received_Request::parse(Bytes raw) {
  Received_Request r;
  r.raw = std::move(raw);
  const Bytes &b = r.raw;
  if (b.size() < giop::header_size) {
    r.error = "shorter than a GIOP header";
    return r;
  }
  if (std::memcmp(b.data(), "GIOP", 4) != 0) {
    r.error = "bad magic";
    return r;
  }
  r.major = b[4];
  r.minor = b[5];
  r.flags = b[6];
  r.type = b[7];
  r.body_offset = giop::header_size;
  if (get_u32(b.data() + 8, r.little_endian()) != b.size() - giop::header_size) {
    r.error = "message size does not match the header";
    return r;
  }

  Cdr_In in(b, giop::header_size, r.little_endian());
  bool ok = true;
  bool aligned_body = false;
  switch (r.type) {
    case giop::Request:
      ok = parse_request(in, r);
      aligned_body = giop_1_2_or_later(r.major, r.minor);
      break;
    case giop::Reply:
      ok = parse_reply(in, r);
      aligned_body = giop_1_2_or_later(r.major, r.minor);
      break;
    case giop::CancelRequest:
      ok = in.read_ulong(r.request_id);
      break;
    case giop::LocateRequest:
      ok = parse_locate_request(in, r);
      break;
    case giop::Fragment:
      if (giop_1_2_or_later(r.major, r.minor)) ok = in.read_ulong(r.request_id);
      break;
    default:
      break;
  }
  if (!ok) {
    r.error = "malformed message header";
    return r;
  }
  r.body_offset = in.position();
  if (aligned_body && r.body_offset < b.size())
    r.body_offset = std::min(b.size(), (r.body_offset + 7) / 8 * 8);
  r.body.assign(b.begin() + static_cast<std::ptrdiff_t>(r.body_offset), b.end());
  return r;
}

// ---- handlers ----

Script send_all(const std::vector<Bytes> &parts) {
  Script s;
  for (const auto &p : parts) s.push_back(Action::send(p));
  return s;
}

Handler no_reply() {
  return [](const Received_Request &) { return Script{}; };
}

Handler reply_with(std::function<Bytes(const Received_Request &)> make) {
  return [make = std::move(make)](const Received_Request &r) {
    if (!r.is_request()) return Script{};
    return Script{Action::send(make(r))};
  };
}

Handler reply_no_exception(Body_Writer body) {
  return reply_with([body = std::move(body)](const Received_Request &r) {
    return Giop_Builder::reply(r, giop::NO_EXCEPTION, body);
  });
}

Handler in_order(std::vector<Handler> handlers) {
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  return [handlers = std::move(handlers), next](const Received_Request &r) {
    if (!r.is_request()) return Script{};
    const std::size_t i = (*next)++;
    return i < handlers.size() && handlers[i] ? handlers[i](r) : Script{};
  };
}

Handler on_requests(std::function<Script(const Received_Request &)> f) {
  return [f = std::move(f)](const Received_Request &r) { return r.is_request() ? f(r) : Script{}; };
}

Handler by_request_id(std::map<std::uint32_t, Handler> handlers) {
  return [handlers = std::move(handlers)](const Received_Request &r) {
    if (!r.is_request()) return Script{};
    const auto it = handlers.find(r.request_id);
    return it != handlers.end() && it->second ? it->second(r) : Script{};
  };
}

Handler answer_is_a(bool result, Handler rest) {
  return [result, rest = std::move(rest)](const Received_Request &r) {
    if (r.is_request() && r.operation == "_is_a")
      return Script{Action::send(Giop_Builder::reply(
          r, giop::NO_EXCEPTION, [result](Cdr_Out &out) { out.write_boolean(result); }))};
    return rest ? rest(r) : Script{};
  };
}

// ---- Giop_Peer ----

struct Giop_Peer::Connection {
  int fd = -1;
  std::size_t index = 0;
  std::thread thread;
};

Giop_Peer::Giop_Peer(Handler handler) : Giop_Peer(std::move(handler), Options{}) {}

Giop_Peer::Giop_Peer(Handler handler, Options options)
    : options_(options), handler_(std::move(handler)) {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) fail_errno("pipe2");
  wake_read_ = wake[0];
  wake_write_ = wake[1];

  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    const int e = errno;
    if (listen_fd_ >= 0) ::close(listen_fd_);
    ::close(wake_read_);
    ::close(wake_write_);
    errno = e;
    fail_errno("listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

Giop_Peer::~Giop_Peer() { stop(); }

void Giop_Peer::stop() {
  std::call_once(stopped_, [this] {
    stopping_ = true;
    const char x = 'x';
    [[maybe_unused]] auto n = ::write(wake_write_, &x, 1);  // wakes every poll
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listen_fd_);  // from here on, connecting is refused
    // The acceptor was the only writer of the list, so it can be walked
    // without the lock (which the connection threads need to finish).
    for (auto &c : connections_)
      if (c.thread.joinable()) c.thread.join();
    ::close(wake_read_);
    ::close(wake_write_);
  });
}

void Giop_Peer::accept_loop() {
  while (!stopping_) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    if (::poll(p, 2, poll_slice_ms) <= 0 || stopping_) continue;
    if (!(p[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> lock(mutex_);
    Connection &c = connections_.emplace_back();
    c.fd = fd;
    c.index = accepted_++;
    c.thread = std::thread([this, &c] { serve(c); });
    changed_.notify_all();
  }
}

namespace {

// Reads exactly n bytes unless the peer closes, stop() is called or an error
// occurs; `got` tells how far it came.
Io read_exact(int fd, int wake, const std::atomic<bool> &stopping, std::uint8_t *buf,
              std::size_t n, std::size_t &got) {
  got = 0;
  while (got < n) {
    if (stopping) return Io::Stopped;
    pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(p, 2, poll_slice_ms) < 0 && errno != EINTR) return Io::Error;
    if (stopping) return Io::Stopped;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t r = ::recv(fd, buf + got, n - got, 0);
    if (r > 0) {
      got += static_cast<std::size_t>(r);
    } else if (r == 0) {
      return Io::Eof;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return Io::Error;
    }
  }
  return Io::Ok;
}

bool write_all(int fd, int wake, const std::atomic<bool> &stopping, const Bytes &b,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t sent = 0;
  while (sent < b.size()) {
    if (stopping || std::chrono::steady_clock::now() > deadline) return false;
    const ssize_t r = ::send(fd, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
    ::poll(p, 2, poll_slice_ms);
  }
  return true;
}

}  // namespace

void Giop_Peer::serve(Connection &c) {
  for (;;) {
    Bytes raw(giop::header_size);
    std::size_t got = 0;
    Io io = read_exact(c.fd, wake_read_, stopping_, raw.data(), raw.size(), got);
    std::string error;
    std::vector<Bytes> pieces;  // a fragmented message's fragments, as sent
    std::size_t total = 0;      // its size so far, joined
    for (;;) {
      if (io != Io::Ok) break;
      const std::size_t start = raw.size() - giop::header_size;  // this piece's header
      const bool little = (raw[start + 6] & giop::flag_little_endian) != 0;
      const std::size_t size = get_u32(raw.data() + start + 8, little);
      const bool first = pieces.empty() && start == 0;
      // Later fragments add their data only: the header, and from GIOP 1.2
      // on the request id, are not part of the joined message.
      const std::size_t id_len = giop_1_2_or_later(raw[4], raw[5]) ? 4 : 0;
      const std::size_t skip = first ? 0 : id_len;
      if (std::memcmp(raw.data() + start, "GIOP", 4) != 0) {
        error = "bad magic";
        break;
      }
      if (!first && raw[start + 7] != giop::Fragment) {
        error = "a fragmented message continued by another message";
        break;
      }
      total += size - std::min(size, skip);
      if (size > options_.max_message_size || total > options_.max_message_size) {
        error = "message too large";
        break;
      }
      raw.resize(raw.size() + size);
      std::size_t body_got = 0;
      io = read_exact(c.fd, wake_read_, stopping_, raw.data() + start + giop::header_size, size,
                      body_got);
      got = start + giop::header_size + body_got;
      if (io != Io::Ok) break;
      const bool more = raw[4] == 1 && raw[5] >= 1 && (raw[start + 6] & giop::flag_more_fragments) != 0;
      if (!more && pieces.empty()) break;  // a whole message
      pieces.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(start), raw.end());
      if (!more) {
        // The joined message: the first piece's header (more-fragments
        // cleared, size of the whole), then every piece's data.
        Bytes joined(pieces[0].begin(), pieces[0].end());
        for (std::size_t i = 1; i < pieces.size(); ++i)
          joined.insert(joined.end(),
                        pieces[i].begin() + static_cast<std::ptrdiff_t>(giop::header_size + id_len),
                        pieces[i].end());
        joined[6] = static_cast<std::uint8_t>(joined[6] & ~giop::flag_more_fragments);
        const std::uint32_t n = static_cast<std::uint32_t>(joined.size() - giop::header_size);
        const bool le = (joined[6] & giop::flag_little_endian) != 0;
        for (int k = 0; k < 4; ++k)
          joined[8 + k] = static_cast<std::uint8_t>(le ? n >> (8 * k) : n >> (8 * (3 - k)));
        raw = std::move(joined);
        got = raw.size();
        break;
      }
      raw.resize(raw.size() + giop::header_size);
      std::size_t header_got = 0;
      io = read_exact(c.fd, wake_read_, stopping_, raw.data() + raw.size() - giop::header_size,
                      giop::header_size, header_got);
      got = raw.size() - giop::header_size + header_got;
    }
    if (!error.empty()) raw.resize(std::min(raw.size(), got));
    if (io != Io::Ok && got > 0 && io != Io::Stopped) {
      raw.resize(got);
      error = "connection ended inside a message";
    } else if (io != Io::Ok) {
      break;
    }

    Received_Request m = Received_Request::parse(std::move(raw));
    if (!error.empty()) m.error = error;
    m.fragments = std::move(pieces);
    m.connection = c.index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      m.sequence = received_.size();
      received_.push_back(m);
      changed_.notify_all();
    }
    if (!error.empty()) break;

    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      handler = handler_;
    }
    if (!run(c, handler ? handler(m) : Script{})) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ::close(c.fd);
    c.fd = -1;
    ++disconnected_;
    changed_.notify_all();
  }
}

bool Giop_Peer::run(Connection &c, const Script &script) {
  for (const auto &a : script) {
    switch (a.kind) {
      case Action::Kind::Send:
        if (!write_all(c.fd, wake_read_, stopping_, a.bytes, send_timeout)) return false;
        break;
      case Action::Kind::Close:
        ::shutdown(c.fd, SHUT_WR);
        return false;
      case Action::Kind::Reset: {
        const linger l{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        return false;
      }
      case Action::Kind::Wait:
        if (!interruptible_sleep(std::min(a.delay, max_wait))) return false;
        break;
    }
  }
  return true;
}

bool Giop_Peer::interruptible_sleep(std::chrono::milliseconds ms) const {
  const auto deadline = std::chrono::steady_clock::now() + ms;
  for (;;) {
    if (stopping_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    pollfd p{wake_read_, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), poll_slice_ms)));
  }
}

void Giop_Peer::set_handler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

std::vector<Received_Request> Giop_Peer::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<Received_Request> Giop_Peer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Received_Request> out;
  for (const auto &m : received_)
    if (m.is_request()) out.push_back(m);
  return out;
}

bool Giop_Peer::wait_for_requests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    std::size_t k = 0;
    for (const auto &m : received_) k += m.is_request();
    return k >= n;
  });
}

bool Giop_Peer::wait_for_messages(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= n; });
}

bool Giop_Peer::wait_for_disconnects(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return disconnected_ >= n; });
}

std::size_t Giop_Peer::connection_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

std::size_t Giop_Peer::disconnect_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return disconnected_;
}

Iiop_Profile Giop_Peer::profile(std::uint8_t major, std::uint8_t minor,
                                const std::string &key) const {
  Iiop_Profile p;
  p.major = major;
  p.minor = minor;
  p.port = port_;
  p.object_key.assign(key.begin(), key.end());
  return p;
}

std::string Giop_Peer::ior(const std::string &type_id, std::uint8_t major, std::uint8_t minor,
                           bool with_codesets, const std::string &key) const {
  Iiop_Profile p = profile(major, minor, key);
  if (!with_codesets) p.code_sets.reset();
  return Giop_Builder::ior_string(type_id, {Giop_Builder::iiop_profile(p)});
}

std::string Giop_Peer::corbaloc(const std::string &key, const std::string &version) const {
  return corbaloc_url("127.0.0.1", port_, key, version);
}

}  // namespace sm_test
