// Exceptions about users and their successors.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_USERS_H
#define SM_STUB_EXCEPTIONS_USERS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_USER;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_USER;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_NOT_IDLE_USER;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_SMUSER_BEEN_DELETED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_NAME;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SUCCESSOR_USER_EXIST;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SUCCESSOR_USER_NOT_EXIST;

// These users are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_USER : public sm_mapping::User_Exception<SM_UNKNOWN_USER, &_tc_SM_UNKNOWN_USER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_USER:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_USER";

  UserNameSeq name;

  SM_UNKNOWN_USER() = default;
  explicit SM_UNKNOWN_USER(const UserNameSeq &name_) : name(name_) {}
};

// These users exist already.
class SM_STUB_EXPORT SM_EXIST_USER : public sm_mapping::User_Exception<SM_EXIST_USER, &_tc_SM_EXIST_USER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_USER:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_USER";

  UserNameSeq name;

  SM_EXIST_USER() = default;
  explicit SM_EXIST_USER(const UserNameSeq &name_) : name(name_) {}
};

// These users are not idle.
class SM_STUB_EXPORT SM_NOT_IDLE_USER : public sm_mapping::User_Exception<SM_NOT_IDLE_USER, &_tc_SM_NOT_IDLE_USER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_NOT_IDLE_USER:1.0";
  static constexpr const char _tao_local_name[] = "SM_NOT_IDLE_USER";

  UserNameSeq name;

  SM_NOT_IDLE_USER() = default;
  explicit SM_NOT_IDLE_USER(const UserNameSeq &name_) : name(name_) {}
};

// The user has been deleted.
class SM_STUB_EXPORT SM_SMUSER_BEEN_DELETED
    : public sm_mapping::User_Exception<SM_SMUSER_BEEN_DELETED, &_tc_SM_SMUSER_BEEN_DELETED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_SMUSER_BEEN_DELETED:1.0";
  static constexpr const char _tao_local_name[] = "SM_SMUSER_BEEN_DELETED";
};

// The name is not acceptable, and why.
class SM_STUB_EXPORT SM_INVALID_NAME : public sm_mapping::User_Exception<SM_INVALID_NAME, &_tc_SM_INVALID_NAME> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_NAME:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_NAME";

  TAO::WString_Manager description;

  SM_INVALID_NAME() = default;
  explicit SM_INVALID_NAME(const CORBA::WChar *description_) : description(description_) {}
};

// The named successor user exists.
class SM_STUB_EXPORT SUCCESSOR_USER_EXIST
    : public sm_mapping::User_Exception<SUCCESSOR_USER_EXIST, &_tc_SUCCESSOR_USER_EXIST> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SUCCESSOR_USER_EXIST:1.0";
  static constexpr const char _tao_local_name[] = "SUCCESSOR_USER_EXIST";

  TAO::String_Manager name;

  SUCCESSOR_USER_EXIST() = default;
  explicit SUCCESSOR_USER_EXIST(const char *name_) : name(name_) {}
};

// The named successor user does not exist.
class SM_STUB_EXPORT SUCCESSOR_USER_NOT_EXIST
    : public sm_mapping::User_Exception<SUCCESSOR_USER_NOT_EXIST, &_tc_SUCCESSOR_USER_NOT_EXIST> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SUCCESSOR_USER_NOT_EXIST:1.0";
  static constexpr const char _tao_local_name[] = "SUCCESSOR_USER_NOT_EXIST";

  TAO::String_Manager name;

  SUCCESSOR_USER_NOT_EXIST() = default;
  explicit SUCCESSOR_USER_NOT_EXIST(const char *name_) : name(name_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_USER)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_USER)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_NOT_IDLE_USER)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_SMUSER_BEEN_DELETED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_NAME)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SUCCESSOR_USER_EXIST)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SUCCESSOR_USER_NOT_EXIST)

#endif
