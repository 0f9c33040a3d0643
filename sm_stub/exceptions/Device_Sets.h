// Exceptions about device sets.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_DEVICE_SETS_H
#define SM_STUB_EXCEPTIONS_DEVICE_SETS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DEV_EXISTNAME;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_DEVSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_FORBIDDEN_OPDEFAULTDEVSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DEL_BRANCHDEVSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DEVSET_TYPE_ERR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DEVSET_LAYER_ERR;

// A device set of this name exists already.
class SM_STUB_EXPORT SM_DEV_EXISTNAME : public sm_mapping::User_Exception<SM_DEV_EXISTNAME, &_tc_SM_DEV_EXISTNAME> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DEV_EXISTNAME:1.0";
  static constexpr const char _tao_local_name[] = "SM_DEV_EXISTNAME";

  TAO::WString_Manager exitName;

  SM_DEV_EXISTNAME() = default;
  explicit SM_DEV_EXISTNAME(const CORBA::WChar *exitName_) : exitName(exitName_) {}
};

// The device set id is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_DEVSET
    : public sm_mapping::User_Exception<SM_UNKNOWN_DEVSET, &_tc_SM_UNKNOWN_DEVSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_DEVSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_DEVSET";

  CORBA::Long devID;

  SM_UNKNOWN_DEVSET() = default;
  explicit SM_UNKNOWN_DEVSET(CORBA::Long devID_) : devID(devID_) {}
};

// Operating on the default device set is forbidden.
class SM_STUB_EXPORT SM_FORBIDDEN_OPDEFAULTDEVSET
    : public sm_mapping::User_Exception<SM_FORBIDDEN_OPDEFAULTDEVSET, &_tc_SM_FORBIDDEN_OPDEFAULTDEVSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_FORBIDDEN_OPDEFAULTDEVSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_FORBIDDEN_OPDEFAULTDEVSET";
};

// Refused: deleting a branch device set.
class SM_STUB_EXPORT SM_DEL_BRANCHDEVSET
    : public sm_mapping::User_Exception<SM_DEL_BRANCHDEVSET, &_tc_SM_DEL_BRANCHDEVSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DEL_BRANCHDEVSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_DEL_BRANCHDEVSET";
};

// The device set is of the wrong type.
class SM_STUB_EXPORT SM_DEVSET_TYPE_ERR
    : public sm_mapping::User_Exception<SM_DEVSET_TYPE_ERR, &_tc_SM_DEVSET_TYPE_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DEVSET_TYPE_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_DEVSET_TYPE_ERR";

  CORBA::Long devSetID;

  SM_DEVSET_TYPE_ERR() = default;
  explicit SM_DEVSET_TYPE_ERR(CORBA::Long devSetID_) : devSetID(devSetID_) {}
};

// The device set is at the wrong layer.
class SM_STUB_EXPORT SM_DEVSET_LAYER_ERR
    : public sm_mapping::User_Exception<SM_DEVSET_LAYER_ERR, &_tc_SM_DEVSET_LAYER_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DEVSET_LAYER_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_DEVSET_LAYER_ERR";

  CORBA::Long devSetID;

  SM_DEVSET_LAYER_ERR() = default;
  explicit SM_DEVSET_LAYER_ERR(CORBA::Long devSetID_) : devSetID(devSetID_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DEV_EXISTNAME)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_DEVSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_FORBIDDEN_OPDEFAULTDEVSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DEL_BRANCHDEVSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DEVSET_TYPE_ERR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DEVSET_LAYER_ERR)

#endif
