// Exceptions about access control lists (ACL).
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_ACCESS_CONTROL_LISTS_H
#define SM_STUB_EXCEPTIONS_ACCESS_CONTROL_LISTS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_ACL;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_ACL;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_ACL;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_ADMIN_NO_ACL;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_ACL_EXCEED_MAX_NUMBER;

// An ACL entry for this address exists already.
class SM_STUB_EXPORT SM_EXIST_ACL : public sm_mapping::User_Exception<SM_EXIST_ACL, &_tc_SM_EXIST_ACL> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_ACL:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_ACL";

  TAO::String_Manager aclIP;

  SM_EXIST_ACL() = default;
  explicit SM_EXIST_ACL(const char *aclIP_) : aclIP(aclIP_) {}
};

// The ACL id is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_ACL : public sm_mapping::User_Exception<SM_UNKNOWN_ACL, &_tc_SM_UNKNOWN_ACL> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_ACL:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_ACL";

  CORBA::Long aclID;

  SM_UNKNOWN_ACL() = default;
  explicit SM_UNKNOWN_ACL(CORBA::Long aclID_) : aclID(aclID_) {}
};

// The ACL address is not valid.
class SM_STUB_EXPORT SM_INVALID_ACL : public sm_mapping::User_Exception<SM_INVALID_ACL, &_tc_SM_INVALID_ACL> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_ACL:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_ACL";

  TAO::String_Manager aclIP;

  SM_INVALID_ACL() = default;
  explicit SM_INVALID_ACL(const char *aclIP_) : aclIP(aclIP_) {}
};

// The administrator has no ACL.
class SM_STUB_EXPORT SM_ADMIN_NO_ACL : public sm_mapping::User_Exception<SM_ADMIN_NO_ACL, &_tc_SM_ADMIN_NO_ACL> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_ADMIN_NO_ACL:1.0";
  static constexpr const char _tao_local_name[] = "SM_ADMIN_NO_ACL";
};

// The ACL holds its maximum number of entries.
class SM_STUB_EXPORT SM_ACL_EXCEED_MAX_NUMBER
    : public sm_mapping::User_Exception<SM_ACL_EXCEED_MAX_NUMBER, &_tc_SM_ACL_EXCEED_MAX_NUMBER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_ACL_EXCEED_MAX_NUMBER:1.0";
  static constexpr const char _tao_local_name[] = "SM_ACL_EXCEED_MAX_NUMBER";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_ACL)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_ACL)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_ACL)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_ADMIN_NO_ACL)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_ACL_EXCEED_MAX_NUMBER)

#endif
