// The operations of interface ProductDomainManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_PRODUCTDOMAINMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/interfaces/ProductDomainManager.h"

namespace Norvsm {
namespace ProductDomainManager_Operations {

using sm_mapping::In;
using sm_mapping::Inout;
using sm_mapping::Out;
using sm_mapping::String;

SM_FRAME_OPERATION(getManagedSONew,
                   CORBA::Long(In<SecurityToken>, Inout<CORBA::Long>, Out<CORBA::LongLong>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_DB_ERROR);
SM_FRAME_OPERATION(getIterNextSOIDs,
                   void(In<SecurityToken>, In<CORBA::LongLong>, In<CORBA::Long>, Out<SOIDSeq>),
                   SM_INVALID_TOKEN);
SM_FRAME_OPERATION(getSecurityObjectsNew,
                   CORBA::Long(In<SecurityToken>, In<SOSeq>, In<SecurityObject>,
                               Out<CORBA::LongLong>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT,
                   SM_DB_ERROR);
SM_FRAME_OPERATION(getAllMOs, void(In<SecurityToken>, Out<SecurityOjbectRelSeq>), SM_INVALID_TOKEN,
                   SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR);
SM_FRAME_OPERATION(queryNEUserType, NEUserTypeInfoSeq(In<SecurityToken>), SM_EXCEED_RIGHT,
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR);
SM_FRAME_OPERATION(queryNEUserPolicy,
                   void(In<SecurityToken>, Out<CORBA::Boolean>, Out<CORBA::Boolean>),
                   SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SYSTEM_CONFIG_ERROR);
SM_FRAME_OPERATION(getAccessBySO, AuthInfoSeq(In<SecurityToken>, In<SOSeq>), SM_INVALID_TOKEN,
                   SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR);
SM_FRAME_OPERATION(getAccessAndGroupRel, void(In<SecurityToken>, Out<AuthInfoSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR);
SM_FRAME_OPERATION(getDefUserandGroup, void(In<SecurityToken>, Out<defUserandGroup>),
                   SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(deleteAllNEUserUnderNEEx, void(In<SecurityToken>, In<SecurityObject>),
                   SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
                   SM_MIT_ERROR);
SM_FRAME_OPERATION(deleteAllNEUserOfNE, void(In<SecurityToken>, In<SecurityObject>),
                   SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_SECURITY_OBJECT,
                   SM_MIT_ERROR);
SM_FRAME_OPERATION(getTipOfPwdWillExpire, CORBA::Short(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_MIT_ERROR);
SM_FRAME_OPERATION(getPwdPolicy, void(In<SecurityToken>, Out<PolicyPairSeq>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT);
SM_FRAME_OPERATION(updateNEVersion,
                   CORBA::Short(In<SecurityToken>, In<String>, In<SecurityStaticType>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT);
SM_FRAME_OPERATION(deleteSubRes, void(In<SecurityToken>, In<String>, In<Norvcommon::StringSeq>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR);

}  // namespace ProductDomainManager_Operations
}  // namespace Norvsm

#endif
