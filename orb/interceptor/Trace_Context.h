// The trace context on the wire: a client request interceptor, shipped
// with the runtime, that sends a W3C traceparent with every request and
// reports each call's span to the trace (category span).
//
// Switched on for an ORB by -ORBTraceContext 1, or for ORBs made later by
// registering initializer() with PortableInterceptor::register_orb_initializer.
//
// On the wire: a request service context with id context_id (0x4E565400),
// whose data is a CDR encapsulation (a byte-order octet, then) of two CDR
// strings: the traceparent ("00-<32 hex trace id>-<16 hex span id>-<2 hex
// flags>") and the tracestate ("" when there is none). Any ORB can read it.
//
// A call is a child of the thread's current context (set_parent), or the
// root of a new trace; the traceparent sent names the call's own span.
#ifndef SM_ORB_INTERCEPTOR_TRACE_CONTEXT_H
#define SM_ORB_INTERCEPTOR_TRACE_CONTEXT_H

#include "orb/core/Export.h"
#include "orb/interceptor/PortableInterceptor.h"

#include <string>

namespace TAO {
namespace Trace_Context {

constexpr IOP::ServiceId context_id = 0x4E565400;

// An initializer that adds the interceptor to the ORB it initializes.
SM_ORB_EXPORT PortableInterceptor::ORBInitializer_ptr initializer();
// The interceptor itself (ORB_init adds it under -ORBTraceContext 1).
SM_ORB_EXPORT PortableInterceptor::ClientRequestInterceptor_ptr interceptor();

// The calling thread's parent context for the calls it makes: a
// traceparent (checked; false and unchanged when malformed) and its
// tracestate. An empty traceparent clears it.
SM_ORB_EXPORT bool set_parent(const std::string &traceparent, const std::string &tracestate = "");
SM_ORB_EXPORT std::string parent();

// The traceparent and tracestate carried by a context's data; false when
// the data is not such an encapsulation.
SM_ORB_EXPORT bool decode(const CORBA::OctetSeq &data, std::string &traceparent,
                          std::string &tracestate);
SM_ORB_EXPORT bool valid_traceparent(const std::string &traceparent);

}  // namespace Trace_Context
}  // namespace TAO

#endif
