#include "Trace_Log.h"

#include "Trace_Context.h"

#include <cstdio>
#include <mutex>

namespace {

std::FILE *log_file = nullptr;
std::mutex log_lock;

CORBA::Boolean on_request(omni::omniInterceptors::serverReceiveRequest_T::info_T &info) {
  std::string line = info.operation();
  const std::vector<sm_tools::Trace_Context> contexts = sm_tools::received_trace_contexts(info);
  for (const sm_tools::Trace_Context &c : contexts) line += " " + c.traceparent + " " + c.tracestate;
  if (contexts.empty()) line += " -";
  std::lock_guard<std::mutex> g(log_lock);
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
  return true;
}

}  // namespace

bool open_trace_log(const std::string &path) {
  log_file = std::fopen(path.c_str(), "a");
  return log_file != nullptr;
}

void watch_trace_context() {
  if (log_file) omniORB::getInterceptors()->serverReceiveRequest.add(on_request);
}
