// The operations of interface AccessManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_ACCESSMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_ACCESSMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Users.h"
#include "sm_stub/interfaces/AccessManager.h"

namespace Norvsm {
namespace AccessManager_Operations {

using sm_mapping::In;
using sm_mapping::String;
using sm_mapping::WString;

SM_FRAME_OPERATION(checkAccess, CheckingResults(In<SecurityToken>, In<AccessInfoSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(checkCombinedAccess, CORBA::Boolean(In<SecurityToken>, In<AccessInfoSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(enableStaticFilter, CORBA::Short(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT);
SM_FRAME_OPERATION(disableStaticFilter, CORBA::Short(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT);
SM_FRAME_OPERATION(checkUserAccess, CheckingResults(In<WString>, In<AccessInfoSeq>),
                   SM_UNKNOWN_USER);
SM_FRAME_OPERATION(checkSubResAccess,
                   CheckingResults(In<SecurityToken>, In<String>, In<WString>,
                                   In<SubResAccInfoSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(checkAccessByUserID, CheckingResults(In<CORBA::ULong>, In<AccessInfoSeq>),
                   SM_UNKNOWN_USER);

}  // namespace AccessManager_Operations
}  // namespace Norvsm

#endif
