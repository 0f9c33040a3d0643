// --log-trace-context FILE: the trace context (W3C traceparent) that each
// request carries (tools/common/Trace_Context.h) is appended to FILE,
// one line per request: "<operation> <traceparent> <tracestate>", or
// "<operation> -" when the request carries none. Tests compare it with the
// spans the client reports.
#ifndef SM_REFERENCE_SERVER_TRACE_LOG_H
#define SM_REFERENCE_SERVER_TRACE_LOG_H

#include <string>

// Opens the file (before the ORB starts, so that a bad path stops the
// start). False, with errno set, when it cannot be opened.
bool open_trace_log(const std::string &path);
// Installs the omniORB interceptor that writes to the open file, if any.
// omniORB keeps its interceptors only while an ORB exists: call after each
// ORB_init.
void watch_trace_context();

#endif
