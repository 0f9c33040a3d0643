// The emulator's event log: one timestamped line per event (UTC, ISO
// 8601), on stderr or appended to the file that --log-file names. Lines
// hold no password and no token; names in them go through printable().
//
// Each servant call also carries where it really came from: omniORB tells
// the peer's address of the connection, which the log shows next to the
// address a client claims in its arguments.
#ifndef SM_EMULATOR_LOG_H
#define SM_EMULATOR_LOG_H

#include <string>

namespace sm_emulator {

// Sends the log to `path` (created 0600 if missing; appended to). "" on
// success, else why the file is refused: not a regular file, a symbolic
// link, another user's, or writable by others.
std::string open_log_file(const std::string &path);
bool log_is_file();

// An event: to the log.
void log_event(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A failure that stops the emulator: to the log, and to stderr as well when
// the log is a file, so that whoever started it sees why.
void log_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Called after ORB_init: from then on every call records its peer and,
// with `log_trace_context`, logs the trace context it carries (one line
// per context: "trace context of OPERATION (peer HOST:PORT): traceparent
// T, tracestate \"S\"", both as printable() shows them and cut at 512
// octets; nothing for a request without one).
void watch_calls(bool log_trace_context);
// The real address (HOST:PORT) of the peer of the call this thread is
// serving, or "unknown" outside a call.
std::string call_peer();
// The operation of that call ("login", ...), or "-".
const char *call_operation();
// "from CLAIMED (peer HOST:PORT)", for events that name a client's claim.
std::string from_where(const std::string &claimed_ip);

}  // namespace sm_emulator

#endif
