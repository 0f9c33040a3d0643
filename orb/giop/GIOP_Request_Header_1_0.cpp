// GIOP 1.0 RequestHeader:
//   ServiceContextList service_context; unsigned long request_id;
//   boolean response_expected; sequence<octet> object_key;
//   string operation; Principal requesting_principal;
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Request_Header.h"

namespace TAO {
namespace GIOP {

bool write_request_header_1_0(TAO_OutputCDR &cdr, const Request_Header &h) {
  return write_service_contexts(cdr, h.service_contexts) && cdr.write_ulong(h.request_id) &&
         cdr.write_boolean(h.response_expected) &&
         write_octet_sequence(cdr, h.object_key, h.object_key_len) &&
         write_identifier(cdr, h.operation, h.operation_len) &&
         cdr.write_ulong(0);  // requesting_principal: empty
}

}  // namespace GIOP
}  // namespace TAO
