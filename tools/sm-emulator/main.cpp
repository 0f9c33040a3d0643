// sm_emulator: a local stand-in for the security-management service, an
// omniORB server of the whole contract with state: accounts, groups, login
// sessions and tokens, in memory or in an SQLite file (--db). It listens on
// 127.0.0.1 unless told otherwise, writes every object's reference to the
// --ior-dir directory (then port, pid and, last, ready), and can bind the
// objects in a Naming Service. --help lists the options; README.md says how
// each operation behaves.
//
// Passwords are kept only as libsodium hashes; the first administrator's
// comes from a file or an environment variable. No password and no token
// is ever written to the output.

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>
#include <sodium.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Server_Process.h"
#include "Account.h"
#include "Core.h"
#include "Database.h"
#include "Ior_Port.h"
#include "Options.h"
#include "Passwords.h"
#include "Run_Dir.h"
#include "Servants.h"

extern char **environ;

namespace {

using namespace sm_emulator;
using sm_reference::block_shutdown_signals;
using sm_reference::forget_omniorb_environment;
using sm_reference::no_config_file;

// One row per interface: the object id in omniINSPOA (so the corbaloc
// key), the stem of the IOR file and the name in the Naming Service.
struct Servant_Entry {
  const char *name;
  PortableServer::Servant (*make)(Core &);
};

template <class Servant>
PortableServer::Servant make_servant(Core &core) {
  return new Servant(core);
}

const Servant_Entry servant_table[] = {
    {"SessionCommon", &make_servant<SessionCommon_impl>},
    {"ProductSessionManager", &make_servant<ProductSessionManager_impl>},
    {"AccessManager", &make_servant<AccessManager_impl>},
    {"ProductUserManager", &make_servant<ProductUserManager_impl>},
    {"ProductUserGroupManager", &make_servant<ProductUserGroupManager_impl>},
    {"ProductDomainManager", &make_servant<ProductDomainManager_impl>},
    {"StaticTypeManager", &make_servant<StaticTypeManager_impl>},
    {"StaticTypeViewManager", &make_servant<StaticTypeViewManager_impl>},
};

const char naming_context[] = "Norvsm";

// omniORB dumps message bytes from this trace level on, and those carry
// tokens and passwords.
constexpr int first_dumping_trace_level = 30;

constexpr std::size_t max_password_file_size = 4096;

struct Startup_Error {
  std::string what;
};

// ---- the first administrator's password ----

std::optional<Secret> read_password_file(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Startup_Error{"--admin-password-file " + path + ": " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Startup_Error{"--admin-password-file " + path + ": not a regular file"};
  }
  std::vector<unsigned char> bytes(max_password_file_size + 1);
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      sodium_memzero(bytes.data(), bytes.size());
      throw Startup_Error{"--admin-password-file " + path + ": " + std::strerror(saved)};
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (size > max_password_file_size) {
    sodium_memzero(bytes.data(), bytes.size());
    throw Startup_Error{"--admin-password-file " + path + ": longer than " +
                        std::to_string(max_password_file_size) + " bytes"};
  }
  // One line end at the end is the file's, not the password's.
  if (size > 0 && bytes[size - 1] == '\n') --size;
  if (size > 0 && bytes[size - 1] == '\r') --size;
  Secret s(bytes.data(), size);
  sodium_memzero(bytes.data(), bytes.size());
  return s;
}

// From the file if one is named, else from the environment. The variable
// is removed either way, so that nothing started later inherits it.
std::optional<Secret> admin_password(const Options &opt) {
  std::optional<Secret> from_env;
  if (const char *v = std::getenv(admin_password_variable)) {
    from_env = Secret(reinterpret_cast<const unsigned char *>(v), std::strlen(v));
    ::unsetenv(admin_password_variable);
  }
  if (!opt.admin_password_file.empty()) return read_password_file(opt.admin_password_file);
  return from_env;
}

// The password that a new administrator account is made with: there must
// be one, and it must keep the password policy.
const Secret &bootstrap_password(const std::optional<Secret> &pw, const Options &opt) {
  const char *where = opt.db_path.empty() ? "the state is in memory, so" : "the database has no administrator yet, so";
  if (!pw || pw->empty())
    throw Startup_Error{std::string(where) + " the first administrator needs a password: give "
                        "--admin-password-file FILE or set " + admin_password_variable};
  const std::string broken = password_policy_violation(opt.settings, opt.settings.admin_name, *pw);
  if (!broken.empty())
    throw Startup_Error{"the administrator password breaks the password policy (" + broken +
                        "; at least " + std::to_string(opt.settings.min_password_length) +
                        " bytes, not the account name)"};
  return *pw;
}

// Makes sure that the state has its groups and an administrator.
void complete_state(State &state, const Options &opt, const std::optional<Secret> &pw,
                    const Passwords &passwords, bool &changed) {
  changed = false;
  const std::string bad_name = name_problem(opt.settings.admin_name);
  if (!bad_name.empty()) throw Startup_Error{"--admin-name: " + bad_name};
  if (state.groups.empty()) {
    std::int32_t id = 1;
    for (const char *name : seeded_groups) {
      Group g;
      g.id = id++;
      g.name = name;
      state.groups.push_back(std::move(g));
    }
    changed = true;
  }
  if (!state.groups.front().members.empty()) {
    if (pw)
      std::fprintf(stderr, "sm_emulator: the database already has an administrator; the "
                           "administrator password setting is not used\n");
    return;
  }
  const Secret &password = bootstrap_password(pw, opt);
  User *admin = nullptr;
  for (User &u : state.users)
    if (u.name == opt.settings.admin_name) admin = &u;
  if (!admin) {
    User u;
    u.id = state.next_user_id++;
    u.name = opt.settings.admin_name;
    u.full_name = "Administrator";
    u.created = Core::now();
    state.users.push_back(std::move(u));
    admin = &state.users.back();
  }
  admin->password_hash = passwords.hash(password);
  admin->pwd_changed = Core::now();
  admin->locked_at = 0;
  admin->failed_logins = 0;
  admin->account_valid = true;
  state.groups.front().members.insert(admin->id);
  changed = true;
  std::fprintf(stderr, "sm_emulator: administrator account %s set up\n", opt.settings.admin_name.c_str());
}

struct Loaded {
  std::unique_ptr<Database> db;
  State state;
};

Loaded load_state(const Options &opt, const std::optional<Secret> &pw, const Passwords &passwords) {
  Loaded out;
  if (!opt.db_path.empty()) {
    struct stat st {};
    const bool exists = ::stat(opt.db_path.c_str(), &st) == 0;
    // A new file is made only once it is sure to get an administrator.
    if (!exists && errno == ENOENT) bootstrap_password(pw, opt);
    try {
      out.db = Database::open(opt.db_path, true);
      out.state = out.db->load();
    } catch (const Database_Error &e) {
      throw Startup_Error{std::string("--db ") + e.what()};
    }
  }
  bool changed = false;
  complete_state(out.state, opt, pw, passwords, changed);
  if (out.db && changed) {
    try {
      out.db->save(out.state);
    } catch (const Database_Error &e) {
      throw Startup_Error{std::string("--db ") + e.what()};
    }
  }
  return out;
}

// ---- omniORB ----


std::string describe(const CORBA::Exception &e) {
  const CORBA::SystemException *sys = CORBA::SystemException::_downcast(&e);
  std::string s = e._name();
  if (sys) s += std::string(" (minor ") + (sys->NP_minorString() ? sys->NP_minorString() : "unknown") + ")";
  return s;
}

// omniORB sets SO_REUSEADDR only on an endpoint with an explicit port, so
// the emulator picks a free port itself and names it. 0 if none.
unsigned short free_port(const std::string &host) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  socklen_t len = sizeof addr;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

constexpr int port_attempts = 5;

struct Running_Orb {
  CORBA::ORB_var orb;
  std::vector<std::pair<std::string, CORBA::Object_var>> objects;
  std::vector<std::pair<std::string, std::string>> iors;
};

// 0, or the exit code after printing why; `port_taken` tells a failure to
// listen from the others.
int start_orb(const Options &opt, Core &core, unsigned short port, unsigned short plain_port,
              Running_Orb &run, bool &port_taken) {
  port_taken = false;
  std::string endpoint_flag = "-ORBendPoint", config_flag = "-ORBconfigFile";
  const std::string host = opt.host == "0.0.0.0" ? "" : opt.host;
  std::vector<std::string> endpoints = sm_reference::tls_endpoints(host, port, plain_port, opt.tls);
  std::string config = no_config_file;
  std::vector<char *> args = opt.orb_args;
  args.insert(args.begin() + 1, {&config_flag[0], &config[0]});
  for (std::string &e : endpoints) args.insert(args.begin() + 1, {&endpoint_flag[0], &e[0]});
  if (!sm_reference::install_tls("sm_emulator", opt.tls)) return 1;
  args.push_back(nullptr);
  int argc = static_cast<int>(args.size()) - 1;
  try {
    run.orb = CORBA::ORB_init(argc, args.data(), "omniORB4");
  } catch (const CORBA::Exception &e) {
    std::fprintf(stderr, "sm_emulator: omniORB initialisation failed (check the -ORB options): %s\n",
                 describe(e).c_str());
    return 1;
  }
  if (argc > 1) {
    std::fprintf(stderr, "sm_emulator: unexpected argument '%s'\n", args[1]);
    return 2;
  }
  if (omniORB::traceLevel >= first_dumping_trace_level) {
    std::fprintf(stderr, "sm_emulator: trace level %d refused: from %d on omniORB dumps message "
                         "bytes, which carry tokens and passwords\n",
                 static_cast<int>(omniORB::traceLevel), first_dumping_trace_level);
    return 2;
  }
  try {
    CORBA::Object_var obj = run.orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(obj);
    PortableServer::POAManager_var manager = poa->the_POAManager();
    for (const Servant_Entry &entry : servant_table) {
      PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId(entry.name);
      PortableServer::ServantBase_var servant = entry.make(core);
      poa->activate_object_with_id(id, servant);
      CORBA::Object_var ref = poa->id_to_reference(id);
      CORBA::String_var text = run.orb->object_to_string(ref);
      run.iors.emplace_back(entry.name, text.in());
      run.objects.emplace_back(entry.name, ref._retn());
    }
    manager->activate();
  } catch (const CORBA::INITIALIZE &e) {
    port_taken = true;
    std::fprintf(stderr, "sm_emulator: cannot listen on %s:%u (is the port in use?): %s\n",
                 opt.host.c_str(), static_cast<unsigned>(port), describe(e).c_str());
    return 1;
  } catch (const CORBA::Exception &e) {
    std::fprintf(stderr, "sm_emulator: starting the objects failed: %s\n", describe(e).c_str());
    return 1;
  }
  return 0;
}

void stop_orb(Running_Orb &run, int &status) {
  if (CORBA::is_nil(run.orb)) return;
  run.objects.clear();
  try {
    run.orb->shutdown(true);
    run.orb->destroy();
  } catch (const CORBA::Exception &e) {
    std::fprintf(stderr, "sm_emulator: shutdown failed: %s\n", describe(e).c_str());
    if (status == 0) status = 1;
  }
  run.orb = CORBA::ORB::_nil();
}

// ---- the Naming Service ----

CosNaming::Name one_name(const char *id) {
  CosNaming::Name n;
  n.length(1);
  n[0].id = CORBA::string_dup(id);
  n[0].kind = CORBA::string_dup("");
  return n;
}

// Binds every object as Norvsm/<Interface>, replacing what was bound there.
int register_names(const Options &opt, Running_Orb &run, CosNaming::NamingContext_var &context) {
  try {
    CORBA::Object_var obj = run.orb->string_to_object(opt.naming_url.c_str());
    CosNaming::NamingContext_var root = CosNaming::NamingContext::_narrow(obj);
    if (CORBA::is_nil(root)) {
      std::fprintf(stderr, "sm_emulator: --naming %s is not a naming context\n", opt.naming_url.c_str());
      return 1;
    }
    const CosNaming::Name ctx_name = one_name(naming_context);
    try {
      context = root->bind_new_context(ctx_name);
    } catch (const CosNaming::NamingContext::AlreadyBound &) {
      CORBA::Object_var existing = root->resolve(ctx_name);
      context = CosNaming::NamingContext::_narrow(existing);
      if (CORBA::is_nil(context)) {
        std::fprintf(stderr, "sm_emulator: --naming: %s is bound to something that is not a "
                             "naming context\n", naming_context);
        return 1;
      }
    }
    for (const auto &[name, ref] : run.objects) context->rebind(one_name(name.c_str()), ref.in());
  } catch (const CORBA::Exception &e) {
    std::fprintf(stderr, "sm_emulator: --naming %s: registration failed: %s\n",
                 opt.naming_url.c_str(), describe(e).c_str());
    context = CosNaming::NamingContext::_nil();
    return 1;
  }
  std::fprintf(stderr, "sm_emulator: objects bound in the Naming Service under %s/\n", naming_context);
  return 0;
}

// Takes back the names that still refer to this emulator's objects (a
// later emulator may have rebound them meanwhile).
void withdraw_names(Running_Orb &run, CosNaming::NamingContext_var &context) {
  if (CORBA::is_nil(context)) return;
  for (const auto &[name, ref] : run.objects) {
    try {
      const CosNaming::Name n = one_name(name.c_str());
      CORBA::Object_var bound = context->resolve(n);
      if (bound->_is_equivalent(ref.in())) context->unbind(n);
    } catch (const CORBA::Exception &) {
      // The Naming Service may be gone already: nothing to take back then.
    }
  }
  context = CosNaming::NamingContext::_nil();
}

bool publish_run_files(const sm_reference::Run_Dir &dir, const Running_Orb &run, unsigned short port,
                       unsigned short plain_port) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto &[name, text] : run.iors) files.emplace_back(name + ".ior", text + "\n");
  files.emplace_back("port", std::to_string(port) + "\n");
  if (plain_port != 0) files.emplace_back("plain-port", std::to_string(plain_port) + "\n");
  files.emplace_back("pid", std::to_string(::getpid()) + "\n");
  files.emplace_back("ready", "ready\n");
  for (const auto &[name, content] : files) {
    if (!dir.publish(name, content)) {
      std::fprintf(stderr, "sm_emulator: cannot write %s: %s\n", dir.file(name).c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  return true;
}

int serve(const Options &opt, Core &core, const sigset_t &shutdown_signals) {
  const sm_reference::Run_Dir dir(opt.ior_dir);
  Running_Orb run;
  int status = 0;
  for (int attempt = 1;; ++attempt) {
    const unsigned short port = opt.port != 0 ? opt.port : free_port(opt.host);
    if (port == 0) {
      std::fprintf(stderr, "sm_emulator: no free TCP port on %s: %s\n", opt.host.c_str(),
                   std::strerror(errno));
      return 1;
    }
    const unsigned short plain_port = opt.tls.also_plain ? free_port(opt.host) : 0;
    if (opt.tls.also_plain && plain_port == 0) {
      std::fprintf(stderr, "sm_emulator: no free TCP port on %s: %s\n", opt.host.c_str(),
                   std::strerror(errno));
      return 1;
    }
    bool port_taken = false;
    status = start_orb(opt, core, port, plain_port, run, port_taken);
    if (status == 0) {
      CosNaming::NamingContext_var context;
      // A TLS-only reference names port 0 in its IIOP address.
      const unsigned short iiop = opt.tls.enabled() ? plain_port : port;
      const std::optional<unsigned short> published = sm_reference::iiop_port(run.iors.front().second);
      if (published != iiop) {
        std::fprintf(stderr, "sm_emulator: omniORB's reference does not name port %u\n",
                     static_cast<unsigned>(iiop));
        status = 1;
      } else if (!opt.naming_url.empty() && register_names(opt, run, context) != 0) {
        status = 1;
      } else if (!publish_run_files(dir, run, port, plain_port)) {
        status = 1;
      } else {
        if (opt.host.compare(0, 4, "127.") != 0)
          std::fprintf(stderr, "sm_emulator: note: listening on %s, which other machines may "
                               "reach\n", opt.host.c_str());
        std::fprintf(stderr, "sm_emulator: ready on %s:%u%s (pid %ld)\n", opt.host.c_str(),
                     static_cast<unsigned>(port), opt.tls.enabled() ? " (TLS)" : "",
                     static_cast<long>(::getpid()));
        int sig = 0;
        if (sigwait(&shutdown_signals, &sig) != 0) sig = 0;
        std::fprintf(stderr, "sm_emulator: signal %d, shutting down\n", sig);
        dir.withdraw("ready");
      }
      withdraw_names(run, context);
      stop_orb(run, status);
      return status;
    }
    stop_orb(run, status);
    if (!port_taken || opt.port != 0 || attempt == port_attempts) return status;
    std::fprintf(stderr, "sm_emulator: port %u was taken meanwhile; picking another\n",
                 static_cast<unsigned>(port));
  }
}

}  // namespace

int main(int argc, char **argv) {
  try {
    Options opt;
    if (const int rc = parse_options(argc, argv, opt)) return rc;
    if (opt.help) return 0;
    const std::string problem = sm_reference::Run_Dir(opt.ior_dir).check();
    if (!problem.empty()) {
      std::fprintf(stderr, "sm_emulator: --ior-dir %s: %s\n", opt.ior_dir.c_str(), problem.c_str());
      return 2;
    }
    if (sodium_init() < 0) {
      std::fprintf(stderr, "sm_emulator: libsodium could not be initialised\n");
      return 1;
    }
    const Passwords passwords(opt.hash_cost);
    Loaded loaded;
    {
      const std::optional<Secret> pw = admin_password(opt);
      loaded = load_state(opt, pw, passwords);
    }
    if (loaded.db)
      std::fprintf(stderr, "sm_emulator: state kept in %s (accounts: %zu)\n", opt.db_path.c_str(),
                   loaded.state.users.size());
    else
      std::fprintf(stderr, "sm_emulator: state kept in memory only\n");
    Core core(opt.settings, passwords, loaded.db.get(), std::move(loaded.state));
    forget_omniorb_environment();
    sigset_t shutdown_signals;
    block_shutdown_signals(shutdown_signals);
    return serve(opt, core, shutdown_signals);
  } catch (const Startup_Error &e) {
    std::fprintf(stderr, "sm_emulator: %s\n", e.what.c_str());
    return 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "sm_emulator: %s\n", e.what());
    return 1;
  }
}
