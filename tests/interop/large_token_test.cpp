// Tokens far larger than a usual request: 64 KiB, and 4 MiB (beyond
// omniORB's fragment size, well within the 64 MiB message limit the
// reference server sets). The server reads them whole - no text of its
// conventions is that long, so each is an invalid token - and the connection
// stays in step for the calls after them.
#include "interop_test.h"

namespace sm_test {
namespace {

class Large_Token : public Shared_Server<Large_Token> {};

std::string filler(std::size_t size, std::string prefix = {}) {
  std::string s = std::move(prefix);
  s.reserve(size);
  for (std::size_t i = s.size(); i < size; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

TEST_F(Large_Token, LargeTokensAreReadWholeInEveryGiopVersion) {
  const std::string valid_prefix(sm_reference::valid_token);
  struct Row {
    const char *label;
    std::string octets;
  } rows[] = {
      {"64 KiB", filler(64 * 1024)},
      {"64 KiB starting with the valid token", filler(64 * 1024, valid_prefix)},
      {"4 MiB", filler(4 * 1024 * 1024)},
      {"4 MiB starting with the valid token", filler(4 * 1024 * 1024, valid_prefix)},
  };
  for (const char *version : {"1.0", "1.1", "1.2"}) {
    SCOPED_TRACE(version);
    Norvsm::StaticTypeViewManager_var m = manager(server().corbaloc(manager_name, version));
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    for (const Row &row : rows) {
      SCOPED_TRACE(row.label);
      EXPECT_EQ(outcome(m.in(), token(row.octets)), invalid_token);
      // The same connection carries the next, small call.
      EXPECT_EQ(outcome(m.in(), valid()), normal);
      EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
    }
  }
}

// A server with a 1 MiB message limit refuses the 4 MiB request: a clear
// system exception, and the reference then works for calls within the limit.
class Small_Message_Limit : public Shared_Server<Small_Message_Limit> {
 public:
  static std::vector<std::string> server_options() {
    return {"-ORBgiopMaxMsgSize", "1048576"};
  }
};

TEST_F(Small_Message_Limit, RequestBeyondTheServersLimitFailsCleanly) {
  for (const char *version : {"1.0", "1.2"}) {
    SCOPED_TRACE(version);
    Norvsm::StaticTypeViewManager_var m = manager(server().corbaloc(manager_name, version));
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    ASSERT_EQ(outcome(m.in(), valid()), normal);

    const Caught refused =
        catch_corba([&] { m->refreshStaticTypeViewCache(token(filler(4 * 1024 * 1024))); });
    const CORBA::SystemException *s = refused.system();
    ASSERT_NE(s, nullptr) << refused.text();
    // omniORB drops the connection (or reports the error) while the request
    // is still arriving; which of these the client sees depends on timing.
    EXPECT_TRUE(refused.type == typeid(CORBA::COMM_FAILURE) ||
                refused.type == typeid(CORBA::TRANSIENT) ||
                refused.type == typeid(CORBA::MARSHAL))
        << refused.text();
    EXPECT_NE(s->completed(), CORBA::COMPLETED_YES) << refused.text();

    EXPECT_EQ(outcome(m.in(), token(filler(512 * 1024))), invalid_token);
    EXPECT_EQ(outcome(m.in(), valid()), normal);
  }
}

}  // namespace
}  // namespace sm_test
