// How a command ends when it does not succeed: the exit code, one plain
// sentence for people, and the same facts as JSON for scripts.
#ifndef SMCTL_FAILURE_H
#define SMCTL_FAILURE_H

#include "Text.h"

#include <string>

namespace smctl {

// The exit codes, as smctl --help lists them.
enum Exit_Code : int {
  exit_ok = 0,
  exit_local = 1,    // a local problem: no session, an unsafe or unreadable file
  exit_usage = 2,    // the command line is wrong
  exit_refused = 3,  // the service refused: a user exception of the contract
  exit_service = 4,  // the service could not be reached or failed: a system exception
  exit_denied = 5,   // check-access: an access was denied or its object does not exist
};

struct Failure {
  int code = exit_local;
  std::string message;     // a sentence without the "smctl: " prefix
  Json detail;             // an object for --json, or null
};

[[noreturn]] inline void fail(int code, std::string message) {
  throw Failure{code, std::move(message), Json()};
}
[[noreturn]] inline void usage_error(std::string message) { fail(exit_usage, std::move(message)); }
[[noreturn]] inline void local_error(std::string message) { fail(exit_local, std::move(message)); }

}  // namespace smctl

#endif
