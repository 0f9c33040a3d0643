#include "orb/transport/TCP_Transport.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/Trace.h"

#include <ace/INET_Addr.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

typedef Byte_Transport::Clock Clock;

// Milliseconds until the deadline, rounded up; -1 for none; 0 when passed.
int poll_timeout(const Clock::time_point *deadline) {
  if (deadline == nullptr) return -1;
  const auto left = *deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // The added 1 keeps a remainder below a millisecond from becoming 0, which callers read as
  // passed: 0.4 ms gives 1, and 5.2 ms gives 6.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// Waits until the socket is ready for `events`. False when the deadline
// passed first.
bool wait_ready(ACE_HANDLE h, short events, const Clock::time_point *deadline) {
  for (;;) {
    // Computed anew in each round, so signals cannot stretch the wait. When poll itself times out,
    // the loop comes back here and gets 0.
    const int timeout = poll_timeout(deadline);
    if (timeout == 0) return false;
    pollfd p{h, events, 0};
    const int r = ::poll(&p, 1, timeout);
    if (r > 0) return true;  // ready, or an error the next call reports
    if (r < 0 && errno != EINTR) return true;
  }
}

Byte_Transport::IO_Status from_errno(int e) {
  return (e == EPIPE || e == ECONNRESET) ? Byte_Transport::IO_Status::CLOSED
                                         : Byte_Transport::IO_Status::FAILED;
}

constexpr size_t MAX_IOV = 64;

}  // namespace

TCP_Transport::TCP_Transport(const TAO_IIOP_Endpoint &endpoint, ACE_SOCK_Stream &stream)
    : Byte_Transport(endpoint), handle_(stream.get_handle()) {
  stream.set_handle(ACE_INVALID_HANDLE);
}

TCP_Transport::~TCP_Transport() { close(); }

Byte_Transport::IO_Status TCP_Transport::send(const Byte_Span *spans, size_t n,
                                                 const Clock::time_point *deadline,
                                                 size_t &sent) {
  sent = 0;
  const ACE_HANDLE h = handle_.load();
  if (h == ACE_INVALID_HANDLE) return IO_Status::FAILED;
  const int flags = MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0);
  size_t first = 0;      // the span being written
  size_t offset = 0;     // bytes of it already written
  while (first < n) {
    iovec iov[MAX_IOV];
    size_t count = 0;
    for (size_t i = first; i < n && count < MAX_IOV; ++i) {
      const size_t skip = i == first ? offset : 0;
      if (spans[i].size == skip) continue;
      iov[count].iov_base = const_cast<char *>(spans[i].data + skip);
      iov[count].iov_len = spans[i].size - skip;
      ++count;
    }
    if (count == 0) break;
    request_out_.store(true, std::memory_order_relaxed);
    ssize_t r;
    if (count == 1) {
      // A small request is one span: send() spares the kernel the message
      // header and the vector.
      r = ::send(h, iov[0].iov_base, iov[0].iov_len, flags);
    } else {
      msghdr msg{};
      msg.msg_iov = iov;
      msg.msg_iovlen = count;
      r = ::sendmsg(h, &msg, flags);
    }
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!wait_ready(h, POLLOUT, deadline)) return IO_Status::TIMED_OUT;
        continue;
      }
      return from_errno(errno);
    }
    size_t left = static_cast<size_t>(r);
    sent += left;
    while (first < n && left >= spans[first].size - offset) {
      left -= spans[first].size - offset;
      ++first;
      offset = 0;
    }
    offset += left;
  }
  return IO_Status::OK;
}

Byte_Transport::IO_Status TCP_Transport::recv_some(char *buf, size_t n,
                                                      const Clock::time_point *deadline,
                                                      size_t &got) {
  got = 0;
  const ACE_HANDLE h = handle_.load();
  if (h == ACE_INVALID_HANDLE) return IO_Status::FAILED;
  if (n == 0) return IO_Status::OK;
  const int flags = deadline ? MSG_DONTWAIT : 0;
  // While spinning, the socket is asked without blocking until something
  // comes or the budget is spent.
  Spin_Wait::Turn spin(spin_wait());
  // With trace lines waiting, a receive that would block writes them first
  // (Trace::before_wait), so it must not block at once.
  bool try_first = spin.due() || TAO::Trace::holding_lines();
  // With a deadline the socket is read without blocking. Right after a
  // request its answer is not in yet: wait for it first, rather than ask
  // once for nothing (a poll and a receive, not two receives and a poll).
  // Past the deadline the loop still takes what came.
  if (request_out_.load(std::memory_order_relaxed)) {
    request_out_.store(false, std::memory_order_relaxed);
    if (deadline != nullptr && !try_first) wait_ready(h, POLLIN, deadline);
  }
  for (;;) {
    const ssize_t r = ::recv(h, buf, n, try_first || spin.active() ? MSG_DONTWAIT : flags);
    try_first = false;
    if (r > 0) {
      spin.got();
      got = static_cast<size_t>(r);
      return IO_Status::OK;
    }
    if (r == 0) return IO_Status::CLOSED;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (spin.begin(deadline) && spin.more()) continue;
      TAO::Trace::before_wait();
      if (deadline == nullptr) continue;  // now a blocking receive
      if (!wait_ready(h, POLLIN, deadline)) return IO_Status::TIMED_OUT;
      continue;
    }
    recv_error_ = errno;
    return from_errno(errno);
  }
}

bool TCP_Transport::request_unread(const Clock::time_point *deadline) {
  return socket_reset(handle_.load(), recv_error_, deadline);
}

bool TCP_Transport::idle_alive() {
  const ACE_HANDLE h = handle_.load();
  if (h == ACE_INVALID_HANDLE) return false;
  pollfd p{h, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

void TCP_Transport::shutdown() {
  const ACE_HANDLE h = handle_.load();
  if (h != ACE_INVALID_HANDLE) ::shutdown(h, SHUT_RDWR);
}

void TCP_Transport::close() {
  const ACE_HANDLE h = handle_.exchange(ACE_INVALID_HANDLE);
  if (h != ACE_INVALID_HANDLE) ::close(h);
}

bool TCP_Transport::is_open() const { return handle_.load() != ACE_INVALID_HANDLE; }

namespace {
// One non-blocking connect to one address, waited on until the deadline.
// The socket comes back blocking, with TCP_NODELAY and close-on-exec (a
// child the program starts must not keep the connection open), or
// ACE_INVALID_HANDLE with the minor code of the failure.
ACE_HANDLE connect_one(const ACE_INET_Addr &addr, const Clock::time_point *deadline,
                       Connect_Abort *abort, CORBA::ULong &failure_minor) {
  failure_minor = TAO::Minor::CONNECT_FAILED;
  const ACE_HANDLE h = ::socket(addr.get_type(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (h == ACE_INVALID_HANDLE) return h;
  if (abort != nullptr && !abort->enter(h)) {
    ::close(h);
    return ACE_INVALID_HANDLE;
  }
  bool ok = ::connect(h, static_cast<const sockaddr *>(addr.get_addr()),
                      static_cast<socklen_t>(addr.get_size())) == 0;
  if (!ok && (errno == EINPROGRESS || errno == EINTR)) {
    if (!wait_ready(h, POLLOUT, deadline)) {
      failure_minor = TAO::Minor::CONNECT_TIMEOUT;
    } else {
      int error = 0;
      socklen_t len = sizeof error;
      ok = ::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
  }
  if (abort != nullptr) {
    abort->leave(h);
    if (abort->aborted()) ok = false;
  }
  if (ok) {
    const int fl = ::fcntl(h, F_GETFL);
    ok = fl >= 0 && ::fcntl(h, F_SETFL, fl & ~O_NONBLOCK) == 0;
  }
  if (!ok) {
    ::close(h);
    return ACE_INVALID_HANDLE;
  }
  const int one = 1;
  ::setsockopt(h, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return h;
}
}  // namespace

ACE_HANDLE TCP_Connector::connect_socket(const TAO_IIOP_Endpoint &endpoint,
                                             const Clock::time_point *deadline,
                                             CORBA::ULong &failure_minor,
                                             Connect_Abort *abort) {
  std::string host = endpoint.host;
  // IPv6 literals may come bracketed, as in URLs.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);

  ACE_INET_Addr addr;
  if (host.empty() || endpoint.port == 0 ||
      addr.set(endpoint.port, host.c_str(), 1, AF_UNSPEC) != 0) {
    failure_minor = TAO::Minor::HOST_NOT_FOUND;
    return ACE_INVALID_HANDLE;
  }

  failure_minor = TAO::Minor::CONNECT_FAILED;
  do {
    const ACE_HANDLE h = connect_one(addr, deadline, abort, failure_minor);
    if (h != ACE_INVALID_HANDLE) return h;
    if (failure_minor == TAO::Minor::CONNECT_TIMEOUT) break;  // no time left for another
    if (abort != nullptr && abort->aborted()) break;
  } while (addr.next());
  return ACE_INVALID_HANDLE;
}

std::unique_ptr<Byte_Transport> TCP_Connector::connect(const TAO_IIOP_Endpoint &endpoint,
                                                          const Clock::time_point *deadline,
                                                          CORBA::ULong &failure_minor,
                                                          Connect_Abort *abort) {
  const ACE_HANDLE h = connect_socket(endpoint, deadline, failure_minor, abort);
  if (h == ACE_INVALID_HANDLE) {
    set_last_failure_text("cannot connect over TCP to " + endpoint.host + ":" +
                          std::to_string(endpoint.port));
    return nullptr;
  }
  set_last_failure_text(std::string());
  ACE_SOCK_Stream stream(h);
  return std::unique_ptr<Byte_Transport>(new TCP_Transport(endpoint, stream));
}
