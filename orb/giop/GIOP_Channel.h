// One connection's GIOP conversation: the transport it runs on, and the
// state GIOP keeps per connection - request ids, the code sets agreed for
// it (sent to the server once, with its first request), and the buffers
// its messages are written and read in, reused from call to call.
//
// A call goes: begin_request (headers written), the arguments marshalled
// into request_stream(), send_request; then read_reply, which hands back the
// reply header and reply_body(), a stream ready to decode (byte order, GIOP
// version, translators and ORB core set) that reads the body across its
// fragments as they arrive, and end_reply once the body is decoded.
//
// Requests leave as they are written. Over GIOP 1.2, once the stream holds
// FRAGMENT_BYTES (64 KiB: large enough that a fragment's header costs
// nothing, small enough that the server starts early and a fragment's
// buffer stays in cache), the bytes written so far go out as a fragment
// (the Request, with more-fragments set, then Fragment messages), every
// one but the last a multiple of 8 long; the stream's buffer is reused for
// the next. GIOP 1.0 and 1.1 requests go whole: 1.0 has no fragments, and
// a 1.1 fragment could only end inside bulk data at 4 modulo 8 (where its
// successor's own alignment agrees with the message's), which omniORB 4.2
// does not take from its third fragment on (it waits for more). A small
// request is one send from one buffer.
//
// A channel is used by one call at a time (the channel cache hands it to one
// caller), or it is multiplexed: many requests outstanding at once, sent by
// one thread at a time (the sender's lock is its owner's) and their replies
// read, in any order, by one reader at a time with read_next_reply, matched
// to their requests through reply_table(). Sending and reading use separate
// state, so one thread may send while another reads. A failure that leaves the conversation out of step (any transport
// or framing error) means the channel must be discarded, not reused.
#ifndef SM_ORB_GIOP_GIOP_CHANNEL_H
#define SM_ORB_GIOP_GIOP_CHANNEL_H

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/giop/GIOP_Message_Buffer.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Service_Context.h"
#include "orb/giop/Reply_Table.h"
#include "orb/transport/Transport.h"

#include <chrono>
#include <memory>
#include <vector>

class TAO_ORB_Core;

// What a channel is fixed to by its first request: the GIOP version and the
// code sets agreed with the server (a server keeps the code sets of a
// connection's first request for all later ones). References that would
// agree differently never share a channel.
struct Channel_Class {
  CORBA::Octet giop_minor = 0;
  CORBA::ULong tcs_c = 0;
  CORBA::ULong tcs_w = 0;
  bool operator==(const Channel_Class &o) const {
    return giop_minor == o.giop_minor && tcs_c == o.tcs_c && tcs_w == o.tcs_w;
  }
};

class GIOP_Channel final : private TAO_OutputCDR::Fragment_Sink {
 public:
  // The size at which a request starts to leave in fragments.
  static constexpr size_t FRAGMENT_BYTES = 64 * 1024;

  typedef Byte_Transport::Clock Clock;

  // What the server is asked: the target's object key and the operation.
  struct Request {
    const char *object_key = nullptr;  // raw bytes
    size_t object_key_len = 0;
    const char *operation = nullptr;
    size_t operation_len = 0;
    bool response_expected = true;
    // Service contexts to send besides the runtime's own; null: none.
    const TAO::GIOP::Service_Context_List *contexts = nullptr;
  };

  enum class Send_Status {
    OK,
    TOO_LARGE,   // beyond the message size limit; nothing was sent
    TOO_LARGE_PARTLY_SENT,  // beyond the limit, found out after fragments left
    NOT_SENT,    // the connection failed before any byte of the request left
    BROKEN,      // it failed after part of the request had gone out
    TIMED_OUT    // the deadline passed before the request went out whole
  };

  enum class Reply_Kind {
    REPLY,             // reply_header() and reply_body() are valid
    CLOSE_CONNECTION,  // the server closed without processing the request
    NOT_READ           // a channel taken from the cache unchecked had been
                       // closed by the server, which never read the request
  };

  // A channel back in the cache for less than this is taken up again
  // without a look at its socket: a server closes connections that have
  // been idle far longer. If it did close one in that time, the reply read
  // tells it (NOT_READ) from a server that failed after reading.
  static constexpr std::chrono::milliseconds LIVENESS_CHECK_AFTER{100};

  GIOP_Channel(std::unique_ptr<Byte_Transport> transport, CORBA::Octet giop_minor,
                   const TAO_Negotiated_Codesets &codesets);
  ~GIOP_Channel();
  GIOP_Channel(const GIOP_Channel &) = delete;
  GIOP_Channel &operator=(const GIOP_Channel &) = delete;

  Byte_Transport &transport() { return *transport_; }
  const Byte_Transport &transport() const { return *transport_; }
  const TAO_IIOP_Endpoint &endpoint() const { return transport_->endpoint(); }
  const Channel_Class &channel_class() const { return class_; }
  CORBA::Octet giop_minor() const { return class_.giop_minor; }

  // ---- request ----

  // Writes the message and request headers of the next request (with a new
  // request id). False if writing failed: request_stream() tells why. The
  // limit (0: none) and deadline apply to the fragments sent while the
  // arguments are written; the deadline must outlive the request.
  bool begin_request(const Request &r, size_t max_message_size = 0,
                     const Clock::time_point *deadline = nullptr);
  // Where the arguments go. Call begin_body() before the first one.
  TAO_OutputCDR &request_stream() { return *out_; }
  // GIOP 1.2 starts a request body on an 8-byte boundary (only when there
  // is a body).
  bool begin_body();
  CORBA::ULong request_id() const { return request_id_; }
  // The id the next begin_request will give.
  CORBA::ULong next_request_id() const { return next_request_id_; }

  // Sends the request written (its last fragment). `max_message_size` 0
  // means no limit.
  Send_Status send_request(size_t max_message_size, const Clock::time_point *deadline);
  // Why sending a fragment failed while the request was written (the
  // stream then failed too); OK if none did.
  Send_Status fragment_failure() const { return fragment_failure_; }
  // True once part of the current request has left: a failure from here
  // on leaves the conversation out of step.
  bool request_partly_sent() const { return sent_bytes_ != 0; }

  // ---- reply ----

  // Reads the reply to the request sent. Raises COMM_FAILURE, TIMEOUT or
  // MARSHAL (with the named minor codes) when no reply to this request can
  // be read; the channel must then be discarded.
  Reply_Kind read_reply(size_t max_message_size, const Clock::time_point *deadline,
                        TAO_ORB_Core *core);
  // Multiplexed: reads the next reply, whatever its request id
  // (reply_header().request_id tells which); otherwise as read_reply. A
  // CloseConnection or a framing error concerns every request outstanding.
  Reply_Kind read_next_reply(size_t max_message_size, const Clock::time_point *deadline,
                             TAO_ORB_Core *core);
  const TAO::GIOP::Reply_Header &reply_header() const { return reply_header_; }
  // The next reply's service contexts go to `contexts` (null: skipped).
  void keep_reply_contexts(TAO::GIOP::Service_Context_List *contexts) {
    reply_header_.contexts = contexts;
  }
  // Decodes the body as it arrives: reads continue across the reply's
  // fragments, and a failure of the connection or the size limit met on
  // the way shows as the stream's error() (CommFailure, Timeout, TooLarge).
  TAO_InputCDR &reply_body() { return reply_cdr_; }
  // After the body is decoded: reads what is left of the message. False
  // (and reply_body().error() set) when that fails, or when a GIOP 1.1
  // reply whose fragments restart their alignment did not decode exactly to
  // its end. A channel whose reply was not read to its end is not reused.
  bool end_reply();

  // ---- multiplexed use ----

  // The requests outstanding on this channel.
  Reply_Table &reply_table() { return replies_; }
  // Bytes of a next message already received: the connection's socket may
  // not show them as readable.
  bool input_buffered() const;

  // ---- life in the cache ----

  // False until the channel has carried a complete call; a reused channel
  // may have been closed by the server while idle.
  bool reused() const { return reused_; }
  // Called by the cache when the channel comes back after a complete call:
  // releases storage a huge message left behind.
  void idle();
  // When idle() was last called.
  Clock::time_point idle_since() const { return idle_since_; }
  // True when the channel may carry a request after having been idle. One
  // idle for less than LIVENESS_CHECK_AFTER is not looked at unless
  // `always_check` (a oneway request has no reply to tell a closed one by).
  bool usable_after_idle(bool always_check = false);

 private:
  class Reader;
  class Body;

  Reply_Kind read_message(size_t max_message_size, const Clock::time_point *deadline,
                          TAO_ORB_Core *core, bool any_id);
  bool fragment(TAO_OutputCDR &out, size_t cut) override;
  bool fragment_with(TAO_OutputCDR &out, const char *data, size_t n) override;
  // Sends spans_ (the fragment of `len` bytes whose header starts the
  // stream) and opens the next fragment in the stream, which then holds
  // `carried` bytes of carry.
  bool send_fragment(TAO_OutputCDR &out, size_t len, const char *carry, size_t carried);
  size_t fragment_header_len() const { return class_.giop_minor >= 2 ? 16 : 12; }

  std::unique_ptr<Byte_Transport> transport_;
  Channel_Class class_;
  TAO_Negotiated_Codesets codesets_;
  TAO::GIOP::Service_Context_List codeset_context_;  // until sent once
  bool codeset_context_sent_ = false;
  bool codeset_context_in_request_ = false;
  CORBA::ULong next_request_id_ = 1;
  CORBA::ULong request_id_ = 0;
  bool body_started_ = false;
  bool reused_ = false;
  bool unchecked_ = false;   // taken from the cache without a liveness check
  Clock::time_point idle_since_;

  std::unique_ptr<TAO_OutputCDR> out_;
  std::vector<Byte_Span> spans_;
  size_t fragment_limit_ = 0;               // of the request being written
  const Clock::time_point *fragment_deadline_ = nullptr;
  size_t sent_bytes_ = 0;                   // of this request, on the wire
  size_t sent_joined_ = 0;                  // the same, as one joined message
  size_t dirty_bytes_ = 0;                  // of the stream's first block, written
  Send_Status fragment_failure_ = Send_Status::OK;

  std::unique_ptr<Reader> reader_;
  std::unique_ptr<Body> body_;
  TAO::GIOP::Reply_Header reply_header_;
  TAO_InputCDR reply_cdr_;
  bool broken_ = false;
  Reply_Table replies_;
};

#endif
