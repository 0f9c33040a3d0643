// --trace and --stats: the trace shows what the command's calls did and
// never a password or token; the figures count the command's operations.
#include "smctl_test.h"

namespace smctl_test {
namespace {

// Counts occurrences that overlap too, since each search starts one character after the last hit:
// "aa" in "aaa" gives 2. No hit at the start gives 0.
std::size_t count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The administrator creates an account whose password this test knows, and that account then logs
// in, asks for the mode and logs out once for each way of writing the option.
TEST(Trace, ShowsTheCallsAndNeverThePasswordOrToken) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  const std::string name = unique_name("trc");
  const std::string pw = secret("trc");
  ASSERT_EQ(admin.run({"--ior", emu.ior_dir(), "login", "--password-file",
                       admin.password_file(emu.admin_password() + "\n")})
                .exit_code,
            0);
  Run_Setup create;
  // A new password is read as two equal lines, so the descriptor holds it twice.
  create.extra_fds[5] = pw + "\n" + pw + "\n";
  ASSERT_EQ(admin.run({"user", "create", name, "--password-fd", "5"}, create).exit_code, 0);
  const Client user(emu, name);

  struct Case {
    std::vector<std::string> trace;  // the options before the command
    // A part of the line, searched for in stderr. The last case looks for a JSON member instead,
    // as --json turns the trace into JSON as well.
    std::string line;                // what a traced call's line holds
  } cases[] = {
      {{"--trace"}, "invocation reply request_id=1 operation=\"login\""},
      {{"--trace", "all"}, "invocation reply request_id=1 operation=\"login\""},
      {{"--trace=invocation,connection"}, "invocation request request_id=1 operation=\"login\""},
      {{"--json", "--trace"}, "\"category\":\"invocation\""},
  };
  // Each round ends with a logout, so the next login starts without a session. request_id=1 in the
  // cases holds only if login is the first request its command sends.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.trace.back());
    std::vector<std::string> login = c.trace;
    login.insert(login.end(), {"--ior", emu.ior_dir(), "login", "--password-file",
                               user.password_file(pw + "\n")});
    const Outcome in = user.run(login);
    ASSERT_EQ(in.exit_code, 0) << in.err;
    EXPECT_NE(in.err.find(c.line), std::string::npos) << in.err;
    std::vector<std::string> mode = c.trace;
    mode.push_back("mode");
    const Outcome m = user.run(mode);
    ASSERT_EQ(m.exit_code, 0) << m.err;
    EXPECT_NE(m.err.find("getSystemMode"), std::string::npos) << m.err;
    std::vector<std::string> out = c.trace;
    out.push_back("logout");
    EXPECT_EQ(user.run(out).exit_code, 0);
    // Searches just the login's output, the command that was given the password; the check for
    // leaks at the end of the test is a separate one.
    EXPECT_EQ(in.all().find(pw), std::string::npos);
  }
  // Without --trace the runtime says nothing.
  const Outcome quiet = user.run({"--ior", emu.ior_dir(), "login", "--password-file",
                                  user.password_file(pw + "\n")});
  EXPECT_EQ(quiet.err.find("invocation"), std::string::npos) << quiet.err;
  EXPECT_EQ(user.run({"logout"}).exit_code, 0);
  EXPECT_EQ(admin.run({"logout"}).exit_code, 0);

  const std::vector<std::string> leaks = leaked_secrets();
  EXPECT_TRUE(leaks.empty()) << leaks.size() << " leak(s), the first: " << (leaks.empty() ? "" : leaks[0]);
  // An empty list of leaks would say nothing about tokens if none had turned up, so at least one
  // must have been seen.
  EXPECT_GT(tokens_seen(), 0u);
}

TEST(Trace, AListThatIsNotOneIsRefusedAndACommandIsNotTakenForOne) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  // One letter more than the category "invocation" makes the list wrong, and the command ends with
  // the usage status 2.
  const Outcome bad = admin.run({"--trace=invocations", "mode"});
  EXPECT_EQ(bad.exit_code, 2) << bad.err;
  EXPECT_NE(bad.err.find("--trace takes categories"), std::string::npos) << bad.err;
  // "mode" is the command, not --trace's list.
  const Outcome not_logged_in = admin.run({"--trace", "mode"});
  // Only the complaint about an unknown command is ruled out. The exit status is left open,
  // because this client has not logged in here and mode may fail for that reason.
  EXPECT_EQ(not_logged_in.err.find("unknown command"), std::string::npos) << not_logged_in.err;
}

TEST(Stats, PrintTheCommandsOperationsAfterIt) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  ASSERT_EQ(admin.run({"--ior", emu.ior_dir(), "login", "--password-file",
                       admin.password_file(emu.admin_password() + "\n")})
                .exit_code,
            0);
  const Outcome text = admin.run({"--stats", "mode"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_FALSE(text.out.empty()) << "the command's own output stays on stdout";
  EXPECT_EQ(text.out.find("operation "), std::string::npos) << text.out;
  // Exactly one line may match, so a repeated report fails as well. The comma after the 1 keeps
  // "calls 12," from passing for one call.
  EXPECT_EQ(count(text.err, "operation IDL:Norvsm/ProductSessionManager:1.0 getSystemMode: calls 1,"), 1u)
      << text.err;
  EXPECT_NE(text.err.find("connection 127.0.0.1:"), std::string::npos) << text.err;

  const Outcome json = admin.run({"--json", "--stats", "mode"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // The figures go to stderr in JSON form too, so stdout stays free for the command's own result.
  const Json figures = parse_json(json.err);
  ASSERT_TRUE(figures.has("operations")) << json.err;
  // Without this flag the loop would pass when the operation is absent, since its checks would not
  // run at all.
  bool found = false;
  for (const Json &o : figures["operations"].items) {
    if (o["operation"].s != "getSystemMode") continue;
    found = true;
    EXPECT_EQ(o["interface"].s, "IDL:Norvsm/ProductSessionManager:1.0");
    EXPECT_EQ(o["calls"].n, 1);
    EXPECT_EQ(o["system_exceptions"].n, 0);
  }
  EXPECT_TRUE(found) << json.err;
  // Stops the test here if there is no connection, because the next line indexes the first one.
  ASSERT_FALSE(figures["connections"].items.empty()) << json.err;
  EXPECT_GT(figures["connections"].items[0]["bytes_received"].n, 0);
  EXPECT_EQ(admin.run({"logout"}).exit_code, 0);
}

}  // namespace
}  // namespace smctl_test
