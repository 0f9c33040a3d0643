// A GIOP 1.1 request beyond omniORB's message limit: omniORB drops the
// connection while the request is still arriving. That is a failure of the
// connection (COMM_FAILURE), and the request was not processed.
#include "interop_test.h"

namespace sm_test {
namespace {

class Oversized_Request_1_1 : public Shared_Server<Oversized_Request_1_1> {
 public:
  static std::vector<std::string> server_options() { return {"-ORBgiopMaxMsgSize", "1048576"}; }
};

TEST_F(Oversized_Request_1_1, IsCommFailureAndTheReferenceStillWorks) {
  Norvsm::StaticTypeViewManager_var m = manager(server().corbaloc(manager_name, "1.1"));
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  ASSERT_EQ(outcome(m.in(), valid()), normal);
  const Caught refused = catch_corba(
      [&] { m->refreshStaticTypeViewCache(token(std::string(4u << 20, 'x'))); });
  const CORBA::SystemException *s = refused.system();
  ASSERT_NE(s, nullptr) << refused.text();
  EXPECT_EQ(refused.type, typeid(CORBA::COMM_FAILURE)) << refused.text();
  EXPECT_NE(s->completed(), CORBA::COMPLETED_YES) << refused.text();
  EXPECT_EQ(outcome(m.in(), valid()), normal);
}

}  // namespace
}  // namespace sm_test
