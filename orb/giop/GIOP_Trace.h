// The giop category of the trace: one line per GIOP message sent or
// received, with its header decoded (version, type, byte order, size, more
// fragments, request id; for a Request the operation, response expected
// and the service contexts' ids and lengths; for a Reply its status) and
// the 12 header bytes in hex. This is the message dump of -ORBDebugLevel
// 10: it never holds body bytes. The body, the object key and each
// service context's data show as their lengths, whatever they hold.
#ifndef SM_ORB_GIOP_GIOP_TRACE_H
#define SM_ORB_GIOP_GIOP_TRACE_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Endpoint.h"
#include "orb/core/Trace.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/transport/Transport.h"

#include <cstddef>

namespace TAO {
namespace GIOP {

struct Reply_Header;

// A message that went out whole in these spans, its header first.
void trace_sent(const TAO_IIOP_Endpoint &peer, const Byte_Span *spans, size_t n);

// A message whose header arrived (`raw`, HEADER_LEN bytes, decoded as
// `h`); `reply` is its reply header once read (null for other types or
// before), `request_id` a Fragment's (null: none).
void trace_received(const TAO_IIOP_Endpoint *peer, const char *raw, const Message_Header &h,
                    const Reply_Header *reply, const CORBA::ULong *request_id = nullptr);

// The same, for the call sites: nothing but a relaxed load while the
// category is off.
inline void traced_sent(const TAO_IIOP_Endpoint &peer, const Byte_Span *spans, size_t n) {
  if (Trace::enabled(Trace::giop)) trace_sent(peer, spans, n);
}
inline void traced_received(const TAO_IIOP_Endpoint *peer, const char *raw,
                            const Message_Header &h, const Reply_Header *reply,
                            const CORBA::ULong *request_id = nullptr) {
  if (Trace::enabled(Trace::giop)) trace_received(peer, raw, h, reply, request_id);
}

}  // namespace GIOP
}  // namespace TAO

#endif
