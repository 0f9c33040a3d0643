// The request header that follows the message header of a GIOP Request.
// Its layout differs per version; each layout lives in its own file:
//   1.0  service contexts, request id, response_expected, object key,
//        operation, requesting principal (empty)
//   1.1  as 1.0, with three reserved octets after response_expected
//   1.2  request id, response flags, three reserved octets, target address
//        (KeyAddr: the object key), operation, service contexts; the body
//        then starts on an 8-byte boundary
#ifndef SM_ORB_GIOP_GIOP_REQUEST_HEADER_H
#define SM_ORB_GIOP_GIOP_REQUEST_HEADER_H

#include "orb/core/Basic_Types.h"
#include "orb/giop/GIOP_Service_Context.h"

#include <cstddef>

namespace TAO {
namespace GIOP {

struct Request_Header {
  CORBA::ULong request_id = 0;
  bool response_expected = true;
  const char *object_key = nullptr;  // raw bytes
  size_t object_key_len = 0;
  const char *operation = nullptr;   // not NUL-terminated necessarily
  size_t operation_len = 0;
  const Service_Context_List *service_contexts = nullptr;  // null: none
};

// Writes the header for GIOP 1.minor (0, 1 or 2) right after the 12-byte
// message header. False if the stream fails or a length does not fit.
bool write_request_header(TAO_OutputCDR &cdr, CORBA::Octet minor, const Request_Header &h);

bool write_request_header_1_0(TAO_OutputCDR &cdr, const Request_Header &h);
bool write_request_header_1_1(TAO_OutputCDR &cdr, const Request_Header &h);
bool write_request_header_1_2(TAO_OutputCDR &cdr, const Request_Header &h);

// Shared pieces of the layouts.
bool write_octet_sequence(TAO_OutputCDR &cdr, const char *bytes, size_t len);
// A CDR string from a byte range (length including the NUL, bytes, NUL),
// written as is: operation names are identifiers, never translated.
bool write_identifier(TAO_OutputCDR &cdr, const char *s, size_t len);

}  // namespace GIOP
}  // namespace TAO

#endif
