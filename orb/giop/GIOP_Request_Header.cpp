#include "orb/giop/GIOP_Request_Header.h"

#include "orb/cdr/CDR.h"

#include <limits>

namespace TAO {
namespace GIOP {

bool write_request_header(TAO_OutputCDR &cdr, CORBA::Octet minor, const Request_Header &h) {
  switch (minor) {
    case 0: return write_request_header_1_0(cdr, h);
    case 1: return write_request_header_1_1(cdr, h);
    case 2: return write_request_header_1_2(cdr, h);
    default: return false;
  }
}

bool write_octet_sequence(TAO_OutputCDR &cdr, const char *bytes, size_t len) {
  if (len > std::numeric_limits<CORBA::ULong>::max()) return false;
  if (!cdr.write_ulong(static_cast<CORBA::ULong>(len))) return false;
  return len == 0 ||
         cdr.write_octet_array(reinterpret_cast<const CORBA::Octet *>(bytes),
                               static_cast<CORBA::ULong>(len));
}

bool write_identifier(TAO_OutputCDR &cdr, const char *s, size_t len) {
  if (len >= std::numeric_limits<CORBA::ULong>::max()) return false;
  if (!cdr.write_ulong(static_cast<CORBA::ULong>(len + 1))) return false;
  if (len != 0 && !cdr.write_octet_array(reinterpret_cast<const CORBA::Octet *>(s),
                                         static_cast<CORBA::ULong>(len)))
    return false;
  return cdr.write_octet(0);
}

}  // namespace GIOP
}  // namespace TAO
