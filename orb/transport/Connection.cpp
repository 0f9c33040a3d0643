#include "orb/transport/Connection.h"

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"

#include <ace/INET_Addr.h>
#include <ace/SOCK_Connector.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace {

// Request streams and reply buffers keep their storage between calls up to
// this size; a bigger message's storage is released after the call.
constexpr size_t KEEP_BUFFER_BYTES = 1u << 20;
constexpr size_t INITIAL_REQUEST_BYTES = 8 * 1024;

// Milliseconds until the deadline, rounded up; -1 for none; 0 when passed.
int poll_timeout(const TAO_Connection::Clock::time_point *deadline) {
  if (deadline == nullptr) return -1;
  const auto left = *deadline - TAO_Connection::Clock::now();
  if (left <= TAO_Connection::Clock::duration::zero()) return 0;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

// Waits until the socket is ready for `events`. False when the deadline
// passed first.
bool wait_ready(ACE_HANDLE h, short events, const TAO_Connection::Clock::time_point *deadline) {
  for (;;) {
    const int timeout = poll_timeout(deadline);
    if (timeout == 0) return false;
    pollfd p{h, events, 0};
    const int r = ::poll(&p, 1, timeout);
    if (r > 0) return true;  // ready, or an error the next call reports
    if (r < 0 && errno != EINTR) return true;
  }
}

}  // namespace

TAO_Connection::TAO_Connection(const TAO_IIOP_Endpoint &endpoint, ACE_SOCK_Stream &stream)
    : endpoint_(endpoint) {
  stream_.set_handle(stream.get_handle());
  stream.set_handle(ACE_INVALID_HANDLE);
}

TAO_Connection::~TAO_Connection() { close(); }

std::unique_ptr<TAO_Connection> TAO_Connection::connect(const TAO_IIOP_Endpoint &endpoint,
                                                        const ACE_Time_Value *timeout,
                                                        CORBA::ULong &failure_minor) {
  std::string host = endpoint.host;
  // IPv6 literals may come bracketed, as in URLs.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);

  ACE_INET_Addr addr;
  if (host.empty() || endpoint.port == 0 ||
      addr.set(endpoint.port, host.c_str(), 1, AF_UNSPEC) != 0) {
    failure_minor = TAO::Minor::HOST_NOT_FOUND;
    return nullptr;
  }

  // ACE reads a zero time-out as "do not wait"; ours means "no time-out".
  const ACE_Time_Value *wait =
      (timeout != nullptr && *timeout != ACE_Time_Value::zero) ? timeout : nullptr;
  ACE_SOCK_Connector connector;
  failure_minor = TAO::Minor::CONNECT_FAILED;
  do {
    ACE_SOCK_Stream stream;
    if (connector.connect(stream, addr, wait) == 0) {
      const int one = 1;
      stream.set_option(IPPROTO_TCP, TCP_NODELAY, const_cast<int *>(&one), sizeof one);
      // Children the program starts must not inherit the socket (it would
      // keep the connection open after we close it).
      const int fd_flags = ::fcntl(stream.get_handle(), F_GETFD);
      if (fd_flags >= 0) ::fcntl(stream.get_handle(), F_SETFD, fd_flags | FD_CLOEXEC);
      return std::unique_ptr<TAO_Connection>(new TAO_Connection(endpoint, stream));
    }
    failure_minor = (errno == ETIME || errno == ETIMEDOUT || errno == EWOULDBLOCK)
                        ? TAO::Minor::CONNECT_TIMEOUT
                        : TAO::Minor::CONNECT_FAILED;
    stream.close();
  } while (addr.next());
  return nullptr;
}

TAO_Connection::IO_Status TAO_Connection::send_all(const char *buf, size_t n,
                                                   const Clock::time_point *deadline,
                                                   size_t &sent) {
  sent = 0;
  const ACE_HANDLE h = stream_.get_handle();
  if (h == ACE_INVALID_HANDLE) return IO_Status::FAILED;
  // With a deadline the socket is written without blocking, so that a
  // server that stops reading cannot hold us past it.
  const int flags = MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0);
  while (sent < n) {
    const ssize_t r = ::send(h, buf + sent, n - sent, flags);
    if (r > 0) {
      sent += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(h, POLLOUT, deadline)) return IO_Status::TIMED_OUT;
      continue;
    }
    return (r < 0 && (errno == EPIPE || errno == ECONNRESET)) ? IO_Status::CLOSED
                                                              : IO_Status::FAILED;
  }
  return IO_Status::OK;
}

TAO_Connection::IO_Status TAO_Connection::recv_exact(char *buf, size_t n,
                                                     const Clock::time_point *deadline) {
  const ACE_HANDLE h = stream_.get_handle();
  if (h == ACE_INVALID_HANDLE) return IO_Status::FAILED;
  const int flags = deadline ? MSG_DONTWAIT : 0;
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(h, buf + got, n - got, flags);
    if (r > 0) {
      got += static_cast<size_t>(r);
      continue;
    }
    if (r == 0) return IO_Status::CLOSED;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!wait_ready(h, POLLIN, deadline)) return IO_Status::TIMED_OUT;
      continue;
    }
    return (errno == ECONNRESET || errno == EPIPE) ? IO_Status::CLOSED : IO_Status::FAILED;
  }
  return IO_Status::OK;
}

bool TAO_Connection::idle_alive() const {
  const ACE_HANDLE h = stream_.get_handle();
  if (h == ACE_INVALID_HANDLE) return false;
  pollfd p{h, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  return r == 0;
}

void TAO_Connection::close() {
  if (stream_.get_handle() != ACE_INVALID_HANDLE) stream_.close();
}

bool TAO_Connection::is_open() const { return stream_.get_handle() != ACE_INVALID_HANDLE; }

void TAO_Connection::codesets(const TAO_Negotiated_Codesets &cs) {
  codesets_ = cs;
  codesets_negotiated_ = true;
  codeset_context_.clear();
  codeset_context_.push_back(TAO::GIOP::codeset_context(cs.tcs_c, cs.tcs_w));
}

const TAO::GIOP::Service_Context_List *TAO_Connection::pending_codeset_context() const {
  return (codesets_negotiated_ && !codeset_context_sent_) ? &codeset_context_ : nullptr;
}

void TAO_Connection::codeset_context_sent() {
  codeset_context_sent_ = true;
  TAO::GIOP::Service_Context_List().swap(codeset_context_);
}

TAO_OutputCDR &TAO_Connection::request_stream(CORBA::Octet minor) {
  // A stream that failed keeps its failure; start a fresh one then. Its
  // storage comes zeroed (TAO_OutputCDR's allocator).
  if (!request_stream_ || !request_stream_->good_bit()) {
    request_stream_.reset(
        new TAO_OutputCDR(INITIAL_REQUEST_BYTES, ACE_CDR::BYTE_ORDER_NATIVE, 1, minor));
  } else {
    // ACE does not write alignment padding, so reused storage would let an
    // earlier request's bytes (its arguments) show through the padding of
    // the next: clear what the last request wrote.
    ACE_Message_Block *first = const_cast<ACE_Message_Block *>(request_stream_->begin());
    const size_t used = static_cast<size_t>(first->wr_ptr() - first->base());
    request_stream_->reset();
    std::memset(first->base(), 0, std::min(used, first->size()));
  }
  request_stream_->set_version(1, minor);
  request_stream_->codesets(codesets_.char_translator, codesets_.wchar_translator);
  return *request_stream_;
}

void TAO_Connection::trim_buffers() {
  reply_buffer_.trim(KEEP_BUFFER_BYTES);
  spare_buffer_.trim(KEEP_BUFFER_BYTES);
  if (request_stream_ && request_stream_->begin()->size() > KEEP_BUFFER_BYTES)
    request_stream_.reset();
}
