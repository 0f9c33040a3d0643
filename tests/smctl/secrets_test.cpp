// No password and no token in anything smctl prints. Every run of the suite
// is captured and checked once more when the suite ends (smctl_test.cpp);
// this test makes sure the paths most likely to leak were all taken.
#include "smctl_test.h"

namespace smctl_test {
namespace {

TEST(Secrets, NoPasswordOrTokenInAnyOutput) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  const std::string name = unique_name("sec");
  const std::string pw = secret("sec"), pw2 = secret("sec2");

  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "tables");
    const auto args = [json](std::vector<std::string> a) {
      if (json) a.insert(a.begin(), "--json");
      return a;
    };
    ASSERT_EQ(admin.run(args({"--ior", emu.ior_dir(), "login", "--password-file",
                              admin.password_file(emu.admin_password() + "\n")}))
                  .exit_code,
              0);
    const std::string account = name + (json ? "j" : "t");
    Run_Setup create;
    create.extra_fds[5] = pw + "\n" + pw + "\n";
    ASSERT_EQ(admin.run(args({"user", "create", account, "--password-fd", "5"}), create).exit_code, 0);
    const Client user(emu, account);
    // A refused login, a refused and a successful password change, listings.
    EXPECT_EQ(user.run(args({"--ior", emu.ior_dir(), "login", "--password-file", user.password_file(pw2 + "\n")}))
                  .exit_code,
              3);
    ASSERT_EQ(user.run(args({"--ior", emu.ior_dir(), "login", "--password-file", user.password_file(pw + "\n")}))
                  .exit_code,
              0);
    Run_Setup bad_change;
    bad_change.stdin_text = pw2 + "\n" + pw + "\n" + pw + "\n";
    EXPECT_EQ(user.run(args({"passwd", "--password-fd", "0"}), bad_change).exit_code, 3);
    Run_Setup change;
    change.stdin_text = pw + "\n" + pw2 + "\n" + pw2 + "\n";
    EXPECT_EQ(user.run(args({"passwd", "--password-fd", "0"}), change).exit_code, 0);
    for (const auto &cmd : std::vector<std::vector<std::string>>{
             {"whoami"}, {"sessions", account}, {"user", "show", account}, {"mode"}, {"groups", account}})
      EXPECT_EQ(user.run(args(cmd)).exit_code, 0) << cmd[0];
    EXPECT_EQ(admin.run(args({"users"})).exit_code, 0);
    EXPECT_EQ(user.run(args({"logout"})).exit_code, 0);
    EXPECT_EQ(admin.run(args({"logout"})).exit_code, 0);
  }

  const std::vector<std::string> leaks = leaked_secrets();
  EXPECT_TRUE(leaks.empty()) << leaks.size() << " leak(s), the first: " << (leaks.empty() ? "" : leaks[0]);
  // The check covered tokens too, not only passwords: they were read from
  // the session files.
  EXPECT_GT(tokens_seen(), 0u);
}

}  // namespace
}  // namespace smctl_test
