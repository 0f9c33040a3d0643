// Module Norvcommon: the general types shared by every service.
#ifndef SIBLINGS_COMMON_STUB_COMMON_H
#define SIBLINGS_COMMON_STUB_COMMON_H

#include "orb/any/Any.h"
#include "sm_stub/frame/Sequence.h"

namespace Norvcommon {
// The library's own version, so that a client can tell which one it loaded.
const char *library_version();
}  // namespace Norvcommon

#endif
