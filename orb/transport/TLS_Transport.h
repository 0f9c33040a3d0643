// IIOP over TLS behind the runtime's byte-moving interface: the TLS
// connection of SSL_Transport.h as a Byte_Transport, and the connector that
// makes one (TCP connect, then the handshake, both within one connect
// time-out).
#ifndef SM_ORB_TRANSPORT_TLS_TRANSPORT_H
#define SM_ORB_TRANSPORT_TLS_TRANSPORT_H

#include "orb/transport/SSL_Transport.h"
#include "orb/transport/Transport.h"

#include <atomic>
#include <memory>
#include <string>

class TLS_Transport : public Byte_Transport {
 public:
  TLS_Transport(const TAO_IIOP_Endpoint &endpoint, std::unique_ptr<TAO_SSL_Transport> tls,
                    const std::string &security_key);
  ~TLS_Transport() override;
  TLS_Transport(const TLS_Transport &) = delete;
  TLS_Transport &operator=(const TLS_Transport &) = delete;

  IO_Status send(const Byte_Span *spans, size_t n, const Clock::time_point *deadline,
                 size_t &sent) override;
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                      size_t &got) override;
  bool idle_alive() override;
  bool request_unread(const Clock::time_point *deadline) override;
  // Any thread: shuts the socket down, which wakes the owner; the TLS
  // state is left to the owner.
  void shutdown() override;
  // The owner: close_notify (best effort), then the socket closes.
  void close() override;
  bool is_open() const override;
  const std::string &security_key() const override { return security_key_; }
  ACE_HANDLE handle() const override { return tls_->handle(); }
  bool input_buffered() const override;

  const TAO_SSL_Transport &tls() const { return *tls_; }

 private:
  std::unique_ptr<TAO_SSL_Transport> tls_;
  std::atomic<int> wake_fd_;
  const std::string security_key_;
};

class TLS_Connector : public Byte_Connector {
 public:
  // Each handshake's outcome goes to the trace's tls category (protocol,
  // cipher and the server's certificate subject, or why it failed).
  explicit TLS_Connector(std::shared_ptr<const TAO_SSL_Context> context);

  // TCP to the endpoint, then the handshake with the host it names. The
  // deadline (null: none) bounds both together; without one the
  // handshake alone is still bounded by default_handshake_timeout, so that
  // a server that accepts and never answers cannot hold a caller forever.
  // On failure, failure_minor is a TCP minor (HOST_NOT_FOUND,
  // CONNECT_TIMEOUT, CONNECT_FAILED) or a TLS_* one, and
  // last_failure_text() says why.
  std::unique_ptr<Byte_Transport> connect(const TAO_IIOP_Endpoint &endpoint,
                                         const Clock::time_point *deadline,
                                         CORBA::ULong &failure_minor,
                                         Connect_Abort *abort = nullptr) override;
  const std::string &security_key() const override { return security_key_; }

  static constexpr std::chrono::seconds default_handshake_timeout{60};

 private:
  const std::shared_ptr<const TAO_SSL_Context> context_;
  const std::string security_key_;
};

#endif
