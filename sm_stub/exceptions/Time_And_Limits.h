// Exceptions about durations, dates, times and limits.
// A one-member constructor is explicit, so that `cdr << v` of a plain value
// never also matches an exception's operator<<.
#ifndef SM_STUB_EXCEPTIONS_TIME_AND_LIMITS_H
#define SM_STUB_EXCEPTIONS_TIME_AND_LIMITS_H

#include "orb/mapping/User_Exception.h"
#include "sm_stub/Export.h"

namespace Norvsm {

extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_DURATION;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_DATE;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_INVALID_TIME;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_EXCEED_MAX_NUMBER;

// A login duration is not valid.
class SM_STUB_EXPORT SM_INVALID_DURATION
    : public sm_mapping::User_Exception<SM_INVALID_DURATION, &_tc_SM_INVALID_DURATION> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_DURATION:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_DURATION";
};

// A date is not valid.
class SM_STUB_EXPORT SM_INVALID_DATE : public sm_mapping::User_Exception<SM_INVALID_DATE, &_tc_SM_INVALID_DATE> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_DATE:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_DATE";
};

// A time is not valid.
class SM_STUB_EXPORT SM_INVALID_TIME : public sm_mapping::User_Exception<SM_INVALID_TIME, &_tc_SM_INVALID_TIME> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_INVALID_TIME:1.0";
  static constexpr const char _tao_local_name[] = "SM_INVALID_TIME";
};

// A maximum number is exceeded; maxType tells which.
class SM_STUB_EXPORT SM_EXCEED_MAX_NUMBER
    : public sm_mapping::User_Exception<SM_EXCEED_MAX_NUMBER, &_tc_SM_EXCEED_MAX_NUMBER> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:Norvsm/SM_EXCEED_MAX_NUMBER:1.0";
  static constexpr const char _tao_local_name[] = "SM_EXCEED_MAX_NUMBER";

  CORBA::Short maxType;

  SM_EXCEED_MAX_NUMBER() = default;
  explicit SM_EXCEED_MAX_NUMBER(CORBA::Short maxType_) : maxType(maxType_) {}
};

}  // namespace Norvsm

SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_DURATION)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_DATE)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_INVALID_TIME)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SM_EXCEED_MAX_NUMBER)

#endif
