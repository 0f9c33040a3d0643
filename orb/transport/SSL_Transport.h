// IIOP over TLS, client side: a TLS session over a connected TCP socket,
// on OpenSSL 3.
//
// Theory of operation. A TAO_SSL_Context holds what every connection with
// the same security settings shares (the OpenSSL context: trusted CAs, the
// client certificate and key, the protocol range TLS 1.2 .. 1.3); it is made
// once per set of settings and is immutable, so any number of threads may
// start connections from it. A TAO_SSL_Transport is one connection: it takes
// a TCP socket that is already connected, runs the handshake within the
// caller's deadline (non-blocking socket, poll), verifies the server's
// certificate chain and, unless switched off, that the certificate names
// the host the reference names (subject alternative names: IP addresses for
// an address literal, DNS names otherwise). Only then does it carry bytes.
// Every failure before that point is named (a minor code of its own and a
// text with the cause and the certificate's subject), and nothing of the
// caller's was sent, so the caller reports TRANSIENT / COMPLETED_NO.
//
// A transport is used by one thread at a time, like a TCP connection.
#ifndef SM_ORB_TRANSPORT_SSL_TRANSPORT_H
#define SM_ORB_TRANSPORT_SSL_TRANSPORT_H

#include "orb/core/Basic_Types.h"
#include "orb/core/SSL_Config.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/uio.h>

class Spin_Wait;

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

// Why a TLS operation failed: a TAO::Minor code (0 when there is no failure)
// and a text naming the cause and, where one was seen, the certificate's
// subject. The text holds no secret.
struct TAO_SSL_Failure {
  CORBA::ULong minor = 0;
  std::string text;
  explicit operator bool() const { return minor != 0; }
};

class TAO_SSL_Context {
 public:
  // Reads the CAs, certificate and key. Null on failure, with `failure`
  // set (TLS_BAD_CONFIG, TLS_KEY_FILE_EXPOSED); the ORB raises that as
  // CORBA::INITIALIZE or BAD_PARAM.
  static std::shared_ptr<const TAO_SSL_Context> create(const TAO_SSL_Config &config,
                                                       TAO_SSL_Failure &failure);
  ~TAO_SSL_Context();
  TAO_SSL_Context(const TAO_SSL_Context &) = delete;
  TAO_SSL_Context &operator=(const TAO_SSL_Context &) = delete;

  const TAO_SSL_Config &config() const { return config_; }
  SSL_CTX *native() const { return ctx_; }

 private:
  TAO_SSL_Context(const TAO_SSL_Config &config, SSL_CTX *ctx) : config_(config), ctx_(ctx) {}
  TAO_SSL_Config config_;
  SSL_CTX *ctx_;
};

class TAO_SSL_Transport {
 public:
  typedef std::chrono::steady_clock Clock;

  enum class IO_Status {
    OK,
    CLOSED,    // the peer closed the connection (close_notify, end of stream, reset)
    FAILED,    // a socket or TLS error
    TIMED_OUT  // the deadline passed
  };

  // Runs the client handshake over `fd` (a connected TCP socket, owned by
  // the transport from here on, closed on failure too) with the server that
  // `host` names (the profile's host: an IPv4 or IPv6 literal or a DNS
  // name). `deadline` (null: none) bounds the whole handshake. On failure
  // returns null with `failure` set to one of the TLS_* minor codes, or
  // CONNECTION_CLOSED / CONNECT_FAILED when the socket itself failed.
  static std::unique_ptr<TAO_SSL_Transport> handshake(std::shared_ptr<const TAO_SSL_Context> context,
                                                      int fd, const std::string &host,
                                                      const Clock::time_point *deadline,
                                                      TAO_SSL_Failure &failure);

  ~TAO_SSL_Transport();  // close()
  TAO_SSL_Transport(const TAO_SSL_Transport &) = delete;
  TAO_SSL_Transport &operator=(const TAO_SSL_Transport &) = delete;

  // Writes every byte of the iovecs, in order (small pieces are gathered
  // into full TLS records). `sent` tells how many bytes left, so that the
  // caller can tell "nothing sent" from "maybe delivered".
  IO_Status send(const iovec *iov, int count, const Clock::time_point *deadline, size_t &sent);
  IO_Status send(const char *buf, size_t n, const Clock::time_point *deadline, size_t &sent);
  // Reads at least one and at most n bytes; `got` tells how many.
  // `spin` (may be null): asked before the socket is slept on (Spin_Wait.h).
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline, size_t &got,
                      Spin_Wait *spin = nullptr);
  // Reads exactly n bytes.
  IO_Status recv_exact(char *buf, size_t n, const Clock::time_point *deadline);

  // An idle connection is usable when the server sent nothing on it but
  // TLS housekeeping (session tickets): application data, close_notify, end
  // of stream or an error mean it must not carry a request.
  bool idle_alive();

  // Sends close_notify (without waiting for the server's), then shuts the
  // socket down for writing. The transport stays open for close().
  void shutdown();
  void close();
  bool is_open() const { return fd_ >= 0; }
  // The socket, for a thread that must wake this one (shutdown(2) it; the
  // TLS state is not touched from another thread).
  int handle() const { return fd_; }
  // Decrypted bytes waiting in OpenSSL, which a poll of the socket misses
  // (every read leaves a record read ahead decrypted, see recv_some), or an
  // end of the connection found in what was read ahead, which the next read
  // reports.
  bool pending() const;
  // The errno the last failed read left (0: none).
  int recv_error() const { return recv_error_; }

  // After the handshake: the protocol ("TLSv1.3"), the cipher suite and the
  // server certificate's subject (RFC 2253), for traces and tests.
  std::string protocol() const;
  std::string cipher() const;
  std::string peer_subject() const;

 private:
  TAO_SSL_Transport(std::shared_ptr<const TAO_SSL_Context> context, SSL *ssl, int fd);
  // Waits until the socket is ready for what OpenSSL asked for.
  IO_Status wait(int ssl_error, const Clock::time_point *deadline);
  IO_Status write_record(const char *buf, size_t n, const Clock::time_point *deadline, size_t &sent);
  // Decrypts a whole record that OpenSSL read ahead beyond the data just
  // read, so that pending() sees it.
  void decrypt_read_ahead();

  std::shared_ptr<const TAO_SSL_Context> context_;
  SSL *ssl_;
  int fd_;
  int recv_error_ = 0;
  bool ended_ahead_ = false;  // read ahead: close_notify or an error, for the next read
  std::unique_ptr<char[]> gather_;  // send()'s buffer for small pieces
};

#endif
