// Theory of operation
// -------------------
// invoke() performs one call as a loop over attempts. Each attempt:
//   CONNECT   take a connection to the first reachable endpoint of the
//             stub's profiles in use (a forward target's, if one is set);
//   REQUEST   negotiate code sets if the connection is new, write the GIOP
//             Request into the connection's stream, send it;
//   REPLY     read the whole reply message (fragments joined) into the
//             connection's buffer, decode its header;
//   DISPATCH  by reply status: decode results and return, or raise an
//             exception, or follow a forward and start the next attempt.
// An attempt restarts the loop only for: a LOCATION_FORWARD(_PERM) (at most
// max_forwards in all), an unreachable forward target (once: the forward is
// dropped and the original profiles tried), a CloseConnection instead of
// the reply (once, on a new connection), and a send that fails on a reused
// connection the server closed while idle (once, on a new connection).
// Nothing else retries: once a request may have reached the server, a
// failure is reported with COMPLETED_MAYBE.
//
// Invariants:
//  * The connection of an attempt belongs to this call alone (Call_Connection
//    owns it). It goes back to the cache only after a complete reply has
//    been decoded - the reply buffer is the connection's and is overwritten
//    by its next call - and is closed on any transport or framing error, so
//    a cached connection is always between messages.
//  * Exceptions are raised only after the connection has been handed back:
//    what they need from the streams is copied out first.
#include "orb/invocation/Invocation_Adapter.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/giop/GIOP_Message_Reader.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Request_Header.h"
#include "orb/object/IOR.h"
#include "orb/object/Object.h"
#include "orb/object/Stub.h"
#include "orb/orb/ORB_Core.h"
#include "orb/transport/Connection.h"
#include "orb/transport/Connection_Cache.h"

#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace TAO {

namespace {

// The connection of one attempt: closed unless handed back with release().
class Call_Connection {
 public:
  explicit Call_Connection(TAO_Connection_Cache &cache) : cache_(cache) {}
  ~Call_Connection() { discard(); }
  Call_Connection(const Call_Connection &) = delete;
  Call_Connection &operator=(const Call_Connection &) = delete;

  void reset(TAO_Connection_Cache::Connection_Ptr c) { conn_ = std::move(c); }
  explicit operator bool() const { return conn_ != nullptr; }
  TAO_Connection *operator->() const { return conn_.get(); }
  TAO_Connection &operator*() const { return *conn_; }

  void release() {
    if (conn_) cache_.release(std::move(conn_));
  }
  void discard() {
    if (conn_) cache_.discard(std::move(conn_));
  }

 private:
  TAO_Connection_Cache &cache_;
  TAO_Connection_Cache::Connection_Ptr conn_;
};

// The reply is read from the connection within the call's deadline.
class Connection_Source : public GIOP::Byte_Source {
 public:
  Connection_Source(TAO_Connection &conn, const TAO_Connection::Clock::time_point *deadline)
      : conn_(conn), deadline_(deadline) {}
  GIOP::Source_Status read(char *buf, size_t n) override {
    switch (conn_.recv_exact(buf, n, deadline_)) {
      case TAO_Connection::IO_Status::OK: return GIOP::Source_Status::OK;
      case TAO_Connection::IO_Status::CLOSED: return GIOP::Source_Status::CLOSED;
      case TAO_Connection::IO_Status::TIMED_OUT: return GIOP::Source_Status::TIMED_OUT;
      case TAO_Connection::IO_Status::FAILED: break;
    }
    return GIOP::Source_Status::FAILED;
  }

 private:
  TAO_Connection &conn_;
  const TAO_Connection::Clock::time_point *deadline_;
};

bool sends_argument(const Argument *a) {
  const Argument::Direction d = a->direction();
  return d == Argument::DIR_IN || d == Argument::DIR_INOUT;
}

bool receives_argument(const Argument *a) {
  const Argument::Direction d = a->direction();
  return d == Argument::DIR_OUT || d == Argument::DIR_INOUT;
}

const Exception_Data *find_exception(const char *id, const Exception_Data *table,
                                     unsigned long count) {
  for (unsigned long i = 0; table != nullptr && i < count; ++i)
    if (table[i].id != nullptr && std::strcmp(table[i].id, id) == 0) return &table[i];
  return nullptr;
}

}  // namespace

Invocation_Adapter::Invocation_Adapter(CORBA::Object_ptr target, Argument **args, int arg_number,
                                       const char *operation, size_t op_len, int,
                                       Invocation_Type type, Invocation_Mode mode)
    : target_(target),
      args_(args),
      arg_number_(arg_number),
      operation_(operation),
      op_len_(op_len),
      type_(type),
      mode_(mode) {}

Invocation_Adapter::~Invocation_Adapter() {}

void Invocation_Adapter::invoke(const TAO::Exception_Data *ex_data, unsigned long ex_count) {
  using CORBA::COMPLETED_MAYBE;
  using CORBA::COMPLETED_NO;
  using CORBA::COMPLETED_YES;

  if (target_ == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  if (args_ == nullptr || arg_number_ < 1 || operation_ == nullptr)
    throw CORBA::BAD_PARAM(0, COMPLETED_NO);
  if (mode_ != TAO_SYNCHRONOUS_INVOCATION) throw CORBA::NO_IMPLEMENT(0, COMPLETED_NO);
  if (!target_->is_evaluated()) CORBA::Object::tao_object_initialize(target_);
  TAO_Stub *const stub = target_->_stubobj();
  if (stub == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  TAO_ORB_Core *const core = stub->orb_core();
  if (core == nullptr || core->is_destroyed())
    throw CORBA::OBJECT_NOT_EXIST(Minor::ORB_DESTROYED, COMPLETED_NO);

  const TAO_ORB_Parameters &params = core->params();
  TAO_Connection_Cache &cache = core->connection_cache();
  const bool twoway = type_ == TAO_TWOWAY_INVOCATION;
  // Zero means "none" for both time-outs.
  const ACE_Time_Value *const connect_timeout =
      params.connect_timeout == ACE_Time_Value::zero ? nullptr : &params.connect_timeout;
  const bool has_request_timeout = params.request_timeout != ACE_Time_Value::zero;

  unsigned forwards = 0;
  bool forward_dropped = false;  // an unreachable forward target was dropped
  bool close_retried = false;    // an attempt was answered by CloseConnection
  bool stale_retried = false;    // a reused connection failed on send
  bool fresh_only = false;       // the next attempt needs a new connection

  for (;;) {
    // ---- CONNECT ----------------------------------------------------------
    Call_Connection conn(cache);
    std::shared_ptr<const TAO_IIOP_Profile> profile;
    TAO_Negotiated_Codesets agreed;
    CORBA::ULong connect_minor = Minor::CONNECT_FAILED;
    for (const auto &p : stub->profiles_in_use()) {
      // What this profile agrees with the server, before any connection:
      // only a connection of the same class is reused. GIOP 1.0 carries no
      // component, so the fallbacks apply (ISO-8859-1, UTF-16).
      agreed = TAO::negotiate_codesets((p->giop_minor() >= 1 && p->has_codesets) ? &p->codesets
                                                                                   : nullptr);
      const TAO_Connection_Class klass{p->giop_minor(), agreed.tcs_c, agreed.tcs_w};
      for (const TAO_IIOP_Endpoint &ep : p->endpoints) {
        if (fresh_only) {
          conn.reset(cache.connect(ep, connect_timeout, connect_minor));
          if (conn) conn->connection_class(klass);
        } else {
          conn.reset(cache.acquire(ep, klass, connect_timeout, connect_minor));
        }
        if (conn) break;
      }
      if (conn) {
        profile = p;
        break;
      }
    }
    if (!conn) {
      if (stub->is_forwarded() && !forward_dropped) {
        forward_dropped = true;
        stub->reset_forward();
        continue;
      }
      throw CORBA::TRANSIENT(connect_minor, COMPLETED_NO);
    }
    fresh_only = false;
    const CORBA::Octet minor = profile->giop_minor();

    // ---- REQUEST ----------------------------------------------------------
    // The code sets go to the server with the first request of a connection.
    if (!conn->codesets_negotiated()) conn->codesets(agreed);

    const CORBA::ULong request_id = conn->next_request_id();
    GIOP::Request_Header rh;
    rh.request_id = request_id;
    rh.response_expected = twoway;
    rh.object_key = profile->object_key.data();
    rh.object_key_len = profile->object_key.size();
    rh.operation = operation_;
    rh.operation_len = op_len_;
    // The CodeSets context goes with the first request of the connection
    // from GIOP 1.1 on (1.0 defines no code set negotiation).
    rh.service_contexts = minor >= 1 ? conn->pending_codeset_context() : nullptr;

    // Message header (size patched below), request header, then the in and
    // inout arguments; a GIOP 1.2 body starts on 8 bytes.
    TAO_OutputCDR &out = conn->request_stream(minor);
    GIOP::Message_Header mh;
    mh.minor = minor;
    mh.little_endian = out.byte_order() == ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN;
    mh.type = GIOP::REQUEST;
    char header_bytes[GIOP::HEADER_LEN];
    GIOP::encode_header(mh, header_bytes);
    bool written = out.write_octet_array(reinterpret_cast<const CORBA::Octet *>(header_bytes),
                                         GIOP::HEADER_LEN) &&
                   GIOP::write_request_header(out, minor, rh);
    bool body_aligned = minor < 2;
    for (int i = 1; written && i < arg_number_; ++i) {
      if (!sends_argument(args_[i])) continue;
      if (!body_aligned) {
        written = out.align_write_ptr(ACE_CDR::MAX_ALIGNMENT) == 0;
        body_aligned = true;
      }
      written = written && args_[i]->marshal(out);
    }
    if (!written) {
      const CDR_Error e = out.error();
      const CORBA::ULong m = out.error_minor();
      conn.release();  // nothing was sent
      TAO::raise_cdr_error(e, m, COMPLETED_NO);
    }
    // One contiguous block, kept (grown) by the stream for later requests.
    if (out.consolidate() != 0) throw CORBA::NO_MEMORY(0, COMPLETED_NO);
    char *const message = out.begin()->rd_ptr();
    const size_t message_len = out.total_length();
    if (message_len - GIOP::HEADER_LEN > std::numeric_limits<CORBA::ULong>::max() ||
        (params.max_message_size != 0 && message_len > params.max_message_size)) {
      conn.release();
      throw CORBA::MARSHAL(Minor::MESSAGE_TOO_LARGE, COMPLETED_NO);
    }
    GIOP::patch_size(message, static_cast<CORBA::ULong>(message_len - GIOP::HEADER_LEN));

    // The call's time-out runs from here to the end of the reply.
    TAO_Connection::Clock::time_point deadline_value;
    if (has_request_timeout)
      deadline_value = TAO_Connection::Clock::now() +
                       std::chrono::microseconds(params.request_timeout.usec()) +
                       std::chrono::seconds(params.request_timeout.sec());
    const TAO_Connection::Clock::time_point *const deadline =
        has_request_timeout ? &deadline_value : nullptr;

    size_t sent = 0;
    switch (conn->send_all(message, message_len, deadline, sent)) {
      case TAO_Connection::IO_Status::OK: break;
      case TAO_Connection::IO_Status::TIMED_OUT:
        // A request that did not go out whole cannot have been processed.
        throw CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, COMPLETED_NO);
      case TAO_Connection::IO_Status::CLOSED:
      case TAO_Connection::IO_Status::FAILED:
        if (conn->reused() && !stale_retried) {
          stale_retried = true;
          fresh_only = true;
          continue;
        }
        throw CORBA::TRANSIENT(Minor::SEND_FAILED, COMPLETED_NO);
    }
    if (rh.service_contexts != nullptr) conn->codeset_context_sent();
    if (!twoway) {
      conn.release();
      return;
    }

    // ---- REPLY ------------------------------------------------------------
    Connection_Source source(*conn, deadline);
    GIOP::Read_Limits limits;
    limits.minor = minor;
    limits.max_message_size = params.max_message_size;
    limits.request_id = request_id;
    GIOP::Message_Buffer &buffer = conn->reply_buffer();
    const GIOP::Read_Result got = GIOP::read_message(source, buffer, limits);
    switch (got.status) {
      case GIOP::Read_Status::OK: break;
      case GIOP::Read_Status::CLOSED:
        throw CORBA::COMM_FAILURE(Minor::CONNECTION_CLOSED, COMPLETED_MAYBE);
      case GIOP::Read_Status::FAILED:
        throw CORBA::COMM_FAILURE(Minor::RECV_FAILED, COMPLETED_MAYBE);
      case GIOP::Read_Status::TIMED_OUT:
        throw CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, COMPLETED_MAYBE);
      case GIOP::Read_Status::PROTOCOL_ERROR:
        throw CORBA::COMM_FAILURE(got.minor, COMPLETED_MAYBE);
      case GIOP::Read_Status::TOO_LARGE:
        throw CORBA::MARSHAL(got.minor, COMPLETED_MAYBE);
    }
    if (got.header.type == GIOP::CLOSE_CONNECTION) {
      // The server closes without having processed the request.
      conn.discard();
      if (close_retried) throw CORBA::TRANSIENT(Minor::CLOSE_CONNECTION_RECEIVED, COMPLETED_NO);
      close_retried = true;
      fresh_only = true;
      continue;
    }
    if (got.header.type == GIOP::MESSAGE_ERROR)
      throw CORBA::COMM_FAILURE(Minor::MESSAGE_ERROR_RECEIVED, COMPLETED_NO);
    if (got.header.type != GIOP::REPLY)
      throw CORBA::COMM_FAILURE(Minor::BAD_MESSAGE_TYPE, COMPLETED_MAYBE);

    const int byte_order = got.header.little_endian ? ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN
                                                    : ACE_CDR::BYTE_ORDER_BIG_ENDIAN;
    TAO_InputCDR reply_cdr(buffer.data(), got.length(), byte_order, 1, minor);
    reply_cdr.codesets(conn->codesets().char_translator, conn->codesets().wchar_translator);
    reply_cdr.orb_core(core);
    reply_cdr.skip_bytes(GIOP::HEADER_LEN);
    GIOP::Reply_Header reply;
    switch (GIOP::read_reply_header(reply_cdr, minor, reply)) {
      case GIOP::Reply_Header_Check::OK: break;
      case GIOP::Reply_Header_Check::MALFORMED:
        throw CORBA::MARSHAL(Minor::REPLY_TRUNCATED, COMPLETED_MAYBE);
      case GIOP::Reply_Header_Check::BAD_STATUS:
        throw CORBA::MARSHAL(Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE);
    }
    if (reply.request_id != request_id)
      throw CORBA::COMM_FAILURE(Minor::BAD_REQUEST_ID, COMPLETED_MAYBE);

    // The body stream. A GIOP 1.1 body that starts right at a fragment seam
    // is read in that fragment's own alignment: its first bytes (dropped
    // in the joined message, see GIOP_Message_Reader.h) at offset 4 mod 8,
    // as after the fragment's 12-byte header, the rest after them.
    std::optional<TAO_InputCDR> fragment_body;
    const size_t body_offset = static_cast<size_t>(reply_cdr.rd_ptr() - buffer.data());
    if (!got.seams.empty() && got.seams.front().at == body_offset) {
      GIOP::Message_Buffer &spare = conn->spare_buffer();
      const size_t rest = got.length() - body_offset;
      spare.resize(8 + rest);
      std::memcpy(spare.data() + 4, got.seams.front().dropped, 4);
      std::memcpy(spare.data() + 8, buffer.data() + body_offset, rest);
      fragment_body.emplace(spare.data(), spare.size(), byte_order, 1, minor);
      fragment_body->codesets(conn->codesets().char_translator,
                              conn->codesets().wchar_translator);
      fragment_body->orb_core(core);
      fragment_body->skip_bytes(4);
    }
    TAO_InputCDR &in = fragment_body ? *fragment_body : reply_cdr;

    // ---- DISPATCH ---------------------------------------------------------
    switch (reply.reply_status) {
      case GIOP::NO_EXCEPTION: {
        // The result, then the inout and out arguments in order.
        bool ok = args_[0]->demarshal(in);
        for (int i = 1; ok && i < arg_number_; ++i)
          if (receives_argument(args_[i])) ok = args_[i]->demarshal(in);
        CDR_Error e = in.error();
        CORBA::ULong m = in.error_minor();
        if (ok && !got.seams.empty() && in.length() != 0) {
          // A GIOP 1.1 fragmented reply must decode exactly to its end (see
          // GIOP_Message_Reader.h); left-over bytes mean a misjoined body.
          ok = false;
          e = CDR_Error::Marshal;
          m = Minor::REPLY_TRAILING_BYTES;
        }
        conn.release();  // the message was complete; the stream is in step
        if (!ok) TAO::raise_cdr_error(e, m, COMPLETED_YES);
        return;
      }

      case GIOP::USER_EXCEPTION: {
        CORBA::String_var id;
        if (!(in >> id.out())) {
          const CDR_Error e = in.error();
          const CORBA::ULong m = in.error_minor();
          conn.release();
          TAO::raise_cdr_error(e, m, COMPLETED_YES);
        }
        const Exception_Data *row = find_exception(id.in(), ex_data, ex_count);
        if (row == nullptr || row->alloc == nullptr) {
          conn.release();
          throw CORBA::UNKNOWN(CORBA::OMGVMCID | 1, COMPLETED_YES);
        }
        std::unique_ptr<CORBA::Exception> ex(row->alloc());
        if (!ex) {
          conn.release();
          throw CORBA::NO_MEMORY(0, COMPLETED_YES);
        }
        try {
          ex->_tao_decode(in);
        } catch (CORBA::SystemException &decode_failure) {
          conn.release();
          decode_failure.completed(COMPLETED_YES);
          throw;
        }
        conn.release();
        ex->_raise();
        return;  // not reached
      }

      case GIOP::SYSTEM_EXCEPTION: {
        CORBA::String_var id;
        if (!(in >> id.out())) {
          conn.release();
          throw CORBA::MARSHAL(Minor::BAD_SYSTEM_EXCEPTION, COMPLETED_MAYBE);
        }
        std::unique_ptr<CORBA::SystemException> ex(TAO::create_system_exception(id.in()));
        if (!ex) ex.reset(new CORBA::UNKNOWN);  // keeps the minor and completion sent
        try {
          ex->_tao_decode(in);  // minor and completion; MARSHAL beyond MAYBE
        } catch (CORBA::SystemException &decode_failure) {
          conn.release();
          decode_failure.completed(COMPLETED_MAYBE);
          throw;
        }
        conn.release();
        ex->_raise();
        return;  // not reached
      }

      case GIOP::LOCATION_FORWARD:
      case GIOP::LOCATION_FORWARD_PERM: {
        IOP::IOR target;
        const bool ok = static_cast<bool>(in >> target);
        const CDR_Error e = in.error();
        const CORBA::ULong m = in.error_minor();
        conn.release();
        // A forward means the request was not processed here.
        if (!ok) TAO::raise_cdr_error(e, m, COMPLETED_NO);
        if (++forwards > params.max_forwards)
          throw CORBA::TRANSIENT(Minor::TOO_MANY_FORWARDS, COMPLETED_NO);
        stub->set_forward(target, reply.reply_status == GIOP::LOCATION_FORWARD_PERM);
        continue;
      }

      case GIOP::NEEDS_ADDRESSING_MODE:
        conn.release();
        throw CORBA::NO_IMPLEMENT(Minor::ADDRESSING_MODE_UNSUPPORTED, COMPLETED_NO);

      default:  // read_reply_header admits no other status
        throw CORBA::MARSHAL(Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE);
    }
  }
}

}  // namespace TAO
