#include "orb/giop/GIOP_Channel.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/giop/GIOP_Byte_Source.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Request_Header.h"
#include "orb/giop/GIOP_Trace.h"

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
// While a message larger than that arrives, receives take up to this much
// at a time: a few large receives instead of many small ones (each costs a
// system call, and a window update that the kernel sends to the peer).
constexpr size_t LARGE_READ_AHEAD_BYTES = 256 * 1024;

TAO::GIOP::Source_Status from_io(Byte_Transport::IO_Status s) {
  switch (s) {
    case Byte_Transport::IO_Status::OK: return TAO::GIOP::Source_Status::OK;
    case Byte_Transport::IO_Status::CLOSED: return TAO::GIOP::Source_Status::CLOSED;
    case Byte_Transport::IO_Status::TIMED_OUT: return TAO::GIOP::Source_Status::TIMED_OUT;
    case Byte_Transport::IO_Status::FAILED: break;
  }
  return TAO::GIOP::Source_Status::FAILED;
}

// An empty, 8-aligned buffer the reply streams point at before any reply.
alignas(8) const char no_bytes[8] = {};

}  // namespace

// The channel's reads: whatever the transport has ready, up to the
// read-ahead size, is taken in one receive and handed out from there.
class GIOP_Channel::Reader final : public TAO::GIOP::Byte_Source {
 public:
  explicit Reader(Byte_Transport &t) : transport_(t), buf_(READ_AHEAD_BYTES) {}

  void deadline(const Clock::time_point *d) { deadline_ = d; }
  // Bytes received but not yet read (a peer that sent what nobody asked).
  bool empty() const { return begin_ == end_; }
  Byte_Transport &transport() { return transport_; }
  // After a read from empty failed: whether no byte at all had come.
  bool nothing_received() const { return end_ == 0; }
  // A message of `bytes` more is arriving: a large one is received in
  // large pieces. The larger buffer stays for the channel's next messages.
  void expect(size_t bytes) {
    if (bytes > READ_AHEAD_BYTES && buf_.size() < LARGE_READ_AHEAD_BYTES) {
      std::vector<char> bigger(LARGE_READ_AHEAD_BYTES);
      std::memcpy(bigger.data(), buf_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      buf_.swap(bigger);
    }
  }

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
    if (n >= buf_.size() / 2) {
      const Byte_Transport::IO_Status s = transport_.recv_exact(dst, n, deadline_);
      if (s == Byte_Transport::IO_Status::OK) transport_.figures().received(n);
      return from_io(s);
    }
    while (end_ < n) {
      size_t got = 0;
      const Byte_Transport::IO_Status s =
          transport_.recv_some(buf_.data() + end_, buf_.size() - end_, deadline_, got);
      if (s != Byte_Transport::IO_Status::OK) return from_io(s);
      transport_.figures().received(got);
      end_ += got;
    }
    std::memcpy(dst, buf_.data(), n);
    begin_ = n;
    return TAO::GIOP::Source_Status::OK;
  }

 private:
  Byte_Transport &transport_;
  const Clock::time_point *deadline_ = nullptr;
  std::vector<char> buf_;
  size_t begin_ = 0, end_ = 0;
};

// ---- the reply body, decoded as it arrives ----
//
// Theory of operation
// -------------------
// The reply stream reads a window of the channel's body buffer; the Body
// fills it from the Reader as the decoder asks (TAO_CDR_Source). States: the
// message header is read by read_reply; then the current fragment has
// `frag_left_` body bytes not yet in the window and `more_` tells whether a
// Fragment message follows. When the window and the fragment are both used
// up, the next Fragment header is read (same version and byte order; in
// GIOP 1.2 its request id must match) and counted against the size limit
// before any of its body is read.
//
// Invariants:
//  * ACE aligns by address, so a byte of the current fragment sits at an
//    address whose value mod 8 is its offset mod 8 in the terms its sender
//    aligned it in. The message body starts at offset 12 (address 4 mod 8).
//  * GIOP 1.2: every fragment but the last is a multiple of 8 long and its
//    header (with request id) is 16 bytes, so fragment data simply
//    continues the window.
//  * GIOP 1.1: each fragment's data is aligned relative to that fragment
//    (first byte at 4 mod 8, after its 12-byte header). A fragment whose
//    data would not continue the window at that phase is not appended: the
//    reader first uses up the window (a value that continues across the
//    boundary is copied byte for byte, as omniORB continues arrays and
//    strings right after the header; padding that ends the fragment is
//    dropped and the value realigned in the next one), and the fragment
//    then starts at the front of the buffer in its own phase. Only
//    ensure() joins such fragments byte for byte; settle() then moves the
//    unread rest to its fragment's phase.
//  * Memory: the window stays WINDOW_BYTES unless one value that must be
//    contiguous (a wide string, an encapsulation) is larger; that value's
//    length was checked against what the message can still hold first.
class GIOP_Channel::Body final : public TAO_CDR_Source {
 public:
  explicit Body(Reader &r) : reader_(r) {}

  // A message whose header was read: the window starts empty at its
  // offset 12. Its GIOP 1.2 fragments must name `*request_id`, read as
  // each fragment arrives (see read_message).
  void start(const TAO::GIOP::Message_Header &h, size_t limit, const CORBA::ULong *request_id,
             TAO_InputCDR &cdr) {
    if (buf_.size() < WINDOW_BYTES) buf_.resize(WINDOW_BYTES);
    minor_ = h.minor;
    little_ = h.little_endian;
    limit_ = limit;
    request_id_ = request_id;
    frag_left_ = h.size;
    frag_size_ = h.size;
    more_ = h.more_fragments;
    received_ = TAO::GIOP::HEADER_LEN + size_t(h.size);
    reader_.expect(more_ ? std::numeric_limits<size_t>::max() : frag_left_);
    frag_start_ = 4;
    joined_ = false;
    mismatch_seen_ = false;
    open_ = true;
    failed_ = false;
    cdr.window(buf_.data(), buf_.size(), 4, 4, bound());
  }
  bool refill(TAO_InputCDR &cdr, size_t need, bool join) override;
  bool at_fragment_end() const override { return frag_left_ == 0; }
  size_t bound() const override {
    if (!more_) return frag_left_;
    if (limit_ == 0) return std::numeric_limits<size_t>::max() / 2;
    return limit_ > received_ ? frag_left_ + (limit_ - received_) : frag_left_;
  }
  void settle(TAO_InputCDR &cdr) override;

  // Reads and drops what is left of the message; false (reason in cdr) on
  // a failure. `dropped` counts the body bytes dropped.
  bool drain(TAO_InputCDR &cdr, size_t &dropped);
  // The whole message has been taken from the connection.
  bool complete() const { return !failed_ && frag_left_ == 0 && !more_; }
  void close() { open_ = false; }
  // A GIOP 1.1 fragment did not continue the previous one's alignment.
  bool mismatch_seen() const { return mismatch_seen_; }
  void trim(size_t keep) {
    if (buf_.capacity() > keep) buf_.trim(0);
  }

 private:
  static constexpr size_t WINDOW_BYTES = 64 * 1024;

  bool fail(TAO_InputCDR &cdr, TAO::CDR_Error e, CORBA::ULong minor) {
    open_ = false;
    failed_ = true;
    cdr.error(e, minor);
    return false;
  }
  bool source_failed(TAO_InputCDR &cdr, TAO::GIOP::Source_Status s) {
    switch (s) {
      case TAO::GIOP::Source_Status::CLOSED:
        return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::CONNECTION_CLOSED);
      case TAO::GIOP::Source_Status::TIMED_OUT:
        return fail(cdr, TAO::CDR_Error::Timeout, TAO::Minor::REPLY_TIMEOUT);
      default: break;
    }
    return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::RECV_FAILED);
  }
  bool next_fragment(TAO_InputCDR &cdr);
  // GIOP 1.1: the next fragment's data (at 4 mod 8 in its own terms) does
  // not continue the current one's alignment.
  bool restarts_alignment() const { return minor_ == 1 && frag_size_ % 8 != 0; }

  Reader &reader_;
  TAO::GIOP::Message_Buffer buf_;
  CORBA::Octet minor_ = 0;
  bool little_ = false;
  size_t limit_ = 0;
  const CORBA::ULong *request_id_ = nullptr;
  size_t frag_left_ = 0;
  size_t frag_size_ = 0;  // of the current fragment's data
  bool more_ = false;
  size_t received_ = 0;
  std::ptrdiff_t frag_start_ = 0;  // buffer offset of the current fragment's first byte
  bool joined_ = false;
  bool mismatch_seen_ = false;
  bool open_ = false;
  bool failed_ = false;  // the connection or the framing failed mid-message
};

bool GIOP_Channel::Body::next_fragment(TAO_InputCDR &cdr) {
  using namespace TAO::GIOP;
  char hdr[HEADER_LEN + 4];
  Source_Status s = reader_.read(hdr, HEADER_LEN);
  if (s != Source_Status::OK) return source_failed(cdr, s);
  Message_Header frag;
  switch (decode_header(hdr, frag)) {
    case Header_Check::OK: break;
    case Header_Check::BAD_MAGIC:
      return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::BAD_GIOP_MAGIC);
    case Header_Check::BAD_VERSION:
      return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::BAD_GIOP_VERSION);
  }
  reader_.transport().figures().message_received();
  if (frag.type != FRAGMENT)
    return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::BAD_MESSAGE_TYPE);
  if (frag.minor != minor_ || frag.little_endian != little_)
    return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::FRAGMENT_OUT_OF_ORDER);
  // Counted against the limit before any of its body is read.
  const size_t whole = HEADER_LEN + size_t(frag.size);
  if (limit_ != 0 && (received_ > limit_ || whole > limit_ - received_))
    return fail(cdr, TAO::CDR_Error::TooLarge, TAO::Minor::MESSAGE_TOO_LARGE);
  received_ += whole;
  size_t body = frag.size;
  if (minor_ >= 2) {
    if (body < 4) return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::FRAGMENT_OUT_OF_ORDER);
    s = reader_.read(hdr + HEADER_LEN, 4);
    if (s != Source_Status::OK) return source_failed(cdr, s);
    const unsigned char *u = reinterpret_cast<const unsigned char *>(hdr + HEADER_LEN);
    const CORBA::ULong id =
        little_ ? (CORBA::ULong(u[0]) | CORBA::ULong(u[1]) << 8 | CORBA::ULong(u[2]) << 16 |
                   CORBA::ULong(u[3]) << 24)
                : (CORBA::ULong(u[3]) | CORBA::ULong(u[2]) << 8 | CORBA::ULong(u[1]) << 16 |
                   CORBA::ULong(u[0]) << 24);
    if (id != *request_id_)
      return fail(cdr, TAO::CDR_Error::CommFailure, TAO::Minor::FRAGMENT_OUT_OF_ORDER);
    body -= 4;
  }
  TAO::GIOP::traced_received(nullptr, hdr, frag, nullptr, minor_ >= 2 ? request_id_ : nullptr);
  frag_left_ = body;
  frag_size_ = body;
  more_ = frag.more_fragments;
  return true;
}

bool GIOP_Channel::Body::refill(TAO_InputCDR &cdr, size_t need, bool join) {
  if (!open_) return false;
  char *base = buf_.data();
  size_t cap = buf_.size();
  size_t rd = static_cast<size_t>(cdr.rd_ptr() - base);
  size_t wr = static_cast<size_t>(cdr.wr_ptr() - base);
  bool ok = true;
  while (wr - rd < need) {
    if (frag_left_ == 0) {
      if (!more_) {
        ok = false;
        break;
      }
      // GIOP 1.1: a fragment that would not continue in its own phase is
      // only appended when the caller joins; an empty window restarts.
      const bool restarts = restarts_alignment();
      if (restarts && wr > rd && !join) break;
      if (!next_fragment(cdr)) {
        ok = false;
        break;
      }
      if (restarts) {
        mismatch_seen_ = true;
        if (wr == rd) {
          rd = wr = 4;
        } else {
          joined_ = true;
        }
      }
      frag_start_ = static_cast<std::ptrdiff_t>(wr);
      continue;
    }
    if (rd + need > cap) {
      // Room for `need` from the read position: unread bytes to the front,
      // keeping their address mod 8; the buffer grows only for a value
      // that must be contiguous and is larger than it.
      const size_t phase = rd % 8;
      const size_t avail = wr - rd;
      if (phase + need > cap) {
        TAO::GIOP::Message_Buffer bigger;
        bigger.resize(std::max(phase + need, 2 * cap));
        std::memcpy(bigger.data() + phase, base + rd, avail);
        std::swap(buf_, bigger);
      } else {
        std::memmove(base + phase, base + rd, avail);
      }
      frag_start_ -= static_cast<std::ptrdiff_t>(rd - phase);
      rd = phase;
      wr = phase + avail;
      base = buf_.data();
      cap = buf_.size();
    }
    const size_t n = std::min(frag_left_, cap - wr);
    const TAO::GIOP::Source_Status s = reader_.read(base + wr, n);
    if (s != TAO::GIOP::Source_Status::OK) {
      ok = source_failed(cdr, s);
      break;
    }
    wr += n;
    frag_left_ -= n;
  }
  cdr.window(base, cap, rd, wr, bound());
  return ok;
}

void GIOP_Channel::Body::settle(TAO_InputCDR &cdr) {
  if (!joined_) return;
  char *const base = buf_.data();
  const std::ptrdiff_t rd = cdr.rd_ptr() - base;
  const size_t wr = static_cast<size_t>(cdr.wr_ptr() - base);
  if (rd < frag_start_) {
    // The joined bytes were not all read: the rest of the window mixes two
    // fragments' alignments, which no read can follow.
    if (cdr.good_bit()) cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return;
  }
  joined_ = false;
  const size_t want = (4 + static_cast<size_t>(rd - frag_start_)) % 8;
  const size_t avail = wr - static_cast<size_t>(rd);
  if (static_cast<size_t>(rd) % 8 != want) {
    std::memmove(base + want, base + rd, avail);
    frag_start_ = static_cast<std::ptrdiff_t>(want) - (rd - frag_start_);
    cdr.window(base, buf_.size(), want, want + avail, bound());
  }
}

bool GIOP_Channel::Body::drain(TAO_InputCDR &cdr, size_t &dropped) {
  dropped = cdr.length();
  cdr.skip_bytes(dropped);
  char *const base = buf_.data();
  for (;;) {
    while (frag_left_ != 0) {
      const size_t n = std::min(frag_left_, buf_.size());
      const TAO::GIOP::Source_Status s = reader_.read(base, n);
      if (s != TAO::GIOP::Source_Status::OK) return source_failed(cdr, s);
      frag_left_ -= n;
      dropped += n;
    }
    if (!more_) break;
    if (restarts_alignment()) mismatch_seen_ = true;
    if (!next_fragment(cdr)) return false;
  }
  cdr.window(base, buf_.size(), 4, 4, bound());
  return true;
}

GIOP_Channel::GIOP_Channel(std::unique_ptr<Byte_Transport> transport,
                                   CORBA::Octet giop_minor,
                                   const TAO_Negotiated_Codesets &codesets)
    : transport_(std::move(transport)),
      class_{giop_minor, codesets.tcs_c, codesets.tcs_w},
      codesets_(codesets),
      reader_(new Reader(*transport_)),
      body_(new Body(*reader_)),
      reply_cdr_(no_bytes, 0) {
  // GIOP 1.0 defines no code set negotiation: the context goes from 1.1 on.
  if (giop_minor >= 1)
    codeset_context_.push_back(TAO::GIOP::codeset_context(codesets.tcs_c, codesets.tcs_w));
  else
    codeset_context_sent_ = true;
}

GIOP_Channel::~GIOP_Channel() = default;

bool GIOP_Channel::begin_request(const Request &r, size_t max_message_size,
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
  drop_held();
  cut_bytes_ = 0;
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
  TAO::GIOP::Service_Context_List joined;
  if (r.contexts != nullptr && !r.contexts->empty()) {
    if (rh.service_contexts) joined = *rh.service_contexts;
    joined.insert(joined.end(), r.contexts->begin(), r.contexts->end());
    rh.service_contexts = &joined;
  }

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

// Cuts bytes [0, cut) of the request stream as a fragment and starts the
// next one in the same stream: a Fragment header (with the request id from
// GIOP 1.2 on), then the bytes beyond the cut. Alignment modulo 8 carries
// over: the cut and the next fragment's data start agree (0 after 16 bytes
// in 1.2, 4 after 12 in 1.1). The fragment leaves at once, with those held
// back before it: the stream's buffer is reused for the next.
bool GIOP_Channel::fragment(TAO_OutputCDR &out, size_t cut) {
  // The fragment's bytes, and the few beyond the cut that open the next.
  spans_.clear();
  char carry[8];
  size_t carried = 0;
  size_t left = cut;
  for (const ACE_Message_Block *mb = out.begin(); mb != out.end(); mb = mb->cont()) {
    const size_t n = std::min(mb->length(), left);
    if (n != 0) spans_.push_back(Byte_Span{mb->rd_ptr(), n});
    left -= n;
    const size_t beyond = std::min(mb->length() - n, sizeof carry - carried);
    std::memcpy(carry + carried, mb->rd_ptr() + n, beyond);
    carried += beyond;
  }
  return send_fragment(out, cut, carry, carried, false);
}

// The stream's bytes (a header and a little more) followed by bulk data
// that stays valid until the next send: held back, to leave with the
// fragments after it.
bool GIOP_Channel::fragment_with(TAO_OutputCDR &out, const char *data, size_t n) {
  spans_.clear();
  size_t len = n;
  for (const ACE_Message_Block *mb = out.begin(); mb != out.end(); mb = mb->cont()) {
    if (mb->length() != 0) spans_.push_back(Byte_Span{mb->rd_ptr(), mb->length()});
    len += mb->length();
  }
  spans_.push_back(Byte_Span{data, n});
  return send_fragment(out, len, nullptr, 0, true);
}

char *GIOP_Channel::bulk_buffer(size_t n) {
  if (n > GATHER_BYTES - gather_used_) return nullptr;
  if (!gather_) gather_.reset(new char[GATHER_BYTES]);
  char *const room = gather_.get() + gather_used_;
  gather_used_ += n;
  return room;
}

bool GIOP_Channel::flush(TAO_OutputCDR &out) {
  return held_.empty() || send_held(out, nullptr, 0);
}

void GIOP_Channel::drop_held() {
  held_.clear();
  held_starts_.clear();
  held_bytes_.clear();
  gather_used_ = 0;
}

bool GIOP_Channel::send_held(TAO_OutputCDR &out, const Byte_Span *extra,
                                 size_t n_extra) {
  const Byte_Span *spans = extra;
  size_t count = n_extra;
  if (!held_.empty()) {
    gathered_.clear();
    for (const Held_Span &h : held_)
      gathered_.push_back(Byte_Span{h.data ? h.data : held_bytes_.data() + h.offset, h.size});
    gathered_.insert(gathered_.end(), extra, extra + n_extra);
    spans = gathered_.data();
    count = gathered_.size();
  }
  size_t sent = 0;
  const Byte_Transport::IO_Status io = transport_->send(spans, count, fragment_deadline_, sent);
  const bool before = sent_bytes_ != 0;
  sent_bytes_ += sent;
  // The held fragments and the extra one, each a message of its own.
  const size_t messages = held_starts_.size() + (n_extra != 0 ? 1 : 0);
  transport_->figures().sent(sent, io == Byte_Transport::IO_Status::OK ? messages : 0);
  if (io == Byte_Transport::IO_Status::OK && TAO::Trace::enabled(TAO::Trace::giop)) {
    for (size_t k = 0; k < held_starts_.size(); ++k) {
      const size_t end = k + 1 < held_starts_.size() ? held_starts_[k + 1] : held_.size();
      TAO::GIOP::traced_sent(endpoint(), spans + held_starts_[k], end - held_starts_[k]);
    }
    if (n_extra != 0) TAO::GIOP::traced_sent(endpoint(), spans + held_.size(), count - held_.size());
  }
  drop_held();
  if (io == Byte_Transport::IO_Status::OK) return true;
  if (io == Byte_Transport::IO_Status::TIMED_OUT)
    fragment_failure_ = Send_Status::TIMED_OUT;
  else
    fragment_failure_ = sent == 0 && !before ? Send_Status::NOT_SENT : Send_Status::BROKEN;
  out.error(TAO::CDR_Error::Marshal, TAO::Minor::SEND_FAILED);
  return false;
}

bool GIOP_Channel::send_fragment(TAO_OutputCDR &out, size_t len, const char *carry,
                                     size_t carried, bool hold) {
  using namespace TAO::GIOP;
  const size_t header_len = cut_bytes_ == 0 ? 0 : fragment_header_len();
  if (fragment_limit_ != 0 && sent_joined_ + len - header_len > fragment_limit_) {
    // What was held back never leaves: the server has seen nothing of it.
    drop_held();
    fragment_failure_ =
        sent_bytes_ == 0 ? Send_Status::TOO_LARGE : Send_Status::TOO_LARGE_PARTLY_SENT;
    out.error(TAO::CDR_Error::Marshal, TAO::Minor::MESSAGE_TOO_LARGE);
    return false;
  }
  ACE_Message_Block *const first = const_cast<ACE_Message_Block *>(out.begin());
  char *const head = first->rd_ptr();
  head[FLAGS_OFFSET] = static_cast<char>(head[FLAGS_OFFSET] | FLAG_MORE_FRAGMENTS);
  patch_size(head, static_cast<CORBA::ULong>(len - HEADER_LEN));

  if (hold) {
    held_starts_.push_back(held_.size());
    // The stream's part is copied (the stream is reused for the next
    // fragment); the bulk data, the last span, stays where it is.
    for (size_t i = 0; i + 1 < spans_.size(); ++i) {
      held_.push_back(Held_Span{nullptr, held_bytes_.size(), spans_[i].size});
      held_bytes_.insert(held_bytes_.end(), spans_[i].data, spans_[i].data + spans_[i].size);
    }
    held_.push_back(Held_Span{spans_.back().data, 0, spans_.back().size});
  } else if (!send_held(out, spans_.data(), spans_.size())) {
    return false;
  }
  cut_bytes_ += len;
  sent_joined_ += len - header_len;

  // The next fragment reuses the first block, made large enough once to
  // hold a whole fragment so that later ones allocate nothing.
  dirty_bytes_ = std::max(dirty_bytes_, static_cast<size_t>(first->wr_ptr() - first->base()));
  out.reset();
  constexpr size_t FRAGMENT_BLOCK = FRAGMENT_BYTES + 1024;
  if (first->size() < FRAGMENT_BLOCK) {
    if (first->size(FRAGMENT_BLOCK) != 0) {
      drop_held();
      out.error(TAO::CDR_Error::Marshal, TAO::Minor::SEND_FAILED);
      fragment_failure_ = sent_bytes_ == 0 ? Send_Status::NOT_SENT : Send_Status::BROKEN;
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

bool GIOP_Channel::begin_body() {
  if (body_started_) return true;
  body_started_ = true;
  return out_->align_write_ptr(ACE_CDR::MAX_ALIGNMENT) == 0;
}

GIOP_Channel::Send_Status GIOP_Channel::send_request(size_t max_message_size,
                                                             const Clock::time_point *deadline) {
  if (fragment_failure_ != Send_Status::OK) return fragment_failure_;
  const bool fragmented = cut_bytes_ != 0;
  const size_t message_len = out_->total_length();
  const size_t joined = sent_joined_ + message_len - (fragmented ? fragment_header_len() : 0);
  if (message_len - TAO::GIOP::HEADER_LEN > std::numeric_limits<CORBA::ULong>::max() ||
      (max_message_size != 0 && joined > max_message_size)) {
    drop_held();
    return sent_bytes_ != 0 ? Send_Status::TOO_LARGE_PARTLY_SENT : Send_Status::TOO_LARGE;
  }
  TAO::GIOP::patch_size(const_cast<ACE_Message_Block *>(out_->begin())->rd_ptr(),
                        static_cast<CORBA::ULong>(message_len - TAO::GIOP::HEADER_LEN));

  // Any fragments still held, then the stream's blocks as they are, in one
  // gathered write.
  spans_.clear();
  for (const ACE_Message_Block *mb = out_->begin(); mb != out_->end(); mb = mb->cont())
    if (mb->length() != 0) spans_.push_back(Byte_Span{mb->rd_ptr(), mb->length()});
  fragment_deadline_ = deadline;
  if (!send_held(*out_, spans_.data(), spans_.size())) {
    const Send_Status failed = fragment_failure_;
    fragment_failure_ = Send_Status::OK;
    return failed;
  }
  if (codeset_context_in_request_) {
    codeset_context_sent_ = true;
    TAO::GIOP::Service_Context_List().swap(codeset_context_);
  }
  return Send_Status::OK;
}


GIOP_Channel::Reply_Kind GIOP_Channel::read_reply(size_t max_message_size,
                                                          const Clock::time_point *deadline,
                                                          TAO_ORB_Core *core) {
  return read_message(max_message_size, deadline, core, false);
}

GIOP_Channel::Reply_Kind GIOP_Channel::read_next_reply(size_t max_message_size,
                                                               const Clock::time_point *deadline,
                                                               TAO_ORB_Core *core) {
  return read_message(max_message_size, deadline, core, true);
}

bool GIOP_Channel::input_buffered() const {
  return !reader_->empty() || transport_->input_buffered();
}

GIOP_Channel::Reply_Kind GIOP_Channel::read_message(size_t max_message_size,
                                                            const Clock::time_point *deadline,
                                                            TAO_ORB_Core *core, bool any_id) {
  using namespace TAO::GIOP;
  using CORBA::COMPLETED_MAYBE;
  const CORBA::Octet minor = class_.giop_minor;
  // The contexts' destination is for this reply alone.
  struct Forget_Contexts {
    TAO::GIOP::Reply_Header &h;
    ~Forget_Contexts() { h.contexts = nullptr; }
  } forget{reply_header_};
  reader_->deadline(deadline);
  body_->close();

  char hdr[HEADER_LEN];
  const Source_Status got = reader_->read(hdr, HEADER_LEN);
  if ((got == Source_Status::CLOSED || got == Source_Status::FAILED) && unchecked_ &&
      reader_->nothing_received() && transport_->request_unread(deadline))
    return Reply_Kind::NOT_READ;
  switch (got) {
    case Source_Status::OK: break;
    case Source_Status::CLOSED:
      throw CORBA::COMM_FAILURE(TAO::Minor::CONNECTION_CLOSED, COMPLETED_MAYBE);
    case Source_Status::FAILED: throw CORBA::COMM_FAILURE(TAO::Minor::RECV_FAILED, COMPLETED_MAYBE);
    case Source_Status::TIMED_OUT: throw CORBA::TIMEOUT(TAO::Minor::REPLY_TIMEOUT, COMPLETED_MAYBE);
  }
  Message_Header mh;
  switch (decode_header(hdr, mh)) {
    case Header_Check::OK: break;
    case Header_Check::BAD_MAGIC: throw CORBA::COMM_FAILURE(TAO::Minor::BAD_GIOP_MAGIC, COMPLETED_MAYBE);
    case Header_Check::BAD_VERSION: throw CORBA::COMM_FAILURE(TAO::Minor::BAD_GIOP_VERSION, COMPLETED_MAYBE);
  }
  transport_->figures().message_received();
  if (mh.type != REPLY) traced_received(&endpoint(), hdr, mh, nullptr);
  // CloseConnection and MessageError in any 1.x version (a server may
  // answer a version it does not speak); nothing after them is read.
  if (mh.type == CLOSE_CONNECTION) return Reply_Kind::CLOSE_CONNECTION;
  if (mh.type == MESSAGE_ERROR)
    throw CORBA::COMM_FAILURE(TAO::Minor::MESSAGE_ERROR_RECEIVED, CORBA::COMPLETED_NO);
  if (mh.minor != minor) throw CORBA::COMM_FAILURE(TAO::Minor::BAD_GIOP_VERSION, COMPLETED_MAYBE);
  if (mh.type == FRAGMENT) throw CORBA::COMM_FAILURE(TAO::Minor::FRAGMENT_OUT_OF_ORDER, COMPLETED_MAYBE);
  if (mh.type != REPLY) throw CORBA::COMM_FAILURE(TAO::Minor::BAD_MESSAGE_TYPE, COMPLETED_MAYBE);
  if (max_message_size != 0 &&
      (HEADER_LEN > max_message_size || mh.size > max_message_size - HEADER_LEN))
    throw CORBA::MARSHAL(TAO::Minor::MESSAGE_TOO_LARGE, COMPLETED_MAYBE);

  const int byte_order = mh.little_endian ? ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN
                                          : ACE_CDR::BYTE_ORDER_BIG_ENDIAN;
  reply_cdr_.rebind(no_bytes, 0, byte_order, 1, minor);
  reply_cdr_.codesets(codesets_.char_translator, codesets_.wchar_translator);
  reply_cdr_.orb_core(core);
  reply_cdr_.source(body_.get());
  // The id the reply's GIOP 1.2 fragments must name: that of the request
  // this channel sent, or, multiplexed, the reply header's own (its first
  // field), whichever request was sent last. A multiplexed reader never
  // reads request_id_, which a sender writes meanwhile.
  body_->start(mh, max_message_size, any_id ? &reply_header_.request_id : &request_id_,
               reply_cdr_);
  switch (read_reply_header(reply_cdr_, minor, reply_header_)) {
    case Reply_Header_Check::OK: break;
    case Reply_Header_Check::MALFORMED:
      switch (reply_cdr_.error()) {
        case TAO::CDR_Error::CommFailure:
        case TAO::CDR_Error::Timeout:
        case TAO::CDR_Error::TooLarge: TAO::raise_cdr_error(reply_cdr_, COMPLETED_MAYBE);
        default: break;
      }
      throw CORBA::MARSHAL(TAO::Minor::REPLY_TRUNCATED, COMPLETED_MAYBE);
    case Reply_Header_Check::BAD_STATUS:
      throw CORBA::MARSHAL(TAO::Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE);
  }
  traced_received(&endpoint(), hdr, mh, &reply_header_);
  if (!any_id && reply_header_.request_id != request_id_)
    throw CORBA::COMM_FAILURE(TAO::Minor::BAD_REQUEST_ID, COMPLETED_MAYBE);
  return Reply_Kind::REPLY;
}

bool GIOP_Channel::end_reply() {
  // The rest of the message is read (the next reply starts after it). A
  // GIOP 1.1 reply whose fragments did not continue each other's alignment
  // must decode exactly to its end: left-over bytes there mean the body was
  // not read as its sender laid it out.
  size_t dropped = 0;
  if (!reply_cdr_.good_bit() || !body_->drain(reply_cdr_, dropped)) return false;
  if (class_.giop_minor == 1 && body_->mismatch_seen() && dropped != 0) {
    reply_cdr_.error(TAO::CDR_Error::Marshal, TAO::Minor::REPLY_TRAILING_BYTES);
    return false;
  }
  return true;
}

void GIOP_Channel::idle() {
  reused_ = true;
  idle_since_ = transport_->now();
  // A reply not read to its end leaves the conversation out of step.
  if (!body_->complete()) broken_ = true;
  body_->close();
  reply_cdr_.source(nullptr);
  reply_cdr_.rebind(no_bytes, 0, ACE_CDR::BYTE_ORDER_NATIVE, 1, class_.giop_minor);
  body_->trim(KEEP_BUFFER_BYTES);
  if (out_ && out_->begin()->size() > KEEP_BUFFER_BYTES) out_.reset();
}

bool GIOP_Channel::usable_after_idle(bool always_check) {
  if (broken_ || !transport_->is_open() || !reader_->empty()) return false;
  unchecked_ = !always_check && transport_->now() - idle_since_ < LIVENESS_CHECK_AFTER;
  return unchecked_ || transport_->idle_alive();
}
