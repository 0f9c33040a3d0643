// The exceptions about sessions, the service and its policies through CDR and
// through an Any in marshalled form.
#include "module_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleExceptions, SessionAndServiceExceptionsRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      EXCEPTION_CASE(SM_UNKNOWN_SESSIONID),
      EXCEPTION_CASE(SM_NOT_SINGLE_USER_MODE),
      EXCEPTION_CASE(SM_MODE_ALREADY_CHANGED),
      EXCEPTION_CASE(SM_CHANGE_MODE_FORBIDDEN),
      EXCEPTION_CASE(SM_SESSION_INCONSISTENT),
      EXCEPTION_CASE(SM_DB_ERROR, narrow_text),
      EXCEPTION_CASE(SM_MIT_ERROR, "mit"),
      EXCEPTION_CASE(SYSTEM_CONFIG_ERROR, ""),
      EXCEPTION_CASE(SM_EXTERNAL_FAIL, -2147483647 - 1),
      EXCEPTION_CASE(BAD_PARAM),
      EXCEPTION_CASE(SM_ILLEGAL_POLICY_SETTING, wide_text),
      EXCEPTION_CASE(SM_REJECT_LOAD),
      EXCEPTION_CASE(SM_REJECT_OPERATE, L"busy"),
      EXCEPTION_CASE(SM_PERSIST_STORE, wide_text),
  });
}

}  // namespace
