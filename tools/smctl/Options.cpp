#include "Options.h"

#include "Failure.h"

#include "orb/core/Trace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace smctl {
namespace {

// One command: how it is written, what it does, its own options (besides
// the common ones), and examples for its help.
struct Command_Info {
  const char *name;
  const char *synopsis;
  const char *summary;
  const char *details;  // may be empty
  const char *options;  // space-separated option names
  const char *examples; // lines, may be empty
};

const Command_Info commands[] = {
    {"login", "login [--user NAME]", "log in (NAME defaults to $USER) and keep the session",
     "Asks for the password (or reads it from --password-file / --password-fd) and keeps the\n"
     "session in the session file. An earlier session under the same --session name is ended.",
     "--user --password-file --password-fd",
     "smctl --ior /run/sm/ior login --user admin\n"
     "smctl --url corbaloc:iiop:1.2@127.0.0.1:2809 login --password-file ~/.sm-pw\n"
     "smctl --url corbaloc:ssliop:sm.example:2810 --ca /etc/sm/ca.pem login"},
    {"logout", "logout [--forget]", "end the session and remove the session file",
     "--forget removes the file even when the service cannot be told; it still tries to end\n"
     "the session first.",
     "--forget", "smctl logout\nsmctl logout --forget"},
    {"whoami", "whoami", "the session's account, session id, login time and password expiry", "", "",
     "smctl whoami\nsmctl -o json whoami"},
    {"status", "status", "is the service there? (no login needed; with a session also its mode)", "", "",
     "smctl --ior /run/sm/ior status"},
    {"sessions", "sessions [NAME]", "the login sessions, all or of one account", "", "",
     "smctl sessions\nsmctl sessions alice"},
    {"logins", "logins", "the login records (attempts, successes and logouts)", "", "", "smctl logins"},
    {"users", "users", "all accounts", "", "", "smctl users\nsmctl --no-headers users"},
    {"user show", "user show NAME", "one account in full, with its groups", "", "", "smctl user show alice"},
    {"user create", "user create NAME [account options]", "create an account",
     "Its password is read like the login password (twice on the terminal).",
     "--full-name --description --type --disabled --password-status --password-min-days "
     "--password-max-days --max-sessions --inactive-days --login-period --password-file --password-fd",
     "smctl user create alice --full-name \"Alice Example\" --login-period 08:00-18:00/mon-fri"},
    {"user edit", "user edit NAME [options]", "change an account's settings",
     "--description TEXT, --login-period PERIOD (repeatable; replaces the periods) or --any-time,\n"
     "--password-max-days N, --password-status N, --inactive-days N (0: no inactivity policy).\n"
     "The service has no operation that changes the full name, type, minimum password days or\n"
     "session limit of an existing account.",
     "--description --login-period --any-time --password-max-days --password-status --inactive-days "
     "--full-name --type --password-min-days --max-sessions",
     "smctl user edit alice --description \"Day shift\" --login-period 06:00-14:00"},
    {"user delete", "user delete NAME...", "delete accounts (all or none)", "", "", "smctl user delete alice bob"},
    {"user enable", "user enable NAME", "let the account log in again", "", "", "smctl user enable alice"},
    {"user disable", "user disable NAME", "keep the account from logging in (live sessions go on)", "", "",
     "smctl user disable alice"},
    {"user unlock", "user unlock NAME", "lift the lock that failed logins put on an account",
     "Locks come from failed logins; the contract has no operation that sets one (user disable\n"
     "keeps an account out).",
     "", "smctl user unlock alice"},
    {"user reset-password", "user reset-password NAME [--must-change]",
     "set a new password without the old one (asked twice)",
     "--must-change: the account must change it at its next login. The account may have no live\n"
     "session. A reset also lifts a lock.",
     "--must-change --password-file --password-fd", "smctl user reset-password alice --must-change"},
    {"passwd", "passwd", "change the session account's password (the current one, then the new one)", "",
     "--password-file --password-fd", "smctl passwd"},
    {"groups", "groups [NAME]", "all user groups, or the groups of one account", "", "",
     "smctl groups\nsmctl groups alice"},
    {"group show", "group show GROUP", "a group and its members", "", "", "smctl group show Operators"},
    {"group add-member", "group add-member GROUP NAME...", "put accounts into a group",
     "Every account is looked up and its groups read before the first change; one that is\n"
     "already a member is said so and left as it is.",
     "", "smctl group add-member Operators alice bob"},
    {"group remove-member", "group remove-member GROUP NAME... [--force]", "take accounts out of a group",
     "Every account is looked up and its groups read before the first change; one that is\n"
     "not a member is said so and left as it is. Taking your own account out of the\n"
     "administrators' group, or the last member out of it, is refused without --force\n"
     "(with --force your own account goes last, after the others).",
     "--force", "smctl group remove-member Operators bob\nsmctl group remove-member Administrators alice"},
    {"group grant", "group grant GROUP OID:ACCESS...",
     "let a group's members use these accesses (security object id, numeric access id)",
     "--so-type N  the security object type sent with each (default 0)\n"
     "One request for all items; the service refuses unknown groups and objects before\n"
     "it changes anything. check-access --user NAME shows the outcome for a member.",
     "--so-type", "smctl group grant Operators ne-1:1 ne-1:2"},
    {"group revoke", "group revoke GROUP OID:ACCESS...", "take these accesses from a group",
     "--so-type N  the security object type sent with each (default 0)\n"
     "The same request as group grant, with each access marked as not granted.",
     "--so-type", "smctl group revoke Operators ne-1:2"},
    {"password-policy", "password-policy", "the service's password policy: each rule and its value", "", "",
     "smctl password-policy\nsmctl -o json password-policy"},
    {"filter enable", "filter enable", "switch the static filter on (its entries grant their accesses)",
     "The service's answer (a number) is shown as it is.", "", "smctl filter enable"},
    {"filter disable", "filter disable", "switch the static filter off", "The service's answer is shown as it is.",
     "", "smctl filter disable"},
    {"filter set", "filter set TYPE:ACCESS[:NAME]... [--mode N]",
     "replace the static filter's entries (security object type, access id, type name)",
     "Without --mode the list replaces the filter (updateFilter). --mode N sends it with\n"
     "updateFilterEx and that mode, as it is: what a mode means is the service's (the\n"
     "emulator takes 0 replace, 1 add, 2 remove). The contract has no operation that reads\n"
     "the filter back, so smctl cannot show it.",
     "--mode", "smctl filter set 2:1:NE 3:1\nsmctl filter set --mode 1 1:1"},
    {"filter clear", "filter clear", "empty the static filter (updateFilter with no entries)", "", "",
     "smctl filter clear"},
    {"check-access", "check-access OID:ACCESS...",
     "may the session's account use these accesses? (security object id, numeric access id)",
     "--user NAME  ask for another account instead (no login needed)\n"
     "--all        one answer: are all of them granted?\n"
     "--so-type N  the security object type sent with each (default 0)\n"
     "Exit status 5 when any access is denied or its object does not exist.",
     "--user --all --so-type", "smctl check-access ne-1:1 ne-1.board-2:3\nsmctl check-access --all network:1"},
    {"objects", "objects", "the security objects the session's account manages (for check-access)", "", "",
     "smctl objects"},
    {"mode", "mode", "the system mode and the session mode", "", "", "smctl mode"},
    {"completion", "completion bash|zsh", "print a shell completion script", "", "",
     "source <(smctl completion bash)"},
    {"help", "help [COMMAND]", "this help, or one command's", "", "", "smctl help user create"},
};

// Words an operator may reach for that the service has no operation for,
// with what does exist: a suggestion found by spelling alone would be
// the opposite operation ("user lock" is one letter pair from "unlock").
struct Missing_Command {
  const char *name;
  const char *instead;  // the command to suggest
  const char *note;
};
const Missing_Command missing_commands[] = {
    {"user lock", "user disable",
     "the service has no operation that locks an account; user disable keeps it from logging in "
     "(user enable lets it in again)"},
    {"user rename", "", "the service has no operation that renames an account"},
    {"group create", "", "the service has no operation that creates a group"},
    {"group delete", "", "the service has no operation that deletes a group"},
    {"filter show", "", "the service has no operation that reads the static filter back"},
};

// Pairs of words that undo each other: never offered for one another.
bool opposites(const std::string &a, const std::string &b) {
  static const std::pair<const char *, const char *> pairs[] = {
      {"enable", "disable"}, {"add-member", "remove-member"}, {"login", "logout"},
      {"grant", "revoke"},   {"lock", "unlock"},              {"set", "clear"},
  };
  if (a == "un" + b || b == "un" + a) return true;
  for (const auto &[x, y] : pairs)
    if ((a == x && b == y) || (a == y && b == x)) return true;
  return false;
}

// Options every command takes.
const char common_options[] =
    "--help --version --man --json --output --wide --no-headers --quiet --ior --url --insecure-ior "
    "--session --timeout --context --insecure --ca --cert --key --tls --trace --stats";

struct Option_Rule {
  const char *name;
  bool takes_value;
};

const Option_Rule option_table[] = {
    {"--help", false},          {"--version", false},         {"--man", false},
    {"--json", false},          {"--output", true},           {"--wide", false},
    {"--no-headers", false},    {"--quiet", false},           {"--ior", true},
    {"--url", true},            {"--insecure-ior", false},    {"--session", true},
    {"--timeout", true},        {"--password-file", true},    {"--password-fd", true},
    {"--user", true},           {"--forget", false},          {"--full-name", true},
    {"--description", true},    {"--type", true},             {"--disabled", false},
    {"--password-status", true}, {"--password-min-days", true}, {"--password-max-days", true},
    {"--max-sessions", true},   {"--inactive-days", true},    {"--login-period", true},
    {"--any-time", false},      {"--must-change", false},     {"--all", false},
    {"--so-type", true},        {"--context", true},          {"--insecure", false},
    {"--ca", true},             {"--cert", true},             {"--key", true},
    {"--tls", false},           {"--force", false},           {"--mode", true},
    {"--trace", false},         {"--stats", false},
};

// What --trace shows without a list: what each call did, connections and
// TLS included, but not every GIOP message.
const char default_trace[] = "connection,tls,invocation,retry,timeout";

bool trace_list(const std::string &list) {
  unsigned mask = 0;
  return !list.empty() && TAO::Trace::parse_categories(list.c_str(), mask);
}

const Option_Rule *find_option(const std::string &name) {
  for (const Option_Rule &s : option_table)
    if (name == s.name) return &s;
  return nullptr;
}

const Command_Info *find_command(const std::string &name) {
  for (const Command_Info &c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

bool in_list(const char *list, const std::string &name) {
  const std::string l = std::string(" ") + list + " ";
  return l.find(" " + name + " ") != std::string::npos;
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
  long n = 0;
  if (!strict_number(v, low, high, n))
    usage_error(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                " (digits only, no sign, spaces or leading zeros)");
  return n;
}

// Edit distance with adjacent transpositions, for "did you mean".
std::size_t distance(const std::string &a, const std::string &b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The closest of the candidates, if close enough to be a typing slip.
std::string closest(const std::string &word, const std::vector<std::string> &candidates) {
  std::string best;
  std::size_t best_d = 3;
  for (const std::string &c : candidates) {
    if (opposites(word, c)) continue;
    const std::size_t d = distance(word, c);
    if (d < best_d && d < std::max<std::size_t>(2, c.size() / 2 + 1)) {
      best_d = d;
      best = c;
    }
  }
  return best;
}

std::vector<std::string> first_words() {
  std::vector<std::string> out;
  for (const Command_Info &c : commands) {
    const std::string n = c.name;
    const std::string w = n.substr(0, n.find(' '));
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

std::vector<std::string> sub_commands(const std::string &first) {
  std::vector<std::string> out;
  for (const Command_Info &c : commands) {
    const std::string n = c.name;
    if (n.rfind(first + " ", 0) == 0) out.push_back(n.substr(first.size() + 1));
  }
  return out;
}

std::string joined(const std::vector<std::string> &v, const std::string &sep) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
  return out;
}

const Missing_Command *find_missing(const std::string &name) {
  for (const Missing_Command &m : missing_commands)
    if (name == m.name) return &m;
  return nullptr;
}

// A usage error for a command that does not exist: what to use instead
// where smctl knows it, else a spelling suggestion.
[[noreturn]] void no_such_command(const std::string &unknown_text, const std::string &name,
                                  const std::string &guess, const std::string &listing) {
  if (const Missing_Command *m = find_missing(name))
    usage_error(unknown_text + ": " + m->note +
                (*m->instead ? std::string("; did you mean '") + m->instead + "'?" : std::string()));
  usage_error(unknown_text + (guess.empty() ? "" : ", did you mean '" + guess + "'?") + " " + listing);
}

// The command named by the first words, or a usage error that says what
// there is (with a suggestion for a slip).
std::string resolve_command(const std::vector<std::string> &words) {
  if (words.empty()) usage_error("no command given (smctl help lists them)");
  const std::string &first = words[0];
  const std::vector<std::string> subs = sub_commands(first);
  if (!subs.empty()) {
    if (words.size() < 2)
      usage_error(first + " takes a sub-command: " + joined(subs, ", ") + " (smctl help " + first + ")");
    if (find_command(first + " " + words[1])) return first + " " + words[1];
    const std::string guess = closest(words[1], subs);
    no_such_command("unknown sub-command '" + brief(words[1]) + "' of " + first, first + " " + words[1],
                    guess.empty() ? "" : first + " " + guess, "(" + first + " takes " + joined(subs, ", ") + ")");
  }
  if (find_command(first)) return first;
  no_such_command("unknown command '" + brief(first) + "'", first, closest(first, first_words()),
                  "(smctl help lists the commands)");
}

std::string environment(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

std::string config_path() {
  if (const std::string c = environment("SMCTL_CONFIG"); !c.empty()) return c;
  if (const std::string x = environment("XDG_CONFIG_HOME"); !x.empty() && x[0] == '/') return x + "/smctl/config";
  if (const std::string h = environment("HOME"); !h.empty()) return h + "/.config/smctl/config";
  return "";
}

std::string trimmed(const std::string &s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Fills what neither the command line nor the environment gave from the
// context of the config file (see Options.h).
void apply_config(Options &o, bool session_set, bool timeout_set) {
  const std::string path = config_path();
  if (path.empty()) {
    if (!o.context.empty()) local_error("--context " + brief(o.context) + ": no config file (HOME is not set)");
    return;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && o.context.empty()) return;
    local_error("cannot read the config file " + path + " for --context " + brief(o.context) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) local_error("the config file " + path + " is not a regular file");
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    local_error("the config file " + path + " is not yours alone to write (owner uid " + std::to_string(st.st_uid) +
                "): it says where passwords go, so it is not used");
  std::ifstream in(path);
  if (!in) local_error("cannot read the config file " + path);
  std::string line, section, chosen = o.context;
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
  int number_of_line = 0;
  while (std::getline(in, line)) {
    ++number_of_line;
    const std::size_t hash = line.find('#');
    line = trimmed(hash == std::string::npos ? line : line.substr(0, hash));
    if (line.empty()) continue;
    const std::string where = path + " line " + std::to_string(number_of_line);
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) local_error(where + ": a context is [NAME]");
      section = trimmed(line.substr(1, line.size() - 2));
      sections.push_back({section, {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) local_error(where + ": expected KEY = VALUE");
    const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
    if (section.empty()) {
      if (key != "context") local_error(where + ": only 'context' stands before the first [NAME]");
      if (chosen.empty()) chosen = value;
      continue;
    }
    if (key != "ior" && key != "url" && key != "session" && key != "timeout" && key != "ca" && key != "cert" &&
        key != "key" && key != "tls")
      local_error(where + ": unknown key '" + key + "' (a context takes ior, url, session, timeout, ca, cert, key, tls)");
    sections.back().second.push_back({key, value});
  }
  if (chosen.empty()) return;
  for (const auto &[name, values] : sections) {
    if (name != chosen) continue;
    const bool named = o.ior_dir || (o.url && !o.url_from_environment) || o.orb_references;
    for (const auto &[key, value] : values) {
      if (key == "ior" && !named) {
        o.ior_dir = value;
        o.url.reset();
      } else if (key == "url" && !named) {
        if (!o.ior_dir) o.url = value;
        o.url_from_environment = false;
      } else if (key == "session" && !session_set) {
        o.session = value;
      } else if (key == "timeout" && !timeout_set) {
        if (!strict_number(value, 1, 86400, o.timeout_seconds))
          local_error(path + ": timeout of context " + chosen + " takes a whole number of seconds from 1 to 86400");
      } else if (key == "ca" && !o.ca) {
        o.ca = value;
      } else if (key == "cert" && !o.cert) {
        o.cert = value;
      } else if (key == "key" && !o.key) {
        o.key = value;
      } else if (key == "tls") {
        if (value != "on" && value != "off") local_error(path + ": tls of context " + chosen + " is on or off");
        o.tls = o.tls || value == "on";
      }
    }
    o.context = chosen;
    return;
  }
  local_error("no context [" + brief(chosen) + "] in the config file " + path);
}

}  // namespace

bool strict_number(const std::string &text, long low, long high, long &out) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) {
    if (low >= 0) return false;
    i = 1;
  }
  if (i >= text.size() || text.size() - i > 18) return false;
  if (text[i] == '0' && text.size() - i > 1) return false;
  if (negative && text[i] == '0') return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < low || v > high) return false;
  out = static_cast<long>(v);
  return true;
}

Output requested_output(int argc, char **argv) {
  Output out = Output::Table;
  for (int i = 1; i < argc && argv[i]; ++i) {
    const std::string a = argv[i];
    if (a == "--") break;
    std::string value;
    if (a == "--json") value = "json";
    else if (a.rfind("--output=", 0) == 0) value = a.substr(9);
    else if (a.size() > 2 && a.rfind("-o", 0) == 0 && a[2] != '-') value = a.substr(2);
    else if ((a == "-o" || a == "--output") && i + 1 < argc && argv[i + 1]) value = argv[i + 1];
    if (value == "json") out = Output::Json;
    else if (value == "yaml") out = Output::Yaml;
  }
  return out;
}

namespace {

// Which settings the command line or the environment gave, so that the
// config file's context fills only the others.
struct Given_Settings {
  bool session = false;
  bool timeout = false;
};

void environment_defaults(Options &o, Given_Settings &given) {
  if (const std::string s = environment("SMCTL_SESSION"); !s.empty()) o.session = s, given.session = true;
  if (const std::string t = environment("SMCTL_TIMEOUT"); !t.empty()) {
    if (!strict_number(t, 1, 86400, o.timeout_seconds))
      usage_error("SMCTL_TIMEOUT takes a whole number of seconds from 1 to 86400");
    given.timeout = true;
  }
  o.context = environment("SMCTL_CONTEXT");
}

// "-h" -> "--help", "-ojson" -> "--output=json" and the like.
std::string long_form(const std::string &a) {
  if (a == "-h") return "--help";
  if (a == "-q") return "--quiet";
  if (a == "-o") return "--output";
  if (a.size() > 2 && a.rfind("-o", 0) == 0 && a[2] != '-') return "--output=" + a.substr(2);
  return a;
}

std::vector<std::string> option_names() {
  std::vector<std::string> names;
  for (const Option_Rule &r : option_table)
    if (std::strcmp(r.name, "--man") != 0) names.push_back(r.name);
  return names;
}

// The rule of a known option, or a usage error that names the unknown one
// (never a value given with it) with a suggestion for a slip.
const Option_Rule &option_rule(const std::string &name) {
  if (const Option_Rule *rule = find_option(name)) return *rule;
  const std::string guess = closest(name, option_names());
  const std::string hint = guess.empty() ? "" : ", did you mean " + guess + "?";
  if (password_like(name))
    usage_error(brief(name) + " is not accepted: a password on the command line can be seen by other users "
                              "and stays in the shell's history. Type it at the prompt, or use "
                              "--password-file FILE or --password-fd N" + (guess.empty() ? "" : " (" + hint.substr(2) + ")"));
  usage_error("unknown option " + brief(name) + hint + " (smctl help lists the options)");
}

// Stores one option's value in the options.
void set_option(Options &o, Given_Settings &given, const std::string &name, const std::string &value) {
  if (name == "--help") o.help = true;
  else if (name == "--version") o.version = true;
  else if (name == "--man") o.man = true;
  else if (name == "--json") o.output = Output::Json;
  else if (name == "--wide") o.output = Output::Wide;
  else if (name == "--output") {
    if (value == "table") o.output = Output::Table;
    else if (value == "json") o.output = Output::Json;
    else if (value == "yaml") o.output = Output::Yaml;
    else if (value == "wide") o.output = Output::Wide;
    else usage_error("--output (-o) is table, json, yaml or wide, not '" + brief(value) + "'");
  }
  else if (name == "--no-headers") o.no_headers = true;
  else if (name == "--quiet") o.quiet = true;
  else if (name == "--ior") o.ior_dir = value;
  else if (name == "--url") o.url = value;
  else if (name == "--insecure-ior") o.insecure_ior = true;
  else if (name == "--session") o.session = value, given.session = true;
  else if (name == "--timeout") o.timeout_seconds = number(name, value, 1, 86400), given.timeout = true;
  else if (name == "--context") o.context = value;
  else if (name == "--insecure") o.insecure = true;
  else if (name == "--ca") o.ca = value;
  else if (name == "--cert") o.cert = value;
  else if (name == "--key") o.key = value;
  else if (name == "--tls") o.tls = true;
  else if (name == "--trace") {
    if (!value.empty() && !trace_list(value))
      usage_error("--trace takes categories (connection,tls,invocation,retry,timeout,giop,span "
                  "or all), not '" + brief(value) + "'");
    o.trace = value.empty() ? std::string(default_trace) : value;
  }
  else if (name == "--stats") o.stats = true;
  else if (name == "--password-file") o.password_file = value;
  else if (name == "--password-fd") o.password_fd = static_cast<int>(number(name, value, 0, 1 << 20));
  else if (name == "--user") o.user = value;
  else if (name == "--forget") o.forget = true;
  else if (name == "--full-name") o.full_name = value;
  else if (name == "--description") o.description = value;
  else if (name == "--type") o.type = value;
  else if (name == "--disabled") o.disabled = true;
  else if (name == "--password-status") o.password_status = number(name, value, 0, 32767);
  else if (name == "--password-min-days") o.password_min_days = number(name, value, 0, 32767);
  else if (name == "--password-max-days") o.password_max_days = number(name, value, 0, 32767);
  else if (name == "--max-sessions") o.max_sessions = number(name, value, 0, 32767);
  else if (name == "--inactive-days") o.inactive_days = number(name, value, 0, 32767);
  else if (name == "--login-period") o.login_periods.push_back(value);
  else if (name == "--any-time") o.any_time = true;
  else if (name == "--must-change") o.must_change = true;
  else if (name == "--all") o.all = true;
  else if (name == "--so-type") o.so_type = number(name, value, -2147483647L - 1, 2147483647L);
  else if (name == "--force") o.force = true;
  else if (name == "--mode") o.filter_mode = number(name, value, -2147483647L - 1, 2147483647L);
}

// Options that exclude each other or need a value of some form.
void check_combinations(const Options &o) {
  if (o.ior_dir && o.url) usage_error("--ior and --url both name the service: give one");
  if (o.password_file && o.password_fd) usage_error("--password-file and --password-fd: give one");
  if (o.ior_dir && o.ior_dir->empty()) usage_error("--ior needs a directory");
  for (auto [option, value] : {std::pair{"--ca", &o.ca}, {"--cert", &o.cert}, {"--key", &o.key}})
    if (*value && (*value)->empty()) usage_error(std::string(option) + " needs a file name");
}

// What the environment gives where the command line gave nothing: the TLS
// files and the service's URL.
void environment_fallbacks(Options &o) {
  for (auto [variable, value] : {std::pair{"SMCTL_CA", &o.ca}, {"SMCTL_CERT", &o.cert}, {"SMCTL_KEY", &o.key}})
    if (!*value)
      if (const std::string v = environment(variable); !v.empty()) *value = v;
  if (!o.ior_dir && !o.url && !o.orb_references)
    if (const std::string u = environment("SMCTL_URL"); !u.empty()) {
      o.url = u;
      o.url_from_environment = true;
    }
}

}  // namespace

Options parse_command_line(int argc, char **argv) {
  Options o;
  Given_Settings given;
  environment_defaults(o, given);
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      o.words.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (::strncasecmp(a.c_str(), "-ORB", 4) == 0) {
      // Every -ORB option of the runtime takes a value.
      if (i + 1 >= argc) usage_error(brief(a) + " needs a value");
      o.orb_args.push_back(a);
      o.orb_args.push_back(argv[++i]);
      if (::strcasecmp(a.c_str(), "-ORBInitRef") == 0 || ::strcasecmp(a.c_str(), "-ORBDefaultInitRef") == 0)
        o.orb_references = true;
    } else {
      const std::string option = long_form(a);
      const std::size_t eq = option.find('=');
      const std::string name = option.substr(0, eq);
      const Option_Rule &rule = option_rule(name);
      std::string value;
      bool eq_taken = false;
      if (name == "--trace") {
        // Its list is optional: --trace=LIST, or the next word when it is one.
        if (eq != std::string::npos) value = option.substr(eq + 1), eq_taken = true;
        else if (i + 1 < argc && argv[i + 1] && trace_list(argv[i + 1])) value = argv[++i];
        if (eq_taken && value.empty()) usage_error("--trace= needs categories");
      } else if (rule.takes_value && eq != std::string::npos) value = option.substr(eq + 1);
      else if (rule.takes_value && i + 1 >= argc) usage_error(name + " needs a value");
      else if (rule.takes_value) value = argv[++i];
      else if (eq != std::string::npos && !eq_taken) usage_error(name + " takes no value");
      o.given.push_back(name);
      set_option(o, given, name, value);
    }
  }
  o.json = o.output == Output::Json;
  if (!o.words.empty() && o.words[0] == "help") {
    o.help = true;
    o.words.erase(o.words.begin());
  }
  check_combinations(o);
  environment_fallbacks(o);
  if (!o.help && !o.version && !o.man) apply_config(o, given.session, given.timeout);
  return o;
}

std::string check_command(const Options &o) {
  const std::string name = resolve_command(o.words);
  const Command_Info *cmd = find_command(name);
  for (const std::string &g : o.given) {
    if (in_list(common_options, g) || in_list(cmd->options, g)) continue;
    usage_error(g + " is not an option of " + name + " (smctl help " + name + " lists its options)");
  }
  return name;
}

std::string general_help() {
  std::string out =
      "usage: smctl [options] COMMAND [arguments]\n"
      "\n"
      "A command-line client of the security-management service.\n"
      "\n"
      "Commands:\n";
  for (const Command_Info &c : commands) {
    std::string line = "  " + std::string(c.synopsis);
    if (line.size() < 30) line += std::string(30 - line.size(), ' ');
    else line += "\n" + std::string(30, ' ');
    out += line + c.summary + "\n";
  }
  out +=
      "\n"
      "smctl help COMMAND (or smctl COMMAND --help) shows a command's options and examples.\n"
      "\n"
      "Account options of user create:\n"
      "  --full-name TEXT  --description TEXT  --type common|admin|ne (default common)\n"
      "  --disabled                  create the account disabled\n"
      "  --password-status N         0 normal, 1 must be changed, 2 may not be changed\n"
      "  --password-min-days N  --password-max-days N  --max-sessions N\n"
      "  --inactive-days N           apply the inactivity policy after N days\n"
      "  --login-period [DATE..DATE/]HH:MM[:SS]-HH:MM[:SS][/DAYS]   (repeatable)\n"
      "                              when the account may log in: an optional date\n"
      "                              range (YYYY-MM-DD, either end may be empty), a\n"
      "                              time range, optional days (mon,tue or mon-fri)\n"
      "\n"
      "Where the service is (a login remembers --ior or --url for later commands):\n"
      "  --ior DIR                   DIR holds <Interface>.ior files (\"IOR:...\"), as\n"
      "                              sm_emulator --ior-dir writes them; DIR and its files\n"
      "                              must be yours (or root's) and writable by no one else\n"
      "  --insecure-ior              use such a directory all the same\n"
      "  --url URL                   corbaloc:iiop:1.2@HOST:PORT, or\n"
      "                              corbaname::HOST:PORT#CONTEXT; smctl adds\n"
      "                              /<Interface> (for corbaname: to the name). Account\n"
      "                              names are wide strings: they need GIOP 1.2, which a\n"
      "                              corbaloc address without \"1.2@\" does not use\n"
      "  -ORBInitRef IFACE=URL, -ORBDefaultInitRef URL and the ORB's other -ORB\n"
      "  options (-ORBConnectTimeout MS, -ORBRequestTimeout MS override --timeout)\n"
      "  --timeout SECONDS           how long to wait for the service, to connect and\n"
      "                              for each answer (default 30)\n"
      "\n"      "TLS (passwords and tokens encrypted; the service's reference must offer it):\n"
      "  --ca FILE|DIR               trust these CAs (a PEM file, or a directory as\n"
      "                              c_rehash makes); default: the system's CA store\n"
      "  --cert FILE  --key FILE     a client certificate and its key (PEM), for a\n"
      "                              service that asks for one; the key must be\n"
      "                              readable by you alone\n"
      "  --tls                       TLS with the system's CA store\n"
      "                              TLS is on with any of these, and with a URL of\n"
      "                              corbaloc:ssliop:HOST:PORT (the server certificate\n"
      "                              must name HOST)\n"
      "  --insecure                  send a password in clear to another machine (plain\n"
      "                              IIOP); without it smctl refuses to. To this\n"
      "                              machine's loopback a password may go in clear\n"
      "\n"
      "Output:\n"
      "  -o, --output table|json|yaml|wide\n"
      "                              tables (long cells cut with '…'), JSON, YAML, or\n"
      "                              tables with every cell whole; --json and --wide are\n"
      "                              short for -o json and -o wide. JSON and YAML errors\n"
      "                              come as {\"error\": ...}; the sentence still goes to\n"
      "                              stderr\n"
      "  --no-headers                tables without their header row\n"
      "  -q, --quiet                 no confirmations or warnings, only data and errors\n"
      "\n"
      "What the calls did (on stderr; never a password or token):\n"
      "  --trace [CATEGORIES]        the ORB's trace of each call: connection,tls,\n"
      "                              invocation,retry,timeout (the default), giop, span\n"
      "                              or all (-ORBTrace; JSON lines with -o json)\n"
      "  --stats                     after the command, each operation's calls,\n"
      "                              exceptions and latency, and each connection's\n"
      "                              bytes and messages (-ORBStats 1; JSON with -o json)\n"
      "\n"
      "Other options:\n"
      "  --session NAME              keep several sessions apart (default \"default\")\n"
      "  --context NAME              settings from the config file's [NAME]\n"
      "  --password-file FILE        read passwords from FILE, one per line (a new\n"
      "                              password twice, on two lines)\n"
      "  --password-fd N             read passwords from descriptor N, one per line\n"
      "  -h, --help  --version\n"
      "\n"
      "Environment: SMCTL_URL (the service when no --ior, --url or -ORB reference is\n"
      "given and no session names one), SMCTL_SESSION (the default --session),\n"
      "SMCTL_TIMEOUT (the default --timeout), SMCTL_CONTEXT (the default --context),\n"
      "SMCTL_CA, SMCTL_CERT, SMCTL_KEY (the default --ca, --cert, --key), SMCTL_CONFIG\n"
      "(the config file).\n"
      "\n"
      "Contexts: --context NAME takes ior, url, session, timeout, ca, cert, key and\n"
      "tls (on|off) from the section [NAME] of the config file\n"
      "($XDG_CONFIG_HOME/smctl/config or ~/.config/smctl/config; \"context = NAME\"\n"
      "before the first section picks one without --context). The command line and\n"
      "the environment come first. The file must be yours and writable by no one else.\n"
      "\n"
      "Passwords are read from the terminal without echo unless --password-file or\n"
      "--password-fd is given; they are never taken from the command line. An empty\n"
      "line, end of input (Ctrl-D) or a line over 1024 bytes at the prompt ends the\n"
      "command without sending anything.\n"
      "\n"
      "The session (the token) is kept in $XDG_RUNTIME_DIR/sm_stub/NAME.session, or\n"
      "without XDG_RUNTIME_DIR in /tmp/sm_stub-UID/NAME.session: a directory of\n"
      "yours with mode 0700 and a file with mode 0600; smctl refuses to use them\n"
      "otherwise. Neither the token nor a password is ever printed.\n"
      "\n"
      "Exit status:\n"
      "  0  success\n"
      "  1  a local problem: not logged in, an unsafe or unreadable session or IOR\n"
      "     file, an unreadable password, a change refused without --force\n"
      "  2  usage error: the command line is wrong\n"
      "  3  the service refused: it answered with one of the contract's exceptions\n"
      "     (printed as a sentence: \"no such user: alice\")\n"
      "  4  the service could not be reached, did not answer in time, or failed\n"
      "     (a CORBA system exception)\n"
      "  5  check-access: an access was denied, or its object does not exist\n";
  return out;
}

std::string command_help(const std::string &command) {
  const Command_Info *c = find_command(command);
  if (!c) return "";
  std::string out = "usage: smctl [options] " + std::string(c->synopsis) + "\n\n" + c->summary + ".\n";
  if (*c->details) out += "\n" + std::string(c->details) + "\n";
  if (command == "user create")
    out += "\nAccount options: see smctl help (--full-name, --description, --type, --disabled,\n"
           "--password-status, --password-min-days, --password-max-days, --max-sessions,\n"
           "--inactive-days, --login-period).\n";
  if (*c->examples) {
    out += "\nExamples:\n";
    std::string ex = c->examples;
    std::size_t start = 0;
    while (start < ex.size()) {
      const std::size_t nl = ex.find('\n', start);
      out += "  " + ex.substr(start, nl == std::string::npos ? std::string::npos : nl - start) + "\n";
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  out += "\nCommon options: -o table|json|wide, --no-headers, --quiet, --ior DIR, --url URL,\n"
         "--session NAME, --timeout SECONDS, --ca FILE|DIR, --insecure (smctl help shows them all).\n";
  return out;
}

// The help of a word that only groups sub-commands ("user"): each of them
// with what it does.
std::string group_help(const std::string &first) {
  std::string out = "usage: smctl [options] " + first + " SUB-COMMAND [arguments]\n\nSub-commands:\n";
  for (const Command_Info &c : commands) {
    if (std::string(c.name).rfind(first + " ", 0) != 0) continue;
    std::string line = "  " + std::string(c.synopsis);
    if (line.size() < 36) line += std::string(36 - line.size(), ' ');
    else line += "\n" + std::string(36, ' ');
    out += line + c.summary + "\n";
  }
  for (const Missing_Command &m : missing_commands)
    if (std::string(m.name).rfind(first + " ", 0) == 0) out += "\nThere is no " + std::string(m.name) + ": " + m.note + ".\n";
  return out + "\nsmctl help " + first + " SUB-COMMAND shows one with its options and examples.\n";
}

std::string help_for(const Options &o) {
  if (o.words.empty()) return general_help();
  if (o.words.size() == 1 && !sub_commands(o.words[0]).empty()) return group_help(o.words[0]);
  const std::string name = resolve_command(o.words);
  return command_help(name);
}

namespace {

// Each option for the manual page: how it is written, and what it does.
struct Option_Doc {
  const char *form;
  const char *text;
};

const Option_Doc option_docs[] = {
    {"-h, --help", "The general help, or with a command (or a command group such as user) its own."},
    {"--version", "The version of smctl."},
    {"-o, --output table|json|yaml|wide",
     "Tables (the default; cells over 40 columns cut with an ellipsis), JSON, YAML, or tables with every cell "
     "whole. JSON and YAML errors come as an error object on standard output; the sentence still goes to "
     "standard error."},
    {"--json, --wide", "Short for -o json and -o wide."},
    {"--no-headers", "Tables without their header row."},
    {"-q, --quiet", "No confirmations or warnings: only data and errors."},
    {"--ior DIR", "DIR holds <Interface>.ior files, as sm_emulator --ior-dir writes them. DIR and its files must "
                  "be yours or root's and writable by no one else."},
    {"--insecure-ior", "Use such a directory all the same, with a warning."},
    {"--url URL", "corbaloc:iiop:1.2@HOST:PORT, corbaloc:ssliop:HOST:PORT or corbaname:...; smctl adds "
                  "/<Interface>. Account names are wide strings: they need GIOP 1.1 or later."},
    {"--timeout SECONDS", "How long to wait for the service, to connect and for each answer (default 30)."},
    {"--session NAME", "Keep several sessions apart (default \"default\")."},
    {"--context NAME", "Settings from the section [NAME] of the config file."},
    {"--ca FILE|DIR", "Trust these CAs (a PEM file, or a directory as c_rehash makes); TLS is on."},
    {"--cert FILE, --key FILE", "A client certificate and its key, for a service that asks for one; the key "
                                "must be readable by you alone."},
    {"--tls", "TLS with the system's CA store."},
    {"--insecure", "Send a password in clear to another machine (plain IIOP); without it smctl refuses to."},
    {"--trace [CATEGORIES]",
     "The ORB's trace of the command's calls on standard error: connection, tls, invocation, retry, timeout "
     "(the default), giop, span, or all; JSON lines with -o json. Tokens and passwords show as their length "
     "only."},
    {"--stats", "After the command, on standard error: each operation's calls, user and system exceptions "
                "and latency histogram, and each open connection's peer, TLS, bytes and messages each way; "
                "JSON with -o json."},
    {"--password-file FILE, --password-fd N",
     "Read passwords from FILE or descriptor N, one per line in the order the command asks for them; a new "
     "password is given twice, on two lines."},
    {"--user NAME", "login: the account (default $USER); check-access: ask for this account, no login needed."},
    {"--forget", "logout: remove the session file even when the service cannot be told."},
    {"--full-name TEXT, --description TEXT, --type common|admin|ne, --disabled",
     "user create (and --description for user edit): the account's members."},
    {"--password-status N, --password-min-days N, --password-max-days N, --max-sessions N, --inactive-days N",
     "user create and user edit: the account's numbers (password status 0 normal, 1 must be changed, 2 may "
     "not be changed)."},
    {"--login-period [DATE..DATE/]HH:MM[:SS]-HH:MM[:SS][/DAYS], --any-time",
     "user create and user edit: when the account may log in (repeatable), or at any time."},
    {"--must-change", "user reset-password: the password must be changed at the next login."},
    {"--all", "check-access: one answer, are all of the accesses granted?"},
    {"--so-type N", "check-access, group grant, group revoke: the security object type sent (default 0)."},
    {"--force", "group remove-member: take your own or the last administrator membership all the same."},
    {"--mode N", "filter set: send the list with updateFilterEx and this mode."},
    {"-ORB...", "The ORB's options, passed on: -ORBInitRef IFACE=URL, -ORBDefaultInitRef URL, "
                "-ORBConnectTimeout MS and -ORBRequestTimeout MS (which override --timeout), -ORBSSL... ."},
};

// Text for roff: backslashes escaped, a leading dot or quote made literal.
std::string roff(const std::string &text) {
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string esc;
    for (char ch : line) esc += ch == '\\' ? std::string("\\e") : ch == '-' ? std::string("\\-") : std::string(1, ch);
    if (!esc.empty() && (esc[0] == '.' || esc[0] == '\'')) esc = "\\&" + esc;
    out += esc;
    if (nl == std::string::npos) break;
    out += "\n";
    start = nl + 1;
  }
  return out;
}

}  // namespace

std::string manual_page(const std::string &version) {
  std::string out = ".TH SMCTL 1 \"\" \"smctl " + version + "\" \"User Commands\"\n" +
                    ".SH NAME\nsmctl \\- command-line client of the security-management service\n" +
                    ".SH SYNOPSIS\n.B smctl\n[\\fIoptions\\fR] \\fICOMMAND\\fR [\\fIarguments\\fR]\n.SH DESCRIPTION\n" +
                    roff("smctl logs in to the security-management service once, keeps the session in a file only "
                         "you can read, and runs one command of the service per call: accounts, groups, "
                         "sessions, access checks, the password policy and the static filter. Options may stand "
                         "anywhere after the program name; -- ends them.") +
                    "\n.SH COMMANDS\n";
  for (const Command_Info &c : commands) {
    out += ".TP\n.B " + roff(c.synopsis) + "\n" + roff(c.summary) + ".\n";
    if (*c.details) out += ".br\n" + roff(std::string(c.details)) + "\n";
  }
  out += ".SH OPTIONS\n";
  for (const Option_Doc &d : option_docs) out += ".TP\n.B " + roff(d.form) + "\n" + roff(d.text) + "\n";
  out += ".SH EXIT STATUS\n";
  const std::pair<const char *, const char *> exits[] = {
      {"0", "success"},
      {"1", "a local problem: not logged in, an unsafe or unreadable session, IOR or password file, a password "
            "that would go in clear to another host, unusable TLS files, a change smctl refuses without --force"},
      {"2", "usage error: the command line is wrong"},
      {"3", "the service refused: it answered with one of the contract's exceptions"},
      {"4", "the service could not be reached, did not answer in time, or failed (a CORBA system exception)"},
      {"5", "check-access: an access was denied, or its object does not exist"},
  };
  for (const auto &[code, meaning] : exits) out += ".TP\n.B " + std::string(code) + "\n" + roff(meaning) + ".\n";
  out += ".SH ENVIRONMENT\n";
  const std::pair<const char *, const char *> variables[] = {
      {"SMCTL_URL", "the service, when no --ior, --url or -ORB reference is given and no session names one"},
      {"SMCTL_SESSION", "the default --session"},
      {"SMCTL_TIMEOUT", "the default --timeout"},
      {"SMCTL_CONTEXT", "the default --context"},
      {"SMCTL_CA, SMCTL_CERT, SMCTL_KEY", "the default --ca, --cert and --key"},
      {"SMCTL_CONFIG", "the config file"},
      {"XDG_RUNTIME_DIR", "where the session files are kept"},
      {"XDG_CONFIG_HOME, HOME", "where the config file is looked for"},
      {"USER", "the account login uses without --user"},
  };
  for (const auto &[name, meaning] : variables) out += ".TP\n.B " + roff(name) + "\n" + roff(meaning) + ".\n";
  out += ".SH FILES\n";
  const std::pair<const char *, const char *> files[] = {
      {"$XDG_RUNTIME_DIR/sm_stub/NAME.session",
       "the session of --session NAME (without XDG_RUNTIME_DIR: /tmp/sm_stub-UID/NAME.session): a directory of "
       "yours with mode 0700, a file with mode 0600, holding the token, the account, where the service is and the "
       "login's TLS settings; smctl refuses to use them otherwise"},
      {"$SMCTL_CONFIG, $XDG_CONFIG_HOME/smctl/config, ~/.config/smctl/config",
       "the config file: \"context = NAME\" before the first section, then [NAME] sections with ior, url, "
       "session, timeout, ca, cert, key and tls (on|off); yours and writable by no one else"},
  };
  for (const auto &[name, meaning] : files) out += ".TP\n.I " + roff(name) + "\n" + roff(meaning) + ".\n";
  out += ".SH EXAMPLES\n.nf\n";
  for (const Command_Info &c : commands)
    if (*c.examples) out += roff(c.examples) + "\n";
  out += ".fi\n.SH SEE ALSO\n.BR sm_emulator (1)\n";
  return out;
}

namespace {

// The bash completion: commands and sub-commands, options anywhere (the
// words after an option that takes a value are its value, not a command),
// files, directories and fixed choices for option values, and account and
// group names asked of the service with the session's settings.
const char bash_completion[] = R"BASH(# bash completion for smctl: source <(smctl completion bash)
_smctl_names() {
  # $1: users or groups; the other arguments: the options that say where
  # the service and the session are.
  local what=$1; shift
  if [[ $what == users ]]; then
    "$_smctl_program" "$@" --no-headers -o wide users 2>/dev/null | awk '{print $2}'
  else
    "$_smctl_program" "$@" --no-headers -o wide groups 2>/dev/null
  fi
}
_smctl() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="@COMMANDS@" options="@OPTIONS@" valued=" @VALUED@ "
  _smctl_program=${COMP_WORDS[0]}
  local IFS=$'\n'
  case $prev in
    --ior) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --ca|--cert|--key|--password-file) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    -o|--output) COMPREPLY=($(compgen -W $'table\njson\nyaml\nwide' -- "$cur")); return ;;
    --type) COMPREPLY=($(compgen -W $'common\nadmin\nne' -- "$cur")); return ;;
  esac
  # The words of the command, and the options that locate the service.
  local i w words=() where=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    if [[ $w == -ORB* ]]; then
      where+=("$w" "${COMP_WORDS[i+1]}"); ((i++)); continue
    fi
    if [[ $w == -* ]]; then
      case $w in
        --session|--context|--ior|--url|--ca|--cert|--key|--timeout) where+=("$w" "${COMP_WORDS[i+1]}") ;;
        --session=*|--context=*|--ior=*|--url=*|--ca=*|--cert=*|--key=*|--timeout=*|--tls|--insecure-ior) where+=("$w") ;;
      esac
      [[ $w != *=* && $valued == *" $w "* ]] && ((i++))
      continue
    fi
    words+=("$w")
  done
  if [[ $prev == --user ]]; then
    COMPREPLY=($(compgen -W "$(_smctl_names users "${where[@]}")" -- "$cur")); return
  fi
  [[ $valued == *" $prev "* ]] && { COMPREPLY=(); return; }
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur")); return
  fi
  local n=${#words[@]} first=${words[0]} list=""
  if ((n == 0)); then
    list=$commands
  elif [[ $first == help ]]; then
    ((n == 1)) && list=$commands
    ((n == 2)) && case ${words[1]} in
@SUBS_HELP@    esac
  else
    case $first in
@SUBS@      completion) ((n == 1)) && list=$'bash\nzsh' ;;
      sessions|groups) ((n == 1)) && list=$(_smctl_names users "${where[@]}") ;;
    esac
    if ((n >= 2)); then
      case "$first ${words[1]}" in
        "user create") ;;
        "user "*) list=$(_smctl_names users "${where[@]}") ;;
        "group add-member"|"group remove-member")
          if ((n == 2)); then list=$(_smctl_names groups "${where[@]}"); else list=$(_smctl_names users "${where[@]}"); fi ;;
        "group "*) ((n == 2)) && list=$(_smctl_names groups "${where[@]}") ;;
      esac
    fi
  fi
  COMPREPLY=($(compgen -W "$list" -- "$cur"))
}
complete -F _smctl smctl
)BASH";

std::string replaced(std::string text, const std::string &mark, const std::string &by) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos ? text : text.replace(at, mark.size(), by);
}

}  // namespace

std::string completion_script(const std::string &shell) {
  std::string subs, subs_help;
  for (const std::string &w : first_words()) {
    const std::vector<std::string> s = sub_commands(w);
    if (s.empty()) continue;
    subs += "      " + w + ") ((n == 1)) && list=$'" + joined(s, "\\n") + "' ;;\n";
    subs_help += "      " + w + ") list=$'" + joined(s, "\\n") + "' ;;\n";
  }
  std::string valued;
  for (const Option_Rule &r : option_table)
    if (r.takes_value) valued += std::string(valued.empty() ? "" : " ") + r.name;
  std::string script = bash_completion;
  script = replaced(script, "@COMMANDS@", joined(first_words(), "\n"));
  script = replaced(script, "@OPTIONS@", joined(option_names(), "\n") + "\n-o\n-q\n-h");
  script = replaced(script, "@VALUED@", valued + " -o");
  script = replaced(script, "@SUBS_HELP@", subs_help);
  script = replaced(script, "@SUBS@", subs);
  if (shell == "bash") return script;
  if (shell == "zsh")
    return "#compdef smctl\n"
           "# zsh completion for smctl: source <(smctl completion zsh)\n"
           "autoload -U bashcompinit && bashcompinit\n" +
           script.substr(script.find('\n') + 1);
  return "";
}

}  // namespace smctl
