// Account and group names that cannot pass for one another: the Unicode
// security profile for identifiers (UTS #39), through ICU's spoof checker.
// A name may hold only the characters that profile recommends for
// identifiers (and the printable ASCII ones), in at most one script beside
// Latin (not Greek or Cyrillic: "moderately restrictive"), with digits of
// one number system; and no two names may share a confusable skeleton
// ("admin" with a Cyrillic "а" has the skeleton of "admin").
#ifndef SM_EMULATOR_NAMES_H
#define SM_EMULATOR_NAMES_H

#include <string>

namespace sm_emulator {

// Why the UTF-8 `name` is no safe identifier, or "".
std::string identifier_problem(const std::string &name);

// The confusable skeleton of `name`: equal for names that look alike.
std::string skeleton(const std::string &name);

}  // namespace sm_emulator

#endif
