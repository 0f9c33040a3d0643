#include "orb/giop/GIOP_Trace.h"

#include "orb/core/Trace_Reveal.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Service_Context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace TAO {
namespace GIOP {

namespace {

// What a Request's header is read from: its first bytes, gathered.
constexpr size_t HEADER_PREFIX_BYTES = 4096;

const char *type_name(CORBA::Octet t) {
  static const char *const names[] = {"Request",         "Reply",        "CancelRequest",
                                      "LocateRequest",   "LocateReply",  "CloseConnection",
                                      "MessageError",    "Fragment"};
  return t < sizeof names / sizeof names[0] ? names[t] : "unknown";
}

const char *status_name(CORBA::ULong s) {
  static const char *const names[] = {"NO_EXCEPTION",     "USER_EXCEPTION",
                                      "SYSTEM_EXCEPTION", "LOCATION_FORWARD",
                                      "LOCATION_FORWARD_PERM", "NEEDS_ADDRESSING_MODE"};
  return s < sizeof names / sizeof names[0] ? names[s] : "unknown";
}

std::string where(const TAO_IIOP_Endpoint &e) { return e.host + ":" + std::to_string(e.port); }

std::string hex(const char *p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    s += digits[c >> 4];
    s += digits[c & 0xF];
  }
  return s;
}

// The header fields every line has.
void header_fields(Trace::Record &r, const char *raw, const Message_Header &h) {
  r.field("version", std::to_string(h.major) + "." + std::to_string(h.minor))
      .field("type", type_name(h.type))
      .field("size", h.size)
      .field("order", h.little_endian ? "little" : "big")
      .flag("more_fragments", h.more_fragments)
      .field("header", hex(raw, HEADER_LEN));
}

// Reads CDR from the gathered start of a message; offsets (and so the
// alignment) count from the message's first byte.
class Prefix_Reader {
 public:
  Prefix_Reader(const char *p, size_t n, bool little) : p_(p), n_(n), little_(little) {}

  bool ulong(CORBA::ULong &v) {
    pos_ = (pos_ + 3) & ~size_t(3);
    if (pos_ + 4 > n_) return false;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p_ + pos_);
    v = little_ ? (CORBA::ULong(u[0]) | CORBA::ULong(u[1]) << 8 | CORBA::ULong(u[2]) << 16 |
                   CORBA::ULong(u[3]) << 24)
                : (CORBA::ULong(u[3]) | CORBA::ULong(u[2]) << 8 | CORBA::ULong(u[1]) << 16 |
                   CORBA::ULong(u[0]) << 24);
    pos_ += 4;
    return true;
  }
  bool ushort(CORBA::UShort &v) {
    pos_ = (pos_ + 1) & ~size_t(1);
    if (pos_ + 2 > n_) return false;
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p_ + pos_);
    v = little_ ? CORBA::UShort(u[0] | u[1] << 8) : CORBA::UShort(u[1] | u[0] << 8);
    pos_ += 2;
    return true;
  }
  bool octet(CORBA::Octet &v) {
    if (pos_ + 1 > n_) return false;
    v = static_cast<CORBA::Octet>(p_[pos_++]);
    return true;
  }
  // A length-prefixed run of bytes: where it starts and how long it is.
  bool block(const char *&data, CORBA::ULong &len) {
    if (!ulong(len) || len > n_ - pos_) return false;
    data = p_ + pos_;
    pos_ += len;
    return true;
  }
  bool skip(size_t n) {
    if (n > n_ - pos_) return false;
    pos_ += n;
    return true;
  }
  size_t pos() const { return pos_; }

 private:
  const char *p_;
  size_t n_;
  bool little_;
  size_t pos_ = HEADER_LEN;
};

// "1:12 0x54524143:55": each context's id and its data's length.
bool contexts(Prefix_Reader &in, std::string &out, CORBA::ULong &count) {
  if (!in.ulong(count)) return false;
  for (CORBA::ULong i = 0; i < count; ++i) {
    CORBA::ULong id = 0, len = 0;
    const char *data = nullptr;
    if (!in.ulong(id) || !in.block(data, len)) return false;
    char buf[32];
    const char *sep = out.empty() ? "" : " ";
    if (id < 0x100)
      std::snprintf(buf, sizeof buf, "%s%u:%u", sep, static_cast<unsigned>(id),
                    static_cast<unsigned>(len));
    else
      std::snprintf(buf, sizeof buf, "%s0x%08x:%u", sep, static_cast<unsigned>(id),
                    static_cast<unsigned>(len));
    out += buf;
  }
  return true;
}

// A Request's header, by version; false where it runs past the prefix.
bool request_fields(Trace::Record &r, Prefix_Reader &in, const Message_Header &h) {
  CORBA::ULong id = 0, count = 0, key_len = 0, op_len = 0;
  const char *key = nullptr, *op = nullptr;
  std::string list;
  CORBA::Octet response = 0;
  if (h.minor >= 2) {
    CORBA::UShort disposition = 0;
    if (!in.ulong(id) || !in.octet(response) || !in.skip(3) || !in.ushort(disposition))
      return false;
    r.field("request_id", id).field("response_flags", unsigned(response));
    // Only KeyAddr (0) is sent; another target is named, not shown.
    if (disposition != 0) {
      r.field("target", unsigned(disposition));
      return true;
    }
    if (!in.block(key, key_len)) return false;
    r.octets("object_key", key, key_len);
    if (!in.block(op, op_len)) return false;
    r.field("operation", std::string(op, op_len ? op_len - 1 : 0));
    if (!contexts(in, list, count)) return false;
  } else {
    if (!contexts(in, list, count) || !in.ulong(id) || !in.octet(response)) return false;
    if (h.minor == 1 && !in.skip(3)) return false;
    r.field("request_id", id).flag("response_expected", response != 0);
    if (!in.block(key, key_len)) return false;
    r.octets("object_key", key, key_len);
    if (!in.block(op, op_len)) return false;
    r.field("operation", std::string(op, op_len ? op_len - 1 : 0));
    const char *principal = nullptr;
    CORBA::ULong principal_len = 0;
    if (!in.block(principal, principal_len)) return false;
    r.octets("principal", principal, principal_len);
  }
  r.field("contexts", count).field("context_lengths", list);
  return true;
}

}  // namespace

void trace_sent(const TAO_IIOP_Endpoint &peer, const Byte_Span *spans, size_t n) {
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += spans[i].size;
  const bool reveal = Trace::testing::revealing_octets();
  // The header is read from the start of the message; the whole message
  // is gathered only under the tests' switch.
  std::string bytes;
  const size_t want = reveal ? total : std::min(total, HEADER_PREFIX_BYTES);
  bytes.reserve(want);
  for (size_t i = 0; i < n && bytes.size() < want; ++i)
    bytes.append(spans[i].data, std::min(spans[i].size, want - bytes.size()));
  Message_Header h;
  Trace::Record r(Trace::giop, "sent");
  r.field("peer", where(peer));
  if (bytes.size() < HEADER_LEN || decode_header(bytes.data(), h) != Header_Check::OK) {
    r.octets("message", total);
    return;
  }
  header_fields(r, bytes.data(), h);
  Prefix_Reader in(bytes.data(), bytes.size(), h.little_endian);
  bool read = true;
  if (h.type == REQUEST) {
    read = request_fields(r, in, h);
  } else if (h.type == FRAGMENT && h.minor >= 2) {
    CORBA::ULong id = 0;
    read = in.ulong(id);
    if (read) r.field("request_id", id);
  }
  if (!read) {
    r.flag("header_beyond_prefix", true);
    return;
  }
  size_t at = in.pos();
  // A GIOP 1.2 Request's body starts on an 8-byte boundary.
  if (h.type == REQUEST && h.minor >= 2 && at < total) at = std::min(total, (at + 7) & ~size_t(7));
  r.octets("body", reveal ? bytes.data() + at : nullptr, total - at);
}

void trace_received(const TAO_IIOP_Endpoint *peer, const char *raw, const Message_Header &h,
                    const Reply_Header *reply, const CORBA::ULong *request_id) {
  Trace::Record r(Trace::giop, "received");
  if (peer != nullptr) r.field("peer", where(*peer));
  header_fields(r, raw, h);
  if (reply != nullptr) {
    r.field("request_id", reply->request_id)
        .field("reply_status", status_name(reply->reply_status));
    if (reply->contexts != nullptr) r.field("contexts", reply->contexts->size());
  } else if (request_id != nullptr) {
    r.field("request_id", *request_id);
  }
}

}  // namespace GIOP
}  // namespace TAO
