// Exceptions about policy settings, loading, operating and storing.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_POLICIES_H
#define SM_STUB_EXCEPTIONS_POLICIES_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_ILLEGAL_POLICY_SETTING;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_REJECT_LOAD;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_REJECT_OPERATE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_PERSIST_STORE;

// The policy setting is not acceptable, and why.
class SM_STUB_EXPORT SM_ILLEGAL_POLICY_SETTING
    : public sm_mapping::User_Exception<SM_ILLEGAL_POLICY_SETTING, &_tc_SM_ILLEGAL_POLICY_SETTING> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_ILLEGAL_POLICY_SETTING:1.0";
  static constexpr const char _tao_local_name[] = "SM_ILLEGAL_POLICY_SETTING";

  TAO::WString_Manager content;

  SM_ILLEGAL_POLICY_SETTING() = default;
  explicit SM_ILLEGAL_POLICY_SETTING(const CORBA::WChar *content_) : content(content_) {}
};

// Loading was refused.
class SM_STUB_EXPORT SM_REJECT_LOAD : public sm_mapping::User_Exception<SM_REJECT_LOAD, &_tc_SM_REJECT_LOAD> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_REJECT_LOAD:1.0";
  static constexpr const char _tao_local_name[] = "SM_REJECT_LOAD";
};

// The operation was refused, and why.
class SM_STUB_EXPORT SM_REJECT_OPERATE
    : public sm_mapping::User_Exception<SM_REJECT_OPERATE, &_tc_SM_REJECT_OPERATE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_REJECT_OPERATE:1.0";
  static constexpr const char _tao_local_name[] = "SM_REJECT_OPERATE";

  TAO::WString_Manager content;

  SM_REJECT_OPERATE() = default;
  explicit SM_REJECT_OPERATE(const CORBA::WChar *content_) : content(content_) {}
};

// Storing failed, and why.
class SM_STUB_EXPORT SM_PERSIST_STORE : public sm_mapping::User_Exception<SM_PERSIST_STORE, &_tc_SM_PERSIST_STORE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_PERSIST_STORE:1.0";
  static constexpr const char _tao_local_name[] = "SM_PERSIST_STORE";

  TAO::WString_Manager content;

  SM_PERSIST_STORE() = default;
  explicit SM_PERSIST_STORE(const CORBA::WChar *content_) : content(content_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_ILLEGAL_POLICY_SETTING)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_REJECT_LOAD)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_REJECT_OPERATE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_PERSIST_STORE)

#endif
