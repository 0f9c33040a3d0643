// Our client's proxy of the reference server's test-only interface
// SMTest::AnyJudge (idl/SMTest.idl) and its exception, on the same frame as
// the product's proxies and exceptions.
#ifndef SM_TESTS_INTEROP_ANY_JUDGE_PROXY_H
#define SM_TESTS_INTEROP_ANY_JUDGE_PROXY_H

#include "orb/any/Any.h"
#include "orb/core/String.h"
#include "orb/mapping/Proxy.h"
#include "orb/mapping/User_Exception.h"

namespace SMTest {

extern const CORBA::TypeCode_ptr _tc_Mismatch;

// omniORB refused the value: `what` names the type and the first member
// that differs, or why the extraction failed.
class Mismatch : public sm_mapping::User_Exception<Mismatch, &_tc_Mismatch> {
 public:
  static constexpr const char _tao_repository_id[] = "IDL:SMTest/Mismatch:1.0";
  static constexpr const char _tao_local_name[] = "Mismatch";

  TAO::String_Manager what;
};

class AnyJudge;
SM_FRAME_INTERFACE_TYPEDEFS(AnyJudge)
extern const CORBA::TypeCode_ptr _tc_AnyJudge;

class AnyJudge : public virtual CORBA::Object {
  SM_FRAME_PROXY_MEMBERS(AnyJudge)

  static constexpr const char _tao_repository_id[] = "IDL:SMTest/AnyJudge:1.0";

  // omniORB's verdict on `value` as the type named `type_name`: its own
  // value of that type, or Mismatch.
  virtual CORBA::Any *judge(const char *type_name, const CORBA::Any &value);
  virtual CORBA::Any *give(const char *type_name);
};

}  // namespace SMTest

SM_FRAME_DECLARE_INTERFACE(SMTest, AnyJudge)
SM_FRAME_DECLARE_OPERATORS(SMTest, Mismatch)

#endif
