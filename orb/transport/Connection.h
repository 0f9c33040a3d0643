// One TCP connection to a server endpoint, and the GIOP state that belongs
// to it. A connection is used by one call at a time (the cache hands it to
// one caller); it is not thread-safe by itself.
#ifndef SM_ORB_TRANSPORT_CONNECTION_H
#define SM_ORB_TRANSPORT_CONNECTION_H

#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/giop/GIOP_Message_Buffer.h"
#include "orb/giop/GIOP_Service_Context.h"
#include "orb/object/IIOP_Profile.h"

#include <ace/SOCK_Stream.h>
#include <ace/Time_Value.h>

#include <chrono>
#include <memory>

class TAO_OutputCDR;

// What a connection is fixed to by its first request: the GIOP version and
// the code sets agreed with the server (a server keeps the code sets of a
// connection's first request for all later ones). References that would
// agree differently never share a connection.
struct TAO_Connection_Class {
  CORBA::Octet giop_minor = 0;
  CORBA::ULong tcs_c = 0;
  CORBA::ULong tcs_w = 0;
  bool operator<(const TAO_Connection_Class &o) const {
    if (giop_minor != o.giop_minor) return giop_minor < o.giop_minor;
    if (tcs_c != o.tcs_c) return tcs_c < o.tcs_c;
    return tcs_w < o.tcs_w;
  }
};

class TAO_Connection {
 public:
  typedef std::chrono::steady_clock Clock;

  enum class IO_Status {
    OK,
    CLOSED,    // the peer closed the connection
    FAILED,    // a socket error
    TIMED_OUT  // the deadline passed
  };

  // Connects to the endpoint (a host name, an IPv4 or an IPv6 address; every
  // address the name resolves to is tried in turn). `timeout` bounds each
  // attempt; null or zero means none. On failure returns null and sets
  // failure_minor to TAO::Minor::HOST_NOT_FOUND, CONNECT_TIMEOUT or
  // CONNECT_FAILED.
  static std::unique_ptr<TAO_Connection> connect(const TAO_IIOP_Endpoint &endpoint,
                                                 const ACE_Time_Value *timeout,
                                                 CORBA::ULong &failure_minor);

  ~TAO_Connection();
  TAO_Connection(const TAO_Connection &) = delete;
  TAO_Connection &operator=(const TAO_Connection &) = delete;

  const TAO_IIOP_Endpoint &endpoint() const { return endpoint_; }

  // Writes all n bytes (never raising SIGPIPE). `sent` tells how many left;
  // `deadline` (null: none) bounds the whole write.
  IO_Status send_all(const char *buf, size_t n, const Clock::time_point *deadline, size_t &sent);
  // Reads exactly n bytes.
  IO_Status recv_exact(char *buf, size_t n, const Clock::time_point *deadline);

  // An idle connection is still usable when nothing is readable on it: a
  // readable idle connection has seen end of stream, a reset, or an
  // unsolicited message (CloseConnection), so it must not carry a request.
  bool idle_alive() const;

  void close();
  bool is_open() const;

  // ---- GIOP state of the connection ----

  // Request ids are unique per connection; the first is 1.
  CORBA::ULong next_request_id() { return next_request_id_++; }

  // Code sets negotiated for this connection (on its first request).
  const TAO_Connection_Class &connection_class() const { return class_; }
  void connection_class(const TAO_Connection_Class &c) { class_ = c; }

  bool codesets_negotiated() const { return codesets_negotiated_; }
  const TAO_Negotiated_Codesets &codesets() const { return codesets_; }
  void codesets(const TAO_Negotiated_Codesets &cs);

  // The CodeSets context to send, until the first request carrying it has
  // been sent (then null).
  const TAO::GIOP::Service_Context_List *pending_codeset_context() const;
  void codeset_context_sent();

  // The stream for the next request, reset and set to GIOP 1.minor with the
  // negotiated translators; what the previous request wrote is cleared, so
  // padding carries no stale bytes. Reused from request to request.
  TAO_OutputCDR &request_stream(CORBA::Octet minor);

  // The buffer replies are read into. Reused from reply to reply.
  TAO::GIOP::Message_Buffer &reply_buffer() { return reply_buffer_; }
  // A second one, for a reply body laid out anew (see the invocation).
  TAO::GIOP::Message_Buffer &spare_buffer() { return spare_buffer_; }

  // Releases storage a huge message left behind.
  void trim_buffers();

  // False until the connection has carried a complete call; a reused
  // connection may have been closed by the server while idle.
  bool reused() const { return reused_; }
  void mark_reused() { reused_ = true; }

 private:
  TAO_Connection(const TAO_IIOP_Endpoint &endpoint, ACE_SOCK_Stream &stream);

  TAO_IIOP_Endpoint endpoint_;
  ACE_SOCK_Stream stream_;
  CORBA::ULong next_request_id_ = 1;
  bool codesets_negotiated_ = false;
  TAO_Connection_Class class_;
  TAO_Negotiated_Codesets codesets_;
  TAO::GIOP::Service_Context_List codeset_context_;
  bool codeset_context_sent_ = false;
  std::unique_ptr<TAO_OutputCDR> request_stream_;
  TAO::GIOP::Message_Buffer reply_buffer_;
  TAO::GIOP::Message_Buffer spare_buffer_;
  bool reused_ = false;
};

#endif
