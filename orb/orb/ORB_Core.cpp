#include "orb/orb/ORB_Core.h"

#include "orb/core/SystemException.h"
#include "orb/object/Object_URL.h"
#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Network.h"
#include "orb/giop/Channel_Cache.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/invocation/Call_Figures.h"
#include "orb/invocation/Event_Loop.h"
#include "orb/transport/TLS_Transport.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {
// How deep initial references may resolve through "corbaloc:rir:" ones.
constexpr int max_init_ref_depth = 8;
thread_local int init_ref_depth = 0;

unsigned long next_serial() {
  static std::atomic<unsigned long> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

struct Depth_Guard {
  Depth_Guard() {
    if (++init_ref_depth > max_init_ref_depth) {
      --init_ref_depth;
      throw CORBA::BAD_PARAM(TAO::Minor::INIT_REF_LOOP, CORBA::COMPLETED_NO);
    }
  }
  ~Depth_Guard() { --init_ref_depth; }
};

// An id as a corbaloc key: characters other than the unreserved ones escaped.
std::string escape_key(const char *id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char *p = id; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || std::strchr("-_.!~*'()", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}
}  // namespace

TAO_ORB_Core::TAO_ORB_Core(const std::string &orb_id, const TAO_ORB_Parameters &params)
    : orb_id_(orb_id),
      params_(params),
      tls_connector_(params.ssl_context
                         ? new TLS_Connector(params.ssl_context)
                         : nullptr),
      cache_(new Channel_Cache(nullptr, tls_connector_.get(), params.spin_wait)),
      interceptors_(new TAO::Client_Interceptor_List),
      figures_(new TAO::Call_Figures),
      serial_(next_serial()) {
  figures_->on(params.stats);
}

TAO_ORB_Core::~TAO_ORB_Core() { delete event_loop_.load(std::memory_order_acquire); }

TAO::Event_Loop *TAO_ORB_Core::install_event_loop(TAO::Event_Loop *(*make)(TAO_ORB_Core *)) {
  std::lock_guard<std::mutex> g(lock_);
  TAO::Event_Loop *loop = event_loop_.load(std::memory_order_acquire);
  if (loop == nullptr) {
    loop = make(this);
    event_loop_.store(loop, std::memory_order_release);
    if (is_destroyed()) loop->shutdown();
  }
  return loop;
}

namespace {
struct Local_Reference {
  std::string id;
  TAO_ORB_Core::Local_Reference_Factory make;
};
std::mutex &local_references_lock() {
  static std::mutex *const m = new std::mutex;  // never freed: used at exit
  return *m;
}
std::vector<Local_Reference> &local_references() {
  static std::vector<Local_Reference> *const v = new std::vector<Local_Reference>;
  return *v;
}
}  // namespace

void TAO_ORB_Core::register_local_reference(const char *id, Local_Reference_Factory make) {
  std::lock_guard<std::mutex> g(local_references_lock());
  for (Local_Reference &r : local_references())
    if (r.id == id) {
      r.make = make;
      return;
    }
  local_references().push_back(Local_Reference{id, make});
}

TAO_ORB_Core::Local_Reference_Factory TAO_ORB_Core::local_reference(const char *id) {
  std::lock_guard<std::mutex> g(local_references_lock());
  for (const Local_Reference &r : local_references())
    if (r.id == id) return r.make;
  return nullptr;
}

void TAO_ORB_Core::_incr_refcnt() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void TAO_ORB_Core::_decr_refcnt() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Channel_Cache &TAO_ORB_Core::channel_cache() { return *cache_; }

void TAO_ORB_Core::shutdown() {
  destroyed_.store(true, std::memory_order_release);
  cache_->close_all();
  // The asynchronous calls end after their connections were shut down.
  TAO::Event_Loop *loop;
  {
    std::lock_guard<std::mutex> g(lock_);
    loop = event_loop_.load(std::memory_order_acquire);
  }
  if (loop != nullptr) loop->shutdown();
}

CORBA::ORB_ptr TAO_ORB_Core::orb() {
  std::lock_guard<std::mutex> g(lock_);
  return orb_;
}

void TAO_ORB_Core::orb(CORBA::ORB_ptr orb) {
  std::lock_guard<std::mutex> g(lock_);
  orb_ = orb;
}

CORBA::Object_ptr TAO_ORB_Core::resolve_initial_references(const char *id) {
  if (!id) throw CORBA::ORB::InvalidName();
  Depth_Guard depth;
  auto it = params_.init_refs.find(id);
  if (it != params_.init_refs.end())
    return TAO::Object_URL::string_to_object(it->second.c_str(), this);
  if (!params_.default_init_ref.empty() && *id != '\0') {
    std::string url = params_.default_init_ref;
    if (url.back() != '/') url += '/';
    url += escape_key(id);
    return TAO::Object_URL::string_to_object(url.c_str(), this);
  }
  throw CORBA::ORB::InvalidName();
}

void TAO_ORB_Network::attach(const TAO_ORB_Network &network, TAO_ORB_Core &core) {
  core.cache_.reset(new Channel_Cache(network.connector, core.tls_connector_.get(),
                                          core.params_.spin_wait, network.clock));
}
