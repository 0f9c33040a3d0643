// Exceptions about NE users.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_NE_USERS_H
#define SM_STUB_EXCEPTIONS_NE_USERS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_NEUSER;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_NEUSER;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_NEUSER_TYPE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_FORBID_MULTI_NEUSER_ON_NE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_FORBID_MULTI_NEUSER_TO_USER;

// These NE users are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_NEUSER
    : public sm_mapping::User_Exception<SM_UNKNOWN_NEUSER, &_tc_SM_UNKNOWN_NEUSER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_NEUSER:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_NEUSER";

  NEUserSeq name;

  SM_UNKNOWN_NEUSER() = default;
  explicit SM_UNKNOWN_NEUSER(const NEUserSeq &name_) : name(name_) {}
};

// These NE users exist already.
class SM_STUB_EXPORT SM_EXIST_NEUSER : public sm_mapping::User_Exception<SM_EXIST_NEUSER, &_tc_SM_EXIST_NEUSER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_NEUSER:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_NEUSER";

  NEUserSeq name;

  SM_EXIST_NEUSER() = default;
  explicit SM_EXIST_NEUSER(const NEUserSeq &name_) : name(name_) {}
};

// The type of these NE users is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_NEUSER_TYPE
    : public sm_mapping::User_Exception<SM_UNKNOWN_NEUSER_TYPE, &_tc_SM_UNKNOWN_NEUSER_TYPE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_NEUSER_TYPE:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_NEUSER_TYPE";

  NEUserSeq name;

  SM_UNKNOWN_NEUSER_TYPE() = default;
  explicit SM_UNKNOWN_NEUSER_TYPE(const NEUserSeq &name_) : name(name_) {}
};

// Several NE users on one NE are forbidden.
class SM_STUB_EXPORT SM_FORBID_MULTI_NEUSER_ON_NE
    : public sm_mapping::User_Exception<SM_FORBID_MULTI_NEUSER_ON_NE, &_tc_SM_FORBID_MULTI_NEUSER_ON_NE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_FORBID_MULTI_NEUSER_ON_NE:1.0";
  static constexpr const char _tao_local_name[] = "SM_FORBID_MULTI_NEUSER_ON_NE";

  NEUserSeq name;

  SM_FORBID_MULTI_NEUSER_ON_NE() = default;
  explicit SM_FORBID_MULTI_NEUSER_ON_NE(const NEUserSeq &name_) : name(name_) {}
};

// Several NE users for one user are forbidden.
class SM_STUB_EXPORT SM_FORBID_MULTI_NEUSER_TO_USER
    : public sm_mapping::User_Exception<SM_FORBID_MULTI_NEUSER_TO_USER, &_tc_SM_FORBID_MULTI_NEUSER_TO_USER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_FORBID_MULTI_NEUSER_TO_USER:1.0";
  static constexpr const char _tao_local_name[] = "SM_FORBID_MULTI_NEUSER_TO_USER";

  NEUserSeq name;

  SM_FORBID_MULTI_NEUSER_TO_USER() = default;
  explicit SM_FORBID_MULTI_NEUSER_TO_USER(const NEUserSeq &name_) : name(name_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_NEUSER)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_NEUSER)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_NEUSER_TYPE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_FORBID_MULTI_NEUSER_ON_NE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_FORBID_MULTI_NEUSER_TO_USER)

#endif
