// General errors of the server.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_GENERAL_H
#define SM_STUB_EXCEPTIONS_GENERAL_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DB_ERROR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_MIT_ERROR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SYSTEM_CONFIG_ERROR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXTERNAL_FAIL;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_BAD_PARAM;

// The server's database failed, and how.
class SM_STUB_EXPORT SM_DB_ERROR : public sm_mapping::User_Exception<SM_DB_ERROR, &_tc_SM_DB_ERROR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DB_ERROR:1.0";
  static constexpr const char _tao_local_name[] = "SM_DB_ERROR";

  TAO::String_Manager description;

  SM_DB_ERROR() = default;
  explicit SM_DB_ERROR(const char *description_) : description(description_) {}
};

// An MIT error of the server, and how.
class SM_STUB_EXPORT SM_MIT_ERROR : public sm_mapping::User_Exception<SM_MIT_ERROR, &_tc_SM_MIT_ERROR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_MIT_ERROR:1.0";
  static constexpr const char _tao_local_name[] = "SM_MIT_ERROR";

  TAO::String_Manager description;

  SM_MIT_ERROR() = default;
  explicit SM_MIT_ERROR(const char *description_) : description(description_) {}
};

// The server's configuration is wrong, and how.
class SM_STUB_EXPORT SYSTEM_CONFIG_ERROR
    : public sm_mapping::User_Exception<SYSTEM_CONFIG_ERROR, &_tc_SYSTEM_CONFIG_ERROR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SYSTEM_CONFIG_ERROR:1.0";
  static constexpr const char _tao_local_name[] = "SYSTEM_CONFIG_ERROR";

  TAO::String_Manager description;

  SYSTEM_CONFIG_ERROR() = default;
  explicit SYSTEM_CONFIG_ERROR(const char *description_) : description(description_) {}
};

// An external system failed with the given code.
class SM_STUB_EXPORT SM_EXTERNAL_FAIL : public sm_mapping::User_Exception<SM_EXTERNAL_FAIL, &_tc_SM_EXTERNAL_FAIL> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXTERNAL_FAIL:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXTERNAL_FAIL";

  CORBA::Long failCode;

  SM_EXTERNAL_FAIL() = default;
  explicit SM_EXTERNAL_FAIL(CORBA::Long failCode_) : failCode(failCode_) {}
};

// An argument is not acceptable. The module's own user exception,
// unrelated to the system exception CORBA::BAD_PARAM.
class SM_STUB_EXPORT BAD_PARAM : public sm_mapping::User_Exception<BAD_PARAM, &_tc_BAD_PARAM> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/BAD_PARAM:1.0";
  static constexpr const char _tao_local_name[] = "BAD_PARAM";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DB_ERROR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_MIT_ERROR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SYSTEM_CONFIG_ERROR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXTERNAL_FAIL)
SM_FRAME_DECLARE_OPERATORS(Norvsm, BAD_PARAM)

#endif
