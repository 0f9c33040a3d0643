// The commands: each one a call of the service or a short sequence of them.
#ifndef SMCTL_COMMANDS_H
#define SMCTL_COMMANDS_H

#include "Options.h"
#include "Text.h"

#include <string>

namespace smctl {

// What a command prints: text for people, or JSON for --json.
struct Result {
  std::string text;           // already terminal-safe, ends with a newline
  Json json;
  bool confirmation = false;  // text only confirms what was done: --quiet drops it
  int exit_code = 0;          // exit_denied for a check-access with a denial
};

// Runs the command named by check_command(). Throws Failure; CORBA user
// and system exceptions pass to the caller, which describes them.
Result run_command(const std::string &command, const Options &options);

// How the service was found for the command, for messages.
std::string service_description();

}  // namespace smctl

#endif
