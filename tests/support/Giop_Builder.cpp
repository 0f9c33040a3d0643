#include "support/Giop_Builder.h"

#include "support/Giop_Peer.h"

#include <ace/CDR_Stream.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace sm_test {

namespace {

constexpr bool host_little_endian = ACE_CDR_BYTE_ORDER == 1;

bool giop_1_2_or_later(std::uint8_t major, std::uint8_t minor) {
  return major > 1 || (major == 1 && minor >= 2);
}

void put_u32(Bytes &b, std::size_t at, std::uint32_t v, bool little_endian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = little_endian ? 8 * i : 8 * (3 - i);
    b[at + i] = static_cast<std::uint8_t>(v >> shift);
  }
}

std::uint32_t get_u32(const Bytes &b, std::size_t at, bool little_endian) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int shift = little_endian ? 8 * i : 8 * (3 - i);
    v |= static_cast<std::uint32_t>(b[at + i]) << shift;
  }
  return v;
}

void write_header(Cdr_Out &out, std::uint8_t major, std::uint8_t minor, std::uint8_t flags,
                  std::uint8_t type) {
  out.write_octets("GIOP", 4);
  out.write_octet(major);
  out.write_octet(minor);
  out.write_octet(flags);
  out.write_octet(type);
  out.write_ulong(0);  // message size, patched once the body is known
}

Bytes finish(const Cdr_Out &out) {
  Bytes b = out.bytes();
  put_u32(b, 8, static_cast<std::uint32_t>(b.size() - giop::header_size), out.little_endian());
  return b;
}

void write_contexts(Cdr_Out &out, const std::vector<Service_Context> &contexts) {
  out.write_ulong(static_cast<std::uint32_t>(contexts.size()));
  for (const auto &c : contexts) {
    out.write_ulong(c.id);
    out.write_octet_seq(c.data);
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Bytes hex_bytes(std::string_view hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\n' || c == '\t') continue;
    const int d = hex_digit(c);
    if (d < 0) throw std::invalid_argument("hex_bytes: not a hex digit");
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("hex_bytes: odd number of digits");
  return out;
}

std::string to_hex(const Bytes &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

Bytes utf16_octets(std::u16string_view units, Utf16_Form form) {
  Bytes out;
  bool little = false;
  switch (form) {
    case Utf16_Form::Big_Endian:
      break;
    case Utf16_Form::Bom_Big_Endian:
      out = {0xFE, 0xFF};
      break;
    case Utf16_Form::Bom_Little_Endian:
      out = {0xFF, 0xFE};
      little = true;
      break;
    case Utf16_Form::Little_Endian:
      little = true;
      break;
  }
  for (char16_t u : units) {
    const auto hi = static_cast<std::uint8_t>(u >> 8), lo = static_cast<std::uint8_t>(u & 0xFF);
    out.push_back(little ? lo : hi);
    out.push_back(little ? hi : lo);
  }
  return out;
}

// ---- Cdr_Out ----

Cdr_Out::Cdr_Out(bool little_endian)
    : out_(std::make_unique<ACE_OutputCDR>(static_cast<size_t>(0), ACE_CDR::BYTE_ORDER_NATIVE)),
      little_endian_(little_endian) {}

Cdr_Out::~Cdr_Out() = default;

std::size_t Cdr_Out::size() const { return out_->total_length(); }

void Cdr_Out::align(std::size_t n) {
  static const std::uint8_t zeros[16] = {};
  const std::size_t pad = (n - size() % n) % n;
  if (pad) write_octets(zeros, pad);
}

void Cdr_Out::put_swapped(const void *native, std::size_t n) {
  align(n);
  std::uint8_t buf[8];
  std::memcpy(buf, native, n);
  if (little_endian_ != host_little_endian) std::reverse(buf, buf + n);
  write_octets(buf, n);
}

void Cdr_Out::write_octet(std::uint8_t v) { write_octets(&v, 1); }
void Cdr_Out::write_ushort(std::uint16_t v) { put_swapped(&v, sizeof v); }
void Cdr_Out::write_ulong(std::uint32_t v) { put_swapped(&v, sizeof v); }
void Cdr_Out::write_ulonglong(std::uint64_t v) { put_swapped(&v, sizeof v); }
void Cdr_Out::write_float(float v) { put_swapped(&v, sizeof v); }
void Cdr_Out::write_double(double v) { put_swapped(&v, sizeof v); }

void Cdr_Out::write_octets(const Bytes &v) { write_octets(v.data(), v.size()); }

void Cdr_Out::write_octets(const void *data, std::size_t n) {
  if (n == 0) return;
  if (!out_->write_octet_array(static_cast<const ACE_CDR::Octet *>(data),
                               static_cast<ACE_CDR::ULong>(n)))
    throw std::runtime_error("Cdr_Out: ACE_OutputCDR refused a write");
}

void Cdr_Out::write_octet_seq(const Bytes &v) {
  write_ulong(static_cast<std::uint32_t>(v.size()));
  write_octets(v);
}

void Cdr_Out::write_ulong_seq(const std::vector<std::uint32_t> &v) {
  write_ulong(static_cast<std::uint32_t>(v.size()));
  for (auto x : v) write_ulong(x);
}

void Cdr_Out::write_string(std::string_view v) {
  write_ulong(static_cast<std::uint32_t>(v.size() + 1));
  write_octets(v.data(), v.size());
  write_octet(0);
}

void Cdr_Out::write_wstring_1_2(std::u16string_view units, Utf16_Form form) {
  write_octet_seq(utf16_octets(units, form));
}

void Cdr_Out::write_wchar_1_2(char16_t unit, Utf16_Form form) {
  const Bytes b = utf16_octets(std::u16string_view(&unit, 1), form);
  write_octet(static_cast<std::uint8_t>(b.size()));
  write_octets(b);
}

void Cdr_Out::write_wstring_1_1(std::u16string_view units) {
  write_ulong(static_cast<std::uint32_t>(units.size() + 1));
  for (char16_t u : units) write_ushort(u);
  write_ushort(0);
}

void Cdr_Out::write_encapsulation(const std::function<void(Cdr_Out &)> &body,
                                  bool little_endian) {
  Cdr_Out inner(little_endian);
  inner.write_boolean(little_endian);
  if (body) body(inner);
  write_octet_seq(inner.bytes());
}

Bytes Cdr_Out::bytes() const {
  Bytes b;
  b.reserve(size());
  for (const ACE_Message_Block *mb = out_->begin(); mb; mb = mb->cont())
    b.insert(b.end(), reinterpret_cast<const std::uint8_t *>(mb->rd_ptr()),
             reinterpret_cast<const std::uint8_t *>(mb->rd_ptr()) + mb->length());
  return b;
}

// ---- Cdr_In ----

Cdr_In::Cdr_In(const Bytes &data, std::size_t start, bool little_endian)
    : data_(data), pos_(start), little_endian_(little_endian) {
  if (start > data_.size()) {
    pos_ = data_.size();
    good_ = false;
  }
}

Cdr_In::~Cdr_In() = default;
Cdr_In::Cdr_In(Cdr_In &&) noexcept = default;
Cdr_In &Cdr_In::operator=(Cdr_In &&) noexcept = default;

std::size_t Cdr_In::position() const { return pos_; }

std::size_t Cdr_In::remaining() const { return data_.size() - pos_; }

bool Cdr_In::read_unsigned(std::size_t n, std::uint64_t &v) {
  const std::size_t at = (pos_ + n - 1) / n * n;
  if (!good_ || at > data_.size() || n > data_.size() - at) return ok(false);
  v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t shift = little_endian_ ? 8 * i : 8 * (n - 1 - i);
    v |= std::uint64_t(data_[at + i]) << shift;
  }
  pos_ = at + n;
  return true;
}

bool Cdr_In::read_octet(std::uint8_t &v) {
  std::uint64_t x = 0;
  const bool r = read_unsigned(1, x);
  v = static_cast<std::uint8_t>(x);
  return r;
}

bool Cdr_In::read_boolean(bool &v) {
  std::uint8_t x = 0;
  const bool r = read_octet(x);
  v = x != 0;
  return r;
}

bool Cdr_In::read_ushort(std::uint16_t &v) {
  std::uint64_t x = 0;
  const bool r = read_unsigned(2, x);
  v = static_cast<std::uint16_t>(x);
  return r;
}

bool Cdr_In::read_short(std::int16_t &v) {
  std::uint16_t x = 0;
  const bool r = read_ushort(x);
  v = static_cast<std::int16_t>(x);
  return r;
}

bool Cdr_In::read_ulong(std::uint32_t &v) {
  std::uint64_t x = 0;
  const bool r = read_unsigned(4, x);
  v = static_cast<std::uint32_t>(x);
  return r;
}

bool Cdr_In::read_long(std::int32_t &v) {
  std::uint32_t x = 0;
  const bool r = read_ulong(x);
  v = static_cast<std::int32_t>(x);
  return r;
}

bool Cdr_In::read_ulonglong(std::uint64_t &v) { return read_unsigned(8, v); }

bool Cdr_In::read_longlong(std::int64_t &v) {
  std::uint64_t x = 0;
  const bool r = read_ulonglong(x);
  v = static_cast<std::int64_t>(x);
  return r;
}

bool Cdr_In::read_octets(std::size_t n, Bytes &v) {
  if (!good_ || n > remaining()) return ok(false);
  v.assign(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
           data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return true;
}

bool Cdr_In::read_octet_seq(Bytes &v) {
  std::uint32_t n = 0;
  return read_ulong(n) && read_octets(n, v);
}

bool Cdr_In::read_ulong_seq(std::vector<std::uint32_t> &v) {
  std::uint32_t n = 0;
  if (!read_ulong(n)) return false;
  if (n > remaining() / 4) return ok(false);
  v.resize(n);
  for (auto &x : v)
    if (!read_ulong(x)) return false;
  return true;
}

bool Cdr_In::read_string(std::string &v) {
  std::uint32_t n = 0;
  Bytes b;
  if (!read_ulong(n)) return false;
  if (n == 0) return ok(false);  // a string always carries its NUL
  if (!read_octets(n, b)) return false;
  if (b.back() != 0) return ok(false);
  v.assign(b.begin(), b.end() - 1);
  return true;
}

bool Cdr_In::skip(std::size_t n) {
  if (!good_ || n > remaining()) return ok(false);
  pos_ += n;
  return true;
}

std::optional<Cdr_In> Cdr_In::read_encapsulation() {
  Bytes b;
  if (!read_octet_seq(b) || b.empty()) {
    ok(false);
    return std::nullopt;
  }
  return Cdr_In(b, 1, (b[0] & 1) != 0);
}

// ---- Giop_Builder ----

Bytes Giop_Builder::message(std::uint8_t major, std::uint8_t minor, std::uint8_t type,
                            const Body_Writer &body, bool little_endian,
                            std::uint8_t extra_flags) {
  Cdr_Out out(little_endian);
  write_header(out, major, minor,
               static_cast<std::uint8_t>((little_endian ? giop::flag_little_endian : 0) |
                                         extra_flags),
               type);
  if (body) body(out);
  return finish(out);
}

Bytes Giop_Builder::request(std::uint8_t major, std::uint8_t minor, const Request_Fields &f,
                            const Body_Writer &body, bool little_endian) {
  return message(
      major, minor, giop::Request,
      [&](Cdr_Out &out) {
        if (giop_1_2_or_later(major, minor)) {
          out.write_ulong(f.request_id);
          out.write_octet(f.response_flags);
          out.write_octets("\0\0\0", 3);  // reserved
          out.write_short(0);             // TargetAddress: KeyAddr
          out.write_octet_seq(f.object_key);
          out.write_string(f.operation);
          write_contexts(out, f.service_contexts);
          if (body) out.align(8);
        } else {
          write_contexts(out, f.service_contexts);
          out.write_ulong(f.request_id);
          out.write_octet(f.response_flags);
          if (minor >= 1) out.write_octets("\0\0\0", 3);  // reserved
          out.write_octet_seq(f.object_key);
          out.write_string(f.operation);
          out.write_octet_seq(f.principal);
        }
        if (body) body(out);
      },
      little_endian);
}

Bytes Giop_Builder::reply(std::uint8_t major, std::uint8_t minor, std::uint32_t request_id,
                          std::uint32_t status, const Body_Writer &body, bool little_endian,
                          const std::vector<Service_Context> &contexts) {
  return message(
      major, minor, giop::Reply,
      [&](Cdr_Out &out) {
        if (giop_1_2_or_later(major, minor)) {
          out.write_ulong(request_id);
          out.write_ulong(status);
          write_contexts(out, contexts);
          if (body) out.align(8);
        } else {
          write_contexts(out, contexts);
          out.write_ulong(request_id);
          out.write_ulong(status);
        }
        if (body) body(out);
      },
      little_endian);
}

Bytes Giop_Builder::reply(const Received_Request &req, std::uint32_t status,
                          const Body_Writer &body, bool little_endian) {
  return reply(req.major, req.minor, req.request_id, status, body, little_endian);
}

Bytes Giop_Builder::user_exception_reply(const Received_Request &req, const std::string &repo_id,
                                         const Body_Writer &members, bool little_endian) {
  return reply(
      req, giop::USER_EXCEPTION,
      [&](Cdr_Out &out) {
        out.write_string(repo_id);
        if (members) members(out);
      },
      little_endian);
}

Bytes Giop_Builder::system_exception_reply(const Received_Request &req,
                                           const std::string &repo_id, std::uint32_t minor,
                                           std::uint32_t completed, bool little_endian) {
  return reply(
      req, giop::SYSTEM_EXCEPTION,
      [&](Cdr_Out &out) {
        out.write_string(repo_id);
        out.write_ulong(minor);
        out.write_ulong(completed);
      },
      little_endian);
}

Bytes Giop_Builder::forward_reply(const Received_Request &req, const std::string &ior,
                                  bool permanent, bool little_endian) {
  const auto decoded = decode_ior(ior);
  if (!decoded) throw std::invalid_argument("forward_reply: not a stringified IOR");
  return reply(
      req, permanent ? giop::LOCATION_FORWARD_PERM : giop::LOCATION_FORWARD,
      [&](Cdr_Out &out) {
        out.write_string(decoded->type_id);
        out.write_ulong(static_cast<std::uint32_t>(decoded->profiles.size()));
        for (const auto &p : decoded->profiles) {
          out.write_ulong(p.tag);
          out.write_octet_seq(p.data);
        }
      },
      little_endian);
}

Bytes Giop_Builder::locate_reply(const Received_Request &req, std::uint32_t status,
                                 const Body_Writer &body, bool little_endian) {
  return message(
      req.major, req.minor, giop::LocateReply,
      [&](Cdr_Out &out) {
        out.write_ulong(req.request_id);
        out.write_ulong(status);
        if (body) {
          if (giop_1_2_or_later(req.major, req.minor)) out.align(8);
          body(out);
        }
      },
      little_endian);
}

Bytes Giop_Builder::close_connection(std::uint8_t major, std::uint8_t minor, bool little_endian) {
  return message(major, minor, giop::CloseConnection, {}, little_endian);
}

Bytes Giop_Builder::message_error(std::uint8_t major, std::uint8_t minor, bool little_endian) {
  return message(major, minor, giop::MessageError, {}, little_endian);
}

std::vector<Bytes> Giop_Builder::fragmented(const Bytes &message,
                                            const std::vector<Split> &splits) {
  if (message.size() < giop::header_size)
    throw std::invalid_argument("fragmented: shorter than a GIOP header");
  std::size_t previous = giop::header_size;
  for (const auto &s : splits) {
    if (s.at < previous || s.at >= message.size() || s.align == 0 || s.align > 8)
      throw std::invalid_argument("fragmented: split points must rise inside the body");
    previous = s.at + 1;
  }
  const std::uint8_t major = message[4], minor = message[5];
  const bool little = (message[6] & giop::flag_little_endian) != 0;
  const bool with_id = giop_1_2_or_later(major, minor);
  const std::uint32_t request_id =
      with_id && message.size() >= giop::header_size + 4 ? get_u32(message, 12, little) : 0;

  std::vector<Bytes> out;
  const std::size_t first_end = splits.empty() ? message.size() : splits.front().at;
  Bytes first(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(first_end));
  if (!splits.empty()) first[6] |= giop::flag_more_fragments;
  put_u32(first, 8, static_cast<std::uint32_t>(first.size() - giop::header_size), little);
  out.push_back(std::move(first));

  for (std::size_t i = 0; i < splits.size(); ++i) {
    const bool last = i + 1 == splits.size();
    const std::size_t begin = splits[i].at, end = last ? message.size() : splits[i + 1].at;
    Cdr_Out f(little);
    write_header(f, major, minor,
                 static_cast<std::uint8_t>((message[6] & giop::flag_little_endian) |
                                           (last ? 0 : giop::flag_more_fragments)),
                 giop::Fragment);
    if (with_id) f.write_ulong(request_id);
    f.align(splits[i].align);
    f.write_octets(message.data() + begin, end - begin);
    out.push_back(finish(f));
  }
  return out;
}

Bytes Giop_Builder::join(const std::vector<Bytes> &parts) {
  Bytes out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Giop_Builder::with_more_fragments(Bytes message) {
  if (message.size() < giop::header_size)
    throw std::invalid_argument("with_more_fragments: shorter than a GIOP header");
  message[6] |= giop::flag_more_fragments;
  return message;
}

Bytes Giop_Builder::fragment(std::uint8_t major, std::uint8_t minor, std::uint32_t request_id,
                             bool more, const Body_Writer &body, bool little_endian) {
  return message(
      major, minor, giop::Fragment,
      [&](Cdr_Out &out) {
        if (giop_1_2_or_later(major, minor)) out.write_ulong(request_id);
        if (body) body(out);
      },
      little_endian, more ? giop::flag_more_fragments : 0);
}

Tagged_Profile Giop_Builder::iiop_profile(const Iiop_Profile &p) {
  const bool le = p.little_endian;
  Cdr_Out e(le);
  e.write_boolean(le);
  e.write_octet(p.major);
  e.write_octet(p.minor);
  e.write_string(p.host);
  e.write_ushort(p.port);
  e.write_octet_seq(p.object_key);
  if (p.major > 1 || (p.major == 1 && p.minor >= 1)) {
    const std::size_t n =
        (p.code_sets ? 1 : 0) + p.alternate_addresses.size() + p.extra_components.size();
    e.write_ulong(static_cast<std::uint32_t>(n));
    if (p.code_sets) {
      e.write_ulong(giop::tag_code_sets);
      e.write_encapsulation(
          [&](Cdr_Out &c) {
            c.write_ulong(p.code_sets->native_char);
            c.write_ulong_seq(p.code_sets->char_conversions);
            c.write_ulong(p.code_sets->native_wchar);
            c.write_ulong_seq(p.code_sets->wchar_conversions);
          },
          le);
    }
    for (const auto &a : p.alternate_addresses) {
      e.write_ulong(giop::tag_alternate_iiop_address);
      e.write_encapsulation(
          [&](Cdr_Out &c) {
            c.write_string(a.host);
            c.write_ushort(a.port);
          },
          le);
    }
    for (const auto &c : p.extra_components) {
      e.write_ulong(c.tag);
      e.write_octet_seq(c.data);
    }
  }
  return Tagged_Profile{giop::tag_internet_iop, e.bytes()};
}

std::string Giop_Builder::ior_string(const std::string &type_id,
                                     const std::vector<Tagged_Profile> &profiles,
                                     bool little_endian) {
  Cdr_Out o(little_endian);
  o.write_boolean(little_endian);
  o.write_string(type_id);
  o.write_ulong(static_cast<std::uint32_t>(profiles.size()));
  for (const auto &p : profiles) {
    o.write_ulong(p.tag);
    o.write_octet_seq(p.data);
  }
  std::string hex = to_hex(o.bytes());
  hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
  return "IOR:" + hex;
}

std::optional<Ior> Giop_Builder::decode_ior(const std::string &ior) {
  if (ior.size() < 4) return std::nullopt;
  std::string prefix = ior.substr(0, 4);
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (prefix != "IOR:") return std::nullopt;
  Bytes b;
  try {
    b = hex_bytes(std::string_view(ior).substr(4));
  } catch (const std::invalid_argument &) {
    return std::nullopt;
  }
  if (b.empty()) return std::nullopt;
  Cdr_In in(b, 1, (b[0] & 1) != 0);
  Ior out;
  std::uint32_t n = 0;
  if (!in.read_string(out.type_id) || !in.read_ulong(n) || n > in.remaining() / 8)
    return std::nullopt;
  for (std::uint32_t i = 0; i < n; ++i) {
    Tagged_Profile p;
    if (!in.read_ulong(p.tag) || !in.read_octet_seq(p.data)) return std::nullopt;
    out.profiles.push_back(std::move(p));
  }
  return out;
}

std::optional<Iiop_Profile> Giop_Builder::decode_iiop_profile(const Tagged_Profile &profile) {
  if (profile.tag != giop::tag_internet_iop || profile.data.empty()) return std::nullopt;
  Iiop_Profile p;
  p.little_endian = (profile.data[0] & 1) != 0;
  p.code_sets.reset();
  Cdr_In in(profile.data, 1, p.little_endian);
  if (!in.read_octet(p.major) || !in.read_octet(p.minor) || !in.read_string(p.host) ||
      !in.read_ushort(p.port) || !in.read_octet_seq(p.object_key))
    return std::nullopt;
  if (p.major == 1 && p.minor == 0) return p;
  std::uint32_t n = 0;
  if (!in.read_ulong(n) || n > in.remaining() / 8) return std::nullopt;
  for (std::uint32_t i = 0; i < n; ++i) {
    Tagged_Component c;
    if (!in.read_ulong(c.tag) || !in.read_octet_seq(c.data)) return std::nullopt;
    if (c.tag == giop::tag_code_sets && !c.data.empty()) {
      Cdr_In cs(c.data, 1, (c.data[0] & 1) != 0);
      Code_Set_Component v;
      if (!cs.read_ulong(v.native_char) || !cs.read_ulong_seq(v.char_conversions) ||
          !cs.read_ulong(v.native_wchar) || !cs.read_ulong_seq(v.wchar_conversions))
        return std::nullopt;
      p.code_sets = v;
    } else if (c.tag == giop::tag_alternate_iiop_address && !c.data.empty()) {
      Cdr_In a(c.data, 1, (c.data[0] & 1) != 0);
      Endpoint e;
      if (!a.read_string(e.host) || !a.read_ushort(e.port)) return std::nullopt;
      p.alternate_addresses.push_back(e);
    } else {
      p.extra_components.push_back(std::move(c));
    }
  }
  return p;
}

std::string corbaloc_url(const std::string &host, std::uint16_t port, const std::string &key,
                         const std::string &version) {
  static const char digits[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char ch : key) {
    if (std::isalnum(ch) || (ch && std::strchr(";/:?@&=+$,-_.!~*'()", ch))) {
      escaped += static_cast<char>(ch);
    } else {
      escaped += '%';
      escaped += digits[ch >> 4];
      escaped += digits[ch & 15];
    }
  }
  return "corbaloc:iiop:" + (version.empty() ? std::string() : version + "@") + host + ":" +
         std::to_string(port) + "/" + escaped;
}

}  // namespace sm_test
