// The operations of interface ProductUserManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_PRODUCTUSERMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_PRODUCTUSERMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/General.h"
#include "sm_stub/exceptions/Groups.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Passwords.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/exceptions/Security_Objects.h"
#include "sm_stub/exceptions/Static_Types.h"
#include "sm_stub/exceptions/Time_And_Limits.h"
#include "sm_stub/exceptions/Users.h"
#include "sm_stub/interfaces/ProductUserManager.h"

namespace Norvsm {
namespace ProductUserManager_Operations {

using sm_mapping::In;
using sm_mapping::Out;
using sm_mapping::String;
using sm_mapping::WString;

SM_FRAME_OPERATION(getUserEPassword, void(In<SecurityToken>, In<UserName>, Out<PasswordString>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_MIT_ERROR);
SM_FRAME_OPERATION(createUser,
                   CORBA::Long(In<SecurityToken>, In<UserAccount>, In<PasswordString>,
                               Out<CORBA::Long>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_EXIST_USER,
                   SM_INVALID_DURATION, SM_INVALID_DATE, SM_INVALID_NAME, SM_MIT_ERROR,
                   SM_EXTERNAL_FAIL, BAD_PARAM, SM_PWD_INDIC, SM_WRONG_PASSWORD, SM_DB_ERROR,
                   SM_USER_POLICY_CHECK_ERR, SM_PWD_POLICY_CHECK_ERR, SM_SMUSER_BEEN_DELETED);
SM_FRAME_OPERATION(deleteUser, void(In<SecurityToken>, In<UserNameSeq>), SM_INVALID_TOKEN,
                   SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_NOT_IDLE_USER, SM_MIT_ERROR,
                   SM_EXTERNAL_FAIL, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(setUserDesc, void(In<SecurityToken>, In<UserName>, In<WString>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(changePassword,
                   void(In<SecurityToken>, In<UserName>, In<PasswordString>, In<PasswordString>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                   SM_WRONG_PASSWORD, SM_MIT_ERROR, SM_PASSWORD_USED, SM_PWD_INDIC, SM_DB_ERROR,
                   SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(modifyPassword,
                   void(In<SecurityToken>, In<String>, In<UserName>, In<PasswordString>,
                        In<PasswordString>),
                   SM_INVALID_TOKEN, SM_UNKNOWN_USER, SM_WRONG_PASSWORD, SM_MIT_ERROR,
                   SM_PASSWORD_USED, SM_EXCEED_RIGHT, SM_FORBIT_CHANGE, SM_NOTREACH_MINVALIDDAY,
                   SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(resetPassword,
                   void(In<SecurityToken>, In<UserName>, In<PasswordString>, In<CORBA::Boolean>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_NOT_IDLE_USER, SM_PWD_INDIC,
                   SM_WRONG_PASSWORD, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR,
                   SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(setUserValidLoginDurations,
                   void(In<SecurityToken>, In<UserName>, In<LoginDurationSeq>, In<CORBA::Boolean>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_INVALID_DURATION,
                   SM_MIT_ERROR, SM_USER_LOCKED, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(setAccountValidity, void(In<SecurityToken>, In<UserName>, In<CORBA::Boolean>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(setUserInactivePolicy,
                   void(In<SecurityToken>, In<UserName>, In<CORBA::Boolean>, In<CORBA::Long>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(loadAllUsers, void(In<SecurityToken>, In<CORBA::Boolean>, Out<UserAccountSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_DB_ERROR, SM_MIT_ERROR);
SM_FRAME_OPERATION(setPwdValidDays, void(In<SecurityToken>, In<UserName>, In<CORBA::Short>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   BAD_PARAM, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(setPwdStatus, void(In<SecurityToken>, In<UserName>, In<CORBA::Short>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   SM_NOT_IDLE_USER, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(getAllUsers, UserNameSeq(In<SecurityToken>), SM_INVALID_TOKEN, SM_EXCEED_RIGHT,
                   SM_MIT_ERROR);
SM_FRAME_OPERATION(getAllGroupsOfUser, UserGroupNameSeq(In<SecurityToken>, In<UserName>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_MIT_ERROR, SM_UNKNOWN_USER);
SM_FRAME_OPERATION(forceChangePassword,
                   void(In<SecurityToken>, In<UserName>, In<PasswordString>, In<PasswordString>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_MIT_ERROR,
                   SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_WRONG_PASSWORD, SM_NOTREACH_MINVALIDDAY,
                   SM_PWD_INDIC, SM_DB_ERROR, SM_PWD_POLICY_CHECK_ERR);
SM_FRAME_OPERATION(getAllUserGroups, UserGroupNameSeq(In<SecurityToken>, In<UserName>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_MIT_ERROR,
                   SM_UNKNOWN_USER);
SM_FRAME_OPERATION(getAccountInfo,
                   void(In<SecurityToken>, In<UserName>, In<CORBA::Boolean>, Out<CORBA::Boolean>,
                        Out<UserAccount>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_USER,
                   SM_MIT_ERROR);
SM_FRAME_OPERATION(allocateGroups,
                   void(In<SecurityToken>, In<CORBA::Long>, In<UserGroupNameSeq>,
                        In<UserGroupNameSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_EXCEED_RIGHT, SM_UNKNOWN_GROUP,
                   SM_UNKNOWN_USER, SM_MIT_ERROR, SM_SMGROUPRIGHT_RESTRICT);
SM_FRAME_OPERATION(isInAdmins, CORBA::Boolean(In<SecurityToken>, In<WString>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_UNKNOWN_USER);
SM_FRAME_OPERATION(getSOByUserAndOp,
                   void(In<SecurityToken>, In<UserName>, In<SecurityStaticType>,
                        Out<Norvcommon::StringSeq>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER, SM_UNKNOWN_SO_CLASS_ACCESSID,
                   SM_UNKNOWN_GROUP, SM_MIT_ERROR);
SM_FRAME_OPERATION(getUserCheckSum, CORBA::ULong(In<SecurityToken>, In<UserName>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_UNKNOWN_USER);
SM_FRAME_OPERATION(allocateUserSubResAccess,
                   void(In<SecurityToken>, In<UserName>, In<String>, In<SubResAccInfoSeq>,
                        In<SubResAccInfoSeq>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_USER_LOCKED, SM_UNKNOWN_USER,
                   SM_UNKNOWN_GROUP, SM_UNKNOWN_SECURITY_OBJECT, SM_DB_ERROR);
SM_FRAME_OPERATION(copySubResAccess,
                   void(In<SecurityToken>, In<UserName>, In<CopySubResAccInfoSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_GROUP,
                   SM_DB_ERROR);
SM_FRAME_OPERATION(queryUserSubRes,
                   void(In<SecurityToken>, In<UserName>, In<String>, In<CORBA::Long>,
                        Out<Norvcommon::StringSeq>),
                   SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_USER, SM_UNKNOWN_SECURITY_OBJECT);
SM_FRAME_OPERATION(isInAdminGroups, CORBA::Boolean(In<SecurityToken>, In<UserName>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_UNKNOWN_USER);
SM_FRAME_OPERATION(getAdminID, CORBA::Long(In<SecurityToken>), SM_INVALID_TOKEN, SM_EXCEED_RIGHT);

}  // namespace ProductUserManager_Operations
}  // namespace Norvsm

#endif
