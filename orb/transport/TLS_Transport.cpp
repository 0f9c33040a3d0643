#include "orb/transport/TLS_Transport.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/Trace.h"
#include "orb/transport/TCP_Transport.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {
typedef Byte_Transport::IO_Status IO_Status;

IO_Status status_of(TAO_SSL_Transport::IO_Status s) {
  switch (s) {
    case TAO_SSL_Transport::IO_Status::OK: return IO_Status::OK;
    case TAO_SSL_Transport::IO_Status::CLOSED: return IO_Status::CLOSED;
    case TAO_SSL_Transport::IO_Status::TIMED_OUT: return IO_Status::TIMED_OUT;
    case TAO_SSL_Transport::IO_Status::FAILED: break;
  }
  return IO_Status::FAILED;
}

std::string where(const TAO_IIOP_Endpoint &e) { return e.host + ":" + std::to_string(e.port); }

// A handshake that did not happen or failed, on the tls category: its
// cause and the certificate's subject, in the words of last_failure_text.
void trace_failure(const TAO_IIOP_Endpoint &e, CORBA::ULong minor, const std::string &cause) {
  if (!TAO::Trace::enabled(TAO::Trace::tls)) return;
  TAO::Trace::Record(TAO::Trace::tls, "handshake_failed")
      .field("peer", where(e))
      .field("minor", minor)
      .field("cause", cause);
}

constexpr size_t max_iov = 64;
}  // namespace

// ---- TLS_Transport ----

TLS_Transport::TLS_Transport(const TAO_IIOP_Endpoint &endpoint,
                                     std::unique_ptr<TAO_SSL_Transport> tls,
                                     const std::string &security_key)
    : Byte_Transport(endpoint),
      tls_(std::move(tls)),
      wake_fd_(tls_->handle()),
      security_key_(security_key) {}

TLS_Transport::~TLS_Transport() { close(); }

IO_Status TLS_Transport::send(const Byte_Span *spans, size_t n,
                                  const Clock::time_point *deadline, size_t &sent) {
  sent = 0;
  if (!is_open()) return IO_Status::FAILED;
  // In slices of iovecs; SSL_Transport gathers small pieces into records.
  while (n > 0) {
    iovec iov[max_iov];
    const size_t count = n < max_iov ? n : max_iov;
    for (size_t i = 0; i < count; ++i)
      iov[i] = iovec{const_cast<char *>(spans[i].data), spans[i].size};
    size_t done = 0;
    const IO_Status s = status_of(tls_->send(iov, static_cast<int>(count), deadline, done));
    sent += done;
    if (s != IO_Status::OK) return s;
    spans += count;
    n -= count;
  }
  return IO_Status::OK;
}

IO_Status TLS_Transport::recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                                       size_t &got) {
  got = 0;
  if (!is_open()) return IO_Status::FAILED;
  return status_of(tls_->recv_some(buf, n, deadline, got, &spin_wait()));
}

bool TLS_Transport::idle_alive() { return is_open() && tls_->idle_alive(); }

bool TLS_Transport::request_unread(const Clock::time_point *deadline) {
  return is_open() && socket_reset(tls_->handle(), tls_->recv_error(), deadline);
}

void TLS_Transport::shutdown() {
  const int fd = wake_fd_.load();
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void TLS_Transport::close() {
  if (wake_fd_.exchange(-1) < 0) return;
  tls_->shutdown();
  tls_->close();
}

bool TLS_Transport::is_open() const { return wake_fd_.load() >= 0; }

bool TLS_Transport::input_buffered() const { return tls_->pending(); }

// ---- TLS_Connector ----

constexpr std::chrono::seconds TLS_Connector::default_handshake_timeout;

TLS_Connector::TLS_Connector(std::shared_ptr<const TAO_SSL_Context> context)
    : context_(std::move(context)),
      security_key_(context_ ? context_->config().cache_key() : std::string("tls;none")) {}

std::unique_ptr<Byte_Transport> TLS_Connector::connect(const TAO_IIOP_Endpoint &endpoint,
                                                          const Clock::time_point *deadline,
                                                          CORBA::ULong &failure_minor,
                                                          Connect_Abort *abort) {
  set_last_failure_text(std::string());
  const Clock::time_point start = Clock::now();

  const ACE_HANDLE fd = TCP_Connector::connect_socket(endpoint, deadline, failure_minor, abort);
  if (fd == ACE_INVALID_HANDLE) {
    set_last_failure_text("cannot connect over TCP to the TLS address " + where(endpoint));
    trace_failure(endpoint, failure_minor, last_failure_text());
    return nullptr;
  }
  const Clock::time_point handshake_deadline =
      deadline != nullptr ? *deadline : Clock::now() + default_handshake_timeout;
  // The handshake, like the connect, ends when the ORB is destroyed.
  if (abort != nullptr && !abort->enter(fd)) {
    ::close(fd);
    failure_minor = TAO::Minor::CONNECT_FAILED;
    return nullptr;
  }
  TAO_SSL_Failure failure;
  std::unique_ptr<TAO_SSL_Transport> tls =
      TAO_SSL_Transport::handshake(context_, fd, endpoint.host, &handshake_deadline, failure);
  if (abort != nullptr) {
    abort->leave(fd);
    if (tls && abort->aborted()) {
      tls.reset();
      failure_minor = TAO::Minor::CONNECT_FAILED;
      return nullptr;
    }
  }
  if (!tls) {
    failure_minor = failure.minor ? failure.minor : TAO::Minor::TLS_HANDSHAKE_REFUSED;
    set_last_failure_text("TLS to " + where(endpoint) + ": " + failure.text);
    trace_failure(endpoint, failure_minor, failure.text);
    return nullptr;
  }
  if (TAO::Trace::enabled(TAO::Trace::tls)) {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    TAO::Trace::Record(TAO::Trace::tls, "handshake")
        .field("peer", where(endpoint))
        .field("protocol", tls->protocol())
        .field("cipher", tls->cipher())
        .field("subject", tls->peer_subject())
        .field("us", static_cast<long long>(us));
  }
  return std::unique_ptr<Byte_Transport>(new TLS_Transport(endpoint, std::move(tls), security_key_));
}
