/*
 * Reports a call's attempts to the client interceptors and the trace, and counts the call in the
 * figures. After start(), an attempt ends in reply(), exception() or other(), which pass the
 * interceptors' answer through ended(); that keeps a forward's target for the next start().
 * raise() and forward_ior() read what the interceptors left in request_, so they must run before
 * another start() replaces it. The figures span all attempts: call_ended() or, failing that, the
 * destructor counts, and counted_ stops a second count.
 */
#include "orb/invocation/Call_Observer.h"

#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
#include "orb/giop/Channel_Cache.h"
#include "orb/giop/GIOP_Channel.h"
#include "orb/invocation/Call_Figures.h"
#include "orb/object/ORB_Core_Access.h"
#include "orb/object/Object.h"

namespace TAO {

namespace {
constexpr unsigned watched = Trace::invocation | Trace::retry | Trace::timeout;

std::vector<IOP::ServiceContext> to_interceptor_form(const GIOP::Service_Context_List &list) {
  std::vector<IOP::ServiceContext> out(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    out[i].context_id = list[i].context_id;
    out[i].context_data.length(static_cast<CORBA::ULong>(list[i].context_data.size()));
    for (CORBA::ULong k = 0; k < list[i].context_data.size(); ++k)
      out[i].context_data[k] = list[i].context_data[k];
  }
  return out;
}

const char *status_name(PortableInterceptor::ReplyStatus s) {
  return s == PortableInterceptor::LOCATION_FORWARD ? "forward" : "retry";
}
}  // namespace

// The target and the operation name are kept as bare pointers, so both must outlive the observer:
// counting reads them as late as the destructor.
Call_Observer::Call_Observer(CORBA::Object_ptr target, const char *operation, bool twoway,
                             TAO_ORB_Core *core)
    : target_(target),
      operation_(operation),
      twoway_(twoway),
      core_(core),
      interceptors_(orb_core_client_interceptors(core)),
      traced_((Trace::categories() & watched) != 0),
      figures_(orb_core_call_figures(core)) {
  if (figures_) {
    call_started_ = TAO_Clock::read(orb_core_channel_cache(core).clock());
    uncaught_ = std::uncaught_exceptions();
  }
}

// A synchronous call ends with an exception when one more is in flight
// than when it started; the last one it met tells which kind (a forward or
// retry since means one the adapter raised: a system exception).
Call_Observer::~Call_Observer() {
  if (!figures_ || counted_) return;
  // An observer made while another exception unwinds has uncaught_ 1: a normal end still finds 1
  // and counts a reply, while a call that throws finds 2 and is counted by user_exception_.
  count_call(std::uncaught_exceptions() <= uncaught_ ? Call_Figures::Outcome::reply
             : user_exception_                       ? Call_Figures::Outcome::user_exception
                                                     : Call_Figures::Outcome::system_exception);
}

void Call_Observer::call_ended(const CORBA::Exception *e) noexcept {
  if (!figures_ || counted_) return;
  // The kind comes from the exception passed in, not from what is in flight, since the end may be
  // told on another thread.
  count_call(e == nullptr ? Call_Figures::Outcome::reply
             : dynamic_cast<const CORBA::UserException *>(e) != nullptr
                 ? Call_Figures::Outcome::user_exception
                 : Call_Figures::Outcome::system_exception);
}

void Call_Observer::count_call(Call_Figures::Outcome outcome) noexcept {
  // Set before recording, so that the destructor does not try again after a record() that threw.
  counted_ = true;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      TAO_Clock::read(orb_core_channel_cache(core_).clock()) - call_started_)
                      .count();
  try {
    // A clock difference of -5 would turn into a huge unsigned number and spoil the total and the
    // maximum, so a negative one counts as 0.
    figures_->record(target_->_interface_repository_id(), operation_, outcome,
                     us > 0 ? static_cast<unsigned long long>(us) : 0);
  } catch (...) {
    // Out of memory for a new operation's row: the call is not counted.
  }
}

bool Call_Observer::wanted(TAO_ORB_Core *core) {
  return orb_core_client_interceptors(core) != nullptr || (Trace::categories() & watched) != 0 ||
         orb_core_call_figures(core) != nullptr;
}

Interception Call_Observer::start(GIOP_Channel &channel) {
  if (!active()) return {};
  request_id_ = channel.next_request_id();
  // Taken anew for each attempt, for the trace's duration; the figures time the whole call from
  // call_started_.
  started_ = std::chrono::steady_clock::now();
  if (traced_) {
    const TAO_IIOP_Endpoint &ep = channel.endpoint();
    peer_ = ep.host + ":" + std::to_string(ep.port);
    if (Trace::enabled(Trace::invocation))
      Trace::Record(Trace::invocation, "request")
          .field("request_id", request_id_)
          .field("operation", operation_)
          .field("target", peer_)
          .field("giop", std::string("1.") + std::to_string(channel.giop_minor()))
          .flag("tls", !channel.transport().security_key().empty())
          .flag("response_expected", twoway_);
  }
  // Emptied for each attempt, so that a retry neither sends the contexts of the attempt before nor
  // shows interceptors an earlier reply's.
  request_contexts_.clear();
  reply_contexts_.clear();
  if (!interceptors_) return {};
  in_attempt_ = true;
  request_.reset(new Client_Request(target_, operation_, twoway_));
  request_->request_id(request_id_);
  // Set before the interceptors run, so that after a forward they see where this attempt really
  // goes while target_ stays the caller's reference.
  if (effective_target_.in()) request_->effective_target(effective_target_.in());
  Interception i = interceptors_->send_request(*request_);
  // Copied into the channel's form now, because request_contexts() hands out a pointer to this
  // list for the request about to be written.
  for (const IOP::ServiceContext &sc : request_->request_service_contexts()) {
    GIOP::Service_Context c;
    c.context_id = sc.context_id;
    c.context_data.assign(sc.context_data.get_buffer(),
                          sc.context_data.get_buffer() + sc.context_data.length());
    request_contexts_.push_back(std::move(c));
  }
  return ended(i);
}

const GIOP::Service_Context_List *Call_Observer::request_contexts() const {
  return request_contexts_.empty() ? nullptr : &request_contexts_;
}

Interception Call_Observer::reply() {
  if (!active()) return {};
  if (Trace::enabled(Trace::invocation)) trace_end("reply", nullptr);
  if (!in_attempt_) return {};
  // The contexts must be in place before the interceptors run, since receive_reply is where they
  // can read them.
  request_->reply_service_contexts(to_interceptor_form(reply_contexts_));
  return ended(interceptors_->receive_reply(*request_));
}

Interception Call_Observer::exception(const CORBA::Exception &e) {
  if (!active()) return {};
  const bool timed_out = dynamic_cast<const CORBA::TIMEOUT *>(&e) != nullptr;
  if (timed_out && Trace::enabled(Trace::timeout)) {
    const auto *s = dynamic_cast<const CORBA::SystemException *>(&e);
    Trace::Record(Trace::timeout, "expired")
        .field("request_id", request_id_)
        .field("operation", operation_)
        .field("minor", s ? s->minor() : 0u)
        .field("completed", s && s->completed() == CORBA::COMPLETED_MAYBE ? "maybe" : "no");
  }
  if (Trace::enabled(Trace::invocation)) {
    trace_end("exception", &e);
    Trace::flush();  // an exception's lines are never left waiting
  }
  // Noted before the test of in_attempt_, so that a failure to open a channel, which comes before
  // start(), still decides how the figures count the call.
  user_exception_ = dynamic_cast<const CORBA::UserException *>(&e) != nullptr;
  if (!in_attempt_) return {};  // it failed before its start: no interceptor began
  request_->reply_service_contexts(to_interceptor_form(reply_contexts_));
  return ended(interceptors_->receive_exception(*request_, e));
}

Interception Call_Observer::other(PortableInterceptor::ReplyStatus status, const IOP::IOR *forward) {
  if (!active()) return {};
  user_exception_ = false;
  if (Trace::enabled(Trace::retry)) {
    Trace::Record r(Trace::retry, status_name(status));
    r.field("request_id", request_id_).field("operation", operation_);
    if (forward) r.field("to", forward->type_id);
  }
  if (!in_attempt_) return {};
  if (forward) {
    CORBA::Object_var to = new CORBA::Object(new IOP::IOR(*forward), core_);
    request_->forward(to.in());
  }
  return ended(interceptors_->receive_other(*request_, status));
}

// Keeps the target of a forward for the next attempt's effective target.
Interception Call_Observer::ended(Interception i) {
  // Every interceptor started has ended unless the start let the call go on.
  in_attempt_ = request_ && request_->started != 0;
  // A forward supersedes the exception met. If the adapter then refuses it, as one forward too
  // many, its TRANSIENT is thrown without passing through exception(), and a flag left true would
  // count a user exception.
  if (i.kind == Interception::forward) user_exception_ = false;
  if (i.kind == Interception::forward && request_ && request_->forward_target())
    effective_target_ = CORBA::Object::_duplicate(request_->forward_target());
  return i;
}

void Call_Observer::raise() const {
  if (request_ && request_->exception()) {
    // Read again from the exception about to be thrown, as the interceptors may have left a
    // different one from that given to exception().
    user_exception_ = dynamic_cast<const CORBA::UserException *>(request_->exception()) != nullptr;
    request_->exception()->_raise();
  }
  user_exception_ = false;
  throw CORBA::UNKNOWN(0, CORBA::COMPLETED_MAYBE);  // not reached: raise follows an exception
}

// On false, for no target or a nil one, `ior` is left untouched; the adapter turns that into
// BAD_PARAM.
bool Call_Observer::forward_ior(IOP::IOR &ior) const {
  if (!request_ || !request_->forward_target()) return false;
  std::unique_ptr<IOP::IOR> copy(request_->forward_target()->copy_ior());
  if (!copy || copy->is_nil()) return false;
  ior = *copy;
  return true;
}

void Call_Observer::trace_end(const char *outcome, const CORBA::Exception *e) const {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - started_)
                      .count();
  Trace::Record r(Trace::invocation, outcome);
  r.field("request_id", request_id_)
      .field("operation", operation_)
      .field("target", peer_)
      .field("duration_us", static_cast<long long>(us));
  // A reply passes null and gets no exception fields; a user exception adds its repository id
  // alone, as minor and completion belong to system exceptions.
  if (e) {
    r.field("exception", e->_rep_id());
    if (const auto *s = dynamic_cast<const CORBA::SystemException *>(e))
      r.field("minor", s->minor())
          .field("completed", s->completed() == CORBA::COMPLETED_YES     ? "yes"
                              : s->completed() == CORBA::COMPLETED_MAYBE ? "maybe"
                                                                         : "no");
  }
}

}  // namespace TAO
