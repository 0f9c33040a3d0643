#include "Log.h"

#include "Convert.h"
#include "Trace_Context.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/omniInterceptors.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace sm_emulator {
namespace {

int log_fd = -1;  // -1: stderr

thread_local std::string current_peer;
thread_local char current_operation[64];
bool trace_contexts_logged = false;  // set before the first request

std::string timestamp() {
  timeval tv {};
  ::gettimeofday(&tv, nullptr);
  std::tm utc {};
  const std::time_t t = tv.tv_sec;
  ::gmtime_r(&t, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03ldZ", static_cast<long>(tv.tv_usec / 1000));
  return text;
}

// One write per line, so that lines of concurrent calls never mix.
void write_line(int fd, const std::string &line) {
  const char *p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string format_line(const char *format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  return timestamp() + " sm_emulator: " + text + "\n";
}

// A trace context's text as the log shows it: printable, and cut at the
// length W3C allows a tracestate, so that a request cannot flood the log.
std::string shown(const std::string &text) {
  constexpr std::size_t limit = 512;
  return text.size() <= limit ? printable(text) : printable(text.substr(0, limit)) + "...";
}

// The operation is the client's text too: the request is not yet matched
// to an operation of the servant.
void log_trace_contexts(omni::omniInterceptors::serverReceiveRequest_T::info_T &info) {
  for (const sm_tools::Trace_Context &c : sm_tools::received_trace_contexts(info))
    log_event("trace context of %s (peer %s): traceparent %s, tracestate \"%s\"",
              shown(current_operation).c_str(), current_peer.c_str(), shown(c.traceparent).c_str(),
              shown(c.tracestate).c_str());
}

CORBA::Boolean note_peer(omni::omniInterceptors::serverReceiveRequest_T::info_T &info) {
  const char *peer = info.peeraddress();
  std::string text = peer ? peer : "unknown";
  // omniORB names the transport first: giop:tcp:HOST:PORT.
  const char prefix[] = "giop:tcp:";
  if (text.compare(0, sizeof prefix - 1, prefix) == 0) text.erase(0, sizeof prefix - 1);
  current_peer = printable(text);
  const char *op = info.operation();
  std::snprintf(current_operation, sizeof current_operation, "%s", op ? op : "-");
  if (trace_contexts_logged) log_trace_contexts(info);
  return true;
}

}  // namespace

std::string open_log_file(const std::string &path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == ELOOP ? "a symbolic link" : errno == EISDIR ? "not a regular file" : std::strerror(errno);
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    problem = "not a regular file";
  else if (st.st_uid != ::geteuid())
    problem = "owned by another user";
  else if (st.st_mode & (S_IWGRP | S_IWOTH))
    problem = "writable by others (chmod go-w)";
  if (!problem.empty()) {
    ::close(fd);
    return problem;
  }
  log_fd = fd;
  return {};
}

bool log_is_file() { return log_fd >= 0; }

void log_event(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = format_line(format, args);
  va_end(args);
  write_line(log_fd >= 0 ? log_fd : STDERR_FILENO, line);
}

void log_error(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = format_line(format, args);
  va_end(args);
  write_line(STDERR_FILENO, line);
  if (log_fd >= 0) write_line(log_fd, line);
}

void watch_calls(bool log_trace_context) {
  trace_contexts_logged = log_trace_context;
  omniORB::getInterceptors()->serverReceiveRequest.add(note_peer);
}

std::string call_peer() { return current_peer.empty() ? "unknown" : current_peer; }

const char *call_operation() { return current_operation[0] ? current_operation : "-"; }

std::string from_where(const std::string &claimed_ip) {
  return "from " + (claimed_ip.empty() ? std::string("(no address given)") : printable(claimed_ip)) +
         " (peer " + call_peer() + ")";
}

}  // namespace sm_emulator
