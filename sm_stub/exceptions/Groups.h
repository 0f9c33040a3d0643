// Exceptions about user groups and group rights.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_GROUPS_H
#define SM_STUB_EXCEPTIONS_GROUPS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "sm_stub/Export.h"
#include "sm_stub/types/Enums.h"
#include "orb/mapping/User_Exception.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_GROUP;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_SMGROUPRIGHT_RESTRICT;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_GROUP;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_NOT_IDLE_GROUP;

// These groups are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_GROUP : public sm_mapping::User_Exception<SM_UNKNOWN_GROUP, &_tc_SM_UNKNOWN_GROUP> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_GROUP:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_GROUP";

  UserGroupNameSeq name;

  SM_UNKNOWN_GROUP() = default;
  explicit SM_UNKNOWN_GROUP(const UserGroupNameSeq &name_) : name(name_) {}
};

// A group-right restriction of the given kind forbids the change.
class SM_STUB_EXPORT SM_SMGROUPRIGHT_RESTRICT
    : public sm_mapping::User_Exception<SM_SMGROUPRIGHT_RESTRICT, &_tc_SM_SMGROUPRIGHT_RESTRICT> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_SMGROUPRIGHT_RESTRICT:1.0";
  static constexpr const char _tao_local_name[] = "SM_SMGROUPRIGHT_RESTRICT";

  SM_GROUP_RIFHT_EXC_TYPE type;

  SM_SMGROUPRIGHT_RESTRICT() = default;
  explicit SM_SMGROUPRIGHT_RESTRICT(SM_GROUP_RIFHT_EXC_TYPE type_) : type(type_) {}
};

// These groups exist already.
class SM_STUB_EXPORT SM_EXIST_GROUP : public sm_mapping::User_Exception<SM_EXIST_GROUP, &_tc_SM_EXIST_GROUP> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_GROUP:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_GROUP";

  UserGroupNameSeq name;

  SM_EXIST_GROUP() = default;
  explicit SM_EXIST_GROUP(const UserGroupNameSeq &name_) : name(name_) {}
};

// These groups are not idle.
class SM_STUB_EXPORT SM_NOT_IDLE_GROUP
    : public sm_mapping::User_Exception<SM_NOT_IDLE_GROUP, &_tc_SM_NOT_IDLE_GROUP> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_NOT_IDLE_GROUP:1.0";
  static constexpr const char _tao_local_name[] = "SM_NOT_IDLE_GROUP";

  UserGroupNameSeq name;

  SM_NOT_IDLE_GROUP() = default;
  explicit SM_NOT_IDLE_GROUP(const UserGroupNameSeq &name_) : name(name_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_GROUP)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_SMGROUPRIGHT_RESTRICT)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_GROUP)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_NOT_IDLE_GROUP)

#endif
