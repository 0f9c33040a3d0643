// GIOP 1.0 and 1.1 ReplyHeader:
//   ServiceContextList service_context; unsigned long request_id;
//   ReplyStatusType reply_status;   (NO_EXCEPTION .. LOCATION_FORWARD)
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Service_Context.h"

namespace TAO {
namespace GIOP {

Reply_Header_Check read_reply_header_1_0(TAO_InputCDR &cdr, Reply_Header &h) {
  if (!(h.contexts ? read_service_contexts(cdr, *h.contexts) : skip_service_contexts(cdr)) || !cdr.read_ulong(h.request_id) ||
      !cdr.read_ulong(h.reply_status))
    return Reply_Header_Check::MALFORMED;
  if (h.reply_status > LOCATION_FORWARD) return Reply_Header_Check::BAD_STATUS;
  return Reply_Header_Check::OK;
}

}  // namespace GIOP
}  // namespace TAO
