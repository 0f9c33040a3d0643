#include "orb/giop/Channel_Cache.h"

#include "orb/core/Minor_Codes.h"
#include "orb/transport/TCP_Transport.h"

namespace {
// Idle channels kept per endpoint and class; more are closed on release.
constexpr size_t MAX_IDLE_PER_ENTRY = 8;

TAO_Connector &tcp_connector() {
  static TAO_TCP_Connector *const instance = new TAO_TCP_Connector;  // stateless, never freed
  return *instance;
}
}  // namespace

TAO_Channel_Cache::TAO_Channel_Cache(TAO_Connector *connector, TAO_Connector *tls)
    : connector_(connector ? connector : &tcp_connector()), tls_(tls) {}

TAO_Channel_Cache::~TAO_Channel_Cache() { close_all(); }

TAO_Channel_Cache::Entry *TAO_Channel_Cache::find(const TAO_IIOP_Endpoint &endpoint,
                                                  const TAO_Channel_Class &klass,
                                                  const std::string &security) {
  for (const auto &e : entries_)
    if (e->klass == klass && e->endpoint == endpoint && e->security == security) return e.get();
  return nullptr;
}

TAO_Channel_Cache::Channel_Ptr TAO_Channel_Cache::acquire(const TAO_IIOP_Endpoint &endpoint,
                                                          CORBA::Octet giop_minor,
                                                          const TAO_Negotiated_Codesets &codesets,
                                                          const ACE_Time_Value *connect_timeout,
                                                          CORBA::ULong &failure_minor,
                                                          Security security) {
  const TAO_Connector *const connector = connector_for(security);
  if (connector == nullptr) {
    failure_minor = TAO::Minor::TLS_REQUIRED;
    return nullptr;
  }
  const TAO_Channel_Class klass{giop_minor, codesets.tcs_c, codesets.tcs_w};
  for (;;) {
    Channel_Ptr channel;
    {
      std::lock_guard<std::mutex> guard(lock_);
      Entry *e = find(endpoint, klass, connector->security_key());
      if (e == nullptr || e->idle.empty()) break;
      channel = std::move(e->idle.back());  // the most recently used
      e->idle.pop_back();
    }
    // Checked outside the lock; a dead one is closed as channel goes.
    if (channel->usable_after_idle()) return channel;
  }
  return connect(endpoint, giop_minor, codesets, connect_timeout, failure_minor, security);
}

TAO_Channel_Cache::Channel_Ptr TAO_Channel_Cache::connect(const TAO_IIOP_Endpoint &endpoint,
                                                          CORBA::Octet giop_minor,
                                                          const TAO_Negotiated_Codesets &codesets,
                                                          const ACE_Time_Value *connect_timeout,
                                                          CORBA::ULong &failure_minor,
                                                          Security security) {
  TAO_Connector *const connector = connector_for(security);
  if (connector == nullptr) {
    failure_minor = TAO::Minor::TLS_REQUIRED;
    return nullptr;
  }
  std::unique_ptr<TAO_Transport> t = connector->connect(endpoint, connect_timeout, failure_minor);
  if (!t) return nullptr;
  return Channel_Ptr(new TAO_GIOP_Channel(std::move(t), giop_minor, codesets));
}

void TAO_Channel_Cache::release(Channel_Ptr channel) {
  if (!channel || !channel->transport().is_open()) return;
  channel->idle();
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return;  // the channel closes as it goes
  const std::string &security = channel->transport().security_key();
  Entry *e = find(channel->endpoint(), channel->channel_class(), security);
  if (e == nullptr) {
    entries_.emplace_back(
        new Entry{channel->endpoint(), channel->channel_class(), security, {}});
    e = entries_.back().get();
    e->idle.reserve(MAX_IDLE_PER_ENTRY);
  }
  if (e->idle.size() >= MAX_IDLE_PER_ENTRY) return;
  e->idle.push_back(std::move(channel));
}

void TAO_Channel_Cache::discard(Channel_Ptr channel) {
  if (channel) channel->transport().close();
}

void TAO_Channel_Cache::close_all() {
  std::vector<std::unique_ptr<Entry>> doomed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    doomed.swap(entries_);
  }
  // The channels close here, outside the lock.
}

size_t TAO_Channel_Cache::idle_count() const {
  std::lock_guard<std::mutex> guard(lock_);
  size_t n = 0;
  for (const auto &e : entries_) n += e->idle.size();
  return n;
}
