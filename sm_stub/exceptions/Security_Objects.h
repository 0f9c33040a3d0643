// Exceptions about security objects, access policies and conditions.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_SECURITY_OBJECTS_H
#define SM_STUB_EXCEPTIONS_SECURITY_OBJECTS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_SECURITY_OBJECT;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_SECURITY_OBJECT;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_ILLEGAL_ACCESSPOLICY;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_ACCESS_UPDATED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_SECURITYOBJECT_UPDATED;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_CONDITION;

// These security objects are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_SECURITY_OBJECT
    : public sm_mapping::User_Exception<SM_UNKNOWN_SECURITY_OBJECT, &_tc_SM_UNKNOWN_SECURITY_OBJECT> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_SECURITY_OBJECT:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_SECURITY_OBJECT";

  SOSeq name;

  SM_UNKNOWN_SECURITY_OBJECT() = default;
  explicit SM_UNKNOWN_SECURITY_OBJECT(const SOSeq &name_) : name(name_) {}
};

// These security objects exist already.
class SM_STUB_EXPORT SM_EXIST_SECURITY_OBJECT
    : public sm_mapping::User_Exception<SM_EXIST_SECURITY_OBJECT, &_tc_SM_EXIST_SECURITY_OBJECT> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_SECURITY_OBJECT:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_SECURITY_OBJECT";

  SOSeq name;

  SM_EXIST_SECURITY_OBJECT() = default;
  explicit SM_EXIST_SECURITY_OBJECT(const SOSeq &name_) : name(name_) {}
};

// The access policy is not acceptable, and why.
class SM_STUB_EXPORT SM_ILLEGAL_ACCESSPOLICY
    : public sm_mapping::User_Exception<SM_ILLEGAL_ACCESSPOLICY, &_tc_SM_ILLEGAL_ACCESSPOLICY> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_ILLEGAL_ACCESSPOLICY:1.0";
  static constexpr const char _tao_local_name[] = "SM_ILLEGAL_ACCESSPOLICY";

  TAO::WString_Manager content;

  SM_ILLEGAL_ACCESSPOLICY() = default;
  explicit SM_ILLEGAL_ACCESSPOLICY(const CORBA::WChar *content_) : content(content_) {}
};

// Access rights have been updated.
class SM_STUB_EXPORT SM_ACCESS_UPDATED
    : public sm_mapping::User_Exception<SM_ACCESS_UPDATED, &_tc_SM_ACCESS_UPDATED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_ACCESS_UPDATED:1.0";
  static constexpr const char _tao_local_name[] = "SM_ACCESS_UPDATED";
};

// Security objects have been updated.
class SM_STUB_EXPORT SM_SECURITYOBJECT_UPDATED
    : public sm_mapping::User_Exception<SM_SECURITYOBJECT_UPDATED, &_tc_SM_SECURITYOBJECT_UPDATED> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_SECURITYOBJECT_UPDATED:1.0";
  static constexpr const char _tao_local_name[] = "SM_SECURITYOBJECT_UPDATED";
};

// A condition of the given kind is not valid, and why.
class SM_STUB_EXPORT SM_INVALID_CONDITION
    : public sm_mapping::User_Exception<SM_INVALID_CONDITION, &_tc_SM_INVALID_CONDITION> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_CONDITION:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_CONDITION";

  conditionType type;
  TAO::WString_Manager reason;

  SM_INVALID_CONDITION() = default;
  SM_INVALID_CONDITION(conditionType type_, const CORBA::WChar *reason_)
      : type(type_), reason(reason_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_SECURITY_OBJECT)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_SECURITY_OBJECT)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_ILLEGAL_ACCESSPOLICY)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_ACCESS_UPDATED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_SECURITYOBJECT_UPDATED)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_CONDITION)

#endif
