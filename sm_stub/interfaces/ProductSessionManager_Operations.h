// The operations of interface ProductSessionManager, one constant each (see
// orb/mapping/Operation.h): its name, its result and parameters, and the
// exceptions it raises, in order. The proxy's methods are written on them,
// and so can other forms of the same calls be.
#ifndef SM_STUB_INTERFACES_PRODUCTSESSIONMANAGER_OPERATIONS_H
#define SM_STUB_INTERFACES_PRODUCTSESSIONMANAGER_OPERATIONS_H

#include "orb/mapping/Operation.h"
#include "sm_stub/exceptions/Logins.h"
#include "sm_stub/exceptions/Rights.h"
#include "sm_stub/interfaces/ProductSessionManager.h"

namespace Norvsm {
namespace ProductSessionManager_Operations {

using sm_mapping::In;
using sm_mapping::Out;
using sm_mapping::String;

SM_FRAME_OPERATION(login, SecurityToken(In<UserName>, In<PasswordString>, In<String>),
                   SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(loginByClientType,
                   SecurityToken(In<UserName>, In<PasswordString>, In<String>, In<CORBA::Short>),
                   SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(getAllLoginSessions, LoginSessionsSeq(In<SecurityToken>), SM_EXCEED_RIGHT,
                   SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(getUserLoginSessions, LoginSessionsSeq(In<SecurityToken>, In<UserName>),
                   SM_EXCEED_RIGHT, SM_INVALID_TOKEN, SM_USER_LOCKED, SM_UNKNOWN_LOGIN_USER);
SM_FRAME_OPERATION(getSession, SecuritySession(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_USER_LOCKED);
SM_FRAME_OPERATION(getSystemMode, SystemMode(In<SecurityToken>), SM_INVALID_TOKEN, SM_EXCEED_RIGHT,
                   SM_USER_LOCKED);
SM_FRAME_OPERATION(getSessionMode, SessionMode(In<SecurityToken>), SM_INVALID_TOKEN,
                   SM_EXCEED_RIGHT, SM_USER_LOCKED);
SM_FRAME_OPERATION(getSessionByRemoteIP, LoginSessionsSeq(In<SecurityToken>, In<String>),
                   SM_INVALID_TOKEN);
SM_FRAME_OPERATION(validatePasswd, void(In<SecurityToken>, In<UserName>, In<PasswordString>),
                   SM_INVALID_TOKEN, SM_EXCEED_RIGHT, SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(unlockTerminal, void(In<SecurityToken>, In<UserName>, In<PasswordString>),
                   SM_LOGIN_FAILURE, SM_INVALID_TOKEN);
SM_FRAME_OPERATION(getLoginRec, LoginRecSeq(In<SecurityToken>), SM_INVALID_TOKEN);
SM_FRAME_OPERATION(checkToken, void(In<SecurityToken>), SM_INVALID_TOKEN);
SM_FRAME_OPERATION(getServiceToken,
                   CORBA::Short(In<String>, In<String>, In<String>, Out<SecurityToken>));
SM_FRAME_OPERATION(isServiceToken, void(In<SecurityToken>, Out<CORBA::Short>));
SM_FRAME_OPERATION(neLogin,
                   SecurityToken(In<UserName>, In<PasswordString>, In<String>, Out<UserAccount>),
                   SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(neLoginByClientType,
                   SecurityToken(In<UserName>, In<PasswordString>, In<String>, In<CORBA::Short>,
                                 Out<UserAccount>),
                   SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(neLogout, void(In<SecurityToken>), SM_INVALID_TOKEN);
SM_FRAME_OPERATION(assignedLogin, SecurityToken(In<UserName>, In<PasswordString>, In<String>),
                   SM_LOGIN_FAILURE);
SM_FRAME_OPERATION(assignedLogout, void(In<SecurityToken>));
SM_FRAME_OPERATION(neLoginBySRan,
                   SecurityToken(In<UserName>, In<String>, In<String>, In<String>,
                                 Out<UserAccount>, Out<String>),
                   SM_LOGIN_FAILURE);

}  // namespace ProductSessionManager_Operations
}  // namespace Norvsm

#endif
