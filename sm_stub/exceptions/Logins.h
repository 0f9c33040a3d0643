// Exceptions about locked accounts and unknown login users.
#ifndef SM_STUB_EXCEPTIONS_LOGINS_H
#define SM_STUB_EXCEPTIONS_LOGINS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_USER_LOCKED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_LOGIN_USER;

// The account of the token's user is locked.
class SM_STUB_EXPORT SM_USER_LOCKED : public sm_mapping::User_Exception<SM_USER_LOCKED, &_tc_SM_USER_LOCKED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_USER_LOCKED:1.0";
  static constexpr const char _tao_local_name[] = "SM_USER_LOCKED";
};

// The login user is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_LOGIN_USER
    : public sm_mapping::User_Exception<SM_UNKNOWN_LOGIN_USER, &_tc_SM_UNKNOWN_LOGIN_USER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_LOGIN_USER:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_LOGIN_USER";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_USER_LOCKED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_LOGIN_USER)

#endif
