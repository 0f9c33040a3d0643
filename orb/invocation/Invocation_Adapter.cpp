// Theory of operation
// -------------------
// invoke() performs one call as a loop over attempts. Each attempt:
//   OPEN      take a channel to the first reachable endpoint of the stub's
//             profiles in use (a forward target's, if one is set), over TLS
//             where the profile offers it and TLS is configured;
//   REQUEST   write the GIOP Request into the channel's stream (headers,
//             then the in and inout arguments) and send it;
//   DISPATCH  read the reply through the channel and, by its status:
//             decode the results (handed to the caller only once all
//             decoded) and return, or raise an exception, or
//             follow a forward and start the next attempt.
// Which failures start another attempt is Retry_Policy's to say.
//
// Time-outs (Timeout_Policies.h): the round-trip time-out makes one
// deadline for the whole call, fixed when it starts; every attempt's
// connecting, sending and reading ends by it. Passing it before the request
// went out raises TIMEOUT/COMPLETED_NO, after it TIMEOUT/COMPLETED_MAYBE.
// The connection time-out bounds each connection attempt (within the call's
// deadline); passing it alone gives TRANSIENT, as a refusal does.
//
// ORB::destroy shuts down the channels of calls in progress: each such call
// fails where it waits and raises BAD_INV_ORDER (OMG minor 4) with the
// completion status the failure had.
//
// Invariants:
//  * The channel of an attempt belongs to this call alone (Call_Channel owns
//    it). It goes back to the cache only after a complete reply has been
//    decoded - the reply buffers are the channel's and are overwritten by
//    its next call - and is closed on any transport or framing error (the
//    channel raises those), so a cached channel is always between messages.
//  * Exceptions are raised only after the channel has been handed back:
//    what they need from the streams is copied out first.
#include "orb/invocation/Invocation_Adapter.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/Channel_Cache.h"
#include "orb/giop/GIOP_Channel.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/invocation/Call_Observer.h"
#include "orb/invocation/Call_Timeouts.h"
#include "orb/invocation/Event_Loop.h"
#include "orb/invocation/ORB_Parameters.h"
#include "orb/invocation/Retry_Policy.h"
#include "orb/invocation/Timeout_Policies.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/IOR.h"
#include "orb/object/ORB_Core_Access.h"
#include "orb/object/Object.h"
#include "orb/object/Stub.h"

#include <cstring>
#include <memory>

namespace TAO {

namespace {

using CORBA::COMPLETED_MAYBE;
using CORBA::COMPLETED_NO;
using CORBA::COMPLETED_YES;
typedef GIOP_Channel::Clock Clock;

// The channel of one attempt: closed unless handed back with release().
class Call_Channel {
 public:
  explicit Call_Channel(Channel_Cache &cache) : cache_(cache) {}
  ~Call_Channel() { discard(); }
  Call_Channel(const Call_Channel &) = delete;
  Call_Channel &operator=(const Call_Channel &) = delete;

  void reset(Channel_Cache::Channel_Ptr c) {
    discard();
    channel_ = std::move(c);
  }
  explicit operator bool() const { return channel_ != nullptr; }
  GIOP_Channel *operator->() const { return channel_.get(); }
  GIOP_Channel *get() const { return channel_.get(); }

  void release() {
    if (channel_) cache_.release(std::move(channel_));
  }
  void discard() {
    if (channel_) cache_.discard(std::move(channel_));
  }

 private:
  Channel_Cache &cache_;
  Channel_Cache::Channel_Ptr channel_;
};

// What every attempt of one call shares.
struct Call {
  TAO_Stub *stub;
  TAO_ORB_Core *core;
  const TAO_ORB_Parameters &params;
  Channel_Cache &cache;
  Argument **args;
  int arg_number;
  const char *operation;
  size_t op_len;
  bool twoway;
  const Exception_Data *ex_data;
  unsigned long ex_count;
  const Clock::time_point *deadline;      // the whole call's; null: none
  const Clock::duration *connect_timeout;  // each connection attempt's; null: none
};

// The deadline of one connection attempt: the call's, or sooner.
const Clock::time_point *connect_deadline(const Call &c, Clock::time_point &storage) {
  if (c.connect_timeout == nullptr) return c.deadline;
  storage = TAO_Clock::read(c.cache.clock()) + *c.connect_timeout;
  if (c.deadline != nullptr && *c.deadline < storage) return c.deadline;
  return &storage;
}

bool call_expired(const Call &c) {
  return c.deadline != nullptr && TAO_Clock::read(c.cache.clock()) >= *c.deadline;
}

enum class Outcome { DONE, RETRY, FORWARDED };

// ---- OPEN ---------------------------------------------------------------

// How a profile may be reached under the ORB's TLS settings.
enum class Route { TLS, PLAIN, REFUSED };

// TLS whenever the profile offers it and TLS is configured; plain IIOP only
// to a profile that neither offers TLS to this client nor requires it
// (unless -ORBSSLAllowPlain), and never under -ORBSSLOnly or once another
// profile of the same target goes over TLS (no downgrade). `refusal` gets
// the minor code of a refused profile.
Route route_for(const TAO_IIOP_Profile &p, const TAO_ORB_Parameters &params, bool tls,
                bool target_offers_tls, CORBA::ULong &refusal) {
  if (tls && p.has_ssl) return Route::TLS;
  if (params.ssl_only || target_offers_tls) {
    refusal = Minor::TLS_PLAIN_REFUSED;
    return Route::REFUSED;
  }
  if (p.endpoints.empty() || (p.ssl_required() && !params.ssl_allow_plain)) {
    refusal = Minor::TLS_REQUIRED;
    return Route::REFUSED;
  }
  return Route::PLAIN;
}

bool is_tls_failure(CORBA::ULong minor) {
  return minor >= Minor::TLS_UNKNOWN_CA && minor <= Minor::TLS_PLAIN_REFUSED;
}

// A channel to the first reachable endpoint of the profiles in use; the
// profile it belongs to goes to `profile`. Raises TRANSIENT when none is
// reachable (after dropping an unreachable forward, if the policy allows),
// at once when a TLS handshake fails (never retried in clear), and
// NO_PERMISSION when the TLS settings refuse every profile (nothing is
// sent). False: try again (the forward was dropped).
bool open_channel(const Call &c, Retry_Policy &retry, Call_Channel &channel,
                  std::shared_ptr<const TAO_IIOP_Profile> &profile) {
  const bool fresh_only = retry.take_fresh_only();
  CORBA::ULong failure = Minor::CONNECT_FAILED;
  CORBA::ULong refusal = 0;
  bool attempted = false;
  const std::shared_ptr<const TAO_Stub::Profiles> profiles = c.stub->shared_profiles_in_use();
  const bool tls = c.cache.has_tls();
  bool target_offers_tls = false;
  for (const auto &p : *profiles) target_offers_tls = target_offers_tls || (tls && p->has_ssl);
  for (const auto &p : *profiles) {
    const Route route = route_for(*p, c.params, tls, target_offers_tls, refusal);
    if (route == Route::REFUSED) continue;
    // What this profile agrees with the server, before any connection: only
    // a channel of the same class is reused. GIOP 1.0 carries no
    // component, so the fallbacks apply (ISO-8859-1, UTF-16).
    const TAO_Negotiated_Codesets agreed = TAO::negotiate_codesets(
        (p->giop_minor() >= 1 && p->has_codesets) ? &p->codesets : nullptr);
    auto open = [&](const TAO_IIOP_Endpoint &ep, Channel_Cache::Security security) {
      if (call_expired(c)) throw CORBA::TIMEOUT(Minor::CONNECT_CALL_TIMEOUT, COMPLETED_NO);
      attempted = true;
      Clock::time_point storage;
      const Clock::time_point *deadline = connect_deadline(c, storage);
      channel.reset(fresh_only
                        ? c.cache.connect(ep, p->giop_minor(), agreed, deadline, failure, security)
                        : c.cache.acquire(ep, p->giop_minor(), agreed, deadline, failure, security,
                                          !c.twoway));
      if (channel) {
        profile = p;
        return true;
      }
      if (call_expired(c)) throw CORBA::TIMEOUT(Minor::CONNECT_CALL_TIMEOUT, COMPLETED_NO);
      return false;
    };
    if (route == Route::TLS) {
      if (open(p->ssl_endpoint(), Channel_Cache::Security::TLS)) return true;
      // A server that answered and failed the handshake fails the call.
      if (is_tls_failure(failure)) throw CORBA::TRANSIENT(failure, COMPLETED_NO);
      continue;
    }
    for (const TAO_IIOP_Endpoint &ep : p->endpoints)
      if (open(ep, Channel_Cache::Security::PLAIN)) return true;
  }
  if (c.stub->is_forwarded() && retry.forward_unreachable()) {
    c.stub->reset_forward();
    return false;
  }
  if (!attempted && refusal != 0) throw CORBA::NO_PERMISSION(refusal, COMPLETED_NO);
  throw CORBA::TRANSIENT(failure, COMPLETED_NO);
}

// ---- REQUEST ------------------------------------------------------------

// Writes and sends the request (a large one leaves in fragments while it is
// written), within the call's deadline. RETRY: the send failed in a way the
// policy retries on a new channel.
Outcome send_request(const Call &c, Retry_Policy &retry, Call_Channel &channel,
                     const TAO_IIOP_Profile &profile, const GIOP::Service_Context_List *contexts) {
  GIOP_Channel::Request r;
  r.contexts = contexts;
  r.object_key = profile.object_key.data();
  r.object_key_len = profile.object_key.size();
  r.operation = c.operation;
  r.operation_len = c.op_len;
  r.response_expected = c.twoway;
  bool written = channel->begin_request(r, c.params.max_message_size, c.deadline);
  TAO_OutputCDR &out = channel->request_stream();
  for (int i = 1; written && i < c.arg_number; ++i)
    if (sends_argument(c.args[i])) written = channel->begin_body() && c.args[i]->marshal(out);
  GIOP_Channel::Send_Status sent = channel->fragment_failure();
  if (!written && sent == GIOP_Channel::Send_Status::OK) {
    const CDR_Error e = out.error();
    const CORBA::ULong m = out.error_minor();
    // Unless fragments have left (the channel is then out of step and is
    // closed), nothing was sent. An incomplete request is not processed.
    if (!channel->request_partly_sent()) channel.release();
    TAO::raise_cdr_error(e, m, COMPLETED_NO);
  }

  if (written) sent = channel->send_request(c.params.max_message_size, c.deadline);
  switch (sent) {
    case GIOP_Channel::Send_Status::OK: return Outcome::DONE;
    case GIOP_Channel::Send_Status::TOO_LARGE:
      channel.release();
      throw CORBA::MARSHAL(Minor::MESSAGE_TOO_LARGE, COMPLETED_NO);
    case GIOP_Channel::Send_Status::TOO_LARGE_PARTLY_SENT:
      // Fragments have left: the connection is closed, which tells the
      // server the request will not be completed.
      throw CORBA::COMM_FAILURE(Minor::MESSAGE_TOO_LARGE, COMPLETED_NO);
    case GIOP_Channel::Send_Status::TIMED_OUT:
      // A request that did not go out whole cannot have been processed.
      throw CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, COMPLETED_NO);
    case GIOP_Channel::Send_Status::NOT_SENT:
      if (retry.send_failed(channel->reused())) return Outcome::RETRY;
      throw CORBA::TRANSIENT(Minor::SEND_FAILED, COMPLETED_NO);
    case GIOP_Channel::Send_Status::BROKEN:
      // Part of the request reached the server, which then dropped the
      // connection (a server refuses a request beyond its size limit so).
      // An incomplete request is not processed.
      if (retry.send_failed(channel->reused())) return Outcome::RETRY;
      throw CORBA::COMM_FAILURE(Minor::SEND_FAILED, COMPLETED_NO);
  }
  return Outcome::DONE;
}

// ---- DISPATCH -----------------------------------------------------------

// NO_EXCEPTION: the result, then the inout and out arguments in order.
void decode_results(const Call &c, Call_Channel &channel) {
  TAO_InputCDR &in = channel->reply_body();
  bool ok = c.args[0]->demarshal(in);
  for (int i = 1; ok && i < c.arg_number; ++i)
    if (receives_argument(c.args[i])) ok = c.args[i]->demarshal(in);
  ok = ok && channel->end_reply();
  const CDR_Error e = in.error();
  const CORBA::ULong m = in.error_minor();
  // A reply that does not decode comes from a server out of step with us:
  // its connection is not trusted with another call.
  if (!ok) {
    channel.discard();
    TAO::raise_cdr_error(e, m, COMPLETED_YES);
  }
  channel.release();  // the message was complete; the channel is in step
}

// After the whole reply decoded: the inout and out values to the caller.
void hand_over(const Call &c) {
  for (int i = 1; i < c.arg_number; ++i)
    if (receives_argument(c.args[i])) c.args[i]->hand_over();
}

// USER_EXCEPTION: the declared exception whose id the reply names.
[[noreturn]] void raise_user_exception(const Call &c, Call_Channel &channel) {
  TAO_InputCDR &in = channel->reply_body();
  CORBA::String_var id;
  if (!(in >> id.out())) {
    const CDR_Error e = in.error();
    const CORBA::ULong m = in.error_minor();
    channel.discard();
    TAO::raise_cdr_error(e, m, COMPLETED_YES);
  }
  const Exception_Data *row = find_exception(id.in(), c.ex_data, c.ex_count);
  if (row == nullptr || row->alloc == nullptr) {
    channel.release();
    throw CORBA::UNKNOWN(CORBA::OMGVMCID | 1, COMPLETED_YES);
  }
  std::unique_ptr<CORBA::Exception> ex(row->alloc());
  if (!ex) {
    channel.release();
    throw CORBA::NO_MEMORY(0, COMPLETED_YES);
  }
  try {
    ex->_tao_decode(in);
  } catch (CORBA::SystemException &decode_failure) {
    channel.discard();
    decode_failure.completed(COMPLETED_YES);
    throw;
  }
  channel.release();
  ex->_raise();
  throw CORBA::UNKNOWN(CORBA::OMGVMCID | 1, COMPLETED_YES);  // not reached
}

// SYSTEM_EXCEPTION: rebuilt from its id, minor code and completion.
[[noreturn]] void raise_system_exception(Call_Channel &channel) {
  TAO_InputCDR &in = channel->reply_body();
  CORBA::String_var id;
  if (!(in >> id.out())) {
    channel.discard();
    throw CORBA::MARSHAL(Minor::BAD_SYSTEM_EXCEPTION, COMPLETED_MAYBE);
  }
  std::unique_ptr<CORBA::SystemException> ex(TAO::create_system_exception(id.in()));
  if (!ex) ex.reset(new CORBA::UNKNOWN);  // keeps the minor and completion sent
  try {
    ex->_tao_decode(in);  // minor and completion; MARSHAL beyond MAYBE
  } catch (CORBA::SystemException &decode_failure) {
    channel.discard();
    decode_failure.completed(COMPLETED_MAYBE);
    throw;
  }
  channel.release();
  ex->_raise();
  throw CORBA::UNKNOWN(CORBA::OMGVMCID | 1, COMPLETED_MAYBE);  // not reached
}

// LOCATION_FORWARD(_PERM): the stub is pointed at the new target. A forward
// received over TLS to a target without TLS is refused and not kept (no
// downgrade), unless -ORBSSLAllowPlain.
void follow_forward(const Call &c, Retry_Policy &retry, Call_Channel &channel, bool permanent,
                    bool over_tls, IOP::IOR &target) {
  TAO_InputCDR &in = channel->reply_body();
  const bool ok = static_cast<bool>(in >> target);
  const CDR_Error e = in.error();
  const CORBA::ULong m = in.error_minor();
  if (!ok) {
    channel.discard();
    // A forward means the request was not processed here.
    TAO::raise_cdr_error(e, m, COMPLETED_NO);
  }
  channel.release();
  if (over_tls && !c.params.ssl_allow_plain && !TAO_offers_tls(target))
    throw CORBA::NO_PERMISSION(Minor::TLS_FORWARD_PLAIN_REFUSED, COMPLETED_NO);
  if (!retry.forwarded()) throw CORBA::TRANSIENT(Minor::TOO_MANY_FORWARDS, COMPLETED_NO);
  c.stub->set_forward(target, permanent);
}

Outcome dispatch_reply(const Call &c, Retry_Policy &retry, Call_Channel &channel, bool over_tls,
                       IOP::IOR &forward) {
  // While asynchronous calls are outstanding, this thread may read for them
  // until its own reply is in.
  if (Event_Loop *const loop = orb_core_event_loop(c.core))
    loop->wait_for_reply(*channel.get(), c.deadline);
  switch (channel->read_reply(c.params.max_message_size, c.deadline, c.core)) {
    case GIOP_Channel::Reply_Kind::REPLY: break;
    case GIOP_Channel::Reply_Kind::CLOSE_CONNECTION:
      // The server closes without having processed the request.
      channel.discard();
      if (retry.close_connection()) return Outcome::RETRY;
      throw CORBA::TRANSIENT(Minor::CLOSE_CONNECTION_RECEIVED, COMPLETED_NO);
    case GIOP_Channel::Reply_Kind::NOT_READ:
      // The server had closed the idle connection; the request was not read.
      channel.discard();
      if (retry.stale_connection()) return Outcome::RETRY;
      throw CORBA::TRANSIENT(Minor::CONNECTION_CLOSED, COMPLETED_NO);
  }
  const CORBA::ULong status = channel->reply_header().reply_status;
  switch (status) {
    case GIOP::NO_EXCEPTION: decode_results(c, channel); return Outcome::DONE;
    case GIOP::USER_EXCEPTION: raise_user_exception(c, channel);
    case GIOP::SYSTEM_EXCEPTION: raise_system_exception(channel);
    case GIOP::LOCATION_FORWARD:
    case GIOP::LOCATION_FORWARD_PERM:
      follow_forward(c, retry, channel, status == GIOP::LOCATION_FORWARD_PERM, over_tls,
                     forward);
      return Outcome::FORWARDED;
    case GIOP::NEEDS_ADDRESSING_MODE:
      channel.release();
      throw CORBA::NO_IMPLEMENT(Minor::ADDRESSING_MODE_UNSUPPORTED, COMPLETED_NO);
    default:  // the channel admits no other status
      throw CORBA::MARSHAL(Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE);
  }
}

// The exception a call ends with: a transport failure that the ORB's
// destruction caused is BAD_INV_ORDER.
bool destroyed_failure(const Call &c, const CORBA::Exception &e, CORBA::BAD_INV_ORDER &out) {
  if (!TAO::orb_core_is_destroyed(c.core)) return false;
  const auto *s = dynamic_cast<const CORBA::SystemException *>(&e);
  if (!s || (!dynamic_cast<const CORBA::COMM_FAILURE *>(s) && !dynamic_cast<const CORBA::TRANSIENT *>(s)))
    return false;
  out = CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, s->completed());
  return true;
}

// After an interception point: raise what the interceptors left, or point
// the stub at their forward target (RETRY), or go on (DONE).
Outcome after(const Call &c, Retry_Policy &retry, const Call_Observer &observer,
              Interception i, bool over_tls) {
  switch (i.kind) {
    case Interception::proceed: return Outcome::DONE;
    case Interception::raise: observer.raise();
    case Interception::forward: break;
  }
  IOP::IOR target;
  if (!observer.forward_ior(target)) throw CORBA::BAD_PARAM(0, COMPLETED_NO);  // a nil forward
  if (over_tls && !c.params.ssl_allow_plain && !TAO_offers_tls(target))
    throw CORBA::NO_PERMISSION(Minor::TLS_FORWARD_PLAIN_REFUSED, COMPLETED_NO);
  if (!retry.forwarded()) throw CORBA::TRANSIENT(Minor::TOO_MANY_FORWARDS, COMPLETED_NO);
  c.stub->set_forward(target, false);
  return Outcome::RETRY;
}

// One attempt as the plain loop makes it, told to the interceptors and the
// trace: each point of the attempt is reported, and their answer decides
// what follows. DONE: the call is over.
Outcome observed_attempt(const Call &c, Retry_Policy &retry, Call_Observer &observer) {
  Call_Channel channel(c.cache);
  std::shared_ptr<const TAO_IIOP_Profile> profile;
  IOP::IOR forward;
  bool over_tls = false;
  // How the attempt ended, once it did; the interceptors' answer to it is
  // not an end of the attempt again.
  enum class End { none, reply, forward, retry } end = End::none;
  try {
    if (!open_channel(c, retry, channel, profile)) return Outcome::RETRY;
    over_tls = c.cache.has_tls() && profile->has_ssl;
    end = End::retry;  // what an interceptor's start decides is its own ending
    if (after(c, retry, observer, observer.start(*channel.operator->()), over_tls) ==
        Outcome::RETRY) {
      channel.release();
      return Outcome::RETRY;
    }
    end = End::none;
    if (send_request(c, retry, channel, *profile, observer.request_contexts()) == Outcome::RETRY) {
      end = End::retry;
    } else if (!c.twoway) {
      channel.release();
      end = End::reply;
    } else {
      channel->keep_reply_contexts(observer.reply_contexts());
      switch (dispatch_reply(c, retry, channel, over_tls, forward)) {
        case Outcome::DONE: end = End::reply; break;
        case Outcome::FORWARDED: end = End::forward; break;
        case Outcome::RETRY: end = End::retry; break;
      }
    }
  } catch (const CORBA::Exception &e) {
    if (end != End::none) throw;  // raised by the interceptors' answer
    CORBA::BAD_INV_ORDER destroyed;
    const bool by_destroy = destroyed_failure(c, e, destroyed);
    if (after(c, retry, observer, observer.exception(by_destroy ? destroyed : e), over_tls) ==
        Outcome::RETRY)
      return Outcome::RETRY;
    if (by_destroy) throw destroyed;
    throw;
  }
  switch (end) {
    case End::reply:
      // Out values reach the caller only when the call ends with them.
      if (after(c, retry, observer, observer.reply(), over_tls) == Outcome::RETRY)
        return Outcome::RETRY;
      hand_over(c);
      return Outcome::DONE;
    case End::forward:
      after(c, retry, observer, observer.other(PortableInterceptor::LOCATION_FORWARD, &forward),
            over_tls);
      return Outcome::RETRY;
    default:
      after(c, retry, observer, observer.other(PortableInterceptor::TRANSPORT_RETRY, nullptr),
            over_tls);
      return Outcome::RETRY;
  }
}

}  // namespace

Invocation_Adapter::Invocation_Adapter(CORBA::Object_ptr target, Argument **args, int arg_number,
                                       const char *operation, size_t op_len, Invocation_Type type)
    : target_(target),
      args_(args),
      arg_number_(arg_number),
      operation_(operation),
      op_len_(op_len),
      type_(type) {}

Invocation_Adapter::~Invocation_Adapter() {}

void Invocation_Adapter::invoke(const TAO::Exception_Data *ex_data, unsigned long ex_count) {
  if (target_ == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  if (args_ == nullptr || arg_number_ < 1 || operation_ == nullptr)
    throw CORBA::BAD_PARAM(0, COMPLETED_NO);
  TAO_Stub *const stub = target_->_stubobj();  // evaluates an IOR on first use
  if (stub == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  TAO_ORB_Core *const core = stub->orb_core();
  if (core == nullptr || TAO::orb_core_is_destroyed(core))
    throw CORBA::OBJECT_NOT_EXIST(Minor::ORB_DESTROYED, COMPLETED_NO);

  // The time-outs, fixed for the whole call, on the ORB's clock.
  Channel_Cache &cache = TAO::orb_core_channel_cache(core);
  const Call_Timeouts t = call_timeouts(*stub, TAO::orb_core_params(core), cache.clock());
  const Call c{stub,     core,    TAO::orb_core_params(core), cache,
               args_,    arg_number_, operation_, op_len_,
               type_ == TAO_TWOWAY_INVOCATION, ex_data, ex_count,
               t.has_deadline ? &t.deadline : nullptr,
               t.has_connect_timeout ? &t.connect_timeout : nullptr};
  Call_Observer observer(target_, operation_, c.twoway, core);
  try {
    Retry_Policy retry(c.params.max_forwards);
    for (;;) {
      if (TAO::orb_core_is_destroyed(core))
        throw CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, COMPLETED_NO);
      if (observer.active()) {
        if (observed_attempt(c, retry, observer) == Outcome::DONE) return;
        continue;
      }
      Call_Channel channel(c.cache);
      std::shared_ptr<const TAO_IIOP_Profile> profile;
      if (!open_channel(c, retry, channel, profile)) continue;
      if (send_request(c, retry, channel, *profile, nullptr) == Outcome::RETRY) continue;
      if (!c.twoway) {
        channel.release();
        return;
      }
      // The profile went over TLS by route_for's first rule.
      const bool over_tls = c.cache.has_tls() && profile->has_ssl;
      IOP::IOR forward;
      if (dispatch_reply(c, retry, channel, over_tls, forward) == Outcome::DONE) {
        hand_over(c);
        return;
      }
    }
  } catch (const CORBA::COMM_FAILURE &e) {
    // The ORB's destruction cut the call short: say so.
    if (TAO::orb_core_is_destroyed(core))
      throw CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, e.completed());
    throw;
  } catch (const CORBA::TRANSIENT &e) {
    if (TAO::orb_core_is_destroyed(core))
      throw CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, e.completed());
    throw;
  }
}

}  // namespace TAO
