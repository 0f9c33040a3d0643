// The exceptions about users, groups, passwords and limits through CDR and
// through an Any in marshalled form.
#include "module_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleExceptions, UserAndPasswordExceptionsRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      EXCEPTION_CASE(SM_EXCEED_RIGHT),
      EXCEPTION_CASE(SM_USER_LOCKED),
      EXCEPTION_CASE(SM_UNKNOWN_LOGIN_USER),
      EXCEPTION_CASE(SM_UNKNOWN_USER, user_names),
      EXCEPTION_CASE(SM_EXIST_USER, user_names),
      EXCEPTION_CASE(SM_NOT_IDLE_USER, user_names),
      EXCEPTION_CASE(SM_SMUSER_BEEN_DELETED),
      EXCEPTION_CASE(SM_INVALID_NAME, wide_text),
      EXCEPTION_CASE(SUCCESSOR_USER_EXIST, narrow_text),
      EXCEPTION_CASE(SUCCESSOR_USER_NOT_EXIST, "heir"),
      EXCEPTION_CASE(SM_UNKNOWN_GROUP, group_names),
      EXCEPTION_CASE(SM_SMGROUPRIGHT_RESTRICT, SSAGROUPCREATESSA),
      EXCEPTION_CASE(SM_EXIST_GROUP, group_names),
      EXCEPTION_CASE(SM_NOT_IDLE_GROUP, group_names),
      EXCEPTION_CASE(SM_WRONG_PASSWORD),
      EXCEPTION_CASE(SM_PASSWORD_USED, CURRENT_PASSWORD),
      EXCEPTION_CASE(SM_PWD_INDIC),
      EXCEPTION_CASE(SM_FORBIT_CHANGE),
      EXCEPTION_CASE(SM_NOTREACH_MINVALIDDAY, -3),
      EXCEPTION_CASE(SM_PWD_POLICY_CHECK_ERR, narrow_text),
      EXCEPTION_CASE(SM_USER_POLICY_CHECK_ERR, "policy"),
      EXCEPTION_CASE(SM_INVALID_DURATION),
      EXCEPTION_CASE(SM_INVALID_DATE),
      EXCEPTION_CASE(SM_INVALID_TIME),
      EXCEPTION_CASE(SM_EXCEED_MAX_NUMBER, -2),
  });
}

}  // namespace
