#include "orb/orb/ORB.h"

#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/interceptor/Trace_Context.h"
#include "orb/object/Object_URL.h"
#include "orb/any/Any.h"
#include "orb/invocation/Async_Invocation.h"
#include "orb/invocation/Event_Loop.h"
#include "orb/invocation/Timeout_Policies.h"
#include "orb/orb/ORB_Core.h"
#include "orb/orb/ORB_Network.h"
#include "orb/orb/Policy_Manager.h"
#include "orb/orb/ORB_Table.h"
#include "orb/transport/SSL_Transport.h"

#include <ace/Time_Value.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
const char invalid_name_id[] = "IDL:omg.org/CORBA/ORB/InvalidName:1.0";

[[noreturn]] void bad_option() {
  throw CORBA::BAD_PARAM(TAO::Minor::BAD_ORB_OPTION, CORBA::COMPLETED_NO);
}

// Decimal digits only, within [min, max].
unsigned long long number(const char *v, unsigned long long min, unsigned long long max) {
  if (*v == '\0') bad_option();
  unsigned long long n = 0;
  for (const char *p = v; *p; ++p) {
    if (*p < '0' || *p > '9') bad_option();
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (n > (max - d) / 10) bad_option();
    n = n * 10 + d;
  }
  if (n < min) bad_option();
  return n;
}

ACE_Time_Value milliseconds(const char *v) {
  const unsigned long long ms = number(v, 0, 7ull * 24 * 3600 * 1000);  // a week
  ACE_Time_Value tv;
  tv.msec(static_cast<long>(ms));
  return tv;
}

const char *non_empty(const char *v) {
  if (*v == '\0') bad_option();
  return v;
}

// The two spellings of an on/off option.
bool switch_value(const char *v, const char *on, const char *off) {
  if (strcasecmp(v, on) == 0) return true;
  if (strcasecmp(v, off) == 0) return false;
  bad_option();
}

// Reads the TLS settings once, so that a bad file shows at ORB_init.
void make_ssl_context(TAO_ORB_Parameters &params) {
  if (params.ssl_allow_plain)
    std::fprintf(stderr, "sm_orb: WARNING: -ORBSSLAllowPlain 1: calls to servers that require "
                         "TLS may go in clear when TLS is not configured; passwords and tokens "
                         "can then be read on the path.\n");
  if (!params.ssl_enabled) return;
  TAO_SSL_Failure failure;
  params.ssl_context = TAO_SSL_Context::create(params.ssl, failure);
  if (!params.ssl_context)
    throw CORBA::INITIALIZE(failure.minor ? failure.minor : TAO::Minor::TLS_BAD_CONFIG,
                            CORBA::COMPLETED_NO);
  if (!params.ssl.verify_peer)
    std::fprintf(stderr, "sm_orb: WARNING: -ORBSSLVerify none: server certificates are NOT "
                         "checked; anyone on the path can read and change the traffic. "
                         "For tests only.\n");
}

struct Options {
  TAO_ORB_Parameters params;
  std::string orb_id;
  // The trace's settings, the process's: applied when the ORB is made.
  bool trace_given = false;
  unsigned trace_categories = 0;
  TAO::Trace::Format trace_format = TAO::Trace::Format::text;
  const char *log_file = nullptr;
  bool trace_context = false;  // -ORBTraceContext 1
};

// The trace's settings from -ORBDebugLevel, -ORBTrace, -ORBTraceFormat and
// -ORBLogFile; a log file that cannot be opened raises INITIALIZE.
void apply_trace(const Options &o) {
  if (!o.trace_given) return;
  if (o.log_file && !TAO::Trace::set_file(o.log_file))
    throw CORBA::INITIALIZE(TAO::Minor::BAD_ORB_OPTION, CORBA::COMPLETED_NO);
  TAO::Trace::set_format(o.trace_format);
  TAO::Trace::set_categories(o.trace_categories);
}

// One -ORBSSL... option; false when `a` is none of them.
template <class Value>
bool take_ssl_option(const char *a, Value &&value, Options &o) {
  if (strcasecmp(a, "-ORBSSLCAFile") == 0) {
    o.params.ssl.ca_file = non_empty(value());
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLCADir") == 0) {
    o.params.ssl.ca_dir = non_empty(value());
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLCertFile") == 0) {
    o.params.ssl.cert_file = non_empty(value());
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLKeyFile") == 0) {
    o.params.ssl.key_file = non_empty(value());
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLEnable") == 0) {
    // TLS with the system's CA store and no other option.
    o.params.ssl_enabled = switch_value(value(), "1", "0");
  } else if (strcasecmp(a, "-ORBSSLVerify") == 0) {
    o.params.ssl.verify_peer = switch_value(value(), "peer", "none");
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLHostCheck") == 0) {
    o.params.ssl.check_host = switch_value(value(), "on", "off");
    o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLOnly") == 0) {
    o.params.ssl_only = switch_value(value(), "1", "0");
    if (o.params.ssl_only) o.params.ssl_enabled = true;
  } else if (strcasecmp(a, "-ORBSSLAllowPlain") == 0) {
    o.params.ssl_allow_plain = switch_value(value(), "1", "0");
  } else if (strcasecmp(a, "-ORBSSLTrace") == 0) {
    // The tls category of the trace (to stderr unless -ORBLogFile).
    o.params.ssl_trace = switch_value(value(), "1", "0");
    if (o.params.ssl_trace) {
      o.trace_categories |= TAO::Trace::tls;
      o.trace_given = true;
    }
  } else {
    return false;
  }
  return true;
}

// One option of the trace; false when `a` is none of them.
template <class Value>
bool take_trace_option(const char *a, Value &&value, Options &o) {
  if (strcasecmp(a, "-ORBDebugLevel") == 0) {
    const int level = static_cast<int>(number(value(), 0, 100));
    o.trace_categories |= TAO::Trace::categories_for_level(level);
    o.trace_given = true;
  } else if (strcasecmp(a, "-ORBTrace") == 0) {
    unsigned m = 0;
    if (!TAO::Trace::parse_categories(value(), m)) bad_option();
    o.trace_categories |= m;
    o.trace_given = true;
  } else if (strcasecmp(a, "-ORBTraceFormat") == 0) {
    o.trace_format = switch_value(value(), "json", "text") ? TAO::Trace::Format::json
                                                           : TAO::Trace::Format::text;
    o.trace_given = true;
  } else if (strcasecmp(a, "-ORBLogFile") == 0) {
    o.log_file = non_empty(value());
    o.trace_given = true;
  } else if (strcasecmp(a, "-ORBTraceContext") == 0) {
    o.trace_context = switch_value(value(), "1", "0");
  } else {
    return false;
  }
  return true;
}

// Takes the -ORB options out of argv. Nothing changes in argv if an option
// is rejected.
Options take_options(int &argc, char *argv[]) {
  Options o;
  if (argc <= 0 || !argv) return o;
  std::vector<char *> kept;
  for (int i = 0; i < argc; ++i) {
    char *a = argv[i];
    if (!a || strncasecmp(a, "-ORB", 4) != 0) {
      kept.push_back(a);
      continue;
    }
    auto value = [&]() -> const char * {
      if (i + 1 >= argc || !argv[i + 1]) bad_option();
      return argv[++i];
    };
    if (strcasecmp(a, "-ORBInitRef") == 0) {
      const char *v = value();
      const char *eq = std::strchr(v, '=');
      if (!eq || eq == v || eq[1] == '\0') bad_option();
      o.params.init_refs[std::string(v, eq)] = eq + 1;
    } else if (strcasecmp(a, "-ORBDefaultInitRef") == 0) {
      // Names are appended to it as object keys: only corbaloc makes sense.
      const char *v = value();
      if (strncasecmp(v, "corbaloc:", 9) != 0) bad_option();
      o.params.default_init_ref = v;
    } else if (strcasecmp(a, "-ORBConnectTimeout") == 0) {
      o.params.connect_timeout = milliseconds(value());
    } else if (strcasecmp(a, "-ORBRequestTimeout") == 0) {
      o.params.request_timeout = milliseconds(value());
    } else if (strcasecmp(a, "-ORBMaxForwards") == 0) {
      o.params.max_forwards = static_cast<unsigned>(number(value(), 0, 1000));
    } else if (strcasecmp(a, "-ORBMaxMessageSize") == 0) {
      // A GIOP message size is a ULong.
      o.params.max_message_size = static_cast<size_t>(number(value(), 1024, 0xFFFFFFFFull));
    } else if (strcasecmp(a, "-ORBSpinWait") == 0) {
      // Microseconds; 0 turns spinning off.
      o.params.spin_wait = std::chrono::microseconds(number(value(), 0, 1000000));
    } else if (strcasecmp(a, "-ORBStats") == 0) {
      o.params.stats = switch_value(value(), "1", "0");
    } else if (strcasecmp(a, "-ORBId") == 0) {
      o.orb_id = value();
    } else if (!take_ssl_option(a, value, o) && !take_trace_option(a, value, o)) {
      bad_option();
    }
  }
  if (o.params.ssl_only && o.params.ssl_allow_plain) bad_option();
  for (size_t i = 0; i < kept.size(); ++i) argv[i] = kept[i];
  if (kept.size() < static_cast<size_t>(argc)) argv[kept.size()] = nullptr;
  argc = static_cast<int>(kept.size());
  return o;
}
// What an ORB's initializers are given while ORB_init runs.
class ORB_Init_Info : public virtual PortableInterceptor::ORBInitInfo {
 public:
  explicit ORB_Init_Info(TAO_ORB_Core *core) : core_(core) {}
  char *orb_id() override { return CORBA::string_dup(core_ ? core_->orb_id().c_str() : ""); }
  void add_client_request_interceptor(PortableInterceptor::ClientRequestInterceptor_ptr i) override {
    if (!core_) throw CORBA::OBJECT_NOT_EXIST(TAO::Minor::ORB_DESTROYED, CORBA::COMPLETED_NO);
    core_->client_interceptors().add(i);
  }
  // An initializer may keep the info; it is of no use after ORB_init.
  void done() { core_ = nullptr; }

 private:
  TAO_ORB_Core *core_;
};

// Runs every registered initializer, pre_init then post_init.
void run_initializers(TAO_ORB_Core *core) {
  const auto initializers = TAO::registered_orb_initializers();
  if (initializers.empty()) return;
  ORB_Init_Info *raw = new ORB_Init_Info(core);
  PortableInterceptor::ORBInitInfo_var info = raw;
  try {
    for (const auto &i : initializers) i->pre_init(info.in());
    for (const auto &i : initializers) i->post_init(info.in());
  } catch (...) {
    raw->done();
    throw;
  }
  raw->done();
}
}  // namespace

namespace {
// The network TAO_ORB_Network::init hands to the ORB_init it calls on the
// same thread; null: TCP and the steady clock.
thread_local const TAO_ORB_Network *network_of_next_orb = nullptr;
}  // namespace

CORBA::ORB_ptr TAO_ORB_Network::init(int &argc, char *argv[], const char *orb_identifier) const {
  network_of_next_orb = this;
  try {
    CORBA::ORB_ptr orb = CORBA::ORB_init(argc, argv, orb_identifier);
    network_of_next_orb = nullptr;
    return orb;
  } catch (...) {
    network_of_next_orb = nullptr;
    throw;
  }
}

namespace CORBA {

ORB_ptr ORB_init(int &argc, char *argv[], const char *orb_identifier) {
  const TAO_ORB_Network *const network = network_of_next_orb;
  network_of_next_orb = nullptr;
  Options o = take_options(argc, argv);
  const std::string id = orb_identifier && *orb_identifier ? orb_identifier : o.orb_id;
  TAO_ORB_Table &table = TAO_ORB_Table::instance();
  std::lock_guard<std::mutex> g(table.lock());
  if (ORB_ptr orb = table.find(id)) {
    // That ORB keeps the network it was made with.
    if (network != nullptr) throw BAD_PARAM(TAO::Minor::BAD_ORB_OPTION, COMPLETED_NO);
    return ORB::_duplicate(orb);
  }
  make_ssl_context(o.params);
  apply_trace(o);
  TAO_ORB_Core *const core = new TAO_ORB_Core(id, o.params);
  if (network != nullptr) TAO_ORB_Network::attach(*network, *core);
  ORB_ptr orb = new ORB(core);
  try {
    run_initializers(orb->core_);
    if (o.trace_context) {
      PortableInterceptor::ClientRequestInterceptor_var i = TAO::Trace_Context::interceptor();
      orb->core_->client_interceptors().add(i.in());
    }
  } catch (...) {
    orb->core_->client_interceptors().destroy();
    orb->core_->shutdown();
    orb->_remove_ref();
    throw;
  }
  table.add(id, orb);
  return ORB::_duplicate(orb);
}

// ---- ORB::InvalidName ----

ORB::InvalidName::InvalidName() : UserException(invalid_name_id, "InvalidName") {}

ORB::InvalidName *ORB::InvalidName::_downcast(Exception *e) {
  return dynamic_cast<InvalidName *>(e);
}

const ORB::InvalidName *ORB::InvalidName::_downcast(const Exception *e) {
  return dynamic_cast<const InvalidName *>(e);
}

Exception *ORB::InvalidName::_alloc() { return new InvalidName; }

Exception *ORB::InvalidName::_tao_duplicate() const { return new InvalidName(*this); }

void ORB::InvalidName::_raise() const { throw *this; }

// No members.
void ORB::InvalidName::_tao_encode(TAO_OutputCDR &cdr) const {
  if (!(cdr << _rep_id())) throw MARSHAL();
}
void ORB::InvalidName::_tao_decode(TAO_InputCDR &) {}

TypeCode_ptr ORB::InvalidName::_tao_type() const { return nullptr; }

// ---- ORB ----

ORB::ORB(TAO_ORB_Core *core) : core_(core) { core_->orb(this); }

ORB::~ORB() {
  core_->orb(nullptr);
  core_->_decr_refcnt();
}

ORB_ptr ORB::_duplicate(ORB_ptr orb) {
  if (orb) orb->_add_ref();
  return orb;
}

void ORB::_add_ref() { refcount_.fetch_add(1, std::memory_order_relaxed); }

void ORB::_remove_ref() {
  if (refcount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void ORB::check_usable() const {
  if (destroyed_.load(std::memory_order_acquire))
    throw OBJECT_NOT_EXIST(TAO::Minor::ORB_DESTROYED, COMPLETED_NO);
  if (core_->is_destroyed())
    throw BAD_INV_ORDER(TAO::Minor::OMG_ORB_HAS_SHUTDOWN, COMPLETED_NO);
}

Object_ptr ORB::string_to_object(const char *str) {
  check_usable();
  return TAO::Object_URL::string_to_object(str, core_);
}

char *ORB::object_to_string(Object_ptr obj) {
  check_usable();
  std::unique_ptr<IOP::IOR> ior(obj ? obj->copy_ior() : nullptr);
  const std::string s = TAO::Object_URL::ior_to_string(ior ? *ior : IOP::IOR());
  return CORBA::string_dup(s.c_str());
}

Object_ptr ORB::resolve_initial_references(const char *id) {
  check_usable();
  if (id != nullptr)
    if (TAO_ORB_Core::Local_Reference_Factory make = TAO_ORB_Core::local_reference(id))
      return make(core_);
  if (id != nullptr && std::strcmp(id, "ORBPolicyManager") == 0)
    return TAO_make_orb_policy_manager(core_);
  if (id != nullptr && std::strcmp(id, "PolicyCurrent") == 0)
    return TAO_make_policy_current(core_);
  return core_->resolve_initial_references(id);
}

Policy_ptr ORB::create_policy(PolicyType type, const Any &value) {
  check_usable();
  if (type != Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE &&
      type != TAO::CONNECTION_TIMEOUT_POLICY_TYPE)
    throw PolicyError(UNSUPPORTED_POLICY);
  TimeBase::TimeT t = 0;
  if (!(value >>= t)) throw PolicyError(BAD_POLICY_TYPE);
  return TAO::make_timeout_policy(type, t);
}

namespace {
typedef std::chrono::steady_clock Loop_Clock;

// A time-out of the ORB's loop calls as a deadline (null: none), on the
// ORB's clock as the loop reads it.
const Loop_Clock::time_point *loop_deadline(TAO_ORB_Core *core, const ACE_Time_Value *tv,
                                            Loop_Clock::time_point &d) {
  if (tv == nullptr) return nullptr;
  d = TAO::async_now(core) + std::chrono::seconds(tv->sec()) + std::chrono::microseconds(tv->usec());
  return &d;
}

// What is left of a time-out when a loop call returns (the ORB's calls
// count it down).
void count_down(TAO_ORB_Core *core, ACE_Time_Value *tv, const Loop_Clock::time_point *deadline) {
  if (tv == nullptr || deadline == nullptr) return;
  const auto left =
      std::chrono::duration_cast<std::chrono::microseconds>(*deadline - TAO::async_now(core));
  if (left.count() <= 0)
    *tv = ACE_Time_Value::zero;
  else
    tv->set(static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000));
}
}  // namespace

void ORB::run() { run(static_cast<ACE_Time_Value *>(nullptr)); }
void ORB::run(ACE_Time_Value &tv) { run(&tv); }
void ORB::run(ACE_Time_Value *tv) {
  check_usable();
  Loop_Clock::time_point storage;
  const Loop_Clock::time_point *deadline = loop_deadline(core_, tv, storage);
  // The loop is made now if no asynchronous call made it yet, so that a
  // thread that starts run() before the first call serves that call too.
  TAO::async_event_loop(core_)->run(deadline);
  count_down(core_, tv, deadline);
}

void ORB::perform_work() { perform_work(static_cast<ACE_Time_Value *>(nullptr)); }
void ORB::perform_work(ACE_Time_Value &tv) { perform_work(&tv); }
void ORB::perform_work(ACE_Time_Value *tv) {
  check_usable();
  Loop_Clock::time_point storage;
  const Loop_Clock::time_point *deadline = loop_deadline(core_, tv, storage);
  TAO::async_event_loop(core_)->perform_work(deadline);
  count_down(core_, tv, deadline);
}

Boolean ORB::work_pending() {
  check_usable();
  TAO::Event_Loop *loop = core_->event_loop();
  return loop != nullptr && loop->work_pending();
}

Boolean ORB::work_pending(ACE_Time_Value &) { return work_pending(); }

void ORB::shutdown(Boolean) {
  if (destroyed_.load(std::memory_order_acquire))
    throw OBJECT_NOT_EXIST(TAO::Minor::ORB_DESTROYED, COMPLETED_NO);
  core_->shutdown();
}

void ORB::destroy() {
  if (destroyed_.exchange(true, std::memory_order_acq_rel))
    throw OBJECT_NOT_EXIST(TAO::Minor::ORB_DESTROYED, COMPLETED_NO);
  core_->shutdown();
  core_->client_interceptors().destroy();
  ORB_ptr held = nullptr;
  {
    TAO_ORB_Table &table = TAO_ORB_Table::instance();
    std::lock_guard<std::mutex> g(table.lock());
    held = table.remove(this);
  }
  // The table's count; this may delete the ORB, so it comes last.
  if (held) held->_remove_ref();
  TAO::Trace::flush();  // the trace's lines waiting, the closes just made among them
}

}  // namespace CORBA
