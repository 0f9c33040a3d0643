// The exceptions about access control lists, device sets and operation sets
// through CDR and through an Any in marshalled form.
#include "module_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleExceptions, AclAndSetExceptionsRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      EXCEPTION_CASE(SM_EXIST_ACL, "10.0.0.0/8"),
      EXCEPTION_CASE(SM_UNKNOWN_ACL, 99),
      EXCEPTION_CASE(SM_INVALID_ACL, narrow_text),
      EXCEPTION_CASE(SM_ADMIN_NO_ACL),
      EXCEPTION_CASE(SM_ACL_EXCEED_MAX_NUMBER),
      EXCEPTION_CASE(SM_DEV_EXISTNAME, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_DEVSET, -8),
      EXCEPTION_CASE(SM_FORBIDDEN_OPDEFAULTDEVSET),
      EXCEPTION_CASE(SM_DEL_BRANCHDEVSET),
      EXCEPTION_CASE(SM_DEVSET_TYPE_ERR, 17),
      EXCEPTION_CASE(SM_DEVSET_LAYER_ERR, -17),
      EXCEPTION_CASE(SM_OPR_EXISTNAME, wide_text),
      EXCEPTION_CASE(SM_UNKNOWN_OPRSET, 5),
      EXCEPTION_CASE(SM_FORBIDDEN_OPDEFAULTOPRSET),
      EXCEPTION_CASE(SM_NOTMATCH_OPRSETACCESS, -5),
      EXCEPTION_CASE(SM_DEL_BRANCHOPRSET),
      EXCEPTION_CASE(SM_OPRSET_TYPE_ERR),
      EXCEPTION_CASE(SM_OPRSET_LAYER_ERR),
  });
}

}  // namespace
