// TAO_ORB_Core: what an ORB's references share - the settings, the connection
// cache and the initial references. Reference counted: the ORB holds one count
// and every stub bound to it another, so the core outlives ORB::destroy while
// references remain (their invocations then raise OBJECT_NOT_EXIST).
#ifndef SM_ORB_ORB_ORB_CORE_H
#define SM_ORB_ORB_ORB_CORE_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/invocation/ORB_Parameters.h"
#include "orb/object/Policy.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class Channel_Cache;
class Byte_Connector;
namespace TAO {
class Call_Figures;
class Client_Interceptor_List;
class Event_Loop;
}

class SM_ORB_EXPORT TAO_ORB_Core {
 public:
  // Reference count starts at 1.
  TAO_ORB_Core(const std::string &orb_id, const TAO_ORB_Parameters &params);

  TAO_ORB_Core(const TAO_ORB_Core &) = delete;
  TAO_ORB_Core &operator=(const TAO_ORB_Core &) = delete;

  void _incr_refcnt();
  void _decr_refcnt();  // deletes the core when the count reaches 0

  const std::string &orb_id() const { return orb_id_; }
  const TAO_ORB_Parameters &params() const { return params_; }
  Channel_Cache &channel_cache();

  // The ORB-level policy overrides ("ORBPolicyManager").
  TAO_Policy_Set &policy_overrides() { return policies_; }
  const TAO_Policy_Set &policy_overrides() const { return policies_; }
  // A number no other core of this process has (keys per-thread state).
  unsigned long serial() const { return serial_; }

  // True after ORB::shutdown or ORB::destroy: invocations must not start.
  bool is_destroyed() const { return destroyed_.load(std::memory_order_acquire); }
  // Marks the core destroyed, closes every cached connection and shuts down
  // those in use, so that calls in progress end at once (they raise
  // BAD_INV_ORDER, OMG minor 4); calls free what they hold as they end.
  void shutdown();

  // The client request interceptors that the ORB's initializers added;
  // filled while ORB_init runs, read-only afterwards.
  TAO::Client_Interceptor_List &client_interceptors() { return *interceptors_; }

  // The per-operation figures (orb/core/Figures.h), counted while on
  // (-ORBStats 1, TAO::Figures::enable).
  TAO::Call_Figures &call_figures() { return *figures_; }

  // The ORB (not duplicated); nil once the ORB object is gone.
  CORBA::ORB_ptr orb();

  // -ORBInitRef first, then -ORBDefaultInitRef with "/id" appended; raises
  // CORBA::ORB::InvalidName for an unknown id, BAD_PARAM for a malformed URL
  // or references that resolve through each other.
  CORBA::Object_ptr resolve_initial_references(const char *id);

  // The event loop of asynchronous calls (orb/invocation/Event_Loop.h):
  // null until the asynchronous-call library installs one. install makes
  // it with `make` the first time (under the core's lock) and returns the
  // one installed; it lives as long as the core, and a core already shut
  // down gets one that is shut down too.
  TAO::Event_Loop *event_loop() const { return event_loop_.load(std::memory_order_acquire); }
  TAO::Event_Loop *install_event_loop(TAO::Event_Loop *(*make)(TAO_ORB_Core *));

  // Initial references made by a library above the runtime (the local POA:
  // "RootPOA"); ORB::resolve_initial_references asks these first. `make`
  // returns a new reference for the core.
  typedef CORBA::Object_ptr (*Local_Reference_Factory)(TAO_ORB_Core *);
  static void register_local_reference(const char *id, Local_Reference_Factory make);
  static Local_Reference_Factory local_reference(const char *id);

  // The core of the most recently initialised ORB that is not destroyed, or
  // null. Not counted: valid while that ORB lives.
  static TAO_ORB_Core *default_core();
  // As default_core(), with one count the caller must release.
  static TAO_ORB_Core *default_core_dup();

 private:
  friend class CORBA::ORB;
  friend struct TAO_ORB_Network;  // orb/orb/ORB_Network.h: internal
  ~TAO_ORB_Core();
  void orb(CORBA::ORB_ptr orb);

  std::atomic<unsigned long> refcount_{1};
  const std::string orb_id_;
  const TAO_ORB_Parameters params_;
  std::atomic<bool> destroyed_{false};
  std::mutex lock_;
  CORBA::ORB_ptr orb_ = nullptr;
  std::unique_ptr<Byte_Connector> tls_connector_;  // when TLS is configured; outlives cache_
  std::unique_ptr<Channel_Cache> cache_;
  std::atomic<TAO::Event_Loop *> event_loop_{nullptr};  // owned; destroyed before cache_
  TAO_Policy_Set policies_;
  std::unique_ptr<TAO::Client_Interceptor_List> interceptors_;
  std::unique_ptr<TAO::Call_Figures> figures_;
  const unsigned long serial_;
};

#endif
