// The operations of interface StaticTypeViewManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_STATICTYPEVIEWMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/interfaces/StaticTypeViewManager.h"

namespace Norvsm {
namespace StaticTypeViewManager_Operations {

using sm_mapping::In;

SM_FRAME_OPERATION(refreshStaticTypeViewCache, void(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT);

}  // namespace StaticTypeViewManager_Operations
}  // namespace Norvsm

#endif
