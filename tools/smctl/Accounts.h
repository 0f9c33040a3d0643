// User accounts as smctl shows and takes them: login periods in a compact
// text form, the account record as key/value lines and as JSON.
#ifndef SMCTL_ACCOUNTS_H
#define SMCTL_ACCOUNTS_H

#include "Text.h"

#include <sm_stub/sm_stub.h>

#include <string>
#include <utility>
#include <vector>

namespace smctl {

// [YYYY-MM-DD..YYYY-MM-DD/]HH:MM[:SS]-HH:MM[:SS][/DAYS]; either date may be
// empty (no bound), DAYS is a list like "mon,wed" or "mon-fri". Week-day
// flags are seven, Sunday first; none given means every day. Throws
// Failure (usage) with what is wrong.
Norvsm::LoginDuration parse_login_period(const std::string &text);
std::string login_period_text(const Norvsm::LoginDuration &d);

// The account's members under their contract names, plus extras.
Json account_json(const Norvsm::UserAccount &a);
// The account for people: labelled lines in member order.
std::vector<std::pair<std::string, std::string>> account_lines(const Norvsm::UserAccount &a);
// "online, locked", "disabled", or "-".
std::string account_state(const Norvsm::UserAccount &a);
// "common", "admin", "ne", or the enumerator's number.
std::string account_type(Norvsm::UserType t);

}  // namespace smctl

#endif
