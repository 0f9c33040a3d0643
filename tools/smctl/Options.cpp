#include "Options.h"

#include "Failure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace smctl {

const char help_text[] =
    "usage: smctl [options] COMMAND [arguments]\n"
    "\n"
    "A command-line client of the security-management service.\n"
    "\n"
    "Commands:\n"
    "  login [--user NAME]         log in (NAME defaults to $USER) and keep the session\n"
    "  logout [--forget]           end the session and remove the session file;\n"
    "                              --forget only removes the file\n"
    "  whoami                      the session's account, session id and login time\n"
    "  sessions [NAME]             the login sessions, all or of one account\n"
    "  users                       all accounts\n"
    "  user show NAME              one account in full, with its groups\n"
    "  user create NAME [account options]\n"
    "                              create an account; its password is read like the\n"
    "                              login password (twice on the terminal)\n"
    "  user delete NAME...         delete accounts\n"
    "  passwd                      change the session account's password (the\n"
    "                              current one, then the new one)\n"
    "  groups [NAME]               all user groups, or the groups of one account\n"
    "  check-access OID:ACCESS...  may the session's account use these accesses?\n"
    "                              (security object id, numeric access id)\n"
    "      --user NAME             ask for another account instead (no login needed)\n"
    "      --all                   one answer: are all of them granted?\n"
    "      --so-type N             the security object type sent with each (default 0)\n"
    "  mode                        the system mode and the session mode\n"
    "\n"
    "Account options of user create:\n"
    "  --full-name TEXT  --description TEXT  --type common|admin|ne (default common)\n"
    "  --disabled                  create the account disabled\n"
    "  --password-status N         the account's password status, as the service\n"
    "                              defines it (default 0)\n"
    "  --password-min-days N  --password-max-days N  --max-sessions N\n"
    "  --inactive-days N           apply the inactivity policy after N days\n"
    "  --login-period [DATE..DATE/]HH:MM[:SS]-HH:MM[:SS][/DAYS]   (repeatable)\n"
    "                              when the account may log in: an optional date\n"
    "                              range (YYYY-MM-DD, either end may be empty), a\n"
    "                              time range, optional days (mon,tue or mon-fri)\n"
    "\n"
    "Where the service is (a login remembers --ior or --url for later commands):\n"
    "  --ior DIR                   DIR holds <Interface>.ior files (\"IOR:...\"), as\n"
    "                              sm-emulator --ior-dir writes them\n"
    "  --url URL                   corbaloc:iiop:1.2@HOST:PORT, or\n"
    "                              corbaname::HOST:PORT#CONTEXT; smctl adds\n"
    "                              /<Interface> (for corbaname: to the name). Account\n"
    "                              names are wide strings: they need GIOP 1.2, which a\n"
    "                              corbaloc address without \"1.2@\" does not use\n"
    "  -ORBInitRef IFACE=URL, -ORBDefaultInitRef URL and the ORB's other -ORB\n"
    "  options (-ORBConnectTimeout MS, default 10000; -ORBRequestTimeout MS)\n"
    "\n"
    "Other options:\n"
    "  --json                      JSON on stdout instead of tables (errors too, as\n"
    "                              {\"error\": ...}; the sentence still goes to stderr)\n"
    "  --session NAME              keep several sessions apart (default \"default\")\n"
    "  --password-file FILE        read passwords from FILE, one per line\n"
    "  --password-fd N             read passwords from descriptor N, one per line\n"
    "  -h, --help  --version\n"
    "\n"
    "Passwords are read from the terminal without echo unless --password-file or\n"
    "--password-fd is given; they are never taken from the command line. passwd\n"
    "reads the current password, then the new one.\n"
    "\n"
    "The session (the token) is kept in $XDG_RUNTIME_DIR/sm_stub/NAME.session, or\n"
    "without XDG_RUNTIME_DIR in /tmp/sm_stub-UID/NAME.session: a directory of\n"
    "yours with mode 0700 and a file with mode 0600; smctl refuses to use them\n"
    "otherwise. Neither the token nor a password is ever printed.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a local problem: not logged in, an unsafe or unreadable session file,\n"
    "     an unreadable password or IOR file\n"
    "  2  usage error: the command line is wrong\n"
    "  3  the service refused: it answered with one of the contract's exceptions\n"
    "     (printed as a sentence: \"no such user: alice\")\n"
    "  4  the service could not be reached or failed (a CORBA system exception)\n";

namespace {

enum Command_Bit : unsigned {
  c_login = 1u << 0,
  c_logout = 1u << 1,
  c_whoami = 1u << 2,
  c_sessions = 1u << 3,
  c_users = 1u << 4,
  c_user_show = 1u << 5,
  c_user_create = 1u << 6,
  c_user_delete = 1u << 7,
  c_passwd = 1u << 8,
  c_groups = 1u << 9,
  c_check_access = 1u << 10,
  c_mode = 1u << 11,
  c_all = ~0u,
};

struct Command_Name {
  const char *name;
  unsigned bit;
};

const Command_Name commands[] = {
    {"login", c_login},         {"logout", c_logout},           {"whoami", c_whoami},
    {"sessions", c_sessions},   {"users", c_users},             {"user show", c_user_show},
    {"user create", c_user_create}, {"user delete", c_user_delete}, {"passwd", c_passwd},
    {"groups", c_groups},       {"check-access", c_check_access}, {"mode", c_mode},
};

struct Option_Rule {
  const char *name;
  bool takes_value;
  unsigned commands;
};

const Option_Rule option_table[] = {
    {"--help", false, c_all},
    {"--version", false, c_all},
    {"--json", false, c_all},
    {"--ior", true, c_all},
    {"--url", true, c_all},
    {"--session", true, c_all},
    {"--password-file", true, c_login | c_user_create | c_passwd},
    {"--password-fd", true, c_login | c_user_create | c_passwd},
    {"--user", true, c_login | c_check_access},
    {"--forget", false, c_logout},
    {"--full-name", true, c_user_create},
    {"--description", true, c_user_create},
    {"--type", true, c_user_create},
    {"--disabled", false, c_user_create},
    {"--password-status", true, c_user_create},
    {"--password-min-days", true, c_user_create},
    {"--password-max-days", true, c_user_create},
    {"--max-sessions", true, c_user_create},
    {"--inactive-days", true, c_user_create},
    {"--login-period", true, c_user_create},
    {"--all", false, c_check_access},
    {"--so-type", true, c_check_access},
};

const Option_Rule *find_option(const std::string &name) {
  for (const Option_Rule &s : option_table)
    if (name == s.name) return &s;
  return nullptr;
}

// Would this unknown option carry a password? Then it is refused with the
// reason, whatever follows it.
bool password_like(const std::string &name) {
  std::string n = name;
  for (char &c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n.rfind("--pass", 0) == 0 || n.rfind("--pw", 0) == 0 || n.rfind("--new-pass", 0) == 0 ||
         n.rfind("--old-pass", 0) == 0 || n == "-p";
}

long number(const std::string &option, const std::string &v, long low, long high) {
  char *end = nullptr;
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || errno != 0 || *end != '\0' || n < low || n > high)
    usage_error(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return n;
}

}  // namespace

Options parse_command_line(int argc, char **argv) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      o.words.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (::strncasecmp(a.c_str(), "-ORB", 4) == 0) {
      // Every -ORB option of the runtime takes a value.
      if (i + 1 >= argc) usage_error(a + " needs a value");
      o.orb_args.push_back(a);
      o.orb_args.push_back(argv[++i]);
      if (::strcasecmp(a.c_str(), "-ORBInitRef") == 0 || ::strcasecmp(a.c_str(), "-ORBDefaultInitRef") == 0)
        o.orb_references = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a == "-h" ? "--help" : a.substr(0, eq);
    const Option_Rule *rule = find_option(name);
    if (!rule && password_like(name))
      usage_error(name + " is not accepted: a password on the command line can be seen by other users "
                         "and stays in the shell's history. Type it at the prompt, or use "
                         "--password-file FILE or --password-fd N");
    if (!rule) usage_error("unknown option " + name + " (smctl --help lists the options)");
    std::string value;
    if (rule->takes_value) {
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else {
        if (i + 1 >= argc) usage_error(name + " needs a value");
        value = argv[++i];
      }
    } else if (eq != std::string::npos) {
      usage_error(name + " takes no value");
    }
    o.given.push_back(name);
    if (name == "--help") o.help = true;
    else if (name == "--version") o.version = true;
    else if (name == "--json") o.json = true;
    else if (name == "--ior") o.ior_dir = value;
    else if (name == "--url") o.url = value;
    else if (name == "--session") o.session = value;
    else if (name == "--password-file") o.password_file = value;
    else if (name == "--password-fd") o.password_fd = static_cast<int>(number(name, value, 0, 1 << 20));
    else if (name == "--user") o.user = value;
    else if (name == "--forget") o.forget = true;
    else if (name == "--full-name") o.full_name = value;
    else if (name == "--description") o.description = value;
    else if (name == "--type") o.type = value;
    else if (name == "--disabled") o.disabled = true;
    else if (name == "--password-status") o.password_status = number(name, value, -32768, 32767);
    else if (name == "--password-min-days") o.password_min_days = number(name, value, 0, 32767);
    else if (name == "--password-max-days") o.password_max_days = number(name, value, 0, 32767);
    else if (name == "--max-sessions") o.max_sessions = number(name, value, 0, 32767);
    else if (name == "--inactive-days") o.inactive_days = number(name, value, 0, 32767);
    else if (name == "--login-period") o.login_periods.push_back(value);
    else if (name == "--all") o.all = true;
    else if (name == "--so-type") o.so_type = number(name, value, -2147483647L - 1, 2147483647L);
  }
  if (o.ior_dir && o.url) usage_error("--ior and --url both name the service: give one");
  if (o.password_file && o.password_fd) usage_error("--password-file and --password-fd: give one");
  if (o.ior_dir && o.ior_dir->empty()) usage_error("--ior needs a directory");
  return o;
}

std::string check_command(const Options &o) {
  if (o.words.empty()) usage_error("no command given (smctl --help lists them)");
  std::string name = o.words[0];
  if (name == "user") {
    if (o.words.size() < 2 || (o.words[1] != "show" && o.words[1] != "create" && o.words[1] != "delete"))
      usage_error("user takes a sub-command: user show NAME, user create NAME, user delete NAME...");
    name += " " + o.words[1];
  }
  const Command_Name *cmd = nullptr;
  for (const Command_Name &c : commands)
    if (name == c.name) cmd = &c;
  if (!cmd)
    usage_error("unknown command; the commands are login, logout, whoami, sessions, users, user show, "
                "user create, user delete, passwd, groups, check-access and mode");
  for (const std::string &g : o.given) {
    const Option_Rule *rule = find_option(g);
    if (rule && (rule->commands & cmd->bit) == 0) usage_error(g + " is not an option of " + name);
  }
  return name;
}

}  // namespace smctl
