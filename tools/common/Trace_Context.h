// The trace context a request carries, as the servers read it: service
// context 0x4E565400, whose data is a CDR encapsulation (byte-order octet,
// then the body) of two CDR strings, the W3C traceparent and tracestate
// (what orb/interceptor/Trace_Context.h sends). Read in omniORB's
// serverReceiveRequest interceptor.
#ifndef SM_TOOLS_TRACE_CONTEXT_H
#define SM_TOOLS_TRACE_CONTEXT_H

#include <omniORB4/CORBA.h>
#include <omniORB4/omniInterceptors.h>

#include <string>
#include <vector>

namespace sm_tools {

constexpr CORBA::ULong trace_context_id = 0x4E565400;

struct Trace_Context {
  std::string traceparent;
  std::string tracestate;
};

// Every trace context of the request that decodes, in the order sent (a
// client sends one); none when it carries none, or only malformed ones.
std::vector<Trace_Context> received_trace_contexts(
    omni::omniInterceptors::serverReceiveRequest_T::info_T &info);

}  // namespace sm_tools

#endif
