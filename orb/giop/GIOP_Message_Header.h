// The 12-byte header that starts every GIOP message: magic "GIOP", version,
// flags (byte order; more fragments from 1.1 on), message type, and the size
// of what follows the header.
#ifndef SM_ORB_GIOP_GIOP_MESSAGE_HEADER_H
#define SM_ORB_GIOP_GIOP_MESSAGE_HEADER_H

#include "orb/core/Basic_Types.h"

#include <cstddef>

namespace TAO {
namespace GIOP {

enum Message_Type : CORBA::Octet {
  REQUEST = 0,
  REPLY = 1,
  CANCEL_REQUEST = 2,
  LOCATE_REQUEST = 3,
  LOCATE_REPLY = 4,
  CLOSE_CONNECTION = 5,
  MESSAGE_ERROR = 6,
  FRAGMENT = 7  // from GIOP 1.1 on
};

constexpr size_t HEADER_LEN = 12;
constexpr size_t FLAGS_OFFSET = 6;
constexpr size_t TYPE_OFFSET = 7;
constexpr size_t SIZE_OFFSET = 8;
constexpr CORBA::Octet FLAG_LITTLE_ENDIAN = 0x01;
constexpr CORBA::Octet FLAG_MORE_FRAGMENTS = 0x02;  // GIOP 1.1 and 1.2 only

// The highest GIOP minor version this runtime speaks.
constexpr CORBA::Octet MAX_MINOR = 2;

struct Message_Header {
  CORBA::Octet major = 1;
  CORBA::Octet minor = MAX_MINOR;
  bool little_endian = false;
  bool more_fragments = false;
  CORBA::Octet type = REQUEST;
  CORBA::ULong size = 0;  // bytes after the header
};

// Writes the header into out[0, HEADER_LEN).
void encode_header(const Message_Header &h, char *out);

// Rewrites the size field of an encoded header, in the byte order its
// flags state.
void patch_size(char *header, CORBA::ULong size);

enum class Header_Check {
  OK,
  BAD_MAGIC,   // not "GIOP"
  BAD_VERSION  // not 1.0, 1.1 or 1.2
};

// Parses in[0, HEADER_LEN). The message type is not checked here: what is
// acceptable depends on where the message arrives. A GIOP 1.0 header has a
// byte-order boolean instead of flags, so it never has more fragments.
Header_Check decode_header(const char *in, Message_Header &h);

}  // namespace GIOP
}  // namespace TAO

#endif
