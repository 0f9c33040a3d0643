// The operations of interface SessionCommon, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_SMCOMMON_STUB_SESSIONCOMMON_OPERATIONS_H
#define SM_SMCOMMON_STUB_SESSIONCOMMON_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "siblings/SMCommon_stub/SessionCommon.h"

namespace Norvsm {
namespace SessionCommon_Operations {

using sm_mapping::In;

SM_FRAME_OPERATION(logout, void(In<SecurityToken>), SM_INVALID_TOKEN);

}  // namespace SessionCommon_Operations
}  // namespace Norvsm

#endif
