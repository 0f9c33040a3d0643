// Theory of operation
// -------------------
// Asynchronous requests travel on multiplexed channels: per endpoint,
// channel class and security, one connection (made on first need, never
// handed to a synchronous call) carries every outstanding request, each
// bound in the channel's reply table under its request id before it is
// sent. Synchronous calls keep connections of their own from the cache.
//
// The loop (one per ORB core) owns the channels, the timers (one ordered
// map of the calls' deadlines) and the queue of ended calls whose
// completion has not run yet. A thread drives it through round():
//   1. a queued end: taken and run, and the round is over;
//   2. expired deadlines: their calls are taken from their tables and
//      queued with TIMEOUT;
//   3. leadership: one thread at a time (the leader) polls the channels'
//      sockets, the loop's wake-up descriptor and, for a synchronous call,
//      its own socket, until the next deadline; the others (followers)
//      wait on the condition variable. The leader reads one message, takes
//      its call from the table and decodes the reply into the call's
//      arguments, gives up leadership (a follower takes it) and only then
//      runs the completion, so that a handler may call the ORB again.
//
// Exactly once: a call's end belongs to whoever takes it out of its
// channel's reply table (reply reader, timer, channel failure, shutdown);
// the call sits in exactly one table, or in the ready queue, or with the
// thread resending it, or with the thread that ends it. The sender holds a
// count of the call while it writes, so a call that ends meanwhile (a
// time-out, a failure of the channel) is not freed under it.
//
// Lock order: the loop's lock, then a table's lock (the timer takes from a
// table under neither); a channel's send lock is never held with the
// loop's lock.
#include "orb/invocation/Async_Invocation.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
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
#include "orb/transport/Clock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace TAO {

Async_Reply::~Async_Reply() = default;

namespace {

using CORBA::COMPLETED_MAYBE;
using CORBA::COMPLETED_NO;
using CORBA::COMPLETED_YES;
typedef Async_Clock Clock;

class Async_Loop;

// One multiplexed connection.
struct Mux {
  Mux(Channel_Cache &c, Channel_Cache::Channel_Ptr ch, bool tls)
      : cache(c), channel(std::move(ch)), tls(tls) {}
  ~Mux() { cache.discard(std::move(channel)); }
  Mux(const Mux &) = delete;
  Mux &operator=(const Mux &) = delete;

  Channel_Cache &cache;
  Channel_Cache::Channel_Ptr channel;
  const bool tls;  // TLS state allows no send beside a read: one lock for both
  std::mutex send_lock;
  std::atomic<bool> dead{false};
  std::atomic<bool> reading{false};  // a leader reads it now
  GIOP::Service_Context_List reply_contexts;  // the leader's, for the reply it reads
};
typedef std::shared_ptr<Mux> Mux_Ptr;

enum class End { NONE, REPLY, EXCEPTION, RESEND };

// One outstanding call.
struct Pending final : Reply_Dispatcher {
  Pending(CORBA::Object_ptr t, TAO_Stub *s, TAO_ORB_Core *c, const Async_Operation &o,
          std::unique_ptr<Async_Reply> r)
      : target(CORBA::Object::_duplicate(t)), stub(s), core(c), op(o), reply(std::move(r)),
        retry(orb_core_params(c).max_forwards) {}
  ~Pending() override {
    observer.reset();  // it reads the target
    CORBA::release(target);
  }

  void add_ref() { refs.fetch_add(1, std::memory_order_relaxed); }
  void remove_ref() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  void fail(const CORBA::Exception &ex) {
    error.reset(ex._tao_duplicate());
    end = End::EXCEPTION;
  }

  CORBA::Object_ptr target;  // counted: keeps the stub and the core alive
  TAO_Stub *stub;
  TAO_ORB_Core *core;
  const Async_Operation op;
  std::unique_ptr<Async_Reply> reply;
  Retry_Policy retry;
  bool has_deadline = false;
  Clock::time_point deadline;
  bool has_connect_timeout = false;
  Clock::duration connect_timeout{};
  std::atomic<int> refs{1};

  // Under the loop's lock: where the call waits, and its timer.
  Mux_Ptr mux;
  CORBA::ULong request_id = 0;
  bool timer_armed = false;
  bool expired = false;
  std::multimap<Clock::time_point, Pending *>::iterator timer;
  bool sent = false;  // a request of it went out whole

  // Set by the thread that owns the end.
  End end = End::NONE;
  std::unique_ptr<CORBA::Exception> error;

  // The interceptors and the trace, as a synchronous call has them (null
  // when nothing watched the call as it started). Used by the owner only:
  // each attempt's start is told as its request is written, its ending by
  // whoever ends or resends it.
  std::unique_ptr<Call_Observer> observer;
  bool attempt_open = false;    // a start told, its ending not yet
  bool over_tls = false;        // the attempt's connection
  bool server_forward = false;  // RESEND: the server's forward, to forward_ior
  IOP::IOR forward_ior;
};

bool is_tls_failure(CORBA::ULong minor) {
  return minor >= Minor::TLS_UNKNOWN_CA && minor <= Minor::TLS_PLAIN_REFUSED;
}

// What the first attempt raises to its caller instead of ending the call:
// faults of the call itself, found before anything was sent.
struct Caller_Fault {
  std::unique_ptr<CORBA::Exception> ex;
};

class Async_Loop final : public Event_Loop {
 public:
  explicit Async_Loop(TAO_ORB_Core *core)
      : core_(core), clock_(orb_core_channel_cache(core).clock()) {
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  ~Async_Loop() override {
    if (wake_fd_ >= 0) ::close(wake_fd_);
  }

  static Event_Loop *make(TAO_ORB_Core *core) { return new Async_Loop(core); }

  // The ORB's clock, which every deadline here is read on.
  Clock::time_point now() const { return TAO_Clock::read(clock_); }

  // ---- starting a call ----

  void start(Pending *p) {
    outstanding_.fetch_add(1, std::memory_order_acq_rel);
    if (p->has_deadline) {
      std::lock_guard<std::mutex> g(lock_);
      p->timer = timers_.emplace(p->deadline, p);
      p->timer_armed = true;
    }
    try {
      attempt(p, true);
    } catch (Caller_Fault &) {
      disarm(p);
      outstanding_.fetch_sub(1, std::memory_order_acq_rel);
      throw;
    }
  }

  // ---- Event_Loop ----

  void wait_for_reply(GIOP_Channel &channel, const Clock::time_point *deadline) override {
    if (outstanding_.load(std::memory_order_acquire) == 0) return;
    const ACE_HANDLE own = channel.transport().handle();
    if (own == ACE_INVALID_HANDLE) return;
    while (outstanding_.load(std::memory_order_acquire) != 0 && !channel.input_buffered()) {
      const Round r = round(deadline, own, false);
      if (r == Round::EXTRA) channel.transport().readable_seen();
      if (r != Round::WORKED && r != Round::IDLE) return;
    }
  }

  bool work_pending() override {
    std::vector<Mux_Ptr> muxes;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (shut_down_) return false;
      if (!ready_.empty()) return true;
      if (!timers_.empty() && timers_.begin()->first <= now()) return true;
      if (leader_) return false;  // the leader is at it
      leader_ = true;             // the channels are looked at by one thread only
      muxes = muxes_;
    }
    bool pending = false;
    std::vector<pollfd> fds;
    for (const Mux_Ptr &m : muxes) {
      if (m->dead.load()) continue;
      if (m->channel->input_buffered()) pending = true;
      fds.push_back(pollfd{m->channel->transport().handle(), POLLIN, 0});
    }
    if (!pending && !fds.empty()) pending = ::poll(fds.data(), fds.size(), 0) > 0;
    std::lock_guard<std::mutex> g(lock_);
    leader_ = false;
    cv_.notify_all();
    return pending;
  }

  void perform_work(const Clock::time_point *deadline) override {
    for (;;) {
      const Round r = round(deadline, ACE_INVALID_HANDLE, true);
      if (r != Round::IDLE) return;
    }
  }

  void run(const Clock::time_point *deadline) override {
    for (;;) {
      const Round r = round(deadline, ACE_INVALID_HANDLE, true);
      if (r == Round::TIMED_OUT || r == Round::SHUT_DOWN) return;
    }
  }

  bool wait_until(const std::function<bool()> &done, const Clock::time_point *deadline) {
    for (;;) {
      {
        std::lock_guard<std::mutex> g(lock_);
        if (done()) return true;
        if (shut_down_) return false;
      }
      const Round r = round(deadline, ACE_INVALID_HANDLE, true, &done);
      if (r == Round::TIMED_OUT || r == Round::SHUT_DOWN) {
        std::lock_guard<std::mutex> g(lock_);
        return done();
      }
    }
  }

  // Followers learn of an end through the condition variable; only a
  // leader blocked in poll() needs the descriptor. One that takes the lead
  // later looks at what it waits for under the lock first, after this end.
  void wake() {
    bool polling;
    {
      std::lock_guard<std::mutex> g(lock_);
      cv_.notify_all();
      polling = leader_;
    }
    if (polling) signal();
  }

  void shutdown() override {
    std::vector<Mux_Ptr> muxes;
    {
      std::lock_guard<std::mutex> g(lock_);
      shut_down_ = true;
      muxes.swap(muxes_);
      cv_.notify_all();
    }
    signal();
    const CORBA::BAD_INV_ORDER down(Minor::OMG_ORB_HAS_SHUTDOWN, COMPLETED_MAYBE);
    for (const Mux_Ptr &m : muxes) fail_mux(m, down);
    // Every end queued runs here, on the thread that shuts the ORB down.
    for (;;) {
      Pending *p = nullptr;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (ready_.empty()) break;
        p = ready_.front();
        ready_.pop_front();
      }
      complete(p);
    }
  }

 private:
  enum class Round {
    WORKED,     // an end ran
    IDLE,       // nothing happened (woken, or a message for no one)
    EXTRA,      // the synchronous caller's own socket is readable
    BUSY,       // another thread leads, and the caller does not wait
    TIMED_OUT,  // the caller's deadline passed
    SHUT_DOWN
  };

  void signal() {
    if (wake_fd_ < 0) return;
    const uint64_t one = 1;
    const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    (void)n;
  }

  void drain_wake() {
    uint64_t v;
    while (::read(wake_fd_, &v, sizeof v) > 0) {
    }
  }

  // Under lock_: calls whose deadline passed leave their tables and queue
  // with TIMEOUT.
  void expire_locked(std::unique_lock<std::mutex> &g) {
    const Clock::time_point at = now();
    std::vector<std::pair<Mux_Ptr, CORBA::ULong>> due;
    while (!timers_.empty() && timers_.begin()->first <= at) {
      Pending *p = timers_.begin()->second;
      timers_.erase(timers_.begin());
      p->timer_armed = false;
      p->expired = true;
      if (p->mux) due.emplace_back(p->mux, p->request_id);
    }
    if (due.empty()) return;
    g.unlock();
    std::vector<Pending *> ended;
    for (auto &d : due) {
      Reply_Dispatcher *r = d.first->channel->reply_table().take(d.second);
      if (r == nullptr) continue;  // ended another way meanwhile
      Pending *p = static_cast<Pending *>(r);
      p->fail(CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, p->sent ? COMPLETED_MAYBE : COMPLETED_NO));
      ended.push_back(p);
    }
    g.lock();
    for (Pending *p : ended) ready_.push_back(p);
  }

  Round round(const Clock::time_point *deadline, ACE_HANDLE extra, bool follow,
              const std::function<bool()> *done = nullptr) {
    std::unique_lock<std::mutex> g(lock_);
    for (;;) {
      if (shut_down_) return Round::SHUT_DOWN;
      expire_locked(g);
      if (!ready_.empty()) {
        Pending *p = ready_.front();
        ready_.pop_front();
        g.unlock();
        complete(p);
        return Round::WORKED;
      }
      if (done != nullptr && (*done)()) return Round::IDLE;
      if (deadline != nullptr && now() >= *deadline) return Round::TIMED_OUT;
      if (!leader_) break;
      if (!follow) return Round::BUSY;
      const auto wait_end =
          timers_.empty() ? Clock::time_point::max() : timers_.begin()->first;
      const auto until = deadline != nullptr && *deadline < wait_end ? *deadline : wait_end;
      if (until == Clock::time_point::max())
        cv_.wait(g);
      else
        cv_.wait_until(g, until);
    }
    leader_ = true;
    std::vector<Mux_Ptr> &muxes = leading_muxes_;
    muxes = muxes_;
    Clock::time_point until = timers_.empty() ? Clock::time_point::max() : timers_.begin()->first;
    if (deadline != nullptr && *deadline < until) until = *deadline;
    g.unlock();

    Pending *ended = nullptr;
    const Round r = lead(muxes, until, extra, ended);
    muxes.clear();  // no channel kept alive by it; the room stays

    g.lock();
    leader_ = false;
    cv_.notify_all();
    g.unlock();
    if (ended != nullptr) {
      complete(ended);
      return Round::WORKED;
    }
    return r;
  }

  // As leader: waits for one event until `until` and handles it. A reply
  // read ends one call (`ended`), which the caller runs.
  Round lead(const std::vector<Mux_Ptr> &muxes, Clock::time_point until, ACE_HANDLE extra,
             Pending *&ended) {
    // Bytes already received are looked at before any wait.
    for (const Mux_Ptr &m : muxes)
      if (!m->dead.load() && m->channel->input_buffered()) return read_one(m, ended);

    std::vector<pollfd> &fds = leading_fds_;
    fds.clear();
    fds.push_back(pollfd{wake_fd_, POLLIN, 0});
    if (extra != ACE_INVALID_HANDLE) fds.push_back(pollfd{extra, POLLIN, 0});
    const size_t first_mux = fds.size();
    for (const Mux_Ptr &m : muxes)
      fds.push_back(pollfd{m->dead.load() ? -1 : m->channel->transport().handle(), POLLIN, 0});
    // To the nanosecond (ppoll), so that a time-out ends within the
    // kernel's timer slack of its deadline rather than up to a millisecond
    // after it, as poll's whole milliseconds would.
    timespec left_ts{0, 0};
    timespec *timeout = nullptr;
    if (until != Clock::time_point::max()) {
      const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now()).count();
      const long long capped = std::min<long long>(std::max<long long>(ns, 0), (1LL << 30) * 1000000000LL);
      left_ts.tv_sec = static_cast<time_t>(capped / 1000000000LL);
      left_ts.tv_nsec = static_cast<long>(capped % 1000000000LL);
      timeout = &left_ts;
    }
    if (timeout == nullptr || left_ts.tv_sec != 0 || left_ts.tv_nsec != 0) Trace::before_wait();
    const int n = ::ppoll(fds.data(), fds.size(), timeout, nullptr);
    if (n <= 0) return Round::IDLE;
    if (fds[0].revents != 0) drain_wake();
    if (extra != ACE_INVALID_HANDLE && fds[1].revents != 0) return Round::EXTRA;
    // One channel per round, starting after the last one served, so that
    // a busy connection does not starve the others.
    const size_t count = muxes.size();
    for (size_t k = 0; k < count; ++k) {
      const size_t i = (next_ + k) % count;
      if (fds[first_mux + i].revents == 0) continue;
      next_ = i + 1;
      muxes[i]->channel->transport().readable_seen();
      return read_one(muxes[i], ended);
    }
    return Round::IDLE;
  }

  // Reads one message of `m` and dispatches it.
  Round read_one(const Mux_Ptr &m, Pending *&ended) {
    GIOP_Channel &ch = *m->channel;
    std::unique_lock<std::mutex> tls_guard(m->send_lock, std::defer_lock);
    if (m->tls) tls_guard.lock();
    const size_t limit = orb_core_params(core_).max_message_size;
    // A message that stops halfway must not hold the loop for ever: its
    // read ends by the nearest deadline of a call on this channel (none:
    // unbounded, as a synchronous call without time-out waits).
    Clock::time_point read_deadline;
    bool bounded = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      for (const auto &t : timers_)
        if (t.second->mux == m) {
          read_deadline = t.first;
          bounded = true;
          break;
        }
    }
    GIOP_Channel::Reply_Kind kind;
    // The reply's contexts, for the interceptors of the call it answers.
    m->reply_contexts.clear();
    if (orb_core_client_interceptors(core_) != nullptr) ch.keep_reply_contexts(&m->reply_contexts);
    try {
      kind = ch.read_next_reply(limit, bounded ? &read_deadline : nullptr, core_);
    } catch (const CORBA::SystemException &ex) {
      if (tls_guard.owns_lock()) tls_guard.unlock();
      fail_mux(m, ex);
      return Round::IDLE;
    }
    if (kind != GIOP_Channel::Reply_Kind::REPLY) {
      if (tls_guard.owns_lock()) tls_guard.unlock();
      // The server closes without processing what is outstanding.
      fail_mux(m, CORBA::TRANSIENT(Minor::CLOSE_CONNECTION_RECEIVED, COMPLETED_NO));
      return Round::IDLE;
    }
    Reply_Dispatcher *d = ch.reply_table().take(ch.reply_header().request_id);
    if (d == nullptr) {
      // An id with no call outstanding (one that ended, or one the server
      // made up or repeats): the reply is dropped.
      const bool in_step = ch.end_reply();
      if (tls_guard.owns_lock()) tls_guard.unlock();
      if (!in_step) fail_mux(m, CORBA::COMM_FAILURE(Minor::RECV_FAILED, COMPLETED_MAYBE));
      return Round::IDLE;
    }
    Pending *p = static_cast<Pending *>(d);
    if (p->observer)
      if (GIOP::Service_Context_List *rc = p->observer->reply_contexts())
        rc->swap(m->reply_contexts);
    bool in_step = false;
    try {
      in_step = decode(p, ch, m->tls);
    } catch (const CORBA::SystemException &ex) {
      // What a decoder raised instead of failing its stream.
      p->fail(ex);
    } catch (...) {
      p->fail(CORBA::INTERNAL(0, COMPLETED_MAYBE));
    }
    if (tls_guard.owns_lock()) tls_guard.unlock();
    if (!in_step) fail_mux(m, CORBA::COMM_FAILURE(Minor::RECV_FAILED, COMPLETED_MAYBE));
    ended = p;
    return Round::WORKED;
  }

  // USER_EXCEPTION: the declared exception whose id the reply names.
  bool decode_user_exception(Pending *p, GIOP_Channel &ch, TAO_InputCDR &in) {
    CORBA::String_var id;
    if (!(in >> id.out())) {
      fail_cdr(p, in, COMPLETED_YES);
      return false;
    }
    const Exception_Data *row = find_exception(id.in(), p->op.exceptions, p->op.exception_count);
    if (row == nullptr || row->alloc == nullptr) {
      p->fail(CORBA::UNKNOWN(CORBA::OMGVMCID | 1, COMPLETED_YES));
      return ch.end_reply();
    }
    std::unique_ptr<CORBA::Exception> ex(row->alloc());
    if (!ex) {
      p->fail(CORBA::NO_MEMORY(0, COMPLETED_YES));
      return ch.end_reply();
    }
    try {
      ex->_tao_decode(in);
    } catch (CORBA::SystemException &failure) {
      failure.completed(COMPLETED_YES);
      p->fail(failure);
      return false;
    }
    p->error = std::move(ex);
    p->end = End::EXCEPTION;
    return ch.end_reply();
  }

  // LOCATION_FORWARD(_PERM): the call is sent again to the new target.
  bool decode_forward(Pending *p, GIOP_Channel &ch, TAO_InputCDR &in, bool over_tls,
                      CORBA::ULong status) {
    IOP::IOR target;
    if (!(in >> target)) {
      fail_cdr(p, in, COMPLETED_NO);
      return false;
    }
    const bool in_step = ch.end_reply();
    // No downgrade: a forward received over TLS to a target without TLS
    // is refused and not kept, unless -ORBSSLAllowPlain.
    if (over_tls && !orb_core_params(core_).ssl_allow_plain && !TAO_offers_tls(target)) {
      p->fail(CORBA::NO_PERMISSION(Minor::TLS_FORWARD_PLAIN_REFUSED, COMPLETED_NO));
    } else if (!p->retry.forwarded()) {
      p->fail(CORBA::TRANSIENT(Minor::TOO_MANY_FORWARDS, COMPLETED_NO));
    } else {
      try {
        p->stub->set_forward(target, status == GIOP::LOCATION_FORWARD_PERM);
        p->end = End::RESEND;
        if (p->observer) {
          p->server_forward = true;
          p->forward_ior = target;
        }
      } catch (const CORBA::SystemException &bad) {
        // A forward to a reference that cannot be used (INV_OBJREF).
        p->fail(bad);
      }
    }
    return in_step;
  }

  // Decodes the reply of `p` from the channel and sets its end. False when
  // the channel is out of step with the server afterwards.
  bool decode(Pending *p, GIOP_Channel &ch, bool over_tls) {
    TAO_InputCDR &in = ch.reply_body();
    const CORBA::ULong status = ch.reply_header().reply_status;
    switch (status) {
      case GIOP::NO_EXCEPTION: {
        Argument *const *args = p->reply->arguments();
        const int n = p->reply->argument_count();
        bool ok = args[0]->demarshal(in);
        for (int i = 1; ok && i < n; ++i)
          if (receives_argument(args[i])) ok = args[i]->demarshal(in);
        ok = ok && ch.end_reply();
        if (!ok) {
          fail_cdr(p, in, COMPLETED_YES);
          return false;
        }
        // The whole reply decoded: the inout and out values go to the call.
        for (int i = 1; i < n; ++i)
          if (receives_argument(args[i])) args[i]->hand_over();
        p->end = End::REPLY;
        return true;
      }
      case GIOP::USER_EXCEPTION: return decode_user_exception(p, ch, in);
      case GIOP::SYSTEM_EXCEPTION: {
        CORBA::String_var id;
        if (!(in >> id.out())) {
          p->fail(CORBA::MARSHAL(Minor::BAD_SYSTEM_EXCEPTION, COMPLETED_MAYBE));
          return false;
        }
        std::unique_ptr<CORBA::SystemException> ex(create_system_exception(id.in()));
        if (!ex) ex.reset(new CORBA::UNKNOWN);
        try {
          ex->_tao_decode(in);
        } catch (CORBA::SystemException &failure) {
          failure.completed(COMPLETED_MAYBE);
          p->fail(failure);
          return false;
        }
        p->error = std::move(ex);
        p->end = End::EXCEPTION;
        return ch.end_reply();
      }
      case GIOP::LOCATION_FORWARD:
      case GIOP::LOCATION_FORWARD_PERM: return decode_forward(p, ch, in, over_tls, status);
      case GIOP::NEEDS_ADDRESSING_MODE:
        p->fail(CORBA::NO_IMPLEMENT(Minor::ADDRESSING_MODE_UNSUPPORTED, COMPLETED_NO));
        return ch.end_reply();
      default:
        p->fail(CORBA::MARSHAL(Minor::UNKNOWN_REPLY_STATUS, COMPLETED_MAYBE));
        return false;
    }
  }

  // The system exception a failed stream stands for becomes the end of p.
  static void fail_cdr(Pending *p, const TAO_InputCDR &in, CORBA::CompletionStatus c) {
    try {
      raise_cdr_error(in.error(), in.error_minor(), c);
    } catch (const CORBA::SystemException &ex) {
      p->fail(ex);
      return;
    }
    p->fail(CORBA::MARSHAL(0, c));
  }

  // Every call outstanding on `m` ends with `why` (BAD_INV_ORDER once the
  // ORB is shut down); the channel is closed.
  void fail_mux(const Mux_Ptr &m, const CORBA::SystemException &why) {
    m->dead.store(true);
    m->channel->transport().shutdown();  // wakes a sender blocked on it
    // A sender binds its call under the send lock after it checked `dead`:
    // once the lock was held here, none binds any more.
    { std::lock_guard<std::mutex> sending(m->send_lock); }
    std::vector<Reply_Dispatcher *> all = m->channel->reply_table().take_all();
    const bool down = orb_core_is_destroyed(core_);
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < muxes_.size(); ++i)
      if (muxes_[i] == m) {
        muxes_.erase(muxes_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    for (Reply_Dispatcher *d : all) {
      Pending *p = static_cast<Pending *>(d);
      if (down)
        p->fail(CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, why.completed()));
      else
        p->fail(why);
      ready_.push_back(p);
    }
    if (!all.empty()) cv_.notify_all();
  }

  void disarm(Pending *p) {
    std::lock_guard<std::mutex> g(lock_);
    if (p->timer_armed) {
      timers_.erase(p->timer);
      p->timer_armed = false;
    }
    p->mux.reset();
  }

  // The interceptors' answer to an ending or start of p's attempt: raise
  // makes what they left the call's end, forward sends the call again to
  // their target (RESEND), as for a synchronous call.
  void follow(Pending *p, Interception i) {
    switch (i.kind) {
      case Interception::proceed: return;
      case Interception::raise:
        try {
          p->observer->raise();
        } catch (const CORBA::Exception &e) {
          p->error.reset(e._tao_duplicate());
          p->end = End::EXCEPTION;
        }
        return;
      case Interception::forward: break;
    }
    IOP::IOR target;
    if (!p->observer->forward_ior(target)) {
      p->fail(CORBA::BAD_PARAM(0, COMPLETED_NO));  // a nil forward
    } else if (p->over_tls && !orb_core_params(core_).ssl_allow_plain && !TAO_offers_tls(target)) {
      p->fail(CORBA::NO_PERMISSION(Minor::TLS_FORWARD_PLAIN_REFUSED, COMPLETED_NO));
    } else if (!p->retry.forwarded()) {
      p->fail(CORBA::TRANSIENT(Minor::TOO_MANY_FORWARDS, COMPLETED_NO));
    } else {
      try {
        p->stub->set_forward(target, false);
        p->error.reset();
        p->end = End::RESEND;
      } catch (const CORBA::SystemException &bad) {
        p->fail(bad);
      }
    }
  }

  // Tells the observer how p's attempt ended (a reply, an exception, a
  // forward or retry); its answer may change the end.
  void observe_end(Pending *p) {
    Call_Observer &o = *p->observer;
    p->attempt_open = false;
    Interception i;
    switch (p->end) {
      case End::REPLY: i = o.reply(); break;
      case End::RESEND:
        i = p->server_forward ? o.other(PortableInterceptor::LOCATION_FORWARD, &p->forward_ior)
                              : o.other(PortableInterceptor::TRANSPORT_RETRY, nullptr);
        p->server_forward = false;
        break;
      default:
        if (!p->error) p->fail(CORBA::INTERNAL(0, COMPLETED_MAYBE));
        i = o.exception(*p->error);
        break;
    }
    follow(p, i);
  }

  // Runs the end of a call this thread owns.
  void complete(Pending *p) {
    if (p->observer) observe_end(p);
    if (p->end == End::RESEND) {
      p->end = End::NONE;
      if (orb_core_is_destroyed(core_)) {
        p->fail(CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, COMPLETED_NO));
      } else {
        attempt(p, false);
        return;  // it waits again (or attempt queued its end)
      }
    }
    disarm(p);
    outstanding_.fetch_sub(1, std::memory_order_acq_rel);
    // Counted before the handler or future sees the end.
    if (p->observer) {
      const CORBA::INTERNAL internal(0, COMPLETED_MAYBE);
      p->observer->call_ended(p->end == End::REPLY ? nullptr
                              : p->error            ? p->error.get()
                                                    : &internal);
    }
    try {
      if (p->end == End::REPLY)
        p->reply->reply();
      else if (p->error)
        p->reply->exception(*p->error);
      else
        p->reply->exception(CORBA::INTERNAL(0, COMPLETED_MAYBE));
    } catch (...) {
      // A completion's exception never reaches the loop.
    }
    p->remove_ref();
    wake();  // threads waiting for this end (futures)
  }

  // Queues the end of a call this thread owns.
  void queue(Pending *p) {
    std::lock_guard<std::mutex> g(lock_);
    ready_.push_back(p);
    cv_.notify_all();
  }

  // ---- sending ----

  // A live multiplexed channel to the endpoint, connected now if there is
  // none. Null (failure set) when it cannot be made.
  Mux_Ptr mux_for(const TAO_IIOP_Endpoint &ep, CORBA::Octet minor,
                  const TAO_Negotiated_Codesets &agreed, Channel_Cache::Security security,
                  const Clock::time_point *deadline, CORBA::ULong &failure, bool fresh) {
    Channel_Cache &cache = orb_core_channel_cache(core_);
    const Channel_Class klass{minor, agreed.tcs_c, agreed.tcs_w};
    const bool tls = security == Channel_Cache::Security::TLS;
    if (!fresh) {
      std::lock_guard<std::mutex> g(lock_);
      if (shut_down_) {
        failure = Minor::CONNECT_FAILED;
        return nullptr;
      }
      for (const Mux_Ptr &m : muxes_)
        if (!m->dead.load() && m->tls == tls && m->channel->channel_class() == klass &&
            m->channel->endpoint() == ep)
          return m;
    }
    Channel_Cache::Channel_Ptr ch = cache.connect(ep, minor, agreed, deadline, failure, security);
    if (!ch) return nullptr;
    Mux_Ptr m = std::make_shared<Mux>(cache, std::move(ch), tls);
    {
      std::lock_guard<std::mutex> g(lock_);
      if (shut_down_) {
        failure = Minor::CONNECT_FAILED;
        return nullptr;
      }
      muxes_.push_back(m);
    }
    signal();  // a leader in poll() learns of it
    return m;
  }

  const Clock::time_point *connect_deadline(const Pending *p, Clock::time_point &storage) {
    if (!p->has_connect_timeout) return p->has_deadline ? &p->deadline : nullptr;
    storage = now() + p->connect_timeout;
    if (p->has_deadline && p->deadline < storage) return &p->deadline;
    return &storage;
  }

  // One attempt: a channel, the request bound and sent. Ends the call (or
  // queues its end) on failure, except that the first attempt raises the
  // caller's own faults (Caller_Fault).
  void attempt(Pending *p, bool first) {
    for (;;) {
      try {
        if (send(p, first)) return;
        if (p->attempt_open) {
          // Sent again after a reconnect: the attempt ends as a retry.
          p->attempt_open = false;
          p->end = End::NONE;
          follow(p, p->observer->other(PortableInterceptor::TRANSPORT_RETRY, nullptr));
          if (p->end == End::EXCEPTION) {
            queue(p);
            return;
          }
          p->end = End::NONE;
        }
      } catch (Caller_Fault &fault) {
        // Raised by sendc_ itself; an attempt that had started ends with it
        // (or with what the interceptors raise instead).
        if (p->attempt_open) {
          p->attempt_open = false;
          p->end = End::NONE;
          p->error.reset(fault.ex->_tao_duplicate());
          follow(p, p->observer->exception(*fault.ex));
          if (p->end == End::EXCEPTION && p->error) fault.ex.reset(p->error.release());
          p->end = End::NONE;
        }
        throw;
      } catch (const CORBA::SystemException &ex) {
        p->fail(ex);
        queue(p);
        return;
      }
    }
  }

  [[noreturn]] static void caller_fault(const CORBA::SystemException &ex) {
    throw Caller_Fault{std::unique_ptr<CORBA::Exception>(ex._tao_duplicate())};
  }

  // OPEN for send(): a connection to the first reachable endpoint of the
  // profiles in use. False: try again (a forward was dropped).
  bool open_mux(Pending *p, bool first, Mux_Ptr &m,
                std::shared_ptr<const TAO_IIOP_Profile> &profile) {
    const TAO_ORB_Parameters &params = orb_core_params(core_);
    // OPEN: the first reachable endpoint of the profiles in use, over TLS
    // where offered and configured (never downgraded).
    const bool fresh = p->retry.take_fresh_only();
    Channel_Cache &cache = orb_core_channel_cache(core_);
    const bool tls = cache.has_tls();
    const std::shared_ptr<const TAO_Stub::Profiles> profiles = p->stub->shared_profiles_in_use();
    bool target_offers_tls = false;
    for (const auto &pr : *profiles) target_offers_tls = target_offers_tls || (tls && pr->has_ssl);
    CORBA::ULong failure = Minor::CONNECT_FAILED;
    CORBA::ULong refusal = 0;
    bool attempted = false;
    for (const auto &pr : *profiles) {
      bool use_tls = false;
      if (tls && pr->has_ssl) {
        use_tls = true;
      } else if (params.ssl_only || target_offers_tls) {
        refusal = Minor::TLS_PLAIN_REFUSED;
        continue;
      } else if (pr->endpoints.empty() || (pr->ssl_required() && !params.ssl_allow_plain)) {
        refusal = Minor::TLS_REQUIRED;
        continue;
      }
      const TAO_Negotiated_Codesets agreed = negotiate_codesets(
          (pr->giop_minor() >= 1 && pr->has_codesets) ? &pr->codesets : nullptr);
      auto open = [&](const TAO_IIOP_Endpoint &ep, Channel_Cache::Security s) {
        attempted = true;
        Clock::time_point storage;
        m = mux_for(ep, pr->giop_minor(), agreed, s, connect_deadline(p, storage), failure, fresh);
        if (m) profile = pr;
        if (!m && p->has_deadline && now() >= p->deadline)
          throw CORBA::TIMEOUT(Minor::CONNECT_CALL_TIMEOUT, COMPLETED_NO);
        return static_cast<bool>(m);
      };
      if (use_tls) {
        if (open(pr->ssl_endpoint(), Channel_Cache::Security::TLS)) break;
        if (is_tls_failure(failure)) throw CORBA::TRANSIENT(failure, COMPLETED_NO);
        continue;
      }
      bool found = false;
      for (const TAO_IIOP_Endpoint &ep : pr->endpoints)
        if ((found = open(ep, Channel_Cache::Security::PLAIN))) break;
      if (found) break;
    }
    if (!m) {
      if (p->stub->is_forwarded() && p->retry.forward_unreachable()) {
        p->stub->reset_forward();
        return false;
      }
      if (!attempted && refusal != 0) {
        const CORBA::NO_PERMISSION refused(refusal, COMPLETED_NO);
        if (first) caller_fault(refused);
        throw refused;
      }
      throw CORBA::TRANSIENT(failure, COMPLETED_NO);
    }

    return true;
  }

  // The interceptors' start of an attempt, under the send lock (which
  // keeps the request id). False: send to the interceptors' target; raises
  // what they raised.
  bool observed_start(Pending *p, GIOP_Channel &ch, bool tls, bool first,
                      GIOP_Channel::Request &r, std::unique_lock<std::mutex> &sending) {
    // The start, with the id the request is about to get (the send lock
    // keeps it). What an interceptor's start decides is its own ending.
    p->over_tls = tls;
    const Interception i = p->observer->start(ch);
    if (i.kind != Interception::proceed) {
      sending.unlock();
      p->end = End::NONE;
      follow(p, i);
      if (p->end == End::RESEND) {
        p->end = End::NONE;
        return false;  // to the interceptors' target
      }
      std::unique_ptr<CORBA::Exception> raised(std::move(p->error));
      p->end = End::NONE;
      const auto *sys = dynamic_cast<const CORBA::SystemException *>(raised.get());
      const CORBA::UNKNOWN unknown(0, COMPLETED_NO);
      if (first) caller_fault(sys ? *sys : unknown);
      if (sys) sys->_raise();
      throw unknown;
    }
    p->attempt_open = true;
    r.contexts = p->observer->request_contexts();
    return true;
  }

  // send()'s end when the request did not leave whole: the channel is
  // killed if out of step, and the call raises (or retries: false).
  bool send_failed(Pending *p, const Mux_Ptr &m, GIOP_Channel &ch, CORBA::ULong id,
                   GIOP_Channel::Send_Status sent, bool partly, bool reused, bool first) {
    // A request that did not leave whole leaves the channel out of step.
    if (partly || sent != GIOP_Channel::Send_Status::TOO_LARGE) kill(m);
    if (ch.reply_table().take(id) == nullptr) return true;  // the channel's failure ended it
    switch (sent) {
      case GIOP_Channel::Send_Status::OK: break;
      case GIOP_Channel::Send_Status::TOO_LARGE: {
        const CORBA::MARSHAL big(Minor::MESSAGE_TOO_LARGE, COMPLETED_NO);
        if (first) caller_fault(big);
        throw big;
      }
      case GIOP_Channel::Send_Status::TOO_LARGE_PARTLY_SENT:
        throw CORBA::COMM_FAILURE(Minor::MESSAGE_TOO_LARGE, COMPLETED_NO);
      case GIOP_Channel::Send_Status::TIMED_OUT:
        throw CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, COMPLETED_NO);
      case GIOP_Channel::Send_Status::NOT_SENT:
        if (p->retry.send_failed(reused)) return false;
        throw CORBA::TRANSIENT(Minor::SEND_FAILED, COMPLETED_NO);
      case GIOP_Channel::Send_Status::BROKEN:
        if (p->retry.send_failed(reused)) return false;
        throw CORBA::COMM_FAILURE(Minor::SEND_FAILED, COMPLETED_NO);
    }
    return true;
  }

  // False: try again (a forward dropped, a stale connection).
  bool send(Pending *p, bool first) {
    const TAO_ORB_Parameters &params = orb_core_params(core_);
    const bool expired_now = p->has_deadline && now() >= p->deadline;
    if (expired_now) throw CORBA::TIMEOUT(Minor::CONNECT_CALL_TIMEOUT, COMPLETED_NO);
    if (orb_core_is_destroyed(core_))
      throw CORBA::BAD_INV_ORDER(Minor::OMG_ORB_HAS_SHUTDOWN, COMPLETED_NO);

    Mux_Ptr m;
    std::shared_ptr<const TAO_IIOP_Profile> profile;
    if (!open_mux(p, first, m, profile)) return false;

    // REQUEST: bound under its id before it leaves, so that its reply
    // finds it whoever reads it.
    GIOP_Channel::Request r;
    r.object_key = profile->object_key.data();
    r.object_key_len = profile->object_key.size();
    r.operation = p->op.name;
    r.operation_len = p->op.name_len;
    r.response_expected = true;
    const Clock::time_point *deadline = p->has_deadline ? &p->deadline : nullptr;
    GIOP_Channel &ch = *m->channel;
    p->add_ref();  // the sender's, while it writes
    struct Sender_Ref {
      Pending *p;
      ~Sender_Ref() { p->remove_ref(); }
    } sender_ref{p};
    std::unique_lock<std::mutex> sending(m->send_lock);
    if (m->dead.load()) {
      sending.unlock();
      return false;  // failed since it was chosen: another one
    }
    if (p->observer && !observed_start(p, ch, m->tls, first, r, sending)) return false;
    bool written = ch.begin_request(r, params.max_message_size, deadline);
    const CORBA::ULong id = ch.request_id();
    {
      std::lock_guard<std::mutex> g(lock_);
      p->mux = m;
      p->request_id = id;
    }
    ch.reply_table().bind(id, p);
    TAO_OutputCDR &out = ch.request_stream();
    Argument *const *args = p->reply->arguments();
    const int n = p->reply->argument_count();
    for (int i = 1; written && i < n; ++i)
      if (sends_argument(args[i])) written = ch.begin_body() && args[i]->marshal(out);
    GIOP_Channel::Send_Status sent = ch.fragment_failure();
    if (!written && sent == GIOP_Channel::Send_Status::OK) {
      const CDR_Error e = out.error();
      const CORBA::ULong minor = out.error_minor();
      const bool partly = ch.request_partly_sent();
      sending.unlock();
      if (partly) kill(m);
      if (ch.reply_table().take(id) == nullptr) return true;  // ended meanwhile by its owner
      try {
        raise_cdr_error(e, minor, COMPLETED_NO);
      } catch (const CORBA::SystemException &x) {
        if (first && !partly) caller_fault(x);
        throw;
      }
      return true;
    }
    if (written) sent = ch.send_request(params.max_message_size, deadline);
    const bool partly = ch.request_partly_sent();
    const bool reused = ch.reused() || ch.reply_table().size() > 1;
    sending.unlock();
    if (sent == GIOP_Channel::Send_Status::OK) {
      {
        std::lock_guard<std::mutex> g(lock_);
        p->sent = true;
        if (!p->expired) return true;
      }
      // Its deadline passed while it was sent: the timer found it unbound.
      if (ch.reply_table().take(id) != nullptr)
        throw CORBA::TIMEOUT(Minor::REPLY_TIMEOUT, COMPLETED_MAYBE);
      return true;
    }
    return send_failed(p, m, ch, id, sent, partly, reused, first);
  }

  // A channel out of step: the calls on it end with COMM_FAILURE.
  void kill(const Mux_Ptr &m) {
    fail_mux(m, CORBA::COMM_FAILURE(Minor::SEND_FAILED, COMPLETED_MAYBE));
  }

  TAO_ORB_Core *const core_;
  const TAO_Clock *const clock_;
  int wake_fd_ = -1;
  std::mutex lock_;
  std::condition_variable cv_;
  bool leader_ = false;
  bool shut_down_ = false;
  std::vector<Mux_Ptr> muxes_;
  size_t next_ = 0;  // the leader's alone
  // The leader's copy of the channels and its poll set, kept between
  // rounds so that a round allocates nothing.
  std::vector<Mux_Ptr> leading_muxes_;
  std::vector<pollfd> leading_fds_;
  std::multimap<Clock::time_point, Pending *> timers_;
  std::deque<Pending *> ready_;
  std::atomic<size_t> outstanding_{0};
};

Async_Loop *loop_of(TAO_ORB_Core *core) {
  return static_cast<Async_Loop *>(orb_core_install_event_loop(core, &Async_Loop::make));
}

}  // namespace

void async_invoke(CORBA::Object_ptr target, const Async_Operation &op,
                  std::unique_ptr<Async_Reply> reply) {
  if (target == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  if (!reply || op.name == nullptr || reply->argument_count() < 1)
    throw CORBA::BAD_PARAM(0, COMPLETED_NO);
  if (!target->is_evaluated()) CORBA::Object::tao_object_initialize(target);
  TAO_Stub *const stub = target->_stubobj();
  if (stub == nullptr) throw CORBA::INV_OBJREF(Minor::NIL_OBJECT, COMPLETED_NO);
  TAO_ORB_Core *const core = stub->orb_core();
  if (core == nullptr || orb_core_is_destroyed(core))
    throw CORBA::OBJECT_NOT_EXIST(Minor::ORB_DESTROYED, COMPLETED_NO);

  Pending *p = new Pending(target, stub, core, op, std::move(reply));
  if (Call_Observer::wanted(core)) p->observer.reset(new Call_Observer(target, op.name, true, core));
  const Call_Timeouts t = call_timeouts(*stub, orb_core_params(core), orb_core_channel_cache(core).clock());
  p->has_deadline = t.has_deadline;
  p->deadline = t.deadline;
  p->has_connect_timeout = t.has_connect_timeout;
  p->connect_timeout = t.connect_timeout;
  try {
    loop_of(core)->start(p);
  } catch (Caller_Fault &fault) {
    // Raised by sendc_ itself: a call that ended, as a synchronous one
    // that raises before sending is.
    if (p->observer) p->observer->call_ended(fault.ex.get());
    p->remove_ref();
    fault.ex->_raise();
  }
}

bool async_wait(TAO_ORB_Core *core, const std::function<bool()> &done,
                const Async_Clock::time_point *deadline) {
  if (core == nullptr) return done();
  return loop_of(core)->wait_until(done, deadline);
}

Async_Clock::time_point async_now(TAO_ORB_Core *core) {
  return TAO_Clock::read(core != nullptr ? orb_core_channel_cache(core).clock() : nullptr);
}

Event_Loop *async_event_loop(TAO_ORB_Core *core) { return loop_of(core); }

void async_wake(TAO_ORB_Core *core) {
  if (core != nullptr) loop_of(core)->wake();
}

}  // namespace TAO
