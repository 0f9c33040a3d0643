// GIOP 1.1 RequestHeader: the 1.0 layout with octet reserved[3] after
// response_expected.
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Request_Header.h"

namespace TAO {
namespace GIOP {

bool write_request_header_1_1(TAO_OutputCDR &cdr, const Request_Header &h) {
  static const CORBA::Octet reserved[3] = {0, 0, 0};
  return write_service_contexts(cdr, h.service_contexts) && cdr.write_ulong(h.request_id) &&
         cdr.write_boolean(h.response_expected) && cdr.write_octet_array(reserved, 3) &&
         write_octet_sequence(cdr, h.object_key, h.object_key_len) &&
         write_identifier(cdr, h.operation, h.operation_len) &&
         cdr.write_ulong(0);  // requesting_principal: empty
}

}  // namespace GIOP
}  // namespace TAO
