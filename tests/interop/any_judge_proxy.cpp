#include "any_judge_proxy.h"

#include "orb/mapping/Operation.h"

namespace {
constexpr auto Mismatch_fields =
    std::make_tuple(SM_FIELD(SMTest::Mismatch, what, CORBA::_tc_string));
}

SM_FRAME_DEFINE_EXCEPTION(SMTest, Mismatch, Mismatch_fields)
SM_FRAME_DEFINE_INTERFACE(SMTest, AnyJudge)
SM_FRAME_DEFINE_PROXY_MEMBERS(SMTest, AnyJudge, _tao_repository_id, sm_mapping::object_id)

namespace SMTest {
namespace AnyJudge_Operations {
using sm_mapping::In;
using sm_mapping::String;
SM_FRAME_OPERATION(judge, CORBA::Any(In<String>, In<CORBA::Any>), Mismatch);
SM_FRAME_OPERATION(give, CORBA::Any(In<String>), Mismatch);
}  // namespace AnyJudge_Operations

namespace ops = AnyJudge_Operations;

CORBA::Any *AnyJudge::judge(const char *type_name, const CORBA::Any &value) {
  return ops::judge(this, type_name, value);
}

CORBA::Any *AnyJudge::give(const char *type_name) { return ops::give(this, type_name); }

}  // namespace SMTest
