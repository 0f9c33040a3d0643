// omniORB reference server of the security-management service, for the
// interoperability tests and the demo. It listens on 127.0.0.1 only, serves
// every interface of the contract with canned answers keyed by the tokens of
// tokens.h, and never prints a token.
//
// Usage: sm_reference_server --ior-dir DIR [--port N] [--bench] [--tls-* ...] [-ORB<option> <value> ...]
//
// With --tls-cert and --tls-key it listens with TLS (omniORB's SSL
// transport) instead of plain TCP, and with --tls-plain on both (see
// Tls_Server.h).
//
// In DIR it writes <Interface>.ior (one stringified IOR per object), port,
// pid and, last, ready. Each object is also reachable as
// corbaloc::127.0.0.1:<port>/<Interface>. SIGTERM, SIGINT or SIGHUP shut it
// down cleanly (exit 0); a failure to start exits 1 with the reason on
// stderr, a usage error exits 2.
//
// -ORB options go to omniORB, except those that would move the endpoint off
// loopback or read a configuration file; omniORB's ORB* environment
// variables are ignored. Trace levels that dump message bytes are refused.
//
// --bench turns on the bench tokens of Bench_Mode.h, for bench/run.

#include <omniORB4/CORBA.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <netinet/in.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Server_Process.h"
#include "AnyJudge_impl.h"
#include "Bench_Mode.h"
#include "Ior_Port.h"
#include "Run_Dir.h"
#include "Servants.h"
#include "Tls_Server.h"
#include "Trace_Log.h"

extern char **environ;

namespace {

using namespace sm_reference;
using namespace sm_servants;

// One row per interface. The name is the object id in omniINSPOA (and so
// the corbaloc key) and the stem of the IOR file.
struct Servant_Entry {
  const char *name;
  PortableServer::Servant (*make)();
};

template <class Servant>
PortableServer::Servant make_servant() {
  return new Servant;
}

const Servant_Entry servant_table[] = {
    {"StaticTypeViewManager", &make_servant<StaticTypeViewManager_impl>},
    {"SessionCommon", &make_servant<SessionCommon_impl>},
    {"ProductSessionManager", &make_servant<ProductSessionManager_impl>},
    {"AccessManager", &make_servant<AccessManager_impl>},
    {"ProductUserManager", &make_servant<ProductUserManager_impl>},
    {"ProductUserGroupManager", &make_servant<ProductUserGroupManager_impl>},
    {"ProductDomainManager", &make_servant<ProductDomainManager_impl>},
    {"StaticTypeManager", &make_servant<StaticTypeManager_impl>},
    {"AnyJudge", &make_servant<AnyJudge_impl>},  // test only: SMTest.idl
};

// Large enough for the bulk tests; omniORB's default is 2 MiB. A
// -ORBgiopMaxMsgSize on the command line still overrides it.
const char max_message_size[] = "67108864";

// omniORB dumps message bytes from this trace level on, and those carry tokens.
constexpr int first_dumping_trace_level = 30;

struct Options {
  std::string ior_dir;
  unsigned short port = 0;
  bool bench = false;
  std::string trace_log;  // --log-trace-context
  Tls_Settings tls;
  std::vector<char *> orb_args;  // everything else, for ORB_init
};

void usage(const char *prog) {
  std::fprintf(stderr,
               "usage: %s --ior-dir DIR [--port N] [--bench] [--tls-* ...] [-ORB<option> <value> ...]\n"
               "  --ior-dir DIR  where <Interface>.ior, port, pid and ready are written\n"
               "  --port N       TCP port on 127.0.0.1 (default 0: any free port)\n"
               "  --bench        also answer the bench tokens (\"bench\", \"bench:N\")\n"
               "  --log-trace-context FILE  append each request's trace context to FILE\n%s",
               prog, tls_usage);
}

bool starts_with_nocase(const char *s, const char *prefix) {
  return ::strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

// Returns 0 on success, else the exit code (after printing why).
int parse(int argc, char **argv, Options &opt) {
  opt.orb_args.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(argv[0]);
      return 2;
    }
    if (a == "--bench") {
      opt.bench = true;
      continue;
    }
    const int tls_taken = take_tls_option("sm_reference_server", argc, argv, i, opt.tls);
    if (tls_taken < 0) return 2;
    if (tls_taken > 0) continue;
    if (a == "--ior-dir" || a == "--port" || a == "--log-trace-context") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "sm_reference_server: %s needs a value\n", a.c_str());
        return 2;
      }
      const char *v = argv[++i];
      if (a == "--ior-dir") {
        opt.ior_dir = v;
      } else if (a == "--log-trace-context") {
        opt.trace_log = v;
      } else {
        char *end = nullptr;
        errno = 0;
        const long p = std::strtol(v, &end, 10);
        if (errno != 0 || end == v || *end != '\0' || p < 0 || p > 65535) {
          std::fprintf(stderr, "sm_reference_server: bad port '%s' (0..65535)\n", v);
          return 2;
        }
        opt.port = static_cast<unsigned short>(p);
      }
      continue;
    }
    // The server listens on loopback only; another endpoint would widen that.
    if (starts_with_nocase(argv[i], "-ORBendPoint")) {
      std::fprintf(stderr, "sm_reference_server: %s is not accepted: the endpoint is "
                           "always 127.0.0.1 (choose the port with --port)\n", argv[i]);
      return 2;
    }
    if (starts_with_nocase(argv[i], "-ORBconfigFile")) {
      std::fprintf(stderr, "sm_reference_server: %s is not accepted: the server reads no "
                           "omniORB configuration file (pass -ORB options instead)\n", argv[i]);
      return 2;
    }
    opt.orb_args.push_back(argv[i]);
  }
  if (opt.ior_dir.empty()) {
    std::fprintf(stderr, "sm_reference_server: --ior-dir is required\n");
    usage(argv[0]);
    return 2;
  }
  const std::string tls_problem = check_tls(opt.tls);
  if (!tls_problem.empty()) {
    std::fprintf(stderr, "sm_reference_server: %s\n", tls_problem.c_str());
    return 2;
  }
  return 0;
}


int fail(const char *what, const CORBA::Exception &e) {
  const CORBA::SystemException *sys = CORBA::SystemException::_downcast(&e);
  if (sys)
    std::fprintf(stderr, "sm_reference_server: %s: %s (minor %s)\n", what, e._name(),
                 sys->NP_minorString() ? sys->NP_minorString() : "unknown");
  else
    std::fprintf(stderr, "sm_reference_server: %s: %s\n", what, e._name());
  return 1;
}

// The run files, ready last: a launcher that sees ready finds the rest.
bool publish_run_files(const Run_Dir &dir,
                       const std::vector<std::pair<std::string, std::string>> &iors,
                       unsigned short port, unsigned short plain_port) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto &[name, text] : iors) files.emplace_back(name + ".ior", text + "\n");
  files.emplace_back("port", std::to_string(port) + "\n");
  if (plain_port != 0) files.emplace_back("plain-port", std::to_string(plain_port) + "\n");
  files.emplace_back("pid", std::to_string(::getpid()) + "\n");
  files.emplace_back("ready", "ready\n");
  for (const auto &[name, content] : files) {
    if (!dir.publish(name, content)) {
      std::fprintf(stderr, "sm_reference_server: cannot write %s: %s\n", dir.file(name).c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  return true;
}

unsigned short free_loopback_port() { return sm_reference::free_port("127.0.0.1"); }

struct Running_Orb {
  CORBA::ORB_var orb;
  std::vector<std::pair<std::string, std::string>> iors;  // interface name, stringified IOR
};

// Brings omniORB up on 127.0.0.1:<port> with every servant of the table
// active. Returns 0, or the exit code after printing why; `port_taken` tells
// a failure to listen from the others.
int start_orb(const Options &opt, unsigned short port, unsigned short plain_port, Running_Orb &run,
              bool &port_taken) {
  port_taken = false;
  std::string endpoint_flag = "-ORBendPoint", config_flag = "-ORBconfigFile";
  std::vector<std::string> endpoints = tls_endpoints("127.0.0.1", port, plain_port, opt.tls);
  std::string config = no_config_file;
  std::vector<char *> args = opt.orb_args;
  args.insert(args.begin() + 1, {&config_flag[0], &config[0]});
  for (std::string &e : endpoints) args.insert(args.begin() + 1, {&endpoint_flag[0], &e[0]});
  if (!install_tls("sm_reference_server", opt.tls)) return 1;
  args.push_back(nullptr);
  int argc = static_cast<int>(args.size()) - 1;
  const char *defaults[][2] = {{"giopMaxMsgSize", max_message_size}, {nullptr, nullptr}};

  try {
    run.orb = CORBA::ORB_init(argc, args.data(), "omniORB4", defaults);
  } catch (const CORBA::Exception &e) {
    return fail("omniORB initialisation failed (check the -ORB options)", e);
  }
  if (argc > 1) {
    std::fprintf(stderr, "sm_reference_server: unexpected argument '%s'\n", args[1]);
    return 2;
  }
  if (omniORB::traceLevel >= first_dumping_trace_level) {
    std::fprintf(stderr, "sm_reference_server: trace level %d refused: from %d on omniORB "
                         "dumps message bytes, which carry tokens\n",
                 static_cast<int>(omniORB::traceLevel), first_dumping_trace_level);
    return 2;
  }
  watch_trace_context();

  try {
    // Listening starts here: this is where a taken port shows.
    CORBA::Object_var obj = run.orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(obj);
    PortableServer::POAManager_var manager = poa->the_POAManager();
    for (const Servant_Entry &entry : servant_table) {
      PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId(entry.name);
      // The POA takes its own reference; ours goes at the end of the block.
      PortableServer::ServantBase_var servant = entry.make();
      poa->activate_object_with_id(id, servant);
      CORBA::Object_var ref = poa->id_to_reference(id);
      CORBA::String_var text = run.orb->object_to_string(ref);
      run.iors.emplace_back(entry.name, text.in());
    }
    manager->activate();
  } catch (const CORBA::INITIALIZE &e) {
    port_taken = true;
    return fail("cannot listen on 127.0.0.1 (is the port in use?)", e);
  } catch (const CORBA::Exception &e) {
    return fail("starting the objects failed", e);
  }
  return 0;
}

void stop_orb(Running_Orb &run, int &status) {
  if (CORBA::is_nil(run.orb)) return;
  try {
    run.orb->shutdown(true);
    run.orb->destroy();
  } catch (const CORBA::Exception &e) {
    if (status == 0) status = fail("shutdown failed", e);
  }
  run.orb = CORBA::ORB::_nil();
  run.iors.clear();
}

int serve(const Options &opt, const sigset_t &shutdown_signals) {
  const Run_Dir dir(opt.ior_dir);
  const std::string problem = dir.check();
  if (!problem.empty()) {
    std::fprintf(stderr, "sm_reference_server: --ior-dir %s: %s\n", opt.ior_dir.c_str(),
                 problem.c_str());
    return 2;
  }
  forget_omniorb_environment();
  if (opt.bench) enable_bench_mode();
  if (!opt.trace_log.empty() && !open_trace_log(opt.trace_log)) {
    std::fprintf(stderr, "sm_reference_server: --log-trace-context %s: %s\n",
                 opt.trace_log.c_str(), std::strerror(errno));
    return 2;
  }

  Running_Orb run;
  int status = 0;
  for (int attempt = 1;; ++attempt) {
    const unsigned short port = opt.port != 0 ? opt.port : free_loopback_port();
    if (port == 0) {
      std::fprintf(stderr, "sm_reference_server: no free TCP port on 127.0.0.1: %s\n",
                   std::strerror(errno));
      return 1;
    }
    const unsigned short plain_port = opt.tls.also_plain ? free_loopback_port() : 0;
    if (opt.tls.also_plain && plain_port == 0) {
      std::fprintf(stderr, "sm_reference_server: no free TCP port on 127.0.0.1: %s\n",
                   std::strerror(errno));
      return 1;
    }
    bool port_taken = false;
    status = start_orb(opt, port, plain_port, run, port_taken);
    if (status == 0) {
      // The reference is what clients use: it must name the port we chose
      // (a TLS-only reference names port 0 in its IIOP address).
      const unsigned short iiop = opt.tls.enabled() ? plain_port : port;
      const std::optional<unsigned short> published = iiop_port(run.iors.front().second);
      if (published != iiop) {
        std::fprintf(stderr, "sm_reference_server: omniORB's reference does not name "
                             "127.0.0.1:%u\n", static_cast<unsigned>(iiop));
        status = 1;
      } else if (!publish_run_files(dir, run.iors, port, plain_port)) {
        status = 1;
      } else {
        std::fprintf(stderr, "sm_reference_server: ready on 127.0.0.1:%u%s (pid %ld)\n",
                     static_cast<unsigned>(port), opt.tls.enabled() ? " (TLS)" : "",
                     static_cast<long>(::getpid()));
        int sig = 0;
        if (sigwait(&shutdown_signals, &sig) != 0) sig = 0;
        std::fprintf(stderr, "sm_reference_server: signal %d, shutting down\n", sig);
        dir.withdraw("ready");
      }
      stop_orb(run, status);
      return status;
    }
    stop_orb(run, status);
    if (!port_taken || opt.port != 0 || attempt == port_attempts) return status;
    std::fprintf(stderr, "sm_reference_server: port %u was taken meanwhile; picking another\n",
                 static_cast<unsigned>(port));
  }
}

}  // namespace

int main(int argc, char **argv) {
  try {
    Options opt;
    if (const int rc = parse(argc, argv, opt)) return rc;
    sigset_t shutdown_signals;
    block_shutdown_signals(shutdown_signals);
    return serve(opt, shutdown_signals);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "sm_reference_server: %s\n", e.what());
    return 1;
  }
}
