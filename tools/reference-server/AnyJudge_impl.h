// Servant of SMTest::AnyJudge (test only): omniORB's verdict on a value that
// a client sent in an Any.
#ifndef SM_REFERENCE_SERVER_ANYJUDGE_IMPL_H
#define SM_REFERENCE_SERVER_ANYJUDGE_IMPL_H

#include "SMTest.hh"

namespace sm_reference {

class AnyJudge_impl : public POA_SMTest::AnyJudge {
public:
  // Extracts `value` as the type named `type_name` with omniORB's generated
  // operator>>= and compares it member by member with the value of
  // judge_recipe.h; returns that value, built and inserted by omniORB.
  // Mismatch names the type and the first member that differs, or says why
  // the extraction failed.
  CORBA::Any *judge(const char *type_name, const CORBA::Any &value) override;
  // The value of judge_recipe.h for the type named `type_name`, built and
  // inserted by omniORB.
  CORBA::Any *give(const char *type_name) override;
};

}  // namespace sm_reference

#endif
