// GIOP 1.2 ReplyHeader:
//   unsigned long request_id; ReplyStatusType reply_status;
//   ServiceContextList service_context;
// followed by the body on an 8-byte boundary. A reply without body (a void
// result) may end right after the contexts, without padding.
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Service_Context.h"

#include <ace/Basic_Types.h>

namespace TAO {
namespace GIOP {

Reply_Header_Check read_reply_header_1_2(TAO_InputCDR &cdr, Reply_Header &h) {
  if (!cdr.read_ulong(h.request_id) || !cdr.read_ulong(h.reply_status) ||
      !(h.contexts ? read_service_contexts(cdr, *h.contexts) : skip_service_contexts(cdr)))
    return Reply_Header_Check::MALFORMED;
  if (h.reply_status > NEEDS_ADDRESSING_MODE) return Reply_Header_Check::BAD_STATUS;
  if (cdr.available() != 0) {
    // The padding must be there when a body follows.
    if (cdr.align_read_ptr(ACE_CDR::MAX_ALIGNMENT) != 0) return Reply_Header_Check::MALFORMED;
  }
  return Reply_Header_Check::OK;
}

}  // namespace GIOP
}  // namespace TAO
