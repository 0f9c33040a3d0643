#include "orb/cdr/Codeset.h"

#include "orb/cdr/Incompatible_WChar_Translator.h"
#include "orb/cdr/UTF16_Translator.h"
#include "orb/cdr/UTF8_Char_Translator.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"

#include <algorithm>
#include <cstdint>

namespace {

using CORBA::ULong;

// Reads a CDR encapsulation by hand: alignment is relative to its first
// octet (the byte-order flag), and every read is bounds-checked.
class Encapsulation_Reader {
 public:
  Encapsulation_Reader(const CORBA::Octet *p, size_t n) : p_(p), n_(n) {}

  bool start() {
    if (n_ < 1 || p_[0] > 1) return false;
    little_ = p_[0] == 1;
    pos_ = 1;
    return true;
  }
  bool read_ulong(ULong &v) {
    pos_ = (pos_ + 3) & ~size_t(3);
    if (pos_ > n_ || n_ - pos_ < 4) return false;
    const CORBA::Octet *q = p_ + pos_;
    v = little_ ? ULong(q[0]) | ULong(q[1]) << 8 | ULong(q[2]) << 16 | ULong(q[3]) << 24
                : ULong(q[3]) | ULong(q[2]) << 8 | ULong(q[1]) << 16 | ULong(q[0]) << 24;
    pos_ += 4;
    return true;
  }
  size_t left() const { return pos_ < n_ ? n_ - pos_ : 0; }

 private:
  const CORBA::Octet *p_;
  size_t n_;
  size_t pos_ = 0;
  bool little_ = false;
};

bool read_info(Encapsulation_Reader &r, TAO_Codeset_Info &info) {
  ULong count = 0;
  if (!r.read_ulong(info.native) || !r.read_ulong(count)) return false;
  if (std::uint64_t(count) * 4 > r.left()) return false;
  info.conversion.resize(count);
  for (ULong &c : info.conversion)
    if (!r.read_ulong(c)) return false;
  return true;
}

void put_ulong(std::vector<CORBA::Octet> &out, ULong v) {
  out.push_back(CORBA::Octet(v >> 24));
  out.push_back(CORBA::Octet(v >> 16));
  out.push_back(CORBA::Octet(v >> 8));
  out.push_back(CORBA::Octet(v));
}

void put_info(std::vector<CORBA::Octet> &out, const TAO_Codeset_Info &info) {
  put_ulong(out, info.native);
  put_ulong(out, static_cast<ULong>(info.conversion.size()));
  for (ULong c : info.conversion) put_ulong(out, c);
}

// Big-endian encapsulation start: flag 0, then padding to 4.
void start_encapsulation(std::vector<CORBA::Octet> &out) {
  out.assign(4, 0);
}

bool contains(const std::vector<ULong> &v, ULong id) {
  return std::find(v.begin(), v.end(), id) != v.end();
}

bool is_unicode(ULong id) {
  return id == TAO_CODESET_ID_UTF8 || id == TAO_CODESET_ID_UTF16 || id == TAO_CODESET_ID_UCS2 ||
         id == TAO_CODESET_ID_UCS4;
}

// Two code sets are compatible when they share characters; we know it for
// the ones that all contain ASCII: the ISO-8859 family, ASCII and Unicode.
bool compatible(ULong a, ULong b) {
  auto has_ascii = [](ULong id) {
    return (id >= 0x00010001u && id <= 0x0001000Fu) || id == TAO_CODESET_ID_ASCII || is_unicode(id);
  };
  return has_ascii(a) && has_ascii(b);
}

// The CORBA selection of one transmission code set; 0 when none fits.
ULong choose(const TAO_Codeset_Info &client, const TAO_Codeset_Info &server, ULong fallback) {
  if (server.native == 0) return 0;  // the server handles no such data
  if (client.native == server.native) return client.native;
  if (contains(server.conversion, client.native)) return client.native;
  if (contains(client.conversion, server.native)) return server.native;
  for (ULong c : client.conversion)
    if (contains(server.conversion, c)) return c;
  if (compatible(client.native, server.native)) return fallback;
  return 0;
}

}  // namespace

bool TAO_Codeset_Component::decode(const CORBA::Octet *data, size_t len) {
  if (data == nullptr) return false;
  Encapsulation_Reader r(data, len);
  TAO_Codeset_Component tmp;
  if (!r.start() || !read_info(r, tmp.for_char) || !read_info(r, tmp.for_wchar)) return false;
  *this = std::move(tmp);
  return true;
}

void TAO_Codeset_Component::encode(std::vector<CORBA::Octet> &out) const {
  start_encapsulation(out);
  put_info(out, for_char);
  put_info(out, for_wchar);
}

namespace TAO {

const TAO_Codeset_Component &client_codesets() {
  static const TAO_Codeset_Component ours = [] {
    TAO_Codeset_Component c;
    c.for_char.native = TAO_CODESET_ID_ISO8859_1;
    c.for_char.conversion = {TAO_CODESET_ID_UTF8};
    c.for_wchar.native = TAO_CODESET_ID_UTF16;
    return c;
  }();
  return ours;
}

TAO_Negotiated_Codesets negotiate_codesets(const TAO_Codeset_Component *server) {
  TAO_Negotiated_Codesets n;
  if (server == nullptr) {
    // No component (a corbaloc reference, or a server that publishes none):
    // the fallbacks, ISO-8859-1 for chars and UTF-16 for wide chars. Refusing
    // wide data here would make every login through a corbaloc URL fail,
    // while every peer we know reads UTF-16.
    n.tcs_c = TAO_CODESET_ID_ISO8859_1;
    n.tcs_w = TAO_CODESET_ID_UTF16;
    n.wchar_translator = TAO_UTF16_WChar_Translator::instance();
    return n;
  }
  const TAO_Codeset_Component &client = client_codesets();

  n.tcs_c = choose(client.for_char, server->for_char, TAO_CODESET_ID_UTF8);
  if (n.tcs_c == TAO_CODESET_ID_ISO8859_1) {
    n.char_translator = nullptr;
  } else if (n.tcs_c == TAO_CODESET_ID_UTF8) {
    n.char_translator = TAO_UTF8_Char_Translator::instance();
  } else {
    throw CORBA::CODESET_INCOMPATIBLE(Minor::CHAR_CODESET_INCOMPATIBLE, CORBA::COMPLETED_NO);
  }

  n.tcs_w = choose(client.for_wchar, server->for_wchar, TAO_CODESET_ID_UTF16);
  if (n.tcs_w == TAO_CODESET_ID_UTF16) {
    n.wchar_translator = TAO_UTF16_WChar_Translator::instance();
  } else {
    n.tcs_w = TAO_CODESET_ID_NONE;
    n.wchar_translator = TAO_Incompatible_WChar_Translator::instance();
  }
  return n;
}

void encode_codeset_context(CORBA::ULong tcs_c, CORBA::ULong tcs_w,
                            std::vector<CORBA::Octet> &encapsulation) {
  start_encapsulation(encapsulation);
  put_ulong(encapsulation, tcs_c);
  put_ulong(encapsulation, tcs_w);
}

}  // namespace TAO
