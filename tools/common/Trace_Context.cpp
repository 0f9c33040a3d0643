#include "Trace_Context.h"

#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>

namespace sm_tools {
namespace {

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

}  // namespace

std::vector<Trace_Context> received_trace_contexts(
    omni::omniInterceptors::serverReceiveRequest_T::info_T &info) {
  std::vector<Trace_Context> found;
  IOP::ServiceContextList &contexts = info.giop_s.service_contexts();
  for (CORBA::ULong i = 0; i < contexts.length(); ++i) {
    if (contexts[i].context_id != trace_context_id) continue;
    const CORBA::Octet *p = contexts[i].context_data.get_buffer();
    const CORBA::ULong size = contexts[i].context_data.length();
    Trace_Context c;
    CORBA::ULong at = 1;
    if (size > 0 && read_string(p, size, at, p[0] == 1, c.traceparent) &&
        read_string(p, size, at, p[0] == 1, c.tracestate))
      found.push_back(std::move(c));
  }
  return found;
}

}  // namespace sm_tools
