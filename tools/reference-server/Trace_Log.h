// --log-trace-context FILE: the trace context (W3C traceparent) that each
// request carries in the service context 0x4E565400 is appended to FILE,
// one line per request: "<operation> <traceparent> <tracestate>", or
// "<operation> -" when the request carries none. Tests compare it with the
// spans the client reports.
#ifndef SM_REFERENCE_SERVER_TRACE_LOG_H
#define SM_REFERENCE_SERVER_TRACE_LOG_H

#include <string>

// Installs the omniORB interceptor; call before ORB_init. False when the
// file cannot be opened.
bool log_trace_context(const std::string &path);

#endif
