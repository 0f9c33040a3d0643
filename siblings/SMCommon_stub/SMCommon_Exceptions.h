// The exceptions that several services of the system raise.
#ifndef SIBLINGS_SMCOMMON_STUB_SMCOMMON_EXCEPTIONS_H
#define SIBLINGS_SMCOMMON_STUB_SMCOMMON_EXCEPTIONS_H

#include "orb/mapping/User_Exception.h"
#include "siblings/SMCommon_stub/SMCommon_Export.h"

namespace Norvsm {

extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SM_LOGIN_FAILURE;
extern SM_SMCOMMON_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_TOKEN;

// Login refused: why (a code of the server's) and a text for people.
class SM_SMCOMMON_EXPORT SM_LOGIN_FAILURE : public sm_mapping::User_Exception<SM_LOGIN_FAILURE, &_tc_SM_LOGIN_FAILURE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_LOGIN_FAILURE:1.0";
  static constexpr const char _tao_local_name[] = "SM_LOGIN_FAILURE";

  CORBA::Long reason;
  TAO::WString_Manager description;

  SM_LOGIN_FAILURE() = default;
  SM_LOGIN_FAILURE(CORBA::Long reason_, const CORBA::WChar *description_)
      : reason(reason_), description(description_) {}
};

// The token is unknown to the server or its session has ended.
class SM_SMCOMMON_EXPORT SM_INVALID_TOKEN : public sm_mapping::User_Exception<SM_INVALID_TOKEN, &_tc_SM_INVALID_TOKEN> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_TOKEN:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_TOKEN";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_LOGIN_FAILURE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_TOKEN)

#endif
