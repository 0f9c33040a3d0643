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
// is ever written to the output, and the process makes no core dump.

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>
#include <omniORB4/omniInterceptors.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <mutex>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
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
#include "Control.h"
#include "Convert.h"
#include "Core.h"
#include "Database.h"
#include "Export.h"
#include "Ior_Port.h"
#include "Log.h"
#include "Options.h"
#include "Own_Files.h"
#include "Passwords.h"
#include "Run_Dir.h"
#include "Servants.h"

extern char **environ;

namespace {

using namespace sm_emulator;
using namespace sm_servants;
using sm_reference::forget_omniorb_environment;
using sm_reference::free_port;
using sm_reference::port_attempts;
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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
  if (char *v = std::getenv(admin_password_variable)) {
    const std::size_t size = std::strlen(v);
    from_env = Secret(reinterpret_cast<const unsigned char *>(v), size);
    // The initial environment stays in the process's memory: wipe it there.
    sodium_memzero(v, size);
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
      log_event("the database already has an administrator; the administrator password setting "
                "is not used (--unlock %s lifts a lock of that account)",
                printable(opt.settings.admin_name).c_str());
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
  log_event("administrator account %s set up", printable(opt.settings.admin_name).c_str());
}

struct Loaded {
  std::unique_ptr<Database> db;
  State state;
};

// Lifts the locks that --unlock names: the way back in for an account that
// strangers locked with wrong passwords, the administrator's above all.
void unlock_accounts(State &state, const Options &opt, bool &changed) {
  for (const std::string &name : opt.unlock) {
    User *found = nullptr;
    for (User &u : state.users)
      if (u.name == name) found = &u;
    if (!found) throw Startup_Error{"--unlock " + printable(name) + ": no such account"};
    if (found->locked_at != 0 || found->failed_logins != 0) changed = true;
    found->locked_at = 0;
    found->failed_logins = 0;
    log_event("account %s unlocked at start (--unlock)", printable(name).c_str());
  }
}

constexpr std::size_t max_import_size = 256u << 20;

std::optional<State> read_import(const Options &opt) {
  if (opt.import_file.empty()) return std::nullopt;
  const std::string &path = opt.import_file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Startup_Error{"--import " + path + ": " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > max_import_size) {
    ::close(fd);
    throw Startup_Error{"--import " + path + ": not a regular file of at most 256 MiB"};
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  State state;
  try {
    state = state_from_json(text);
  } catch (const Import_Error &e) {
    throw Startup_Error{"--import " + path + ": " + e.what() + "; nothing was changed"};
  }
  // What createUser would refuse, an import may not bring in either.
  const std::string problem = state_problem(state);
  if (!problem.empty()) throw Startup_Error{"--import " + path + ": " + problem + "; nothing was changed"};
  return state;
}

Loaded load_state(const Options &opt, const std::optional<Secret> &pw, const Passwords &passwords) {
  Loaded out;
  std::optional<State> imported = read_import(opt);
  if (!opt.db_path.empty()) {
    struct stat st {};
    const bool exists = ::stat(opt.db_path.c_str(), &st) == 0;
    // A new file is made only once it is sure to get an administrator.
    if (!exists && errno == ENOENT && !imported) bootstrap_password(pw, opt);
    try {
      out.db = Database::open(opt.db_path, true);
      out.state = out.db->load();
    } catch (const Database_Error &e) {
      throw Startup_Error{std::string("--db ") + e.what()};
    }
  }
  bool changed = false;
  if (imported) {
    if (!out.state.users.empty() || !out.state.groups.empty())
      throw Startup_Error{"--import " + opt.import_file + ": --db " + opt.db_path +
                          " already holds a state; import into a new database"};
    out.state = std::move(*imported);
    changed = true;
    log_event("state imported from %s (accounts: %zu)", printable(opt.import_file).c_str(),
              out.state.users.size());
  }
  complete_state(out.state, opt, pw, passwords, changed);
  unlock_accounts(out.state, opt, changed);
  if (out.db && changed) {
    try {
      out.db->save(out.state);
    } catch (const Database_Error &e) {
      throw Startup_Error{std::string("--db ") + e.what()};
    }
  }
  return out;
}

// The files the options name, before any is read or written: refused
// (false, after saying why) or warned about.
bool files_are_own(const Options &opt) {
  const struct {
    const char *option;
    const std::string &path;
    File_Verdict (*check)(const std::string &);
  } files[] = {
      {"--db", opt.db_path, [](const std::string &p) { return check_own_file(p, true); }},
      {"--admin-password-file", opt.admin_password_file, [](const std::string &p) { return check_own_file(p, true); }},
      {"--backup", opt.backup_file, &check_copy_target},
      {"--export", opt.export_file, &check_copy_target},
  };
  for (const auto &f : files) {
    if (f.path.empty()) continue;
    const File_Verdict v = f.check(f.path);
    if (!v.refused.empty()) {
      log_error("%s %s: %s", f.option, printable(f.path).c_str(), v.refused.c_str());
      return false;
    }
    if (!v.warning.empty()) log_error("warning: %s %s: %s", f.option, printable(f.path).c_str(), v.warning.c_str());
  }
  return true;
}

// ---- the process ----

// Passwords and tokens pass through this process's memory: no core file of
// it, and no other process of the same user may read that memory.
void no_core_dumps() {
  const struct rlimit none = {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// The run directory belongs to one emulator at a time: <dir>/lock is held
// (flock) for the life of the process. The file is never removed, since a
// removed lock file would let two processes each hold "the" lock.
int lock_run_dir(const std::string &dir) {
  const std::string path = dir + "/lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw Startup_Error{"--ior-dir " + dir + ": cannot open " + path + ": " + std::strerror(errno)};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    ::close(fd);
    if (saved != EWOULDBLOCK)
      throw Startup_Error{"--ior-dir " + dir + ": cannot lock " + path + ": " + std::strerror(saved)};
    std::string other = sm_reference::Run_Dir(dir).file("pid");
    const int pid_fd = ::open(other.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    std::string pid;
    if (pid_fd >= 0) {
      char text[32] = {};
      const ssize_t n = ::read(pid_fd, text, sizeof text - 1);
      ::close(pid_fd);
      for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    }
    throw Startup_Error{"--ior-dir " + dir + " is in use by another sm_emulator" +
                        (pid.empty() ? std::string() : " (pid " + pid + ")") +
                        "; give each emulator its own directory (its files were left as they are)"};
  }
  return fd;
}

// Signals are taken by one thread from the very start (they are blocked in
// every other thread, omniORB's too). A shutdown signal during start-up
// ends the process at once, whatever the start is waiting for; once the
// emulator serves, it asks for the clean shutdown, and a second one ends the
// process at once. SIGUSR1 asks for a copy of the state (--backup).
class Signals {
public:
  void start() {
    sigset_t set;
    sm_reference::block_shutdown_signals(set);
    sigaddset(&set, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    set_ = set;
    std::thread([this] { run(); }).detach();
  }

  // Run files that the start has written so far, for an interrupted start
  // to take back. Only once the run directory is this emulator's.
  void own_run_dir(const std::string &dir) {
    const std::lock_guard<std::mutex> guard(mutex_);
    run_dir_ = dir;
  }

  void serving() {
    const std::lock_guard<std::mutex> guard(mutex_);
    serving_ = true;
  }

  // Waits for the next request: true for a shutdown (its signal in `sig`),
  // false for a backup.
  bool wait(int &sig) {
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return stop_signal_ != 0 || backups_ > 0; });
    if (stop_signal_ != 0) {
      sig = stop_signal_;
      return true;
    }
    --backups_;
    return false;
  }

private:
  void run() {
    for (;;) {
      int sig = 0;
      if (sigwait(&set_, &sig) != 0) continue;
      std::unique_lock<std::mutex> guard(mutex_);
      if (sig == SIGUSR1) {
        if (serving_) {
          ++backups_;
          changed_.notify_all();
        }
        continue;
      }
      if (!serving_ || stop_signal_ != 0) {
        log_error("signal %d %s; exiting at once", sig,
                  serving_ ? "during the shutdown" : "during start-up");
        if (!run_dir_.empty()) {
          const sm_reference::Run_Dir dir(run_dir_);
          for (const char *name : {"ready", "pid", "port", "control"}) dir.withdraw(name);
        }
        ::_exit(1);
      }
      stop_signal_ = sig;
      changed_.notify_all();
    }
  }

  sigset_t set_ {};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string run_dir_;
  bool serving_ = false;
  int stop_signal_ = 0;
  int backups_ = 0;
};

// ---- omniORB ----

std::string describe(const CORBA::Exception &e) {
  const CORBA::SystemException *sys = CORBA::SystemException::_downcast(&e);
  std::string s = e._name();
  if (sys) s += std::string(" (minor ") + (sys->NP_minorString() ? sys->NP_minorString() : "unknown") + ")";
  return s;
}

// ---- the connection limit ----

std::atomic<unsigned> connection_limit{0};
std::atomic<unsigned short> listening_port{0};

// Client connections open now: the process's connected TCP sockets whose
// local port is the one the emulator listens on (the new one included).
unsigned open_connections() {
  unsigned count = 0;
  DIR *fds = ::opendir("/proc/self/fd");
  if (!fds) return 0;
  while (const dirent *e = ::readdir(fds)) {
    char *end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd == ::dirfd(fds)) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sockaddr_storage local {}, peer {};
    socklen_t local_len = sizeof local, peer_len = sizeof peer;
    if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &local_len) != 0 ||
        ::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&peer), &peer_len) != 0)
      continue;
    if (local.ss_family == AF_INET &&
        ntohs(reinterpret_cast<const sockaddr_in &>(local).sin_port) == listening_port.load())
      ++count;
  }
  ::closedir(fds);
  return count;
}

CORBA::Boolean admit_connection(omni::omniInterceptors::serverAcceptConnection_T::info_T &info) {
  const unsigned limit = connection_limit.load();
  if (limit == 0 || open_connections() <= limit) return true;
  const char *peer = info.peeraddress();
  log_event("connection from %s refused: %u connections are open (--max-connections)",
            printable(peer ? peer : "unknown").c_str(), limit);
  info.reject = true;
  info.why = "too many connections";
  return true;
}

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
    log_error("omniORB initialisation failed (check the -ORB options): %s", describe(e).c_str());
    return 1;
  }
  if (argc > 1) {
    log_error("unexpected argument '%s'", printable(args[1]).c_str());
    return 2;
  }
  if (omniORB::traceLevel >= first_dumping_trace_level) {
    log_error("trace level %d refused: from %d on omniORB dumps message bytes, which carry tokens "
              "and passwords",
              static_cast<int>(omniORB::traceLevel), first_dumping_trace_level);
    return 2;
  }
  try {
    watch_calls(opt.log_trace_context);
    listening_port = port;
    connection_limit = opt.max_connections;
    if (opt.max_connections > 0) omniORB::getInterceptors()->serverAcceptConnection.add(admit_connection);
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
    log_error("cannot listen on %s:%u (is the port in use?): %s", opt.host.c_str(),
              static_cast<unsigned>(port), describe(e).c_str());
    return 1;
  } catch (const CORBA::Exception &e) {
    log_error("starting the objects failed: %s", describe(e).c_str());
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
    log_error("shutdown failed: %s", describe(e).c_str());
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

// Every call on a reference to the Naming Service is bounded by
// --naming-timeout (connecting included).
void bound_calls(CORBA::Object_ptr ref, const Options &opt) {
  if (!CORBA::is_nil(ref)) omniORB::setClientCallTimeout(ref, opt.naming_timeout_ms);
}

// omniORB says CORBA::TIMEOUT (or, for a connection that never came up,
// TRANSIENT) when a bounded call ran out of time.
bool timed_out(const CORBA::Exception &e) {
  if (CORBA::TIMEOUT::_downcast(&e)) return true;
  const CORBA::TRANSIENT *t = CORBA::TRANSIENT::_downcast(&e);
  return t && t->minor() == omni::TRANSIENT_CallTimedout;
}

// Binds every object as Norvsm/<Interface>, replacing what was bound there.
int register_names(const Options &opt, Running_Orb &run, CosNaming::NamingContext_var &context) {
  try {
    CORBA::Object_var obj = run.orb->string_to_object(opt.naming_url.c_str());
    bound_calls(obj, opt);
    CosNaming::NamingContext_var root = CosNaming::NamingContext::_narrow(obj);
    bound_calls(root, opt);
    if (CORBA::is_nil(root)) {
      log_error("--naming %s is not a naming context", printable(opt.naming_url).c_str());
      return 1;
    }
    const CosNaming::Name ctx_name = one_name(naming_context);
    try {
      context = root->bind_new_context(ctx_name);
    } catch (const CosNaming::NamingContext::AlreadyBound &) {
      CORBA::Object_var existing = root->resolve(ctx_name);
      bound_calls(existing, opt);
      context = CosNaming::NamingContext::_narrow(existing);
      if (CORBA::is_nil(context)) {
        log_error("--naming: %s is bound to something that is not a naming context", naming_context);
        return 1;
      }
    }
    bound_calls(context, opt);
    for (const auto &[name, ref] : run.objects) context->rebind(one_name(name.c_str()), ref.in());
  } catch (const CORBA::Exception &e) {
    if (timed_out(e))
      log_error("--naming %s: no answer from the Naming Service within %u s (--naming-timeout)",
                printable(opt.naming_url).c_str(), opt.naming_timeout_ms / 1000);
    else
      log_error("--naming %s: registration failed: %s", printable(opt.naming_url).c_str(),
                describe(e).c_str());
    context = CosNaming::NamingContext::_nil();
    return 1;
  }
  log_event("objects bound in the Naming Service under %s/", naming_context);
  return 0;
}

// Takes back the names that still refer to this emulator's objects (a
// later emulator may have rebound them meanwhile).
void withdraw_names(const Options &opt, Running_Orb &run, CosNaming::NamingContext_var &context) {
  if (CORBA::is_nil(context)) return;
  for (const auto &[name, ref] : run.objects) {
    try {
      const CosNaming::Name n = one_name(name.c_str());
      CORBA::Object_var bound = context->resolve(n);
      bound_calls(bound, opt);
      if (bound->_is_equivalent(ref.in())) context->unbind(n);
    } catch (const CORBA::Exception &e) {
      // The Naming Service may be gone already: nothing to take back then.
      if (timed_out(e) || CORBA::TRANSIENT::_downcast(&e)) break;
    }
  }
  context = CosNaming::NamingContext::_nil();
}

const char *const run_files[] = {"port", "pid", "ready", "plain-port", "control"};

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
      log_error("cannot write %s: %s", dir.file(name).c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

// ---- copies of the state ----

// Writes the state to opt.backup_file: a new SQLite file of the --db
// format, made next to it and renamed over it once whole, so the name
// always holds a complete copy. With --db it is SQLite's online backup of
// the file; else the state is written into a new database.
// Writes `content` to `path` whole: a new owner-only file next to it,
// renamed over it. "" or why not.
std::string write_whole(const std::string &path, const std::string &content) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file";
  const std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const int saved = errno;
  if (::close(fd) != 0 || done != content.size() || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = done != content.size() ? saved : errno;
    ::unlink(temp.c_str());
    return std::strerror(err);
  }
  return {};
}

// Each result is logged and added to `answer` for whoever asked.
void report(Control_Answer &answer, bool ok, const std::string &line) {
  log_event("%s", line.c_str());
  answer.text += line + "\n";
  if (!ok) answer.ok = false;
}

void write_export(const Options &opt, Core &core, Control_Answer &answer) {
  std::string json;
  {
    const auto guard = core.lock();
    json = state_to_json(core.state());
  }
  const std::string problem = write_whole(opt.export_file, json);
  if (problem.empty())
    report(answer, true, "state exported to " + printable(opt.export_file));
  else
    report(answer, false, "export to " + printable(opt.export_file) + " failed: " + problem);
}

void write_backup(const Options &opt, Core &core, Database *db, Control_Answer &answer) {
  const std::string &path = opt.backup_file;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    report(answer, false, "backup refused: " + printable(path) + " is not a regular file");
    return;
  }
  const std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  try {
    {
      std::unique_ptr<Database> copy = Database::open(temp, true);
      const auto guard = core.lock();
      if (db)
        copy->copy_from(*db);
      else
        copy->save(core.state());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0)
      throw Database_Error(path + ": cannot rename the copy into place: " + std::strerror(errno));
    report(answer, true, "state copied to " + printable(path));
  } catch (const std::exception &e) {
    ::unlink(temp.c_str());
    report(answer, false, "backup to " + printable(path) + " failed: " + printable(e.what()));
  }
}

// Writes --export and --backup, for SIGUSR1 or a request on the control
// socket (one at a time).
Control_Answer write_copies(const Options &opt, Core &core, Database *db) {
  static std::mutex one_at_a_time;
  const std::lock_guard<std::mutex> guard(one_at_a_time);
  Control_Answer answer;
  answer.ok = true;
  if (opt.export_file.empty() && opt.backup_file.empty()) {
    report(answer, false, "backup asked for, but neither --backup nor --export was given; nothing written");
    return answer;
  }
  if (!opt.export_file.empty()) write_export(opt, core, answer);
  if (!opt.backup_file.empty()) write_backup(opt, core, db, answer);
  return answer;
}

// Opens <ior-dir>/control for backups on request. Without it the emulator
// still serves (SIGUSR1 still writes the copies): it says so, and goes on.
void start_control(const Options &opt, Core &core, Database *db, Control_Socket &control) {
  const std::string problem = control.start(opt.ior_dir, [&opt, &core, db](const std::string &request) {
    if (request == "backup") {
      log_event("backup asked for on the control socket");
      return write_copies(opt, core, db);
    }
    log_event("control socket: unknown request refused");
    return Control_Answer{false, "unknown request (the emulator knows: backup)\n"};
  });
  if (!problem.empty())
    log_error("warning: --ior-dir %s: no control socket (%s); --backup-now cannot reach this emulator, "
              "SIGUSR1 still writes --backup and --export",
              printable(opt.ior_dir).c_str(), problem.c_str());
}

int serve(const Options &opt, Core &core, Database *db, Signals &signals) {
  const sm_reference::Run_Dir dir(opt.ior_dir);
  Running_Orb run;
  Control_Socket control;
  int status = 0;
  for (int attempt = 1;; ++attempt) {
    const unsigned short port = opt.port != 0 ? opt.port : free_port(opt.host);
    if (port == 0) {
      log_error("no free TCP port on %s: %s", opt.host.c_str(), std::strerror(errno));
      return 1;
    }
    const unsigned short plain_port = opt.tls.also_plain ? free_port(opt.host) : 0;
    if (opt.tls.also_plain && plain_port == 0) {
      log_error("no free TCP port on %s: %s", opt.host.c_str(), std::strerror(errno));
      return 1;
    }
    bool port_taken = false;
    status = start_orb(opt, core, port, plain_port, run, port_taken);
    if (status == 0) {
      start_control(opt, core, db, control);
      CosNaming::NamingContext_var context;
      // A TLS-only reference names port 0 in its IIOP address.
      const unsigned short iiop = opt.tls.enabled() ? plain_port : port;
      const std::optional<unsigned short> published = sm_reference::iiop_port(run.iors.front().second);
      if (published != iiop) {
        log_error("omniORB's reference does not name port %u", static_cast<unsigned>(iiop));
        status = 1;
      } else if (!opt.naming_url.empty() && register_names(opt, run, context) != 0) {
        status = 1;
      } else if (!publish_run_files(dir, run, port, plain_port)) {
        status = 1;
      } else {
        signals.serving();
        if (opt.host.compare(0, 4, "127.") != 0)
          log_event("note: listening on %s, which other machines may reach", opt.host.c_str());
        const std::string shown_host = opt.host == "0.0.0.0" ? "127.0.0.1" : opt.host;
        if (opt.tls.enabled())
          log_event("ready on %s:%u (TLS) (pid %ld); objects at corbaloc:ssliop:%s:%u/<Interface>",
                    opt.host.c_str(), static_cast<unsigned>(port), static_cast<long>(::getpid()),
                    shown_host.c_str(), static_cast<unsigned>(port));
        else
          log_event("ready on %s:%u (pid %ld); objects at corbaloc:iiop:1.2@%s:%u/<Interface>",
                    opt.host.c_str(), static_cast<unsigned>(port), static_cast<long>(::getpid()),
                    shown_host.c_str(), static_cast<unsigned>(port));
        int sig = 0;
        while (!signals.wait(sig)) write_copies(opt, core, db);
        log_event("signal %d, shutting down", sig);
        dir.withdraw("ready");
      }
      control.stop();
      withdraw_names(opt, run, context);
      stop_orb(run, status);
      for (const char *name : run_files) dir.withdraw(name);
      return status;
    }
    stop_orb(run, status);
    if (!port_taken || opt.port != 0 || attempt == port_attempts) return status;
    log_event("port %u was taken meanwhile; picking another", static_cast<unsigned>(port));
  }
}

}  // namespace

int main(int argc, char **argv) {
  no_core_dumps();
  try {
    Options opt;
    if (const int rc = parse_options(argc, argv, opt)) return rc;
    if (opt.help) return 0;
    if (opt.backup_now) return ask_emulator(opt.ior_dir, "backup");
    // Static: its thread may still take a signal while the process exits.
    static Signals signals;
    signals.start();
    std::string problem = check_own_dir(opt.ior_dir).refused;
    if (problem.empty()) problem = sm_reference::Run_Dir(opt.ior_dir).check();
    if (!problem.empty()) {
      std::fprintf(stderr, "sm_emulator: --ior-dir %s: %s\n", opt.ior_dir.c_str(), problem.c_str());
      return 2;
    }
    if (!opt.log_file.empty()) {
      const std::string refused = open_log_file(opt.log_file);
      if (!refused.empty()) {
        std::fprintf(stderr, "sm_emulator: --log-file %s: %s\n", opt.log_file.c_str(), refused.c_str());
        return 2;
      }
    }
    if (!files_are_own(opt)) return 2;
    const int run_dir_lock = lock_run_dir(opt.ior_dir);
    (void)run_dir_lock;  // held until the process ends
    // Files of an earlier emulator that did not stop cleanly.
    for (const char *name : run_files) sm_reference::Run_Dir(opt.ior_dir).withdraw(name);
    signals.own_run_dir(opt.ior_dir);
    if (sodium_init() < 0) {
      log_error("libsodium could not be initialised");
      return 1;
    }
    const Passwords passwords(opt.hash_cost, opt.max_password_checks);
    Loaded loaded;
    {
      const std::optional<Secret> pw = admin_password(opt);
      loaded = load_state(opt, pw, passwords);
    }
    if (loaded.db)
      log_event("state kept in %s (accounts: %zu)", printable(opt.db_path).c_str(), loaded.state.users.size());
    else
      log_event("state kept in memory only");
    Core core(opt.settings, passwords, loaded.db.get(), std::move(loaded.state));
    forget_omniorb_environment();
    return serve(opt, core, loaded.db.get(), signals);
  } catch (const Startup_Error &e) {
    log_error("%s", e.what.c_str());
    return 1;
  } catch (const std::exception &e) {
    log_error("%s", e.what());
    return 1;
  }
}
