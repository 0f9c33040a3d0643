#include "orb/interceptor/Trace_Context.h"

#include "orb/cdr/Encapsulation.h"
#include "orb/core/String.h"
#include "orb/core/Trace.h"
#include "orb/interceptor/Client_Interceptors.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace TAO {
namespace Trace_Context {

namespace {

struct Parent {
  std::string traceparent;
  std::string tracestate;
};
thread_local Parent current;

bool hex(const std::string &s, std::size_t from, std::size_t n) {
  bool non_zero = false;
  for (std::size_t i = from; i < from + n; ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    non_zero = non_zero || c != '0';
  }
  return non_zero;
}

std::string random_hex(std::size_t digits) {
  thread_local std::mt19937_64 rng{std::random_device{}() ^
                                   static_cast<std::uint64_t>(
                                       std::chrono::steady_clock::now().time_since_epoch().count())};
  std::string s;
  while (s.size() < digits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    s += buf;
  }
  s.resize(digits);
  if (s.find_first_not_of('0') == std::string::npos) s.back() = '1';  // all zeros is invalid
  return s;
}

const char *outcome(PortableInterceptor::ReplyStatus s) {
  switch (s) {
    case PortableInterceptor::SUCCESSFUL: return "reply";
    case PortableInterceptor::SYSTEM_EXCEPTION: return "system exception";
    case PortableInterceptor::USER_EXCEPTION: return "user exception";
    case PortableInterceptor::LOCATION_FORWARD: return "forward";
    case PortableInterceptor::TRANSPORT_RETRY: return "retry";
    default: return "other";
  }
}

class Interceptor : public virtual PortableInterceptor::ClientRequestInterceptor,
                    public virtual CORBA::LocalObject {
 public:
  char *name() override { return CORBA::string_dup("traceparent"); }

  void send_request(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    auto *r = dynamic_cast<Client_Request *>(ri);
    if (!r) return;
    Client_Request::Span &span = r->span();
    const bool child = !current.traceparent.empty();
    span.trace_id = child ? current.traceparent.substr(3, 32) : random_hex(32);
    span.parent_id = child ? current.traceparent.substr(36, 16) : std::string();
    span.span_id = random_hex(16);
    span.started = std::chrono::steady_clock::now();
    const std::string traceparent = "00-" + span.trace_id + "-" + span.span_id + "-01";
    Encapsulation::Writer w;
    w.cdr() << traceparent.c_str();
    w.cdr() << current.tracestate.c_str();
    const std::vector<CORBA::Octet> bytes = w.bytes();
    IOP::ServiceContext sc;
    sc.context_id = context_id;
    sc.context_data.length(static_cast<CORBA::ULong>(bytes.size()));
    for (CORBA::ULong i = 0; i < bytes.size(); ++i) sc.context_data[i] = bytes[i];
    ri->add_request_service_context(sc, true);
  }
  void send_poll(PortableInterceptor::ClientRequestInfo_ptr) override {}
  void receive_reply(PortableInterceptor::ClientRequestInfo_ptr ri) override { report(ri); }
  void receive_exception(PortableInterceptor::ClientRequestInfo_ptr ri) override { report(ri); }
  void receive_other(PortableInterceptor::ClientRequestInfo_ptr ri) override { report(ri); }

 private:
  static void report(PortableInterceptor::ClientRequestInfo_ptr ri) {
    if (!Trace::enabled(Trace::span)) return;
    auto *r = dynamic_cast<Client_Request *>(ri);
    if (!r || r->span().span_id.empty()) return;
    const Client_Request::Span &span = r->span();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - span.started)
                        .count();
    CORBA::String_var op = ri->operation();
    Trace::Record rec(Trace::span, "span");
    rec.field("trace_id", span.trace_id).field("span_id", span.span_id);
    if (!span.parent_id.empty()) rec.field("parent_id", span.parent_id);
    rec.field("operation", op.in())
        .field("request_id", ri->request_id())
        .field("duration_us", static_cast<long long>(us))
        .field("outcome", outcome(ri->reply_status()));
  }
};

class Initializer : public virtual PortableInterceptor::ORBInitializer,
                    public virtual CORBA::LocalObject {
 public:
  void pre_init(PortableInterceptor::ORBInitInfo_ptr) override {}
  void post_init(PortableInterceptor::ORBInitInfo_ptr info) override {
    PortableInterceptor::ClientRequestInterceptor_var i = interceptor();
    info->add_client_request_interceptor(i.in());
  }
};

}  // namespace

PortableInterceptor::ORBInitializer_ptr initializer() { return new Initializer; }
PortableInterceptor::ClientRequestInterceptor_ptr interceptor() { return new Interceptor; }

bool valid_traceparent(const std::string &t) {
  // version 00: 2-32-16-2 hex digits
  return t.size() == 55 && t.compare(0, 3, "00-") == 0 && t[35] == '-' && t[52] == '-' &&
         hex(t, 3, 32) && hex(t, 36, 16) && (hex(t, 53, 2) || t.compare(53, 2, "00") == 0);
}

bool set_parent(const std::string &traceparent, const std::string &tracestate) {
  if (traceparent.empty()) {
    current = Parent();
    return true;
  }
  if (!valid_traceparent(traceparent)) return false;
  current = Parent{traceparent, tracestate};
  return true;
}

std::string parent() { return current.traceparent; }

bool decode(const CORBA::OctetSeq &data, std::string &traceparent, std::string &tracestate) {
  std::vector<CORBA::Octet> bytes(data.get_buffer(), data.get_buffer() + data.length());
  Encapsulation::Reader r(bytes);
  if (!r.ok()) return false;
  return Encapsulation::read_string(r.cdr(), traceparent) &&
         Encapsulation::read_string(r.cdr(), tracestate) && valid_traceparent(traceparent);
}

}  // namespace Trace_Context
}  // namespace TAO
