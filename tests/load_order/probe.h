// What a separate unit saw of the sibling TypeCodes during its own
// static initialisation.
#ifndef SM_TESTS_LOAD_ORDER_PROBE_H
#define SM_TESTS_LOAD_ORDER_PROBE_H

#include <string>

namespace load_order {
// The path walked at load: member names and ids along
// LoginSessionsSeq -> SecuritySession -> user (UserName) -> name, or the
// failure met on the way.
const std::string &walked_at_load();
}  // namespace load_order

#endif
