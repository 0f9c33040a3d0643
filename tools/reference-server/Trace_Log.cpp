#include "Trace_Log.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>
#include <omniORB4/omniInterceptors.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr CORBA::ULong trace_context_id = 0x4E565400;
std::FILE *log_file = nullptr;
std::mutex log_lock;

// An encapsulation's CDR string at `at` (4-aligned from its start).
bool read_string(const CORBA::Octet *p, CORBA::ULong size, CORBA::ULong &at, bool little,
                 std::string &s) {
  at = (at + 3) & ~3u;
  if (at + 4 > size) return false;
  CORBA::ULong n = 0;
  for (int i = 0; i < 4; ++i)
    n |= CORBA::ULong(p[at + i]) << (little ? 8 * i : 8 * (3 - i));
  at += 4;
  if (n == 0 || n > size - at || p[at + n - 1] != 0) return false;
  s.assign(reinterpret_cast<const char *>(p + at), n - 1);
  at += n;
  return true;
}

CORBA::Boolean on_request(omni::omniInterceptors::serverReceiveRequest_T::info_T &info) {
  std::string line = info.operation();
  bool found = false;
  IOP::ServiceContextList &contexts = info.giop_s.service_contexts();
  for (CORBA::ULong i = 0; i < contexts.length(); ++i) {
    if (contexts[i].context_id != trace_context_id) continue;
    const CORBA::Octet *p = contexts[i].context_data.get_buffer();
    const CORBA::ULong size = contexts[i].context_data.length();
    std::string parent, state;
    CORBA::ULong at = 1;
    if (size > 0 && read_string(p, size, at, p[0] == 1, parent) &&
        read_string(p, size, at, p[0] == 1, state)) {
      line += " " + parent + " " + state;
      found = true;
    }
  }
  if (!found) line += " -";
  std::lock_guard<std::mutex> g(log_lock);
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
  return true;
}

}  // namespace

bool log_trace_context(const std::string &path) {
  log_file = std::fopen(path.c_str(), "a");
  if (!log_file) return false;
  omniORB::getInterceptors()->serverReceiveRequest.add(on_request);
  return true;
}
