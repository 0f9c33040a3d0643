// omniORB takes requests that leave in fragments while they are written: a
// createUser with a 1 MiB password and a deleteUser of 10,000 names over
// GIOP 1.2, twice on one connection, against the reference server in its bench mode (which
// checks the sizes the token announces: a lost or misjoined fragment shows
// as a refusal). Also the bench mode's delayed checkToken, which bench/run's
// time-out case relies on.
#include "interop_test.h"

#include "tools/reference-server/service_values.h"

namespace sm_test {
namespace {

class Fragmented_Request : public Shared_Server<Fragmented_Request> {
 public:
  static std::vector<std::string> server_options() { return {"--bench"}; }
};

Norvsm::SecurityToken bench_token(CORBA::ULong n) { return token("bench:" + std::to_string(n)); }

TEST_F(Fragmented_Request, LargeArgumentsReachOmniOrbWhole) {
  constexpr CORBA::ULong mebibyte = 1u << 20;
  Norvsm::PasswordString password;
  password.length(mebibyte);
  for (CORBA::ULong i = 0; i < mebibyte; ++i) password[i] = static_cast<CORBA::Octet>('!' + i % 94);
  Norvsm::UserNameSeq names;
  names.length(10000);
  for (CORBA::ULong i = 0; i < names.length(); ++i) {
    const std::wstring name = L"user-" + std::to_wstring(i) + (i % 7 == 0 ? L"-\u00e4\u4e2d" : L"");
    names[i].name = name.c_str();
  }
  Norvsm::UserAccount account;
  account.userid = 42;
  account.usrType = Norvsm::COMMON_USER;
  account.lockflag = false;

  {
    // The server's own reference: IIOP 1.2 with its code sets, which wide
    // strings need.
    CORBA::Object_var obj = object(server().ior("ProductUserManager"));
    Norvsm::ProductUserManager_var users = Norvsm::ProductUserManager::_unchecked_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(users.in()));
    for (int round = 0; round < 2; ++round) {
      CORBA::Long userid = 0, r = 0;
      const Caught created = catch_corba(
          [&] { r = users->createUser(bench_token(mebibyte), account, password, userid); });
      EXPECT_FALSE(created.exception) << created.text();
      EXPECT_EQ(r, static_cast<CORBA::Long>(mebibyte));
      EXPECT_EQ(userid, 42);
      const Caught deleted =
          catch_corba([&] { users->deleteUser(bench_token(names.length()), names); });
      EXPECT_FALSE(deleted.exception) << deleted.text();
    }
  }
}

// checkToken's bench token "bench:N" answers after N ms, for bench/run's
// time-out case; a delay beyond the bound is refused with the token's
// mismatch minor, never slept.
TEST_F(Fragmented_Request, BenchCheckTokenDelaysWithinItsBound) {
  CORBA::Object_var obj = object(server().ior("ProductSessionManager"));
  Norvsm::ProductSessionManager_var sessions =
      Norvsm::ProductSessionManager::_unchecked_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(sessions.in()));
  for (CORBA::ULong n : {0u, 1u, 10u}) {
    const Caught c = catch_corba([&] { sessions->checkToken(bench_token(n)); });
    EXPECT_FALSE(c.exception) << "bench:" << n << ": " << c.text();
  }
  const Caught refused = catch_corba([&] { sessions->checkToken(bench_token(10001)); });
  ASSERT_TRUE(is_system(refused, typeid(CORBA::BAD_PARAM), CORBA::COMPLETED_NO));
  EXPECT_EQ(refused.system()->minor(),
            sm_service::mismatch_minor(sm_service::slot(sm_service::session_manager, 12, 1)));
}

}  // namespace
}  // namespace sm_test
