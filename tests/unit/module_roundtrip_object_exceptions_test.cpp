// The exceptions about security objects, their classes and NE users through
// CDR and through an Any in marshalled form.
#include "module_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleExceptions, ObjectAndNeUserExceptionsRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      EXCEPTION_CASE(SM_UNKNOWN_SECURITY_OBJECT, security_objects),
      EXCEPTION_CASE(SM_EXIST_SECURITY_OBJECT, security_objects),
      EXCEPTION_CASE(SM_ILLEGAL_ACCESSPOLICY, wide_text),
      EXCEPTION_CASE(SM_ACCESS_UPDATED),
      EXCEPTION_CASE(SM_SECURITYOBJECT_UPDATED),
      EXCEPTION_CASE(SM_INVALID_CONDITION, OTHER_CONDITION, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS, static_types),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS_ACCESSID, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS_OPERATION, static_types),
      EXCEPTION_CASE(SM_UNKNOWN_SO_CLASS_OPERATION, static_types),
      EXCEPTION_CASE(SM_EXIST_SO_CLASS_ACCESSID, StaticTypeSeq()),
      EXCEPTION_CASE(SM_UNKNOWN_NEUSER, ne_users),
      EXCEPTION_CASE(SM_EXIST_NEUSER, ne_users),
      EXCEPTION_CASE(SM_UNKNOWN_NEUSER_TYPE, ne_users),
      EXCEPTION_CASE(SM_FORBID_MULTI_NEUSER_ON_NE, ne_users),
      EXCEPTION_CASE(SM_FORBID_MULTI_NEUSER_TO_USER, NEUserSeq()),
  });
}

}  // namespace
