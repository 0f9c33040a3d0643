#include "orb/giop/GIOP_Message_Header.h"

#include <cstring>

namespace TAO {
namespace GIOP {

namespace {
void put_ulong(char *p, CORBA::ULong v, bool little_endian) {
  unsigned char *u = reinterpret_cast<unsigned char *>(p);
  for (int i = 0; i < 4; ++i) {
    const int shift = little_endian ? 8 * i : 8 * (3 - i);
    u[i] = static_cast<unsigned char>((v >> shift) & 0xFFu);
  }
}

CORBA::ULong get_ulong(const char *p, bool little_endian) {
  const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
  CORBA::ULong v = 0;
  for (int i = 0; i < 4; ++i) {
    const int shift = little_endian ? 8 * i : 8 * (3 - i);
    v |= static_cast<CORBA::ULong>(u[i]) << shift;
  }
  return v;
}
}  // namespace

void encode_header(const Message_Header &h, char *out) {
  std::memcpy(out, "GIOP", 4);
  out[4] = static_cast<char>(h.major);
  out[5] = static_cast<char>(h.minor);
  CORBA::Octet flags = h.little_endian ? FLAG_LITTLE_ENDIAN : 0;
  if (h.more_fragments && h.minor >= 1) flags |= FLAG_MORE_FRAGMENTS;
  out[FLAGS_OFFSET] = static_cast<char>(flags);
  out[TYPE_OFFSET] = static_cast<char>(h.type);
  put_ulong(out + SIZE_OFFSET, h.size, h.little_endian);
}

void patch_size(char *header, CORBA::ULong size) {
  const bool little = (static_cast<CORBA::Octet>(header[FLAGS_OFFSET]) & FLAG_LITTLE_ENDIAN) != 0;
  put_ulong(header + SIZE_OFFSET, size, little);
}

Header_Check decode_header(const char *in, Message_Header &h) {
  if (std::memcmp(in, "GIOP", 4) != 0) return Header_Check::BAD_MAGIC;
  const CORBA::Octet major = static_cast<CORBA::Octet>(in[4]);
  const CORBA::Octet minor = static_cast<CORBA::Octet>(in[5]);
  if (major != 1 || minor > MAX_MINOR) return Header_Check::BAD_VERSION;
  const CORBA::Octet flags = static_cast<CORBA::Octet>(in[FLAGS_OFFSET]);
  h.major = major;
  h.minor = minor;
  h.little_endian = (flags & FLAG_LITTLE_ENDIAN) != 0;
  h.more_fragments = minor >= 1 && (flags & FLAG_MORE_FRAGMENTS) != 0;
  h.type = static_cast<CORBA::Octet>(in[TYPE_OFFSET]);
  h.size = get_ulong(in + SIZE_OFFSET, h.little_endian);
  return Header_Check::OK;
}

}  // namespace GIOP
}  // namespace TAO
