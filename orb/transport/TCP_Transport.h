// The TCP transport: a connected socket with TCP_NODELAY and close-on-exec.
// With a deadline, sockets are read and written without blocking and waited
// on, so that a peer that stops reading or answering cannot hold a caller
// past it.
#ifndef SM_ORB_TRANSPORT_TCP_TRANSPORT_H
#define SM_ORB_TRANSPORT_TCP_TRANSPORT_H

#include "orb/transport/Transport.h"

#include <ace/SOCK_Stream.h>

#include <atomic>

class TCP_Transport : public Byte_Transport {
 public:
  TCP_Transport(const TAO_IIOP_Endpoint &endpoint, ACE_SOCK_Stream &stream);  // adopts stream
  ~TCP_Transport() override;
  TCP_Transport(const TCP_Transport &) = delete;
  TCP_Transport &operator=(const TCP_Transport &) = delete;

  IO_Status send(const Byte_Span *spans, size_t n, const Clock::time_point *deadline,
                 size_t &sent) override;
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *deadline,
                      size_t &got) override;
  bool idle_alive() override;
  bool request_unread(const Clock::time_point *deadline) override;
  void shutdown() override;
  void close() override;
  bool is_open() const override;
  ACE_HANDLE handle() const override { return handle_.load(std::memory_order_relaxed); }
  void readable_seen() override { request_out_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<ACE_HANDLE> handle_;
  int recv_error_ = 0;  // the errno the last failed receive gave
  // Bytes went out since the last receive began: a hint only (a
  // multiplexed channel's sender sets it while its reader reads).
  std::atomic<bool> request_out_{false};
};

class TCP_Connector : public Byte_Connector {
 public:
  // Every address the host name resolves to is tried in turn.
  std::unique_ptr<Byte_Transport> connect(const TAO_IIOP_Endpoint &endpoint,
                                         const Clock::time_point *deadline,
                                         CORBA::ULong &failure_minor,
                                         Connect_Abort *abort = nullptr) override;

  // The connected socket alone (TCP_NODELAY, close-on-exec), for transports
  // that run over TCP; ACE_INVALID_HANDLE on failure, with failure_minor
  // set as connect() sets it.
  static ACE_HANDLE connect_socket(const TAO_IIOP_Endpoint &endpoint,
                                   const Clock::time_point *deadline, CORBA::ULong &failure_minor,
                                   Connect_Abort *abort = nullptr);
};

#endif
