// The TCP transport: a connected socket with TCP_NODELAY and close-on-exec.
// With a deadline, sockets are read and written without blocking and waited
// on, so that a peer that stops reading or answering cannot hold a caller
// past it.
#ifndef SM_ORB_TRANSPORT_TCP_TRANSPORT_H
#define SM_ORB_TRANSPORT_TCP_TRANSPORT_H

#include "orb/transport/Transport.h"

#include <ace/SOCK_Stream.h>

#include <atomic>

class TAO_TCP_Transport : public TAO_Transport {
 public:
  TAO_TCP_Transport(const TAO_IIOP_Endpoint &endpoint, ACE_SOCK_Stream &stream);  // adopts stream
  ~TAO_TCP_Transport() override;
  TAO_TCP_Transport(const TAO_TCP_Transport &) = delete;
  TAO_TCP_Transport &operator=(const TAO_TCP_Transport &) = delete;

  IO_Status send(const TAO_Byte_Span *spans, size_t n, const Clock::time_point *deadline,
                 size_t &sent) override;
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                      size_t &got) override;
  bool idle_alive() override;
  bool request_unread(const Clock::time_point *deadline) override;
  void shutdown() override;
  void close() override;
  bool is_open() const override;
  ACE_HANDLE handle() const override { return handle_.load(std::memory_order_relaxed); }

 private:
  std::atomic<ACE_HANDLE> handle_;
  int recv_error_ = 0;  // the errno the last failed receive gave
};

class TAO_TCP_Connector : public TAO_Connector {
 public:
  // Every address the host name resolves to is tried in turn.
  std::unique_ptr<TAO_Transport> connect(const TAO_IIOP_Endpoint &endpoint,
                                         const Clock::time_point *deadline,
                                         CORBA::ULong &failure_minor,
                                         TAO_Connect_Abort *abort = nullptr) override;

  // The connected socket alone (TCP_NODELAY, close-on-exec), for transports
  // that run over TCP; ACE_INVALID_HANDLE on failure, with failure_minor
  // set as connect() sets it.
  static ACE_HANDLE connect_socket(const TAO_IIOP_Endpoint &endpoint,
                                   const Clock::time_point *deadline, CORBA::ULong &failure_minor,
                                   TAO_Connect_Abort *abort = nullptr);
};

#endif
