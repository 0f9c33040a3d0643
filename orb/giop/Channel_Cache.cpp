#include "orb/giop/Channel_Cache.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/Trace.h"
#include "orb/transport/TCP_Transport.h"

#include <chrono>

namespace {
// Idle channels kept per endpoint and class. Up to MAX_IDLE_PER_ENTRY stay,
// so that as many threads as call one server at once keep their connections
// between calls (closing them would make each burst connect again); beyond
// KEEP_IDLE_PER_ENTRY, those idle for TRIM_IDLE_AFTER are closed as others
// come back.
constexpr size_t KEEP_IDLE_PER_ENTRY = 8;
constexpr size_t MAX_IDLE_PER_ENTRY = 64;
constexpr std::chrono::seconds TRIM_IDLE_AFTER{30};

// The connection category: one line per connection made, refused,
// found stale or closed, with the peer and the channel's class.
void trace_channel(const char *event, GIOP_Channel &c, const char *reason = nullptr) {
  if (!TAO::Trace::enabled(TAO::Trace::connection)) return;
  TAO::Trace::Record r(TAO::Trace::connection, event);
  r.field("peer", c.endpoint().host + ":" + std::to_string(c.endpoint().port))
      .field("giop", "1." + std::to_string(c.giop_minor()))
      .flag("tls", !c.transport().security_key().empty());
  if (reason != nullptr) r.field("reason", reason);
}

Byte_Connector &tcp_connector() {
  static TCP_Connector *const instance = new TCP_Connector;  // stateless, never freed
  return *instance;
}
}  // namespace

Channel_Cache::Channel_Cache(Byte_Connector *connector, Byte_Connector *tls,
                                     Byte_Transport::Clock::duration spin_budget,
                                     const TAO_Clock *clock)
    : connector_(connector ? connector : &tcp_connector()),
      tls_(tls),
      spin_budget_(spin_budget),
      clock_(clock) {}

Channel_Cache::~Channel_Cache() { close_all(); }

Channel_Cache::Entry *Channel_Cache::find(const TAO_IIOP_Endpoint &endpoint,
                                                  const Channel_Class &klass,
                                                  const std::string &security) {
  for (const auto &e : entries_)
    if (e->klass == klass && e->endpoint == endpoint && e->security == security) return e.get();
  return nullptr;
}

bool Channel_Cache::check_out(GIOP_Channel *channel) {
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return false;
  in_use_.push_back(channel);
  return true;
}

void Channel_Cache::check_in(GIOP_Channel *channel) {
  std::lock_guard<std::mutex> guard(lock_);
  check_in_locked(channel);
}

void Channel_Cache::check_in_locked(GIOP_Channel *channel) {
  for (size_t i = 0; i < in_use_.size(); ++i) {
    if (in_use_[i] == channel) {
      in_use_[i] = in_use_.back();
      in_use_.pop_back();
      return;
    }
  }
}

Channel_Cache::Channel_Ptr Channel_Cache::acquire(
    const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
    const TAO_Negotiated_Codesets &codesets, const Byte_Transport::Clock::time_point *deadline,
    CORBA::ULong &failure_minor, Security security, bool always_check) {
  const Byte_Connector *const connector = connector_for(security);
  if (connector == nullptr) {
    failure_minor = TAO::Minor::TLS_REQUIRED;
    return nullptr;
  }
  const Channel_Class klass{giop_minor, codesets.tcs_c, codesets.tcs_w};
  for (;;) {
    Channel_Ptr channel;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (closed_) {
        failure_minor = TAO::Minor::CONNECT_FAILED;
        return nullptr;
      }
      Entry *e = find(endpoint, klass, connector->security_key());
      if (e == nullptr || e->idle.empty()) break;
      channel = std::move(e->idle.back());  // the most recently used
      e->idle.pop_back();
      in_use_.push_back(channel.get());
    }
    // Checked outside the lock; a dead one is closed as channel goes.
    if (channel->usable_after_idle(always_check)) return channel;
    trace_channel("stale", *channel, "closed by the peer or unusable after idle");
    check_in(channel.get());
  }
  return open(endpoint, giop_minor, codesets, deadline, failure_minor, security, "connect");
}

Channel_Cache::Channel_Ptr Channel_Cache::connect(
    const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
    const TAO_Negotiated_Codesets &codesets, const Byte_Transport::Clock::time_point *deadline,
    CORBA::ULong &failure_minor, Security security) {
  return open(endpoint, giop_minor, codesets, deadline, failure_minor, security, "reconnect");
}

Channel_Cache::Channel_Ptr Channel_Cache::open(
    const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
    const TAO_Negotiated_Codesets &codesets, const Byte_Transport::Clock::time_point *deadline,
    CORBA::ULong &failure_minor, Security security, const char *event) {
  Byte_Connector *const connector = connector_for(security);
  if (connector == nullptr) {
    failure_minor = TAO::Minor::TLS_REQUIRED;
    return nullptr;
  }
  std::unique_ptr<Byte_Transport> t =
      connector->connect(endpoint, deadline, failure_minor, &connects_);
  if (!t) {
    if (TAO::Trace::enabled(TAO::Trace::connection))
      TAO::Trace::Record(TAO::Trace::connection, "refused")
          .field("peer", endpoint.host + ":" + std::to_string(endpoint.port))
          .flag("tls", security == Security::TLS)
          .field("minor", failure_minor)
          .field("cause", Byte_Connector::last_failure_text());
    return nullptr;
  }
  t->spin_budget(spin_budget_);
  Channel_Ptr channel(new GIOP_Channel(std::move(t), giop_minor, codesets));
  trace_channel(event, *channel);
  // close_all may have come between the connect and here.
  if (!check_out(channel.get())) {
    failure_minor = TAO::Minor::CONNECT_FAILED;
    return nullptr;
  }
  return channel;
}

void Channel_Cache::release(Channel_Ptr channel) {
  if (!channel) return;
  if (!channel->transport().is_open()) {
    check_in(channel.get());
    return;
  }
  channel->idle();
  Channel_Ptr stale;          // closed (and traced) once the lock is released
  const char *why = nullptr;  // why `channel` is closed instead of kept
  {
    // One lock for the check-in and the idle list: a small call takes it
    // twice in all, here and in acquire.
    std::lock_guard<std::mutex> guard(lock_);
    check_in_locked(channel.get());
    if (closed_) {
      why = "orb destroyed";
    } else {
      const std::string &security = channel->transport().security_key();
      Entry *e = find(channel->endpoint(), channel->channel_class(), security);
      if (e == nullptr) {
        entries_.emplace_back(
            new Entry{channel->endpoint(), channel->channel_class(), security, {}});
        e = entries_.back().get();
        e->idle.reserve(MAX_IDLE_PER_ENTRY);
      }
      if (e->idle.size() >= MAX_IDLE_PER_ENTRY) {
        why = "enough idle connections to the peer";
      } else {
        // The longest idle are at the front (channels are taken from the back).
        if (e->idle.size() >= KEEP_IDLE_PER_ENTRY &&
            channel->idle_since() - e->idle.front()->idle_since() > TRIM_IDLE_AFTER) {
          stale = std::move(e->idle.front());
          e->idle.erase(e->idle.begin());
        }
        e->idle.push_back(std::move(channel));
      }
    }
  }
  if (stale) trace_channel("close", *stale, "idle too long");
  if (why != nullptr) trace_channel("close", *channel, why);
}

void Channel_Cache::discard(Channel_Ptr channel) {
  if (!channel) return;
  check_in(channel.get());
  trace_channel("close", *channel, "discarded after a failure or out of step");
  channel->transport().close();
}

void Channel_Cache::close_all() {
  std::vector<std::unique_ptr<Entry>> doomed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    doomed.swap(entries_);
    // Under the lock, so that no channel here is freed meanwhile: its owner
    // must check it in (and so take the lock) first. shutdown() only wakes
    // the thread blocked on the channel, which then fails and discards it.
    for (GIOP_Channel *c : in_use_) c->transport().shutdown();
  }
  connects_.abort_all();
  // The idle channels close here, outside the lock.
  if (TAO::Trace::enabled(TAO::Trace::connection))
    for (const auto &e : doomed)
      for (const auto &c : e->idle) trace_channel("close", *c, "orb destroyed");
}

bool Channel_Cache::closed() const {
  std::lock_guard<std::mutex> guard(lock_);
  return closed_;
}

size_t Channel_Cache::idle_count() const {
  std::lock_guard<std::mutex> guard(lock_);
  size_t n = 0;
  for (const auto &e : entries_) n += e->idle.size();
  return n;
}

std::vector<TAO::Figures::Connection> Channel_Cache::connections() const {
  std::vector<TAO::Figures::Connection> out;
  auto add = [&out](const GIOP_Channel &c, bool in_use) {
    TAO::Figures::Connection f;
    f.host = c.endpoint().host;
    f.port = c.endpoint().port;
    const Byte_Transport &t = c.transport();
    f.tls = !t.security_key().empty();
    f.in_use = in_use;
    const Transport_Figures::Values v = t.figures().values();
    f.bytes_sent = v.bytes_sent;
    f.bytes_received = v.bytes_received;
    f.messages_sent = v.messages_sent;
    f.messages_received = v.messages_received;
    out.push_back(std::move(f));
  };
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto &e : entries_)
    for (const Channel_Ptr &c : e->idle) add(*c, false);
  for (const GIOP_Channel *c : in_use_) add(*c, true);
  return out;
}

size_t Channel_Cache::in_use_count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return in_use_.size();
}
