#include "Options.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace sm_emulator {
namespace {

const char usage_text[] =
    "usage: %s --ior-dir DIR [options] [-ORB<option> <value> ...]\n"
    "\n"
    "A local stand-in for the security-management service: accounts, groups,\n"
    "login sessions and tokens, kept in memory or in an SQLite file.\n"
    "\n"
    "  --ior-dir DIR               where <Interface>.ior, port, pid and, last, ready\n"
    "                              are written\n"
    "  --host ADDR                 IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N                    TCP port (default 0: any free port)\n"
    "  --db FILE                   keep the state in this SQLite file (created if\n"
    "                              missing); without it the state is in memory only\n"
    "  --admin-name NAME           name of the first administrator (default admin)\n"
    "  --admin-password-file FILE  the first administrator's password (the file's\n"
    "                              content, one trailing newline removed); else the\n"
    "                              environment variable SM_EMULATOR_ADMIN_PASSWORD.\n"
    "                              Needed only while the database has no\n"
    "                              administrator: the emulator refuses to start\n"
    "                              without one then\n"
    "  --max-login-failures N      failed password checks that lock an account\n"
    "                              (default 3; 0: never lock)\n"
    "  --lock-seconds N            how long a lock lasts (default 300; 0: until an\n"
    "                              administrator resets the password)\n"
    "  --min-password-length N     shortest password accepted (default 8)\n"
    "  --password-history N        earlier passwords that may not be used again\n"
    "                              (default 3)\n"
    "  --pwhash-limits LIMITS      cost of new password hashes: interactive (the\n"
    "                              default: libsodium's OPSLIMIT/MEMLIMIT_INTERACTIVE),\n"
    "                              moderate, or min (libsodium's _MIN values: fast and\n"
    "                              weak, for tests only)\n"
    "  --naming URL                also bind every object in the Naming Service at URL\n"
    "                              (corbaloc:iiop:1.2@HOST:PORT/NameService, corbaname:\n"
    "                              or IOR:) as Norvsm/<Interface>\n"
    "  --naming-timeout SECONDS    how long each call to the Naming Service may take\n"
    "                              (default 10); no answer in time stops the start\n"
    "  --unlock USER               lift the lock of this account at start (and clear\n"
    "                              its failure count); may be repeated\n"
    "  --log-file FILE             append the event log to FILE (created 0600) instead\n"
    "                              of writing it to stderr\n"
    "  --backup FILE               on SIGUSR1 or --backup-now, write a consistent copy\n"
    "                              of the state to FILE (an SQLite file that --db can\n"
    "                              open)\n"
    "  --export FILE               on SIGUSR1 or --backup-now, also write the state as\n"
    "                              JSON to FILE\n"
    "  --import FILE               at start, take the state from such a JSON file\n"
    "                              (only into an empty state)\n"
    "  --max-connections N         refuse client connections beyond N at a time\n"
    "                              (default 64; 0: no limit)\n"
    "  --max-password-checks N     password checks and hashes that run at a time\n"
    "                              (default 4); the others wait their turn\n"
    "  --lock-admin                let failed logins lock the built-in administrator\n"
    "                              (--admin-name) too; by default they do not\n"
    "  --log-trace-context         log the trace context (W3C traceparent and\n"
    "                              tracestate) of each request that carries one,\n"
    "                              with its operation and peer\n"
    "  --backup-now                ask the emulator running on --ior-dir to write its\n"
    "                              --backup and --export now; prints the result,\n"
    "                              exit 0 if all was written, else 1\n"
    "  --version                   print the version and exit\n"
    "\n"
    "%s"
    "\n"
    "-ORB options go to omniORB, except -ORBendPoint* and -ORBconfigFile; trace\n"
    "levels from 30 on (they dump message bytes: tokens and passwords) are refused.\n"
    "SIGTERM, SIGINT, SIGHUP: clean shutdown, exit 0 (during start-up: exit 1).\n"
    "Start-up failure: exit 1 with the reason on stderr; usage error: exit 2.\n";

bool starts_with_nocase(const char *s, const char *prefix) {
  return ::strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

bool number(const char *v, long long low, long long high, long long &out) {
  char *end = nullptr;
  errno = 0;
  const long long n = std::strtoll(v, &end, 10);
  if (errno != 0 || end == v || *end != '\0' || n < low || n > high) return false;
  out = n;
  return true;
}

int usage_error(const char *what, const char *value = nullptr) {
  if (value)
    std::fprintf(stderr, "sm_emulator: %s '%s'\n", what, value);
  else
    std::fprintf(stderr, "sm_emulator: %s\n", what);
  std::fprintf(stderr, "sm_emulator: --help lists the options\n");
  return 2;
}

// Takes the value `v` of option `a` into `opt`: 0, or the usage error.
int take_value(const std::string &a, const char *v, Options &opt) {
  long long n = 0;
  if (a == "--ior-dir") {
    opt.ior_dir = v;
  } else if (a == "--host") {
    in_addr addr {};
    if (::inet_pton(AF_INET, v, &addr) != 1) return usage_error("--host needs an IPv4 address, not", v);
    opt.host = v;
  } else if (a == "--port") {
    if (!number(v, 0, 65535, n)) return usage_error("bad port (0..65535)", v);
    opt.port = static_cast<unsigned short>(n);
  } else if (a == "--db") {
    if (!*v) return usage_error("--db needs a file name");
    opt.db_path = v;
  } else if (a == "--admin-name") {
    if (!*v) return usage_error("--admin-name needs a name");
    opt.settings.admin_name = v;
  } else if (a == "--admin-password-file") {
    opt.admin_password_file = v;
  } else if (a == "--max-login-failures") {
    if (!number(v, 0, 1000, n)) return usage_error("bad --max-login-failures (0..1000)", v);
    opt.settings.max_login_failures = static_cast<int>(n);
  } else if (a == "--lock-seconds") {
    if (!number(v, 0, 100000000, n)) return usage_error("bad --lock-seconds (0..100000000)", v);
    opt.settings.lock_seconds = n;
  } else if (a == "--min-password-length") {
    if (!number(v, 1, static_cast<long long>(max_password_length), n))
      return usage_error("bad --min-password-length (1..1024)", v);
    opt.settings.min_password_length = static_cast<std::size_t>(n);
  } else if (a == "--password-history") {
    if (!number(v, 0, 100, n)) return usage_error("bad --password-history (0..100)", v);
    opt.settings.password_history = static_cast<int>(n);
  } else if (a == "--pwhash-limits") {
    const std::string l = v;
    if (l == "interactive")
      opt.hash_cost = Hash_Cost::Interactive;
    else if (l == "moderate")
      opt.hash_cost = Hash_Cost::Moderate;
    else if (l == "min")
      opt.hash_cost = Hash_Cost::Min;
    else
      return usage_error("--pwhash-limits is interactive, moderate or min, not", v);
  } else if (a == "--naming") {
    opt.naming_url = v;
  } else if (a == "--naming-timeout") {
    if (!number(v, 1, 3600, n)) return usage_error("bad --naming-timeout (1..3600 seconds)", v);
    opt.naming_timeout_ms = static_cast<unsigned>(n) * 1000;
  } else if (a == "--unlock") {
    if (!*v) return usage_error("--unlock needs an account name");
    opt.unlock.emplace_back(v);
  } else if (a == "--log-file") {
    if (!*v) return usage_error("--log-file needs a file name");
    opt.log_file = v;
  } else if (a == "--backup") {
    if (!*v) return usage_error("--backup needs a file name");
    opt.backup_file = v;
  } else if (a == "--export") {
    if (!*v) return usage_error("--export needs a file name");
    opt.export_file = v;
  } else if (a == "--import") {
    if (!*v) return usage_error("--import needs a file name");
    opt.import_file = v;
  } else if (a == "--max-connections") {
    if (!number(v, 0, 100000, n)) return usage_error("bad --max-connections (0..100000)", v);
    opt.max_connections = static_cast<unsigned>(n);
  } else if (a == "--max-password-checks") {
    if (!number(v, 1, 64, n)) return usage_error("bad --max-password-checks (1..64)", v);
    opt.max_password_checks = static_cast<unsigned>(n);
  }
  return 0;
}

}  // namespace

int parse_options(int argc, char **argv, Options &opt) {
  opt.orb_args.push_back(argv[0]);
  const char *const with_value[] = {"--ior-dir", "--host", "--port", "--db", "--admin-name",
                                    "--admin-password-file", "--max-login-failures",
                                    "--lock-seconds", "--min-password-length",
                                    "--password-history", "--pwhash-limits", "--naming",
                                    "--naming-timeout", "--unlock", "--log-file", "--backup", "--export", "--import",
                                    "--max-connections", "--max-password-checks"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::printf(usage_text, argv[0], sm_reference::tls_usage);
      opt.help = true;
      return 0;
    }
    const int tls_taken = sm_reference::take_tls_option("sm_emulator", argc, argv, i, opt.tls);
    if (tls_taken < 0) return usage_error("a --tls-* option lacks its value");
    if (tls_taken > 0) continue;
    if (a == "--backup-now") {
      opt.backup_now = true;
      continue;
    }
    if (a == "--lock-admin") {
      opt.settings.lock_admin = true;
      continue;
    }
    if (a == "--log-trace-context") {
      opt.log_trace_context = true;
      continue;
    }
    if (a == "--version") {
      std::printf("sm_emulator %s\n", SM_EMULATOR_VERSION);
      opt.help = true;
      return 0;
    }
    bool takes_value = false;
    for (const char *o : with_value) takes_value = takes_value || a == o;
    if (takes_value) {
      if (i + 1 >= argc) return usage_error((a + " needs a value").c_str());
      if (const int rc = take_value(a, argv[++i], opt)) return rc;
      continue;
    }
    // The endpoint is the one --host and --port name; another would widen it.
    if (starts_with_nocase(argv[i], "-ORBendPoint"))
      return usage_error("not accepted (choose the address with --host and --port):", argv[i]);
    if (starts_with_nocase(argv[i], "-ORBconfigFile"))
      return usage_error("not accepted (the emulator reads no omniORB configuration file):", argv[i]);
    if (a.compare(0, 2, "--") == 0) return usage_error("unknown option", argv[i]);
    // omniORB takes its options out in ORB_init; what it leaves is an error.
    opt.orb_args.push_back(argv[i]);
  }
  if (opt.ior_dir.empty()) return usage_error("--ior-dir is required");
  const std::string tls_problem = sm_reference::check_tls(opt.tls);
  if (!tls_problem.empty()) return usage_error(tls_problem.c_str());
  // The plain port asks for no certificate at all: beside it, the
  // requirement would hold only for those who choose to meet it.
  if (opt.tls.require_client_cert && opt.tls.also_plain)
    return usage_error("--tls-require-client-cert and --tls-plain exclude each other: on the plain "
                       "port a client logs in without any certificate");
  return 0;
}

}  // namespace sm_emulator
