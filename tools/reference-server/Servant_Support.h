// What every servant of the reference server shares: reading a token the
// way tokens.h defines it.
#ifndef SM_REFERENCE_SERVER_SERVANT_SUPPORT_H
#define SM_REFERENCE_SERVER_SERVANT_SUPPORT_H

#include "SMCommon.hh"
#include "tokens.h"

namespace sm_reference {

inline Token_Class classify(const Norvsm::SecurityToken &token) {
  return classify_token(token.get_buffer(), token.length());
}

}  // namespace sm_reference

#endif
