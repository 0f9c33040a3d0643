// Exceptions about static types (security-object classes), their operations and access ids.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_STATIC_TYPES_H
#define SM_STUB_EXCEPTIONS_STATIC_TYPES_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_SO_CLASS;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_SO_CLASS_ACCESSID;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_SO_CLASS;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_SO_CLASS_OPERATION;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_UNKNOWN_SO_CLASS_OPERATION;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXIST_SO_CLASS_ACCESSID;

// These classes are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_SO_CLASS
    : public sm_mapping::User_Exception<SM_UNKNOWN_SO_CLASS, &_tc_SM_UNKNOWN_SO_CLASS> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_SO_CLASS:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_SO_CLASS";

  StaticTypeSeq soClassList;

  SM_UNKNOWN_SO_CLASS() = default;
  explicit SM_UNKNOWN_SO_CLASS(const StaticTypeSeq &soClassList_) : soClassList(soClassList_) {}
};

// These access ids are unknown for their classes.
class SM_STUB_EXPORT SM_UNKNOWN_SO_CLASS_ACCESSID
    : public sm_mapping::User_Exception<SM_UNKNOWN_SO_CLASS_ACCESSID, &_tc_SM_UNKNOWN_SO_CLASS_ACCESSID> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_SO_CLASS_ACCESSID:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_SO_CLASS_ACCESSID";

  StaticTypeSeq soClassList;

  SM_UNKNOWN_SO_CLASS_ACCESSID() = default;
  explicit SM_UNKNOWN_SO_CLASS_ACCESSID(const StaticTypeSeq &soClassList_)
      : soClassList(soClassList_) {}
};

// These classes exist already.
class SM_STUB_EXPORT SM_EXIST_SO_CLASS
    : public sm_mapping::User_Exception<SM_EXIST_SO_CLASS, &_tc_SM_EXIST_SO_CLASS> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_SO_CLASS:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_SO_CLASS";

  StaticTypeSeq soClassList;

  SM_EXIST_SO_CLASS() = default;
  explicit SM_EXIST_SO_CLASS(const StaticTypeSeq &soClassList_) : soClassList(soClassList_) {}
};

// These class operations exist already.
class SM_STUB_EXPORT SM_EXIST_SO_CLASS_OPERATION
    : public sm_mapping::User_Exception<SM_EXIST_SO_CLASS_OPERATION, &_tc_SM_EXIST_SO_CLASS_OPERATION> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_SO_CLASS_OPERATION:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_SO_CLASS_OPERATION";

  StaticTypeSeq soClassList;

  SM_EXIST_SO_CLASS_OPERATION() = default;
  explicit SM_EXIST_SO_CLASS_OPERATION(const StaticTypeSeq &soClassList_)
      : soClassList(soClassList_) {}
};

// These class operations are unknown.
class SM_STUB_EXPORT SM_UNKNOWN_SO_CLASS_OPERATION
    : public sm_mapping::User_Exception<SM_UNKNOWN_SO_CLASS_OPERATION, &_tc_SM_UNKNOWN_SO_CLASS_OPERATION> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_UNKNOWN_SO_CLASS_OPERATION:1.0";
  static constexpr const char _tao_local_name[] = "SM_UNKNOWN_SO_CLASS_OPERATION";

  StaticTypeSeq soClassList;

  SM_UNKNOWN_SO_CLASS_OPERATION() = default;
  explicit SM_UNKNOWN_SO_CLASS_OPERATION(const StaticTypeSeq &soClassList_)
      : soClassList(soClassList_) {}
};

// These access ids exist already for their classes.
class SM_STUB_EXPORT SM_EXIST_SO_CLASS_ACCESSID
    : public sm_mapping::User_Exception<SM_EXIST_SO_CLASS_ACCESSID, &_tc_SM_EXIST_SO_CLASS_ACCESSID> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXIST_SO_CLASS_ACCESSID:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXIST_SO_CLASS_ACCESSID";

  StaticTypeSeq soClassList;

  SM_EXIST_SO_CLASS_ACCESSID() = default;
  explicit SM_EXIST_SO_CLASS_ACCESSID(const StaticTypeSeq &soClassList_)
      : soClassList(soClassList_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_SO_CLASS)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_SO_CLASS_ACCESSID)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_SO_CLASS)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_SO_CLASS_OPERATION)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_UNKNOWN_SO_CLASS_OPERATION)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXIST_SO_CLASS_ACCESSID)

#endif
