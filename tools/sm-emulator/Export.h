// The lasting state as JSON: what --export writes for inspection or for a
// copy, and what --import reads back. Password hashes are part of it (a
// copy must keep its passwords), so the files are the owner's only.
#ifndef SM_EMULATOR_EXPORT_H
#define SM_EMULATOR_EXPORT_H

#include "State.h"

#include <stdexcept>
#include <string>

namespace sm_emulator {

class Import_Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string state_to_json(const State &state);

// Import_Error, naming the place, for text that is not JSON or not a state
// this emulator could have written.
State state_from_json(const std::string &text);

}  // namespace sm_emulator

#endif
