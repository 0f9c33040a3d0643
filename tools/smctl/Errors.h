// Exceptions from the service as plain sentences with their members
// ("no such user: alice"), and as JSON for scripts.
#ifndef SMCTL_ERRORS_H
#define SMCTL_ERRORS_H

#include "Failure.h"

#include <sm_stub/sm_stub.h>

#include <string>

namespace smctl {

// A user exception: exit code 3.
Failure refusal(const CORBA::UserException &e);

// A system exception: exit code 4. `where` says how the service was found.
Failure system_failure(const CORBA::SystemException &e, const std::string &where);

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
