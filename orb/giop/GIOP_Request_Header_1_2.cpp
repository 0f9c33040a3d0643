// GIOP 1.2 RequestHeader:
//   unsigned long request_id; octet response_flags; octet reserved[3];
//   TargetAddress target; string operation;
//   ServiceContextList service_context;
// response_flags: 0x03 for a two-way call (SYNC_WITH_TARGET), 0x00 for a
// oneway. The target is always KeyAddr (discriminator 0, the object key).
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Request_Header.h"

namespace TAO {
namespace GIOP {

bool write_request_header_1_2(TAO_OutputCDR &cdr, const Request_Header &h) {
  static const CORBA::Octet reserved[3] = {0, 0, 0};
  const CORBA::Octet flags = h.response_expected ? 0x03 : 0x00;
  const CORBA::Short key_addr = 0;
  return cdr.write_ulong(h.request_id) && cdr.write_octet(flags) &&
         cdr.write_octet_array(reserved, 3) && cdr.write_short(key_addr) &&
         write_octet_sequence(cdr, h.object_key, h.object_key_len) &&
         write_identifier(cdr, h.operation, h.operation_len) &&
         write_service_contexts(cdr, h.service_contexts);
}

}  // namespace GIOP
}  // namespace TAO
