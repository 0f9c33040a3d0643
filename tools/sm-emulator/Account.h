// Accounts as the contract shows them: the UserAccount record of an
// account, the login periods that createUser and setUserValidLoginDurations
// take, the account name rules and the account checksum.
#ifndef SM_EMULATOR_ACCOUNT_H
#define SM_EMULATOR_ACCOUNT_H

#include "Core.h"

#include <string>
#include <vector>

namespace sm_emulator {

Norvsm::UserAccount account_of(Core &core, const User &u, bool with_periods);

// What is wrong with a period, or "" (date_error: the problem is a date).
struct Period_Problem {
  std::string what;
  bool date_error = false;
};
Period_Problem check_periods(const Norvsm::LoginDurationSeq &durations);
std::vector<Login_Period> periods_of(const Norvsm::LoginDurationSeq &durations);

// True if the account may log in at `when` (local time).
bool within_periods(const std::vector<Login_Period> &periods, std::int64_t when);

// Why `name` cannot be an account or group name, or "": its length,
// control and format characters, outer spaces, and the identifier profile
// (Names.h).
std::string name_problem(const std::string &name);
// The one of `others` that looks like `name` (the same confusable
// skeleton) without being it, or "".
std::string lookalike(const std::string &name, const std::vector<std::string> &others);

// What createUser refuses in an account's values besides its name and
// password: login periods (a date: SM_INVALID_DATE, else
// SM_INVALID_DURATION) and day counts, limits and status (BAD_PARAM).
struct Value_Problem {
  enum Kind { None, Date, Duration, Bad_Param } kind = None;
  std::string what;
};
Value_Problem account_values_problem(const User &u);

// The checks createUser makes, for a whole state (an import): every name,
// no two alike, every account's values, at most max_accounts. "" or the
// first problem, naming the account or group.
std::string state_problem(const State &state);

// Changes whenever the account's settings, groups or password change.
CORBA::ULong checksum(Core &core, const User &u);

// Seconds in a day, for the day counts of the password rules.
constexpr std::int64_t day_seconds = 86400;

inline CORBA::Long clamp_long(std::int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<CORBA::Long>(v);
}

}  // namespace sm_emulator

#endif
