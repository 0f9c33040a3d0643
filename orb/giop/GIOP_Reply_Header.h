// The reply header that follows the message header of a GIOP Reply.
//   1.0, 1.1  service contexts, request id, reply status
//   1.2       request id, reply status, service contexts; a non-empty body
//             then starts on an 8-byte boundary
// Service contexts of replies are skipped, unless the header asks for them.
#ifndef SM_ORB_GIOP_GIOP_REPLY_HEADER_H
#define SM_ORB_GIOP_GIOP_REPLY_HEADER_H

#include "orb/core/Basic_Types.h"

#include <vector>

namespace TAO {
namespace GIOP {

enum Reply_Status : CORBA::ULong {
  NO_EXCEPTION = 0,
  USER_EXCEPTION = 1,
  SYSTEM_EXCEPTION = 2,
  LOCATION_FORWARD = 3,
  LOCATION_FORWARD_PERM = 4,   // GIOP 1.2
  NEEDS_ADDRESSING_MODE = 5    // GIOP 1.2
};

struct Service_Context;

struct Reply_Header {
  CORBA::ULong request_id = 0;
  CORBA::ULong reply_status = NO_EXCEPTION;
  // Where the reply's service contexts go; null: skipped.
  std::vector<Service_Context> *contexts = nullptr;
};

enum class Reply_Header_Check {
  OK,
  MALFORMED,   // truncated, or a service context beyond the bytes left
  BAD_STATUS   // a status this GIOP version does not define
};

// Reads the header for GIOP 1.minor from a stream positioned right after
// the 12-byte message header, leaving it at the start of the body.
Reply_Header_Check read_reply_header(TAO_InputCDR &cdr, CORBA::Octet minor, Reply_Header &h);

Reply_Header_Check read_reply_header_1_0(TAO_InputCDR &cdr, Reply_Header &h);  // and 1.1
Reply_Header_Check read_reply_header_1_2(TAO_InputCDR &cdr, Reply_Header &h);

}  // namespace GIOP
}  // namespace TAO

#endif
