// The runtime's trace: off by default, switched on by category, one line
// per event (time, thread, category, event, then named fields), as text or
// as JSON lines, to stderr, a file or the application's own sink.
//
// Every layer reports here; nothing above core is needed to do so. A
// report costs one relaxed atomic load while its category is off:
//
//   if (TAO::Trace::enabled(TAO::Trace::invocation))
//     TAO::Trace::Record(TAO::Trace::invocation, "reply")
//         .field("request_id", id).field("operation", name).octets("token", n);
//
// A record takes numbers, plain texts (escaped, and cut at max_text_length)
// and octet sequences by length only: there is no way to put the bytes of
// a token or a password into a trace line. (The runtime's own tests have a
// switch that shows them, to prove that their search for a secret in the
// trace can find one: orb/core/Trace_Reveal.h, never installed.)
//
// The settings are the process's (as TAO's debug level is), changeable at
// any time from any thread; ORB_init applies -ORBDebugLevel, -ORBLogFile,
// -ORBTrace and -ORBTraceFormat to them.
#ifndef SM_ORB_CORE_TRACE_H
#define SM_ORB_CORE_TRACE_H

#include "orb/core/Export.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace TAO {
namespace Trace {

enum Category : unsigned {
  connection = 1u << 0,  // connects, refusals, closes, stale connections
  tls = 1u << 1,         // handshakes: outcome, protocol, cipher, subject or cause
  invocation = 1u << 2,  // each call: request id, operation, target, bytes, duration, outcome
  retry = 1u << 3,       // retries after a reconnect, forwards followed
  timeout = 1u << 4,     // deadlines that expired, and where
  giop = 1u << 5,        // each GIOP message sent or received: type, size, request id
  span = 1u << 6,        // the trace context's spans (the traceparent interceptor)
  all = (1u << 7) - 1
};

enum class Format { text, json };

// The categories that TAO's -ORBDebugLevel N turns on: 0 none; 1 and up
// connections and TLS; 3 and up retries, forwards and time-outs; 5 and up
// every invocation; 10 and up every GIOP message too.
SM_ORB_EXPORT unsigned categories_for_level(int level);

// "connection,tls,invocation", "all" or "none" (case-insensitive); false
// when a name is unknown, leaving mask unchanged.
SM_ORB_EXPORT bool parse_categories(const char *list, unsigned &mask);
SM_ORB_EXPORT const char *category_name(Category c);

SM_ORB_EXPORT void set_categories(unsigned mask);
SM_ORB_EXPORT unsigned categories();
SM_ORB_EXPORT void set_format(Format f);
SM_ORB_EXPORT Format format();

// Lines go to this file (appended, created owner-only); null or "" for
// stderr. False, with errno, when it cannot be opened: the destination
// stays as it was.
SM_ORB_EXPORT bool set_file(const char *path);

// One event as a sink receives it: its parts, and the whole line as the
// current format writes it (without the newline).
struct Event {
  std::int64_t time_us;     // since the epoch, UTC
  std::uint64_t thread;     // the kernel's thread id
  Category category;
  const char *name;         // "connect", "reply", ...
  const std::string &line;
};
using Sink = std::function<void(const Event &)>;

// Events go to the sink instead of the file; an empty one restores the
// file. A sink runs on the thread that reports, under the trace's lock: it
// must not report to the trace itself, set a sink or a file (it may set
// the categories and the format, and flush).
SM_ORB_EXPORT void set_sink(Sink sink);

namespace detail {
SM_ORB_EXPORT extern std::atomic<unsigned> mask;
SM_ORB_EXPORT extern std::atomic<bool> lines_waiting;
}

// Batches. Lines to a file (not stderr, not a sink) wait in memory and
// leave in one write of up to 8 KiB, since a write per line cost more than
// the rest of a traced call. What waits is written:
//   - at once with a connection, tls, retry or timeout event;
//   - at the end of every call that ends with an exception;
//   - before a thread sleeps waiting for a reply (before_wait), so that a
//     call that waits has its request on file;
//   - when a line comes and the first one waiting is 100 ms old;
//   - on flush(), on any change of the settings, on ORB destroy and at exit.
// A child of fork() leaves what waits to its parent. A program killed by a
// signal (or ending in _exit or abort) loses the lines waiting: at most the
// calls that ended with a reply since the last write, and their messages.
SM_ORB_EXPORT void flush();
inline bool holding_lines() { return detail::lines_waiting.load(std::memory_order_relaxed); }
inline void before_wait() {
  if (holding_lines()) flush();
}

inline bool enabled(Category c) noexcept {
  return (detail::mask.load(std::memory_order_relaxed) & c) != 0;
}

constexpr std::size_t max_text_length = 256;

class SM_ORB_EXPORT Record {
 public:
  Record(Category c, const char *name);
  ~Record();  // writes the event (if its category is still on)
  Record(const Record &) = delete;
  Record &operator=(const Record &) = delete;

  Record &field(const char *key, long long value);
  Record &field(const char *key, unsigned long long value);
  Record &field(const char *key, long value) { return field(key, static_cast<long long>(value)); }
  Record &field(const char *key, unsigned long value) {
    return field(key, static_cast<unsigned long long>(value));
  }
  Record &field(const char *key, int value) { return field(key, static_cast<long long>(value)); }
  Record &field(const char *key, unsigned value) {
    return field(key, static_cast<unsigned long long>(value));
  }
  Record &flag(const char *key, bool value);
  // A plain text (never a secret): escaped, cut at max_text_length.
  Record &field(const char *key, const char *text);
  Record &field(const char *key, const std::string &text) { return field(key, text.c_str()); }
  // An octet sequence: its length only.
  Record &octets(const char *key, std::size_t length);
  // The same where the bytes are at hand (a message body, an object key):
  // still its length only; the bytes are read only under the tests'
  // switch (Trace_Reveal.h).
  Record &octets(const char *key, const void *data, std::size_t length);

 private:
  void key(const char *k);
  void text(const char *t);
  void deliver();
  Category category_;
  const char *name_;
  bool json_;
  bool on_;                // its category was on at its start
  std::int64_t time_us_;   // its start
  std::string fields_;     // the line so far, in the format of the record's start
};

}  // namespace Trace
}  // namespace TAO

#endif
