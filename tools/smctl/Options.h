// smctl's command line: the command, its arguments and the options, which
// may stand anywhere after the program name ("--" ends them), with the
// defaults some of them take from the environment.
#ifndef SMCTL_OPTIONS_H
#define SMCTL_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace smctl {

enum class Output { Table, Json, Yaml, Wide };

struct Options {
  std::vector<std::string> words;  // the command (and sub-command) and its arguments
  bool help = false;               // --help / -h, or the command "help"
  bool version = false;
  bool man = false;                // --man: the manual page as roff (for the build)

  // output
  Output output = Output::Table;
  bool json = false;        // output == Json (Yaml is the same value, written as YAML)
  bool no_headers = false;  // tables without their header row
  bool quiet = false;       // no confirmation lines, no warnings; data and errors only
  bool progress = false;    // set by main: stderr is a terminal and not --quiet

  // where the service is, and how long to wait for it
  std::optional<std::string> ior_dir;
  std::optional<std::string> url;
  bool url_from_environment = false;  // url came from SMCTL_URL
  bool insecure_ior = false;
  bool insecure = false;              // --insecure: a password may go to another host in clear
  // TLS: --ca FILE|DIR, --cert FILE, --key FILE (SMCTL_CA, SMCTL_CERT,
  // SMCTL_KEY, the context's ca, cert, key), --tls (the context's tls = on):
  // the -ORBSSL options they stand for are added by orb_arguments().
  std::optional<std::string> ca, cert, key;
  bool tls = false;
  std::vector<std::string> orb_args;  // -ORB options with their values, in order
  // --trace [CATEGORIES]: the runtime's trace of the calls on stderr
  // (-ORBTrace; never a password or token); --stats: the calls' figures
  // on stderr after the command (-ORBStats 1).
  std::optional<std::string> trace;
  bool stats = false;
  bool orb_references = false;        // -ORBInitRef or -ORBDefaultInitRef among them
  long timeout_seconds = 30;          // --timeout, SMCTL_TIMEOUT
  std::string context;                // --context, SMCTL_CONTEXT, the config's default

  std::string session = "default";
  std::optional<std::string> password_file;
  std::optional<int> password_fd;

  std::optional<std::string> user;  // login, check-access, sessions end
  bool forget = false;              // logout

  // user create / user edit
  std::optional<std::string> full_name, description, type;
  bool disabled = false;
  std::optional<long> password_status, password_min_days, password_max_days, max_sessions, inactive_days;
  std::vector<std::string> login_periods;
  bool any_time = false;       // user edit: no login periods
  bool must_change = false;    // user reset-password

  // check-access
  bool all = false;
  std::optional<long> so_type;

  // group remove-member: go on where the caller's own or the last
  // administrator membership would go
  bool force = false;
  // filter set --mode N: updateFilterEx with that mode
  std::optional<long> filter_mode;

  // Which options were given, by name, for the per-command check.
  std::vector<std::string> given;
};

// Settings come, each from the first that gives it: the command line, the
// environment (SMCTL_URL, SMCTL_SESSION, SMCTL_TIMEOUT, SMCTL_CA, SMCTL_CERT,
// SMCTL_KEY), the named context
// of the config file. The config file is $SMCTL_CONFIG, else
// $XDG_CONFIG_HOME/smctl/config, else ~/.config/smctl/config:
//
//   context = lab            # the context used without --context
//   [lab]
//   ior = /run/sm/ior        # or: url = corbaloc:iiop:1.2@HOST:PORT
//   session = lab
//   timeout = 10
//   ca = /etc/sm/ca.pem     # TLS: trusted CAs (file or directory)
//   cert = /home/me/sm.pem  # a client certificate and its key, for
//   key = /home/me/sm.key   # services that ask for one
//   tls = on                # TLS with the system's CAs when no ca is given
//
// It must be the user's and writable by no one else, since it says where
// passwords go.
//
// Throws Failure (usage) for a malformed command line. A --password option
// is refused without showing its value; unknown options are named without
// any value given with them.
Options parse_command_line(int argc, char **argv);

// Does the command line ask for JSON (--json, -o json) or YAML (-o yaml)?
// Known before the rest is checked, so that a usage error comes in the
// form asked for. Table otherwise.
Output requested_output(int argc, char **argv);

// The command's name as the help lists it ("user create"), after checking
// that every option given belongs to it. Throws Failure (usage).
std::string check_command(const Options &o);

// The general help, one command's help ("" if there is no such command),
// and the manual page.
std::string general_help();
// The help for the command line's words: general, or that command's.
std::string help_for(const Options &o);
std::string command_help(const std::string &command);
std::string manual_page(const std::string &version);
// Shell completion scripts: "bash" or "zsh"; "" for another shell.
std::string completion_script(const std::string &shell);

// The strict number rule of every numeric value smctl takes: decimal
// digits, no sign but a leading '-' where negatives are allowed, no
// leading zeros, no spaces, within [low, high]. False otherwise.
bool strict_number(const std::string &text, long low, long high, long &out);

}  // namespace smctl

#endif
