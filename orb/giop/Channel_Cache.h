// The idle GIOP channels of one ORB, per endpoint, channel class and
// security (plain TCP, or TLS with the ORB's settings: the transport's
// security_key()), so that a plain and a TLS reference to the same host
// never share a connection.
// Thread-safe: any number of threads may acquire and release at once; a
// channel handed out belongs to its caller alone until it is released or
// discarded.
#ifndef SM_ORB_GIOP_CHANNEL_CACHE_H
#define SM_ORB_GIOP_CHANNEL_CACHE_H

#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/giop/GIOP_Channel.h"
#include "orb/core/Endpoint.h"
#include "orb/transport/Transport.h"

#include <ace/Time_Value.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TAO_Channel_Cache {
 public:
  typedef std::unique_ptr<TAO_GIOP_Channel> Channel_Ptr;

  // Which connector a channel is made with.
  enum class Security { PLAIN, TLS };

  // Connects with `connector` (null: TCP) for plain channels and with `tls`
  // (null: none, TLS channels cannot be made) for TLS ones; both must
  // outlive the cache.
  explicit TAO_Channel_Cache(TAO_Connector *connector = nullptr, TAO_Connector *tls = nullptr);
  ~TAO_Channel_Cache();  // closes every idle channel

  TAO_Channel_Cache(const TAO_Channel_Cache &) = delete;
  TAO_Channel_Cache &operator=(const TAO_Channel_Cache &) = delete;

  // An idle channel of the class (GIOP version and the code sets agreed) to
  // the endpoint that is still alive (idle ones found dead are closed), else
  // a new one. Null if connecting failed; failure_minor then tells why (see
  // TAO_Connector::connect; TLS_REQUIRED when TLS is asked for and the
  // cache has no TLS connector).
  Channel_Ptr acquire(const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
                      const TAO_Negotiated_Codesets &codesets,
                      const ACE_Time_Value *connect_timeout, CORBA::ULong &failure_minor,
                      Security security = Security::PLAIN);
  // Always a new channel.
  Channel_Ptr connect(const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
                      const TAO_Negotiated_Codesets &codesets,
                      const ACE_Time_Value *connect_timeout, CORBA::ULong &failure_minor,
                      Security security = Security::PLAIN);
  bool has_tls() const { return tls_ != nullptr; }

  // Puts a channel that finished a call back for reuse (closed instead
  // after close_all, or when enough are idle for its endpoint and class).
  void release(Channel_Ptr channel);
  // Closes a channel that is broken or out of step with its peer.
  void discard(Channel_Ptr channel);
  // Closes every idle channel; channels released later are closed.
  void close_all();

  size_t idle_count() const;

 private:
  // Entries are never removed, so that a steady set of endpoints costs no
  // allocation per call.
  struct Entry {
    TAO_IIOP_Endpoint endpoint;
    TAO_Channel_Class klass;
    std::string security;  // the transports' security_key()
    std::vector<Channel_Ptr> idle;
  };
  Entry *find(const TAO_IIOP_Endpoint &endpoint, const TAO_Channel_Class &klass,
              const std::string &security);
  TAO_Connector *connector_for(Security security) const {
    return security == Security::TLS ? tls_ : connector_;
  }

  TAO_Connector *const connector_;
  TAO_Connector *const tls_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  bool closed_ = false;
};

#endif
