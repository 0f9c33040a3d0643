// The operations of interface StaticTypeManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_STATICTYPEMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_STATICTYPEMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Static_Types.h"
#include "sm_stub/interfaces/StaticTypeManager.h"

namespace Norvsm {
namespace StaticTypeManager_Operations {

using sm_mapping::In;

SM_FRAME_OPERATION(updateFilter, void(In<SecurityToken>, In<StaticTypeSeq>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID, SM_DB_ERROR);
SM_FRAME_OPERATION(updateFilterEx, void(In<SecurityToken>, In<CORBA::Long>, In<StaticTypeSeq>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SO_CLASS,
                   SM_UNKNOWN_SO_CLASS_ACCESSID, SM_DB_ERROR);

}  // namespace StaticTypeManager_Operations
}  // namespace Norvsm

#endif
