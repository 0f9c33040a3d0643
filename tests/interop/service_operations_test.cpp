// Every operation of the service against the omniORB reference server, over
// loopback: each once with the values the server expects, every direction
// (in, inout, out, result) compared with what omniORB sent back, and each
// declared exception raised on request, caught as its own class with its
// members, out holders left null. One test per operation, one server for
// the suite.
#include "service_calls.h"

#include <map>
#include <ostream>
#include <set>
#include <utility>

namespace sm_test {
namespace {

}  // namespace

// gtest names a parameter by this, not by its address.
void PrintTo(const Operation_Case *op, std::ostream *os) { *os << op->label(); }

namespace {

class Service_Operations : public Shared_Server<Service_Operations>,
                           public ::testing::WithParamInterface<const Operation_Case *> {
 protected:
  void SetUp() override {
    Shared_Server<Service_Operations>::SetUp();
    const std::string missing = objects_.resolve(orb_.in(), server());
    ASSERT_EQ(missing, "");
  }

  // What the server said, for a failure's message (it names what differed).
  std::string server_says() const { return "\nserver output:\n" + server().output(); }

  Service_Objects objects_;
};

TEST_P(Service_Operations, AnswersWithTheExpectedValues) {
  const Operation_Case &op = *GetParam();
  EXPECT_EQ(run(op, objects_, -1), "") << server_says();
}

TEST_P(Service_Operations, RaisesEachDeclaredExceptionOnRequest) {
  const Operation_Case &op = *GetParam();
  for (std::size_t i = 0; i < op.raises.size(); ++i) {
    SCOPED_TRACE(op.raises[i].name);
    EXPECT_EQ(run(op, objects_, static_cast<int>(i)), "") << server_says();
  }
}

std::vector<const Operation_Case *> all_operations() {
  std::vector<const Operation_Case *> ops;
  for (const Operation_Case &op : operation_cases()) ops.push_back(&op);
  return ops;
}

INSTANTIATE_TEST_SUITE_P(Service, Service_Operations, ::testing::ValuesIn(all_operations()),
                         [](const ::testing::TestParamInfo<const Operation_Case *> &info) {
                           return info.param->label();
                         });

// The table must hold each operation of the contract once: a lost entry
// would go untested without any failure.
TEST(Service_Operation_Table, HoldsEveryOperationOnce) {
  const std::map<std::uint32_t, std::size_t> per_interface = {
      {sm_service::session_manager, 21},  // 20 and the inherited logout
      {sm_service::access_manager, 7},          {sm_service::user_manager, 27},
      {sm_service::user_group_manager, 6},      {sm_service::domain_manager, 15},
      {sm_service::static_type_manager, 2},     {sm_service::static_type_view_manager, 1}};
  std::map<std::uint32_t, std::size_t> counted;
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (const Operation_Case &op : operation_cases()) {
    ++counted[op.interface];
    EXPECT_TRUE(seen.emplace(op.interface, op.operation).second) << op.label();
  }
  EXPECT_EQ(counted, per_interface);
}

}  // namespace
}  // namespace sm_test
