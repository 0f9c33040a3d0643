// The idle connections of one ORB, per endpoint (host, port). Thread-safe:
// any number of threads may acquire and release at once; a connection
// handed out belongs to its caller alone until it is released or discarded.
#ifndef SM_ORB_TRANSPORT_CONNECTION_CACHE_H
#define SM_ORB_TRANSPORT_CONNECTION_CACHE_H

#include "orb/core/Basic_Types.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/transport/Connection.h"

#include <ace/Time_Value.h>

#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TAO_Connection_Cache {
 public:
  typedef std::unique_ptr<TAO_Connection> Connection_Ptr;

  // The core is not used (nor kept) yet; it is there for settings that may
  // come to depend on it.
  explicit TAO_Connection_Cache(TAO_ORB_Core *orb_core = nullptr);
  ~TAO_Connection_Cache();  // closes every idle connection

  TAO_Connection_Cache(const TAO_Connection_Cache &) = delete;
  TAO_Connection_Cache &operator=(const TAO_Connection_Cache &) = delete;

  // An idle connection to the endpoint that is still alive (idle ones found
  // dead are closed), else a new one. Null if connecting failed;
  // failure_minor then tells why (see TAO_Connection::connect).
  // Only connections of the same class (GIOP version and code sets) are
  // reused; a new connection gets the class.
  Connection_Ptr acquire(const TAO_IIOP_Endpoint &endpoint, const TAO_Connection_Class &klass,
                         const ACE_Time_Value *connect_timeout, CORBA::ULong &failure_minor);
  // Always a new connection.
  Connection_Ptr connect(const TAO_IIOP_Endpoint &endpoint, const ACE_Time_Value *connect_timeout,
                         CORBA::ULong &failure_minor);

  // Puts a connection that finished a call back for reuse (closed instead
  // after close_all, or when enough are idle for its endpoint).
  void release(Connection_Ptr conn);
  // Closes a connection that is broken or out of step with its peer.
  void discard(Connection_Ptr conn);
  // Closes every idle connection; connections released later are closed.
  void close_all();

  size_t idle_count() const;

 private:
  typedef std::tuple<std::string, CORBA::UShort, TAO_Connection_Class> Key;

  mutable std::mutex lock_;
  std::map<Key, std::vector<Connection_Ptr>> idle_;
  bool closed_ = false;
};

// For the ORB core: a new cache it owns.
TAO_Connection_Cache *TAO_make_connection_cache(TAO_ORB_Core *orb_core);

#endif
