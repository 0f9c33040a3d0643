#include "orb/giop/GIOP_Channel.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/giop/GIOP_Message_Reader.h"
#include "orb/giop/GIOP_Request_Header.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Request streams and reply buffers keep their storage between calls up to
// this size; a bigger message's storage is released when the call ends.
constexpr size_t KEEP_BUFFER_BYTES = 1u << 20;
constexpr size_t INITIAL_REQUEST_BYTES = 8 * 1024;
// What one receive asks the transport for: a small reply (header and body)
// comes in one piece; reads of more than half of it go straight to their
// destination.
constexpr size_t READ_AHEAD_BYTES = 16 * 1024;

TAO::GIOP::Source_Status from_io(TAO_Transport::IO_Status s) {
  switch (s) {
    case TAO_Transport::IO_Status::OK: return TAO::GIOP::Source_Status::OK;
    case TAO_Transport::IO_Status::CLOSED: return TAO::GIOP::Source_Status::CLOSED;
    case TAO_Transport::IO_Status::TIMED_OUT: return TAO::GIOP::Source_Status::TIMED_OUT;
    case TAO_Transport::IO_Status::FAILED: break;
  }
  return TAO::GIOP::Source_Status::FAILED;
}

// An empty, 8-aligned buffer the reply streams point at before any reply.
alignas(8) const char no_bytes[8] = {};

}  // namespace

// The channel's reads: whatever the transport has ready, up to the
// read-ahead size, is taken in one receive and handed out from there.
class TAO_GIOP_Channel::Reader final : public TAO::GIOP::Byte_Source {
 public:
  explicit Reader(TAO_Transport &t) : transport_(t), buf_(READ_AHEAD_BYTES) {}

  void deadline(const Clock::time_point *d) { deadline_ = d; }
  // Bytes received but not yet read (a peer that sent what nobody asked).
  bool empty() const { return begin_ == end_; }

  TAO::GIOP::Source_Status read(char *dst, size_t n) override {
    const size_t have = end_ - begin_;
    if (have >= n) {
      std::memcpy(dst, buf_.data() + begin_, n);
      begin_ += n;
      return TAO::GIOP::Source_Status::OK;
    }
    std::memcpy(dst, buf_.data() + begin_, have);
    dst += have;
    n -= have;
    begin_ = end_ = 0;
    if (n >= buf_.size() / 2) return from_io(transport_.recv_exact(dst, n, deadline_));
    while (end_ < n) {
      size_t got = 0;
      const TAO_Transport::IO_Status s =
          transport_.recv_some(buf_.data() + end_, buf_.size() - end_, deadline_, got);
      if (s != TAO_Transport::IO_Status::OK) return from_io(s);
      end_ += got;
    }
    std::memcpy(dst, buf_.data(), n);
    begin_ = n;
    return TAO::GIOP::Source_Status::OK;
  }

 private:
  TAO_Transport &transport_;
  const Clock::time_point *deadline_ = nullptr;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
};

TAO_GIOP_Channel::TAO_GIOP_Channel(std::unique_ptr<TAO_Transport> transport,
                                   CORBA::Octet giop_minor,
                                   const TAO_Negotiated_Codesets &codesets)
    : transport_(std::move(transport)),
      class_{giop_minor, codesets.tcs_c, codesets.tcs_w},
      codesets_(codesets),
      reader_(new Reader(*transport_)),
      reply_cdr_(no_bytes, 0),
      spare_cdr_(no_bytes, 0) {
  // GIOP 1.0 defines no code set negotiation: the context goes from 1.1 on.
  if (giop_minor >= 1)
    codeset_context_.push_back(TAO::GIOP::codeset_context(codesets.tcs_c, codesets.tcs_w));
  else
    codeset_context_sent_ = true;
}

TAO_GIOP_Channel::~TAO_GIOP_Channel() = default;

bool TAO_GIOP_Channel::begin_request(const Request &r, size_t max_message_size,
                                     const Clock::time_point *deadline) {
  const CORBA::Octet minor = class_.giop_minor;
  // A stream that failed keeps its failure; start a fresh one then. Its
  // storage comes zeroed (TAO_OutputCDR's allocator).
  if (!out_ || !out_->good_bit()) {
    out_.reset(new TAO_OutputCDR(INITIAL_REQUEST_BYTES, ACE_CDR::BYTE_ORDER_NATIVE, 1, minor));
  } else {
    // ACE does not write alignment padding, so reused storage would let an
    // earlier request's bytes (its arguments) show through the padding of
    // the next: clear what the last request wrote (all its fragments).
    ACE_Message_Block *first = const_cast<ACE_Message_Block *>(out_->begin());
    const size_t used = std::max(static_cast<size_t>(first->wr_ptr() - first->base()), dirty_bytes_);
    out_->reset();
    std::memset(first->base(), 0, std::min(used, first->size()));
  }
  dirty_bytes_ = 0;
  sent_bytes_ = 0;
  sent_joined_ = 0;
  fragment_failure_ = Send_Status::OK;
  fragment_limit_ = max_message_size;
  fragment_deadline_ = deadline;
  out_->set_version(1, minor);
  out_->codesets(codesets_.char_translator, codesets_.wchar_translator);
  // GIOP 1.2 requests leave in fragments; 1.0 and 1.1 ones whole (see the
  // header).
  if (minor >= 2)
    out_->fragment_sink(this, FRAGMENT_BYTES, 0, true);
  else
    out_->fragment_sink(nullptr);

  request_id_ = next_request_id_++;
  TAO::GIOP::Request_Header rh;
  rh.request_id = request_id_;
  rh.response_expected = r.response_expected;
  rh.object_key = r.object_key;
  rh.object_key_len = r.object_key_len;
  rh.operation = r.operation;
  rh.operation_len = r.operation_len;
  rh.service_contexts = codeset_context_sent_ ? nullptr : &codeset_context_;
  codeset_context_in_request_ = rh.service_contexts != nullptr;

  // Message header (size patched when sent), then the request header.
  TAO::GIOP::Message_Header mh;
  mh.minor = minor;
  mh.little_endian = out_->byte_order() == ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN;
  mh.type = TAO::GIOP::REQUEST;
  char header_bytes[TAO::GIOP::HEADER_LEN];
  TAO::GIOP::encode_header(mh, header_bytes);
  body_started_ = minor < 2;
  return out_->ACE_OutputCDR::write_octet_array(
             reinterpret_cast<const CORBA::Octet *>(header_bytes), TAO::GIOP::HEADER_LEN) &&
         TAO::GIOP::write_request_header(*out_, minor, rh);
}

// Sends bytes [0, cut) of the request stream as a fragment and starts the
// next one in the same stream: a Fragment header (with the request id from
// GIOP 1.2 on), then the bytes beyond the cut. Alignment modulo 8 carries
// over: the cut and the next fragment's data start agree (0 after 16 bytes
// in 1.2, 4 after 12 in 1.1).
bool TAO_GIOP_Channel::fragment(TAO_OutputCDR &out, size_t cut) {
  // The fragment's bytes, and the few beyond the cut that open the next.
  spans_.clear();
  char carry[8];
  size_t carried = 0;
  size_t left = cut;
  for (const ACE_Message_Block *mb = out.begin(); mb != out.end(); mb = mb->cont()) {
    const size_t n = std::min(mb->length(), left);
    if (n != 0) spans_.push_back(TAO_Byte_Span{mb->rd_ptr(), n});
    left -= n;
    const size_t beyond = std::min(mb->length() - n, sizeof carry - carried);
    std::memcpy(carry + carried, mb->rd_ptr() + n, beyond);
    carried += beyond;
  }
  return send_fragment(out, cut, carry, carried);
}

bool TAO_GIOP_Channel::fragment_with(TAO_OutputCDR &out, const char *data, size_t n) {
  spans_.clear();
  size_t len = n;
  for (const ACE_Message_Block *mb = out.begin(); mb != out.end(); mb = mb->cont()) {
    if (mb->length() != 0) spans_.push_back(TAO_Byte_Span{mb->rd_ptr(), mb->length()});
    len += mb->length();
  }
  spans_.push_back(TAO_Byte_Span{data, n});
  return send_fragment(out, len, nullptr, 0);
}

bool TAO_GIOP_Channel::send_fragment(TAO_OutputCDR &out, size_t len, const char *carry,
                                     size_t carried) {
  using namespace TAO::GIOP;
  const size_t header_len = sent_bytes_ == 0 ? 0 : fragment_header_len();
  if (fragment_limit_ != 0 && sent_joined_ + len - header_len > fragment_limit_) {
    fragment_failure_ =
        sent_bytes_ == 0 ? Send_Status::TOO_LARGE : Send_Status::TOO_LARGE_PARTLY_SENT;
    out.error(TAO::CDR_Error::Marshal, TAO::Minor::MESSAGE_TOO_LARGE);
    return false;
  }
  ACE_Message_Block *const first = const_cast<ACE_Message_Block *>(out.begin());
  char *const head = first->rd_ptr();
  head[FLAGS_OFFSET] = static_cast<char>(head[FLAGS_OFFSET] | FLAG_MORE_FRAGMENTS);
  patch_size(head, static_cast<CORBA::ULong>(len - HEADER_LEN));

  size_t sent = 0;
  const TAO_Transport::IO_Status io =
      transport_->send(spans_.data(), spans_.size(), fragment_deadline_, sent);
  if (io != TAO_Transport::IO_Status::OK) {
    if (io == TAO_Transport::IO_Status::TIMED_OUT)
      fragment_failure_ = Send_Status::TIMED_OUT;
    else
      fragment_failure_ = sent == 0 && sent_bytes_ == 0 ? Send_Status::NOT_SENT : Send_Status::BROKEN;
    out.error(TAO::CDR_Error::Marshal, TAO::Minor::SEND_FAILED);
    return false;
  }
  sent_bytes_ += len;
  sent_joined_ += len - header_len;

  // The next fragment reuses the first block, made large enough once to
  // hold a whole fragment so that later ones allocate nothing.
  dirty_bytes_ = std::max(dirty_bytes_, static_cast<size_t>(first->wr_ptr() - first->base()));
  out.reset();
  constexpr size_t FRAGMENT_BLOCK = FRAGMENT_BYTES + 1024;
  if (first->size() < FRAGMENT_BLOCK) {
    if (first->size(FRAGMENT_BLOCK) != 0) {
      out.error(TAO::CDR_Error::Marshal, TAO::Minor::SEND_FAILED);
      fragment_failure_ = Send_Status::BROKEN;
      return false;
    }
    out.reset();
  }
  Message_Header mh;
  mh.minor = class_.giop_minor;
  mh.little_endian = out.byte_order() == ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN;
  mh.type = FRAGMENT;
  char header_bytes[HEADER_LEN];
  encode_header(mh, header_bytes);
  ACE_OutputCDR &raw = out;
  return raw.write_octet_array(reinterpret_cast<const CORBA::Octet *>(header_bytes), HEADER_LEN) &&
         (class_.giop_minor < 2 || raw.write_ulong(request_id_)) &&
         raw.write_octet_array(reinterpret_cast<const CORBA::Octet *>(carry),
                               static_cast<CORBA::ULong>(carried));
}

bool TAO_GIOP_Channel::begin_body() {
  if (body_started_) return true;
  body_started_ = true;
  return out_->align_write_ptr(ACE_CDR::MAX_ALIGNMENT) == 0;
}

TAO_GIOP_Channel::Send_Status TAO_GIOP_Channel::send_request(size_t max_message_size,
                                                             const Clock::time_point *deadline) {
  if (fragment_failure_ != Send_Status::OK) return fragment_failure_;
  const bool fragmented = sent_bytes_ != 0;
  const size_t message_len = out_->total_length();
  const size_t joined = sent_joined_ + message_len - (fragmented ? fragment_header_len() : 0);
  if (message_len - TAO::GIOP::HEADER_LEN > std::numeric_limits<CORBA::ULong>::max() ||
      (max_message_size != 0 && joined > max_message_size))
    return fragmented ? Send_Status::TOO_LARGE_PARTLY_SENT : Send_Status::TOO_LARGE;
  TAO::GIOP::patch_size(const_cast<ACE_Message_Block *>(out_->begin())->rd_ptr(),
                        static_cast<CORBA::ULong>(message_len - TAO::GIOP::HEADER_LEN));

  // The stream's blocks go out as they are, in one gathered write.
  spans_.clear();
  for (const ACE_Message_Block *mb = out_->begin(); mb != out_->end(); mb = mb->cont())
    if (mb->length() != 0) spans_.push_back(TAO_Byte_Span{mb->rd_ptr(), mb->length()});
  size_t sent = 0;
  switch (transport_->send(spans_.data(), spans_.size(), deadline, sent)) {
    case TAO_Transport::IO_Status::OK: break;
    case TAO_Transport::IO_Status::TIMED_OUT: return Send_Status::TIMED_OUT;
    case TAO_Transport::IO_Status::CLOSED:
    case TAO_Transport::IO_Status::FAILED:
      return sent == 0 && !fragmented ? Send_Status::NOT_SENT : Send_Status::BROKEN;
  }
  sent_bytes_ += message_len;
  if (codeset_context_in_request_) {
    codeset_context_sent_ = true;
    TAO::GIOP::Service_Context_List().swap(codeset_context_);
  }
  return Send_Status::OK;
}

TAO_GIOP_Channel::Reply_Kind TAO_GIOP_Channel::read_reply(size_t max_message_size,
                                                          const Clock::time_point *deadline,
                                                          TAO_ORB_Core *core) {
  using namespace TAO::GIOP;
  using CORBA::COMPLETED_MAYBE;
  const CORBA::Octet minor = class_.giop_minor;
  reader_->deadline(deadline);
  Read_Limits limits;
  limits.minor = minor;
  limits.max_message_size = max_message_size;
  limits.request_id = request_id_;
  const Read_Result got = read_message(*reader_, reply_buffer_, limits);
  switch (got.status) {
    case Read_Status::OK: break;
    case Read_Status::CLOSED:
      throw CORBA::COMM_FAILURE(TAO::Minor::CONNECTION_CLOSED, COMPLETED_MAYBE);
    case Read_Status::FAILED: throw CORBA::COMM_FAILURE(TAO::Minor::RECV_FAILED, COMPLETED_MAYBE);
    case Read_Status::TIMED_OUT: throw CORBA::TIMEOUT(TAO::Minor::REPLY_TIMEOUT, COMPLETED_MAYBE);
    case Read_Status::PROTOCOL_ERROR: throw CORBA::COMM_FAILURE(got.minor, COMPLETED_MAYBE);
    case Read_Status::TOO_LARGE: throw CORBA::MARSHAL(got.minor, COMPLETED_MAYBE);
  }
  if (got.header.type == CLOSE_CONNECTION) return Reply_Kind::CLOSE_CONNECTION;
  if (got.header.type == MESSAGE_ERROR)
    throw CORBA::COMM_FAILURE(TAO::Minor::MESSAGE_ERROR_RECEIVED, CORBA::COMPLETED_NO);
  if (got.header.type != REPLY)
    throw CORBA::COMM_FAILURE(TAO::Minor::BAD_MESSAGE_TYPE, COMPLETED_MAYBE);

  const int byte_order = got.header.little_endian ? ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN
                                                  : ACE_CDR::BYTE_ORDER_BIG_ENDIAN;
  reply_cdr_.rebind(reply_buffer_.data(), got.length(), byte_order, 1, minor);
  reply_cdr_.codesets(codesets_.char_translator, codesets_.wchar_translator);
  reply_cdr_.orb_core(core);
  reply_cdr_.skip_bytes(HEADER_LEN);
  switch (read_reply_header(reply_cdr_, minor, reply_header_)) {
    case Reply_Header_Check::OK: break;
    case Reply_Header_Check::MALFORMED:
      throw CORBA::MARSHAL(TAO::Minor::REPLY_TRUNCATED, COMPLETED_MAYBE);
    case Reply_Header_Check::BAD_STATUS:
      throw CORBA::MARSHAL(TAO::Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE);
  }
  if (reply_header_.request_id != request_id_)
    throw CORBA::COMM_FAILURE(TAO::Minor::BAD_REQUEST_ID, COMPLETED_MAYBE);

  // A GIOP 1.1 body that starts right at a fragment seam is read in that
  // fragment's own alignment: its first bytes (dropped in the joined
  // message, see GIOP_Message_Reader.h) at offset 4 mod 8, as after the
  // fragment's 12-byte header, the rest after them.
  body_ = &reply_cdr_;
  check_trailing_ = !got.seams.empty();
  const size_t body_offset = static_cast<size_t>(reply_cdr_.rd_ptr() - reply_buffer_.data());
  if (!got.seams.empty() && got.seams.front().at == body_offset) {
    const size_t rest = got.length() - body_offset;
    spare_buffer_.resize(8 + rest);
    std::memcpy(spare_buffer_.data() + 4, got.seams.front().dropped, 4);
    std::memcpy(spare_buffer_.data() + 8, reply_buffer_.data() + body_offset, rest);
    spare_cdr_.rebind(spare_buffer_.data(), spare_buffer_.size(), byte_order, 1, minor);
    spare_cdr_.codesets(codesets_.char_translator, codesets_.wchar_translator);
    spare_cdr_.orb_core(core);
    spare_cdr_.skip_bytes(4);
    body_ = &spare_cdr_;
  }
  return Reply_Kind::REPLY;
}

bool TAO_GIOP_Channel::end_reply() {
  // A GIOP 1.1 fragmented reply must decode exactly to its end (see
  // GIOP_Message_Reader.h); left-over bytes mean a misjoined body.
  if (check_trailing_ && body_->length() != 0) {
    body_->error(TAO::CDR_Error::Marshal, TAO::Minor::REPLY_TRAILING_BYTES);
    return false;
  }
  return true;
}

void TAO_GIOP_Channel::idle() {
  reused_ = true;
  reply_cdr_.rebind(no_bytes, 0, ACE_CDR::BYTE_ORDER_NATIVE, 1, class_.giop_minor);
  spare_cdr_.rebind(no_bytes, 0, ACE_CDR::BYTE_ORDER_NATIVE, 1, class_.giop_minor);
  body_ = nullptr;
  reply_buffer_.trim(KEEP_BUFFER_BYTES);
  spare_buffer_.trim(KEEP_BUFFER_BYTES);
  if (out_ && out_->begin()->size() > KEEP_BUFFER_BYTES) out_.reset();
}

bool TAO_GIOP_Channel::usable_after_idle() {
  return transport_->is_open() && reader_->empty() && transport_->idle_alive();
}
