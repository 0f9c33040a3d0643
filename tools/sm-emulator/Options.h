// The emulator's command line.
#ifndef SM_EMULATOR_OPTIONS_H
#define SM_EMULATOR_OPTIONS_H

#include "Core.h"
#include "Passwords.h"
#include "Tls_Server.h"

#include <string>
#include <vector>

namespace sm_emulator {

inline const char admin_password_variable[] = "SM_EMULATOR_ADMIN_PASSWORD";
// Client connections open at a time: each holds a thread of omniORB's.
constexpr unsigned default_max_connections = 64;

struct Options {
  std::string ior_dir;
  std::string host = "127.0.0.1";
  unsigned short port = 0;
  std::string db_path;               // empty: state in memory only
  std::string admin_password_file;   // else the environment variable
  std::string naming_url;            // empty: no Naming Service
  unsigned naming_timeout_ms = 10000;  // for every call to the Naming Service
  std::string log_file;              // empty: the log goes to stderr
  std::string backup_file;           // empty: SIGUSR1 writes no copy
  std::string export_file;           // empty: SIGUSR1 writes no JSON
  std::string import_file;           // empty: the state is not taken from JSON
  std::vector<std::string> unlock;   // accounts whose lock is lifted at start
  unsigned max_connections = default_max_connections;  // 0: no limit
  unsigned max_password_checks = Passwords::default_max_checks;  // at a time
  Hash_Cost hash_cost = Hash_Cost::Interactive;
  Settings settings;
  sm_reference::Tls_Settings tls;    // TLS endpoint (omniORB's SSL transport)
  std::vector<char *> orb_args;  // argv[0] and the -ORB options, for ORB_init
  bool help = false;             // --help or --version was given (and answered)
  bool backup_now = false;       // ask the emulator on --ior-dir for a backup, and exit
  bool log_trace_context = false;  // the event log shows each request's trace context
};

// Fills `opt`; returns 0, or the exit code after printing why (2 for a
// usage error). --help prints the usage on stdout and sets opt.help.
int parse_options(int argc, char **argv, Options &opt);

}  // namespace sm_emulator

#endif
