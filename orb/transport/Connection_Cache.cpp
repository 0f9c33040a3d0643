#include "orb/transport/Connection_Cache.h"

namespace {
// Idle connections kept per endpoint; more are closed on release.
constexpr size_t MAX_IDLE_PER_ENDPOINT = 8;
}  // namespace

TAO_Connection_Cache::TAO_Connection_Cache(TAO_ORB_Core *) {}

TAO_Connection_Cache::~TAO_Connection_Cache() { close_all(); }

TAO_Connection_Cache::Connection_Ptr TAO_Connection_Cache::acquire(
    const TAO_IIOP_Endpoint &endpoint, const TAO_Connection_Class &klass,
    const ACE_Time_Value *connect_timeout, CORBA::ULong &failure_minor) {
  const Key key(endpoint.host, endpoint.port, klass);
  for (;;) {
    Connection_Ptr conn;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto it = idle_.find(key);
      if (it == idle_.end() || it->second.empty()) break;
      conn = std::move(it->second.back());  // the most recently used
      it->second.pop_back();
      if (it->second.empty()) idle_.erase(it);
    }
    // Checked outside the lock; a dead one is closed as conn goes.
    if (conn->idle_alive()) return conn;
  }
  Connection_Ptr fresh = connect(endpoint, connect_timeout, failure_minor);
  if (fresh) fresh->connection_class(klass);
  return fresh;
}

TAO_Connection_Cache::Connection_Ptr TAO_Connection_Cache::connect(
    const TAO_IIOP_Endpoint &endpoint, const ACE_Time_Value *connect_timeout,
    CORBA::ULong &failure_minor) {
  return TAO_Connection::connect(endpoint, connect_timeout, failure_minor);
}

void TAO_Connection_Cache::release(Connection_Ptr conn) {
  if (!conn || !conn->is_open()) return;
  conn->mark_reused();
  conn->trim_buffers();
  std::lock_guard<std::mutex> guard(lock_);
  if (closed_) return;  // conn closes as it goes
  std::vector<Connection_Ptr> &list = idle_[Key(conn->endpoint().host, conn->endpoint().port, conn->connection_class())];
  if (list.size() >= MAX_IDLE_PER_ENDPOINT) return;
  list.push_back(std::move(conn));
}

void TAO_Connection_Cache::discard(Connection_Ptr conn) {
  if (conn) conn->close();
}

void TAO_Connection_Cache::close_all() {
  std::map<Key, std::vector<Connection_Ptr>> doomed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    doomed.swap(idle_);
  }
  // The connections close here, outside the lock.
}

size_t TAO_Connection_Cache::idle_count() const {
  std::lock_guard<std::mutex> guard(lock_);
  size_t n = 0;
  for (const auto &e : idle_) n += e.second.size();
  return n;
}

TAO_Connection_Cache *TAO_make_connection_cache(TAO_ORB_Core *orb_core) {
  return new TAO_Connection_Cache(orb_core);
}
