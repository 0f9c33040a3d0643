// The GIOP channels of one ORB: the idle ones, per endpoint, channel class
// and security (plain TCP, or TLS with the ORB's settings: the transport's
// security_key()), so that a plain and a TLS reference to the same host
// never share a connection; and those handed out to calls in progress.
// Thread-safe: any number of threads may acquire and release at once; a
// channel handed out belongs to its caller alone until it is released or
// discarded. close_all (the ORB's shutdown) may come from any thread while
// calls are in progress: it shuts their channels down, so that each call
// blocked on one fails at once, and aborts connects in progress; the calls
// then discard their channels as usual.
#ifndef SM_ORB_GIOP_CHANNEL_CACHE_H
#define SM_ORB_GIOP_CHANNEL_CACHE_H

#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/core/Figures.h"
#include "orb/giop/GIOP_Channel.h"
#include "orb/core/Endpoint.h"
#include "orb/transport/Transport.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Channel_Cache {
 public:
  typedef std::unique_ptr<GIOP_Channel> Channel_Ptr;

  // Which connector a channel is made with.
  enum class Security { PLAIN, TLS };

  // Connects with `connector` (null: TCP) for plain channels and with `tls`
  // (null: none, TLS channels cannot be made) for TLS ones; both must
  // outlive the cache. The transports it makes spin for `spin_budget`
  // before they sleep for a reply (orb/transport/Spin_Wait.h). `clock`
  // (null: the steady clock; it must outlive the cache) is the one the
  // calls over this cache take their deadlines from.
  Channel_Cache(Byte_Connector *connector, Byte_Connector *tls,
                    Byte_Transport::Clock::duration spin_budget,
                    const TAO_Clock *clock = nullptr);
  ~Channel_Cache();  // closes every idle channel

  Channel_Cache(const Channel_Cache &) = delete;
  Channel_Cache &operator=(const Channel_Cache &) = delete;

  // An idle channel of the class (GIOP version and the code sets agreed) to
  // the endpoint that is still alive (idle ones found dead are closed), else
  // a new one, connected before `deadline` (null: none). Null if connecting
  // failed; failure_minor then tells why (see Byte_Connector::connect;
  // TLS_REQUIRED when TLS is asked for and the cache has no TLS connector),
  // and after close_all it is CONNECT_FAILED at once. A channel used a
  // moment ago is handed out unchecked unless `always_check` (see
  // GIOP_Channel::usable_after_idle).
  Channel_Ptr acquire(const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
                      const TAO_Negotiated_Codesets &codesets,
                      const Byte_Transport::Clock::time_point *deadline,
                      CORBA::ULong &failure_minor, Security security = Security::PLAIN,
                      bool always_check = false);
  // Always a new channel (a reconnect, after a reused one failed).
  Channel_Ptr connect(const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
                      const TAO_Negotiated_Codesets &codesets,
                      const Byte_Transport::Clock::time_point *deadline,
                      CORBA::ULong &failure_minor, Security security = Security::PLAIN);
  bool has_tls() const { return tls_ != nullptr; }
  const TAO_Clock *clock() const { return clock_; }

  // Puts a channel that finished a call back for reuse (closed instead
  // after close_all, or when enough are idle for its endpoint and class).
  void release(Channel_Ptr channel);
  // Closes a channel that is broken or out of step with its peer.
  void discard(Channel_Ptr channel);
  // Closes every idle channel, shuts down every channel in use and aborts
  // connects in progress; channels released later are closed, and no new
  // connection is made.
  void close_all();
  bool closed() const;

  size_t idle_count() const;
  size_t in_use_count() const;
  size_t connecting_count() const { return connects_.count(); }
  // Every channel open now, idle and in use: its peer, security and what
  // it carried (TAO::Figures::snapshot).
  std::vector<TAO::Figures::Connection> connections() const;

 private:
  // Entries are never removed, so that a steady set of endpoints costs no
  // allocation per call.
  struct Entry {
    TAO_IIOP_Endpoint endpoint;
    Channel_Class klass;
    std::string security;  // the transports' security_key()
    std::vector<Channel_Ptr> idle;
  };
  Entry *find(const TAO_IIOP_Endpoint &endpoint, const Channel_Class &klass,
              const std::string &security);
  // A new channel; `event` names it in the trace ("connect", "reconnect").
  Channel_Ptr open(const TAO_IIOP_Endpoint &endpoint, CORBA::Octet giop_minor,
                   const TAO_Negotiated_Codesets &codesets,
                   const Byte_Transport::Clock::time_point *deadline, CORBA::ULong &failure_minor,
                   Security security, const char *event);
  Byte_Connector *connector_for(Security security) const {
    return security == Security::TLS ? tls_ : connector_;
  }

  // Hands a channel out: counted as in use (false, and nothing counted,
  // after close_all).
  bool check_out(GIOP_Channel *channel);
  void check_in(GIOP_Channel *channel);
  void check_in_locked(GIOP_Channel *channel);  // lock_ held

  Byte_Connector *const connector_;
  Byte_Connector *const tls_;
  const Byte_Transport::Clock::duration spin_budget_;
  const TAO_Clock *const clock_;
  Connect_Abort connects_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  // Channels handed out and not yet back: close_all shuts them down. The
  // channel objects stay their callers' (they are never freed here).
  std::vector<GIOP_Channel *> in_use_;
  bool closed_ = false;
};

#endif
