// Exceptions about operation sets.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_OPERATION_SETS_H
#define SM_STUB_EXCEPTIONS_OPERATION_SETS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_OPR_EXISTNAME;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_OPRSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_FORBIDDEN_OPDEFAULTOPRSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_NOTMATCH_OPRSETACCESS;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_DEL_BRANCHOPRSET;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_OPRSET_TYPE_ERR;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_OPRSET_LAYER_ERR;

// An operation set of this name exists already.
class SM_STUB_EXPORT SM_OPR_EXISTNAME : public sm_mapping::User_Exception<SM_OPR_EXISTNAME, &_tc_SM_OPR_EXISTNAME> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_OPR_EXISTNAME:1.0";
  static constexpr const char _tao_local_name[] = "SM_OPR_EXISTNAME";

  TAO::WString_Manager exitName;

  SM_OPR_EXISTNAME() = default;
  explicit SM_OPR_EXISTNAME(const CORBA::WChar *exitName_) : exitName(exitName_) {}
};

// The operation set id is unknown.
class SM_STUB_EXPORT SM_UNKNOWN_OPRSET
    : public sm_mapping::User_Exception<SM_UNKNOWN_OPRSET, &_tc_SM_UNKNOWN_OPRSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_OPRSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_OPRSET";

  CORBA::Long oprID;

  SM_UNKNOWN_OPRSET() = default;
  explicit SM_UNKNOWN_OPRSET(CORBA::Long oprID_) : oprID(oprID_) {}
};

// Operating on the default operation set is forbidden.
class SM_STUB_EXPORT SM_FORBIDDEN_OPDEFAULTOPRSET
    : public sm_mapping::User_Exception<SM_FORBIDDEN_OPDEFAULTOPRSET, &_tc_SM_FORBIDDEN_OPDEFAULTOPRSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_FORBIDDEN_OPDEFAULTOPRSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_FORBIDDEN_OPDEFAULTOPRSET";
};

// The access id does not match the operation set.
class SM_STUB_EXPORT SM_NOTMATCH_OPRSETACCESS
    : public sm_mapping::User_Exception<SM_NOTMATCH_OPRSETACCESS, &_tc_SM_NOTMATCH_OPRSETACCESS> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_NOTMATCH_OPRSETACCESS:1.0";
  static constexpr const char _tao_local_name[] = "SM_NOTMATCH_OPRSETACCESS";

  CORBA::Long accessID;

  SM_NOTMATCH_OPRSETACCESS() = default;
  explicit SM_NOTMATCH_OPRSETACCESS(CORBA::Long accessID_) : accessID(accessID_) {}
};

// Refused: deleting a branch operation set.
class SM_STUB_EXPORT SM_DEL_BRANCHOPRSET
    : public sm_mapping::User_Exception<SM_DEL_BRANCHOPRSET, &_tc_SM_DEL_BRANCHOPRSET> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_DEL_BRANCHOPRSET:1.0";
  static constexpr const char _tao_local_name[] = "SM_DEL_BRANCHOPRSET";
};

// The operation set is of the wrong type.
class SM_STUB_EXPORT SM_OPRSET_TYPE_ERR
    : public sm_mapping::User_Exception<SM_OPRSET_TYPE_ERR, &_tc_SM_OPRSET_TYPE_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_OPRSET_TYPE_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_OPRSET_TYPE_ERR";
};

// The operation set is at the wrong layer.
class SM_STUB_EXPORT SM_OPRSET_LAYER_ERR
    : public sm_mapping::User_Exception<SM_OPRSET_LAYER_ERR, &_tc_SM_OPRSET_LAYER_ERR> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_OPRSET_LAYER_ERR:1.0";
  static constexpr const char _tao_local_name[] = "SM_OPRSET_LAYER_ERR";
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_OPR_EXISTNAME)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_OPRSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_FORBIDDEN_OPDEFAULTOPRSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_NOTMATCH_OPRSETACCESS)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_DEL_BRANCHOPRSET)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_OPRSET_TYPE_ERR)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_OPRSET_LAYER_ERR)

#endif
