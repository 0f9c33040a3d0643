// Exceptions about sessions and system modes.
#ifndef SM_STUB_EXCEPTIONS_SESSIONS_H
#define SM_STUB_EXCEPTIONS_SESSIONS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_SESSIONID;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_NOT_SINGLE_USER_MODE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_MODE_ALREADY_CHANGED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_CHANGE_MODE_FORBIDDEN;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_SESSION_INCONSISTENT;

// The session id is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_SESSIONID
    : public sm_mapping::User_Exception<SM_UNKNOWN_SESSIONID, &_tc_SM_UNKNOWN_SESSIONID> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_SESSIONID:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_SESSIONID";
};

// The system is not in single-user mode.
class SM_STUB_EXPORT SM_NOT_SINGLE_USER_MODE
    : public sm_mapping::User_Exception<SM_NOT_SINGLE_USER_MODE, &_tc_SM_NOT_SINGLE_USER_MODE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_NOT_SINGLE_USER_MODE:1.0";
  static constexpr const char _tao_local_name[] = "SM_NOT_SINGLE_USER_MODE";
};

// The mode has already been changed.
class SM_STUB_EXPORT SM_MODE_ALREADY_CHANGED
    : public sm_mapping::User_Exception<SM_MODE_ALREADY_CHANGED, &_tc_SM_MODE_ALREADY_CHANGED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_MODE_ALREADY_CHANGED:1.0";
  static constexpr const char _tao_local_name[] = "SM_MODE_ALREADY_CHANGED";
};

// Changing the mode is forbidden.
class SM_STUB_EXPORT SM_CHANGE_MODE_FORBIDDEN
    : public sm_mapping::User_Exception<SM_CHANGE_MODE_FORBIDDEN, &_tc_SM_CHANGE_MODE_FORBIDDEN> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_CHANGE_MODE_FORBIDDEN:1.0";
  static constexpr const char _tao_local_name[] = "SM_CHANGE_MODE_FORBIDDEN";
};

// The session state is inconsistent.
class SM_STUB_EXPORT SM_SESSION_INCONSISTENT
    : public sm_mapping::User_Exception<SM_SESSION_INCONSISTENT, &_tc_SM_SESSION_INCONSISTENT> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_SESSION_INCONSISTENT:1.0";
  static constexpr const char _tao_local_name[] = "SM_SESSION_INCONSISTENT";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_SESSIONID)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_NOT_SINGLE_USER_MODE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_MODE_ALREADY_CHANGED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_CHANGE_MODE_FORBIDDEN)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_SESSION_INCONSISTENT)

#endif
