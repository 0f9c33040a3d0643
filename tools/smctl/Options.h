// smctl's command line: the command, its arguments and the options, which
// may stand anywhere after the program name ("--" ends them).
#ifndef SMCTL_OPTIONS_H
#define SMCTL_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace smctl {

struct Options {
  std::vector<std::string> words;  // the command (and sub-command) and its arguments
  bool help = false;
  bool version = false;
  bool json = false;

  // where the service is
  std::optional<std::string> ior_dir;
  std::optional<std::string> url;
  std::vector<std::string> orb_args;  // -ORB options with their values, in order
  bool orb_references = false;        // -ORBInitRef or -ORBDefaultInitRef among them

  std::string session = "default";
  std::optional<std::string> password_file;
  std::optional<int> password_fd;

  std::optional<std::string> user;  // login, check-access
  bool forget = false;              // logout

  // user create
  std::optional<std::string> full_name, description, type;
  bool disabled = false;
  std::optional<long> password_status, password_min_days, password_max_days, max_sessions, inactive_days;
  std::vector<std::string> login_periods;

  // check-access
  bool all = false;
  std::optional<long> so_type;

  // Which options were given, by name, for the per-command check.
  std::vector<std::string> given;
};

// Throws Failure (usage) for a malformed command line. A --password option
// is refused without showing its value; unknown options are named without
// any value given with them.
Options parse_command_line(int argc, char **argv);

// The command's name as --help lists it ("user create"), after checking that
// every option given belongs to it. Throws Failure (usage).
std::string check_command(const Options &o);

extern const char help_text[];

}  // namespace smctl

#endif
