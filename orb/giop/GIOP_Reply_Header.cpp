#include "orb/giop/GIOP_Reply_Header.h"

namespace TAO {
namespace GIOP {

Reply_Header_Check read_reply_header(TAO_InputCDR &cdr, CORBA::Octet minor, Reply_Header &h) {
  switch (minor) {
    case 0:
    case 1: return read_reply_header_1_0(cdr, h);
    case 2: return read_reply_header_1_2(cdr, h);
    default: return Reply_Header_Check::MALFORMED;
  }
}

}  // namespace GIOP
}  // namespace TAO
