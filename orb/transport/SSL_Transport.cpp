#include "orb/transport/SSL_Transport.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/Trace.h"
#include "orb/transport/Spin_Wait.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace Minor = TAO::Minor;
using Clock = TAO_SSL_Transport::Clock;
using IO_Status = TAO_SSL_Transport::IO_Status;

// Pieces of a gathered send smaller than this are copied into one record.
constexpr size_t gather_size = 16 * 1024;
constexpr size_t direct_size = 8 * 1024;

// Under TLS 1.3 a server that asks for a client certificate judges it (or
// its absence) only after the client's handshake has finished. The client
// then waits this long at most (within its deadline) for the server's
// verdict, so that a refusal is reported before any request byte is sent;
// an OpenSSL server that accepts answers at once with its session tickets.
constexpr std::chrono::seconds client_cert_verdict_wait(2);

// ---- what the callbacks of one handshake learn ----

struct Handshake_State {
  bool cert_requested = false;  // the server sent a CertificateRequest
  bool ticket_seen = false;     // a TLS 1.3 session ticket arrived
  int verify_error = 0;         // first X509_V_ERR_* of the chain, 0 if none
  std::string failed_subject;   // subject of the certificate it concerns
};

int state_index() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

Handshake_State *state_of(const SSL *ssl) {
  return static_cast<Handshake_State *>(SSL_get_ex_data(ssl, state_index()));
}

std::string subject_of(X509 *cert) {
  if (!cert) return "";
  BIO *bio = BIO_new(BIO_s_mem());
  if (!bio) return "";
  X509_NAME_print_ex(bio, X509_get_subject_name(cert), 0, XN_FLAG_RFC2253);
  char *data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string s(data, n > 0 ? static_cast<size_t>(n) : 0);
  BIO_free(bio);
  return s;
}

int verify_callback(int ok, X509_STORE_CTX *store) {
  if (ok) return ok;
  SSL *ssl = static_cast<SSL *>(
      X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  Handshake_State *state = ssl ? state_of(ssl) : nullptr;
  if (state && state->verify_error == 0) {
    state->verify_error = X509_STORE_CTX_get_error(store);
    state->failed_subject = subject_of(X509_STORE_CTX_get_current_cert(store));
  }
  return ok;
}

// Notes the server's CertificateRequest, whether or not we have a certificate.
void message_callback(int write_p, int, int content_type, const void *buf, size_t len, SSL *ssl,
                      void *) {
  if (write_p || content_type != SSL3_RT_HANDSHAKE || len == 0) return;
  if (static_cast<const unsigned char *>(buf)[0] != SSL3_MT_CERTIFICATE_REQUEST) return;
  if (Handshake_State *state = state_of(ssl)) state->cert_requested = true;
}

int new_session_callback(SSL *ssl, SSL_SESSION *) {
  if (Handshake_State *state = state_of(ssl)) state->ticket_seen = true;
  return 0;  // not kept: sessions are not resumed
}

// Keys are never read with a pass phrase: OpenSSL would prompt on the terminal.
int no_password(char *, int, int, void *) { return 0; }

// ---- a socket BIO that never raises SIGPIPE ----

int socket_of(BIO *b) { return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(b))); }

int bio_write(BIO *b, const char *data, int len) {
  BIO_clear_retry_flags(b);
  ssize_t r;
  do r = ::send(socket_of(b), data, static_cast<size_t>(len), MSG_NOSIGNAL);
  while (r < 0 && errno == EINTR);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_write(b);
  return static_cast<int>(r);
}

int bio_read(BIO *b, char *data, int len) {
  BIO_clear_retry_flags(b);
  ssize_t r;
  do r = ::recv(socket_of(b), data, static_cast<size_t>(len), 0);
  while (r < 0 && errno == EINTR);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) BIO_set_retry_read(b);
  return static_cast<int>(r);
}

long bio_ctrl(BIO *, int cmd, long, void *) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }
int bio_create(BIO *) { return 1; }
int bio_destroy(BIO *) { return 1; }  // the transport closes the socket

BIO_METHOD *socket_method() {
  static BIO_METHOD *const method = [] {
    BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "sm_orb socket");
    if (m) {
      BIO_meth_set_write(m, bio_write);
      BIO_meth_set_read(m, bio_read);
      BIO_meth_set_ctrl(m, bio_ctrl);
      BIO_meth_set_create(m, bio_create);
      BIO_meth_set_destroy(m, bio_destroy);
    }
    return m;
  }();
  return method;
}

// ---- failures ----

std::string openssl_reason(unsigned long err) {
  if (err == 0) return "";
  char text[256];
  ERR_error_string_n(err, text, sizeof text);
  return text;
}

TAO_SSL_Failure failure(CORBA::ULong minor, std::string text) {
  TAO_SSL_Failure f;
  f.minor = minor;
  f.text = std::move(text);
  return f;
}

std::string with_subject(const std::string &subject) {
  return subject.empty() ? std::string() : " (certificate subject: " + subject + ")";
}

TAO_SSL_Failure verify_failure(int error, const std::string &subject, const std::string &host) {
  std::string why = X509_verify_cert_error_string(error);
  switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
      return failure(Minor::TLS_UNKNOWN_CA,
                     "the server's certificate is not signed by a trusted CA (" + why +
                         "; check -ORBSSLCAFile / -ORBSSLCADir)" + with_subject(subject));
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return failure(Minor::TLS_CERT_EXPIRED,
                     "the server's certificate has expired" + with_subject(subject));
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return failure(Minor::TLS_CERT_NOT_YET_VALID,
                     "the server's certificate is not valid yet (is a clock wrong?)" +
                         with_subject(subject));
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return failure(Minor::TLS_HOST_MISMATCH,
                     "the server's certificate is not issued to " + host +
                         " (the host the reference names)" + with_subject(subject));
    default:
      return failure(Minor::TLS_CERT_REJECTED,
                     "the server's certificate was rejected: " + why + with_subject(subject));
  }
}

// Classifies a failed handshake from what OpenSSL and the callbacks saw.
TAO_SSL_Failure handshake_failure(SSL *ssl, int ssl_error, const Handshake_State &state,
                                  bool have_cert, const std::string &host) {
  const int saved_errno = errno;
  unsigned long err = 0;
  for (unsigned long e; (e = ERR_get_error()) != 0;)
    if (err == 0) err = e;  // the first one is the cause
  if (state.verify_error != 0) return verify_failure(state.verify_error, state.failed_subject, host);
  const long verify = SSL_get_verify_result(ssl);
  if (verify != X509_V_OK && SSL_get0_peer_certificate(ssl))
    return verify_failure(static_cast<int>(verify), subject_of(SSL_get0_peer_certificate(ssl)), host);

  const std::string reason = openssl_reason(err);
  const int r = ERR_GET_LIB(err) == ERR_LIB_SSL ? ERR_GET_REASON(err) : 0;
  switch (r) {
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_VERSION_TOO_LOW:
      return failure(Minor::TLS_VERSION_TOO_OLD,
                     "the server offers no TLS version this client accepts (TLS 1.2 or later): " +
                         reason);
    case SSL_R_TLSV13_ALERT_CERTIFICATE_REQUIRED:
      return failure(Minor::TLS_CLIENT_CERT_REQUIRED,
                     "the server requires a client certificate (set -ORBSSLCertFile and "
                     "-ORBSSLKeyFile)");
    case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
    case SSL_R_SSLV3_ALERT_BAD_CERTIFICATE:
      if (state.cert_requested && !have_cert)
        return failure(Minor::TLS_CLIENT_CERT_REQUIRED,
                       "the server requires a client certificate (set -ORBSSLCertFile and "
                       "-ORBSSLKeyFile)");
      break;
    default:
      break;
  }
  // An alert after the server asked for our certificate: it refused it.
  if (have_cert && state.cert_requested && ERR_GET_LIB(err) == ERR_LIB_SSL &&
      r >= SSL_AD_REASON_OFFSET && r < SSL_AD_REASON_OFFSET + 256)
    return failure(Minor::TLS_HANDSHAKE_REFUSED,
                   "the server refused this client's certificate (" + reason +
                       "; check -ORBSSLCertFile)");
  switch (r) {
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
      return failure(Minor::TLS_HANDSHAKE_REFUSED,
                     "the server does not speak TLS on this port (a plain IIOP endpoint?): " +
                         reason);
    default:
      break;
  }
  if (r == SSL_R_UNEXPECTED_EOF_WHILE_READING || ssl_error == SSL_ERROR_ZERO_RETURN ||
      (ssl_error == SSL_ERROR_SYSCALL && err == 0)) {
    if (state.cert_requested && !have_cert)
      return failure(Minor::TLS_CLIENT_CERT_REQUIRED,
                     "the server asked for a client certificate, this client has none, and "
                     "the server closed the connection (set -ORBSSLCertFile and -ORBSSLKeyFile)");
    return failure(Minor::TLS_HANDSHAKE_REFUSED,
                   std::string("the server closed the connection during the TLS handshake") +
                       (saved_errno ? std::string(": ") + std::strerror(saved_errno) : ""));
  }
  if (ssl_error == SSL_ERROR_SYSCALL)
    return failure(Minor::TLS_HANDSHAKE_REFUSED,
                   std::string("the connection failed during the TLS handshake: ") +
                       std::strerror(saved_errno));
  return failure(Minor::TLS_HANDSHAKE_REFUSED, "the TLS handshake failed: " + reason);
}

int poll_timeout(const Clock::time_point *deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// Waits until `fd` is ready for what OpenSSL asked for.
IO_Status wait_for(int fd, int ssl_error, const Clock::time_point *deadline) {
  const short events = ssl_error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, poll_timeout(deadline));
    if (r > 0) return IO_Status::OK;  // ready, or an error OpenSSL will see
    if (r == 0) return IO_Status::TIMED_OUT;
    if (errno != EINTR) return IO_Status::FAILED;
  }
}

// The host as the certificate check wants it: IPv6 literals without brackets.
std::string bare_host(const std::string &host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return host.substr(1, host.size() - 2);
  return host;
}

bool is_ip_literal(const std::string &host) {
  in6_addr a6;
  in_addr a4;
  return ::inet_pton(AF_INET, host.c_str(), &a4) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

void put_field(std::string &key, const std::string &value) {
  key += std::to_string(value.size());
  key += ':';
  key += value;
  key += ';';
}

// ---- the steps of a handshake ----

// A TLS connection over `fd` (made non-blocking, Nagle off) through the
// socket BIO; null with `fail` set.
SSL *new_connection(SSL_CTX *ctx, int fd, TAO_SSL_Failure &fail) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    fail = failure(Minor::CONNECT_FAILED, std::string("cannot set up the socket: ") + std::strerror(errno));
    return nullptr;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  ERR_clear_error();
  SSL *ssl = SSL_new(ctx);
  BIO *bio = ssl && socket_method() ? BIO_new(socket_method()) : nullptr;
  if (!bio) {
    SSL_free(ssl);
    fail = failure(Minor::TLS_BAD_CONFIG,
                   "OpenSSL cannot make a TLS connection: " + openssl_reason(ERR_get_error()));
    return nullptr;
  }
  BIO_set_data(bio, reinterpret_cast<void *>(static_cast<intptr_t>(fd)));
  BIO_set_init(bio, 1);
  SSL_set_bio(ssl, bio, bio);
  return ssl;
}

// Names the server: SNI for a DNS name and, when the certificate is
// checked, the name or address it must carry. False (fail set) when the
// host cannot be checked.
bool expect_host(SSL *ssl, const TAO_SSL_Config &config, const std::string &host, TAO_SSL_Failure &fail) {
  const bool ip = is_ip_literal(host);
  if (!ip && !host.empty()) SSL_set_tlsext_host_name(ssl, host.c_str());  // SNI: names only
  if (!config.verify_peer || !config.check_host) return true;
  X509_VERIFY_PARAM *param = SSL_get0_param(ssl);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  const int set = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                     : X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  if (set == 1) return true;
  fail = failure(Minor::TLS_HOST_MISMATCH, "the host '" + host + "' cannot be checked against a certificate");
  return false;
}

// What the steps after the connection need to run and to name a failure.
struct Handshake_Run {
  SSL *ssl;
  int fd;
  const Handshake_State &state;
  bool have_cert;
  const std::string &host;
  const Clock::time_point *deadline;
};

// The client's side of the handshake, to its end within the deadline.
// False (fail set) when it failed.
bool run_connect(const Handshake_Run &h, TAO_SSL_Failure &fail) {
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int r = SSL_connect(h.ssl);
    if (r == 1) return true;
    const int e = SSL_get_error(h.ssl, r);
    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
      fail = handshake_failure(h.ssl, e, h.state, h.have_cert, h.host);
      return false;
    }
    const IO_Status w = wait_for(h.fd, e, h.deadline);
    if (w == IO_Status::TIMED_OUT) {
      fail = failure(Minor::TLS_HANDSHAKE_TIMEOUT,
                     "the TLS handshake did not finish within the connect time-out");
      return false;
    }
    if (w != IO_Status::OK) {
      fail = failure(Minor::TLS_HANDSHAKE_REFUSED,
                     std::string("the connection failed during the TLS handshake: ") + std::strerror(errno));
      return false;
    }
  }
}

// TLS 1.3: a server that asked for a certificate refuses only after the
// handshake. Waits for its session ticket or its first data (it accepted
// us) for client_cert_verdict_wait at most, within the deadline. False
// (fail set) when it refused.
bool await_cert_verdict(const Handshake_Run &h, TAO_SSL_Failure &fail) {
  const Clock::time_point limit = Clock::now() + client_cert_verdict_wait;
  const Clock::time_point until = h.deadline && *h.deadline < limit ? *h.deadline : limit;
  while (!h.state.ticket_seen) {
    ERR_clear_error();
    errno = 0;
    char c;
    size_t got = 0;
    const int r = SSL_peek_ex(h.ssl, &c, 1, &got);
    if (r == 1) break;  // the server spoke first: it accepted us
    const int e = SSL_get_error(h.ssl, r);
    if (e == SSL_ERROR_WANT_READ) {
      if (h.state.ticket_seen || wait_for(h.fd, e, &until) != IO_Status::OK) break;
      continue;
    }
    fail = handshake_failure(h.ssl, e, h.state, h.have_cert, h.host);
    return false;
  }
  return true;
}

}  // namespace

// ---- TAO_SSL_Config ----

std::string TAO_SSL_Config::cache_key() const {
  std::string key = "tls;";
  key += verify_peer ? 'v' : '-';
  key += check_host ? 'h' : '-';
  key += ';';
  for (const std::string *f : {&ca_file, &ca_dir, &cert_file, &key_file}) put_field(key, *f);
  return key;
}

std::string TAO_SSL_Config::unusable_reason() const {
  TAO_SSL_Failure failure;
  TAO_SSL_Context::create(*this, failure);
  return failure.text;
}

// ---- TAO_SSL_Context ----

std::shared_ptr<const TAO_SSL_Context> TAO_SSL_Context::create(const TAO_SSL_Config &config,
                                                               TAO_SSL_Failure &fail) {
  fail = TAO_SSL_Failure();
  if (config.cert_file.empty() != config.key_file.empty()) {
    fail = failure(Minor::TLS_BAD_CONFIG,
                   "a client certificate needs its key and a key its certificate "
                   "(-ORBSSLCertFile with -ORBSSLKeyFile)");
    return nullptr;
  }
  if (!config.key_file.empty()) {
    struct stat st {};
    if (::stat(config.key_file.c_str(), &st) != 0) {
      fail = failure(Minor::TLS_BAD_CONFIG, "cannot read the key file " + config.key_file + ": " +
                                                std::strerror(errno));
      return nullptr;
    }
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
      fail = failure(Minor::TLS_KEY_FILE_EXPOSED,
                     "the key file " + config.key_file +
                         " may be read by group or others: refused (chmod 600 it)");
      return nullptr;
    }
  }

  ERR_clear_error();
  SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) {
    fail = failure(Minor::TLS_BAD_CONFIG, "OpenSSL cannot make a TLS context: " +
                                              openssl_reason(ERR_get_error()));
    return nullptr;
  }
  std::unique_ptr<SSL_CTX, void (*)(SSL_CTX *)> owner(ctx, SSL_CTX_free);
  auto bad = [&](const std::string &what) {
    fail = failure(Minor::TLS_BAD_CONFIG, what + ": " + openssl_reason(ERR_get_error()));
    return nullptr;
  };
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_mode(ctx, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // Whole socket reads instead of a header and a body per record: half the
  // system calls for a large reply. What is read ahead is looked at by
  // idle_alive() through SSL_has_pending.
  SSL_CTX_set_read_ahead(ctx, 1);
  SSL_CTX_set_default_read_buffer_len(ctx, 64 * 1024);
  SSL_CTX_set_default_passwd_cb(ctx, no_password);
  SSL_CTX_set_verify(ctx, config.verify_peer ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, verify_callback);
  SSL_CTX_set_msg_callback(ctx, message_callback);
  // Tickets are only noted (see client_cert_verdict_wait), never stored.
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(ctx, new_session_callback);

  if (!config.ca_file.empty() || !config.ca_dir.empty()) {
    for (const std::string *f : {&config.ca_file, &config.ca_dir})
      if (!f->empty() && ::access(f->c_str(), R_OK) != 0) {
        fail = failure(Minor::TLS_BAD_CONFIG,
                       "cannot read the CAs in " + *f + ": " + std::strerror(errno));
        return nullptr;
      }
    if (SSL_CTX_load_verify_locations(ctx, config.ca_file.empty() ? nullptr : config.ca_file.c_str(),
                                      config.ca_dir.empty() ? nullptr : config.ca_dir.c_str()) != 1)
      return bad("cannot load the CAs of " + config.ca_file + config.ca_dir);
  } else if (SSL_CTX_set_default_verify_paths(ctx) != 1) {
    return bad("cannot load the system's CA store");
  }
  if (!config.cert_file.empty()) {
    if (SSL_CTX_use_certificate_chain_file(ctx, config.cert_file.c_str()) != 1)
      return bad("cannot read the client certificate " + config.cert_file);
    if (SSL_CTX_use_PrivateKey_file(ctx, config.key_file.c_str(), SSL_FILETYPE_PEM) != 1)
      return bad("cannot read the client key " + config.key_file +
                 " (a key protected by a pass phrase is not supported)");
    if (SSL_CTX_check_private_key(ctx) != 1)
      return bad("the key " + config.key_file + " does not belong to the certificate " +
                 config.cert_file);
  }
  return std::shared_ptr<const TAO_SSL_Context>(new TAO_SSL_Context(config, owner.release()));
}

TAO_SSL_Context::~TAO_SSL_Context() { SSL_CTX_free(ctx_); }

// ---- TAO_SSL_Transport ----

TAO_SSL_Transport::TAO_SSL_Transport(std::shared_ptr<const TAO_SSL_Context> context, SSL *ssl,
                                     int fd)
    : context_(std::move(context)), ssl_(ssl), fd_(fd) {}

TAO_SSL_Transport::~TAO_SSL_Transport() { close(); }

std::unique_ptr<TAO_SSL_Transport> TAO_SSL_Transport::handshake(
    std::shared_ptr<const TAO_SSL_Context> context, int fd, const std::string &host_in,
    const Clock::time_point *deadline, TAO_SSL_Failure &fail) {
  fail = TAO_SSL_Failure();
  const std::string host = bare_host(host_in);
  SSL *ssl = nullptr;
  if (!context || fd < 0)
    fail = failure(Minor::TLS_BAD_CONFIG, "no TLS context or socket");
  else
    ssl = new_connection(context->native(), fd, fail);
  if (!ssl) {
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  std::unique_ptr<TAO_SSL_Transport> t(new TAO_SSL_Transport(std::move(context), ssl, fd));  // owns fd

  Handshake_State state;
  SSL_set_ex_data(ssl, state_index(), &state);
  const TAO_SSL_Config &config = t->context_->config();
  const Handshake_Run run{ssl, t->fd_, state, !config.cert_file.empty(), host, deadline};
  if (!expect_host(ssl, config, host, fail) || !run_connect(run, fail) ||
      (state.cert_requested && SSL_version(ssl) >= TLS1_3_VERSION && !await_cert_verdict(run, fail))) {
    t.reset();  // while `state` lives: the callbacks may still look at it
    return nullptr;
  }
  SSL_set_ex_data(ssl, state_index(), nullptr);  // `state` ends here
  return t;
}

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::wait(int ssl_error, const Clock::time_point *deadline) {
  return wait_for(fd_, ssl_error, deadline);
}

namespace {
IO_Status io_failure(SSL *ssl, int ret) {
  const int e = SSL_get_error(ssl, ret);
  const int saved = errno;
  const unsigned long err = ERR_peek_error();
  ERR_clear_error();
  if (e == SSL_ERROR_ZERO_RETURN) return IO_Status::CLOSED;
  if (ERR_GET_LIB(err) == ERR_LIB_SSL && ERR_GET_REASON(err) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
    return IO_Status::CLOSED;
  if (e == SSL_ERROR_SYSCALL &&
      (err == 0 || saved == EPIPE || saved == ECONNRESET || saved == 0))
    return IO_Status::CLOSED;
  return IO_Status::FAILED;
}
}  // namespace

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::write_record(const char *buf, size_t n,
                                                             const Clock::time_point *deadline,
                                                             size_t &sent) {
  while (n > 0) {
    ERR_clear_error();
    errno = 0;
    size_t written = 0;
    const int r = SSL_write_ex(ssl_, buf, n, &written);
    if (r == 1) {
      sent += written;
      buf += written;
      n -= written;
      continue;
    }
    const int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (e == SSL_ERROR_WANT_READ) TAO::Trace::before_wait();
      const IO_Status w = wait(e, deadline);
      if (w != IO_Status::OK) return w;
      continue;
    }
    return io_failure(ssl_, r);
  }
  return IO_Status::OK;
}

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::send(const char *buf, size_t n,
                                                     const Clock::time_point *deadline, size_t &sent) {
  iovec v{const_cast<char *>(buf), n};
  return send(&v, 1, deadline, sent);
}

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::send(const iovec *iov, int count,
                                                     const Clock::time_point *deadline, size_t &sent) {
  sent = 0;
  if (!is_open()) return IO_Status::FAILED;
  if (!gather_) gather_.reset(new char[gather_size]);
  size_t used = 0;
  // Bytes in the gather buffer count as sent once the buffer is written.
  auto flush = [&]() {
    if (used == 0) return IO_Status::OK;
    size_t done = 0;
    const IO_Status s = write_record(gather_.get(), used, deadline, done);
    sent += done;
    used = 0;
    return s;
  };
  for (int i = 0; i < count; ++i) {
    const char *p = static_cast<const char *>(iov[i].iov_base);
    const size_t len = iov[i].iov_len;
    if (len >= direct_size) {
      IO_Status s = flush();
      if (s == IO_Status::OK) s = write_record(p, len, deadline, sent);
      if (s != IO_Status::OK) return s;
    } else {
      if (used + len > gather_size) {
        const IO_Status s = flush();
        if (s != IO_Status::OK) return s;
      }
      std::memcpy(gather_.get() + used, p, len);
      used += len;
    }
  }
  return flush();
}

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::recv_some(char *buf, size_t n,
                                                          const Clock::time_point *deadline,
                                                          size_t &got, Spin_Wait *spin) {
  got = 0;
  if (!is_open()) return IO_Status::FAILED;
  if (n == 0) return IO_Status::OK;
  Spin_Wait unused;
  Spin_Wait::Turn turn(spin ? *spin : unused);
  bool spin_due = turn.due();
  for (;;) {
    ERR_clear_error();
    errno = 0;
    const int r = SSL_read_ex(ssl_, buf, n, &got);
    if (r == 1) {
      turn.got();
      decrypt_read_ahead();
      return IO_Status::OK;
    }
    const int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ && spin_due && turn.begin(deadline)) {
      // Ask the socket again until a byte is there or the budget is spent.
      spin_due = false;
      for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) != 0) {
          turn.got();
          break;
        }
        if (!turn.more()) break;
      }
      continue;
    }
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      const IO_Status w = wait(e, deadline);
      if (w != IO_Status::OK) return w;
      continue;
    }
    recv_error_ = errno;
    return io_failure(ssl_, r);
  }
}

TAO_SSL_Transport::IO_Status TAO_SSL_Transport::recv_exact(char *buf, size_t n,
                                                           const Clock::time_point *deadline) {
  while (n > 0) {
    size_t got = 0;
    const IO_Status s = recv_some(buf, n, deadline, got);
    if (s != IO_Status::OK) return s;
    buf += got;
    n -= got;
  }
  return IO_Status::OK;
}

bool TAO_SSL_Transport::idle_alive() {
  if (!is_open()) return false;
  bool peeked = false;
  for (;;) {
    if (SSL_pending(ssl_) > 0) return false;  // application data nobody asked for
    // After a peek, what is still read ahead is part of a record: only more
    // bytes from the socket can complete it.
    if (peeked || !SSL_has_pending(ssl_)) {
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, 0);
      if (r == 0) return !(peeked && SSL_has_pending(ssl_));  // a record cut short: not usable
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return false;
    }
    peeked = true;
    // Readable: session tickets are fine, anything else is not.
    ERR_clear_error();
    char c;
    size_t got = 0;
    const int pr = SSL_peek_ex(ssl_, &c, 1, &got);
    if (pr == 1) return false;
    if (SSL_get_error(ssl_, pr) != SSL_ERROR_WANT_READ) {
      ERR_clear_error();
      return false;
    }
  }
}

void TAO_SSL_Transport::shutdown() {
  if (!is_open()) return;
  ERR_clear_error();
  SSL_shutdown(ssl_);  // close_notify, best effort: the socket is non-blocking
  ERR_clear_error();
  ::shutdown(fd_, SHUT_WR);
}

void TAO_SSL_Transport::close() {
  if (ssl_) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string TAO_SSL_Transport::protocol() const { return ssl_ ? SSL_get_version(ssl_) : ""; }

std::string TAO_SSL_Transport::cipher() const {
  const char *c = ssl_ ? SSL_get_cipher_name(ssl_) : nullptr;
  return c ? c : "";
}

std::string TAO_SSL_Transport::peer_subject() const {
  return ssl_ ? subject_of(SSL_get0_peer_certificate(ssl_)) : "";
}

bool TAO_SSL_Transport::pending() const {
  return ssl_ != nullptr && (SSL_pending(ssl_) > 0 || ended_ahead_);
}

// With read-ahead, one socket read may bring several records (two replies
// that arrived together): SSL_read returns the first, SSL_pending counts
// none of the others, and the socket no longer shows them as readable, so
// a multiplexed channel waiting in poll() would wait for ever for a reply
// that is already here. A peek decrypts the next one; the socket is
// non-blocking, so it waits for nothing. A record cut short stays as it is
// (its rest makes the socket readable), one without application data (a
// session ticket) is consumed, and close_notify or an error is kept for
// the next read to report.
void TAO_SSL_Transport::decrypt_read_ahead() {
  if (SSL_pending(ssl_) > 0 || !SSL_has_pending(ssl_)) return;
  ERR_clear_error();
  char c;
  size_t got = 0;
  const int r = SSL_peek_ex(ssl_, &c, 1, &got);
  if (r != 1) {
    const int e = SSL_get_error(ssl_, r);
    ended_ahead_ = e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE;
    ERR_clear_error();
  }
}
