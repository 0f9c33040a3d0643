// Exceptions from the service as plain sentences with their members
// ("no such user: alice"), and as JSON for scripts.
#ifndef SMCTL_ERRORS_H
#define SMCTL_ERRORS_H

#include "Failure.h"

#include <sm_stub/sm_stub.h>

#include <string>

namespace smctl {

// What the command at hand is about, so that a refusal without members
// can still say whom or what it refuses. Commands fill it as they go.
struct Refusal_Context {
  std::string account;  // the session's account
  std::string target;   // the account or group the command names
  std::string fields;   // the values sent, by option ("--password-status")
  std::string missing_right;  // why the account lacks a right, once asked
  std::string policy_value;   // the value of the password rule a refusal names
};
Refusal_Context &refusal_context();

// A user exception: exit code 3.
Failure refusal(const CORBA::UserException &e);

// A system exception: exit code 4. `where` says how the service was found,
// `interface_name` which of its objects was called (may be empty), and
// `timeout_text` what a time-out means ("no answer ... within 30 s").
Failure system_failure(const CORBA::SystemException &e, const std::string &where,
                       const std::string &interface_name = "", const std::string &timeout_text = "");

// Names of the contract's enumerators, "<Type>(<n>)" for values beyond them.
std::string user_type_name(Norvsm::UserType t);
std::string system_mode_name(Norvsm::SystemMode m);
std::string session_mode_name(Norvsm::SessionMode m);

// "alice, bob" of a name list.
std::string names_text(const Norvsm::UserNameSeq &names);
std::string names_text(const Norvsm::UserGroupNameSeq &names);
Json names_json(const Norvsm::UserNameSeq &names);
Json names_json(const Norvsm::UserGroupNameSeq &names);

}  // namespace smctl

#endif
