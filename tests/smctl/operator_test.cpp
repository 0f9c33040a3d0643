// An operator's daily account work: enable, disable, unlock, reset and edit
// accounts, group membership, the service's status; and output that shows
// the data as it is (never rewritten, never able to deceive).
#include "smctl_test.h"

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace smctl_test {
namespace {

Client admin_client() {
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  return admin;
}

std::vector<std::string> args_with(const std::string &a, const std::string &b, std::vector<std::string> rest) {
  rest.insert(rest.begin(), {a, b});
  return rest;
}

Outcome login_as(const Client &c, const std::string &password) {
  return c.run({"--ior", c.ior_dir(), "login", "--password-file", c.password_file(password + "\n")});
}

TEST(Output, NothingPrintedIsRewritten) {
  const Client admin = admin_client();
  // A password that is part of the name, and one that is a JSON key: the
  // output shows the data whole and stays valid JSON.
  const std::string name = unique_name("Operations-night-");
  const Outcome created = admin.run({"user", "create", name, "--password-file", admin.password_file("Operations\nOperations\n")});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out.rfind("Created user " + name + " (id ", 0), 0u) << created.out;
  const Client user(shared_emulator(), name);
  const Outcome login = user.run({"--json", "--ior", user.ior_dir(), "login", "--password-file",
                                  user.password_file("Operations\n")});
  ASSERT_EQ(login.exit_code, 0) << login.err;
  const Json l = parse_json(login.out);
  EXPECT_EQ(l["user"].s, name);

  const std::string keyed = unique_name("key");
  ASSERT_EQ(admin.run({"user", "create", keyed, "--password-file", admin.password_file("accountValidity\naccountValidity\n")}).exit_code, 0);
  const Client k(shared_emulator(), keyed);
  ASSERT_EQ(k.run({"--ior", k.ior_dir(), "login", "--password-file", k.password_file("accountValidity\n")}).exit_code, 0);
  const Outcome shown = k.run({"--json", "user", "show", keyed});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  const Json j = parse_json(shown.out);
  EXPECT_TRUE(j.has("accountValidity")) << shown.out;
  EXPECT_EQ(j["user"].s, keyed);
}

TEST(Output, TablesEscapeDeceivingTextAndAlignByWidth) {
  const Client admin = admin_client();
  const std::string a = unique_name("fmt"), b = unique_name("cjk"), c = unique_name("lng");
  // Zero-width space, right-to-left override, byte-order mark.
  const std::string tricky = "ad\xE2\x80\x8Bmin \xE2\x80\xAEtxt.exe\xEF\xBB\xBF";
  const std::string cjk = "雪山太郎 🙂";
  const std::string longer(60, 'L');
  create_user(admin, a, secret("fmt"), {"--full-name", tricky});
  create_user(admin, b, secret("cjk"), {"--full-name", cjk});
  create_user(admin, c, secret("lng"), {"--full-name", longer});

  const Outcome list = admin.run({"users"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_NE(list.out.find("ad\\u200bmin \\u202etxt.exe\\ufeff"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("\xE2\x80\x8B"), std::string::npos) << "a zero-width space was printed raw";
  EXPECT_EQ(list.out.find("\xE2\x80\xAE"), std::string::npos) << "a right-to-left override was printed raw";
  // The STATE column starts at the same display column on every row: the
  // CJK name and the emoji take two columns per character.
  const auto state_column = [&](const std::string &who) -> std::size_t {
    const std::size_t at = list.out.find(who);
    const std::size_t start = list.out.rfind('\n', at) + 1;
    const std::size_t end = list.out.find('\n', at);
    const std::string line = list.out.substr(start, end - start);
    const std::size_t dash = line.rfind("  -");
    // Display width of what comes before it.
    std::size_t w = 0;
    for (std::size_t i = 0; i < dash + 2; ++i) {
      const unsigned char ch = static_cast<unsigned char>(line[i]);
      if ((ch & 0xC0) == 0x80) continue;
      w += ch >= 0xF0 ? 2 : ch >= 0xE3 ? 2 : 1;
    }
    return w;
  };
  EXPECT_EQ(state_column(b), state_column(a)) << list.out;
  EXPECT_EQ(state_column(c), state_column(a)) << list.out;
  // Long cells are cut with an ellipsis; -o wide shows them whole.
  EXPECT_EQ(list.out.find(longer), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(std::string(39, 'L') + "\xE2\x80\xA6"), std::string::npos) << list.out;
  EXPECT_NE(admin.run({"-o", "wide", "users"}).out.find(longer), std::string::npos);
  EXPECT_NE(admin.run({"--wide", "users"}).out.find(longer), std::string::npos);
  // JSON stays exact.
  const Json j = parse_json(admin.run({"-o", "json", "user", "show", a}).out);
  EXPECT_EQ(j["UserFullName"].s, tricky);
  EXPECT_EQ(parse_json(admin.run({"--json", "user", "show", c}).out)["UserFullName"].s, longer);
  // The one-record view escapes too.
  EXPECT_NE(admin.run({"user", "show", a}).out.find("ad\\u200bmin"), std::string::npos);
}

TEST(Output, YamlIsTheSameValueAsJson) {
  const Client admin = admin_client();
  const std::string name = unique_name("ym");
  // A quote, a backslash, a tab, a line separator, and text YAML would
  // otherwise read as a boolean or a number.
  const std::string full = "q\"b\\s\tt\xE2\x80\xA8u";
  create_user(admin, name, secret("ym"), {"--full-name", full, "--description", "true"});
  const Outcome yaml = admin.run({"-o", "yaml", "user", "show", name});
  ASSERT_EQ(yaml.exit_code, 0) << yaml.err;
  struct Case {
    std::string line;
  };
  const Case lines[] = {
      {"\nUserFullName: \"q\\\"b\\\\s\\tt\\u2028u\"\n"},
      {"\nuserDesc: \"true\"\n"},
      {"\naccountValidity: true\n"},
      {"\nloginDurations: []\n"},
      {"\ngroups: []\n"},
  };
  for (const Case &c : lines) EXPECT_NE(("\n" + yaml.out).find(c.line), std::string::npos) << c.line << yaml.out;
  EXPECT_EQ(admin.run({"-o", "yaml", "groups"}).out, "- \"Administrators\"\n- \"Operators\"\n- \"Monitors\"\n");
  // Errors too, on stdout, with the sentence on stderr.
  const Client nobody(shared_emulator());
  const Outcome error = nobody.run({"-o", "yaml", "whoami"});
  EXPECT_EQ(error.exit_code, 1);
  EXPECT_EQ(error.out, "error:\n  kind: \"local\"\n  message: \"not logged in (no session file " +
                           nobody.session_file() + "): run smctl login first\"\nexitCode: 1\n");
  EXPECT_EQ(error.err.rfind("smctl: not logged in", 0), 0u);
  // Where a YAML reader is at hand, it reads the JSON value back.
  if (std::system("python3 -c 'import yaml, json' >/dev/null 2>&1") == 0) {
    Temp_Dir dir;
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"user", "show", name}, {"users"}, {"status"}, {"password-policy"}}) {
      SCOPED_TRACE(args[0]);
      write_file(dir.file("y"), admin.run(args_with("-o", "yaml", args)).out);
      write_file(dir.file("j"), admin.run(args_with("-o", "json", args)).out);
      const std::string cmd = "python3 -c 'import yaml, json, sys; sys.exit(yaml.safe_load(open(sys.argv[1])) != "
                              "json.load(open(sys.argv[2])))' '" + dir.file("y") + "' '" + dir.file("j") + "'";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << "the YAML does not read as the JSON value";
    }
  }
}

TEST(Output, QuietAndNoHeaders) {
  const Client admin = admin_client();
  const std::string name = unique_name("qt");
  const Outcome quiet = admin.run({"--quiet", "user", "create", name, "--password-file",
                                   admin.password_file(twice(secret("qt")))});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  const Outcome groups = admin.run({"--no-headers", "groups"});
  EXPECT_EQ(groups.out, "Administrators\nOperators\nMonitors\n");
  // Data still comes with -q.
  EXPECT_EQ(admin.run({"-q", "groups"}).out, "GROUP\nAdministrators\nOperators\nMonitors\n");
  // A login period that lets nobody in is taken, with a warning (not with -q).
  const Outcome never = admin.run({"user", "create", unique_name("nv"), "--login-period", "08:00-08:00",
                                   "--password-file", admin.password_file(twice(secret("nv")))});
  EXPECT_EQ(never.exit_code, 0) << never.err;
  EXPECT_NE(never.err.find("smctl: warning: --login-period 08:00-08:00 starts and ends at the same time"),
            std::string::npos)
      << never.err;
}

TEST(Accounts, DeleteTakesEachNameOnce) {
  const Client admin = admin_client();
  const std::string name = unique_name("dup");
  create_user(admin, name, secret("dup"));
  const Outcome r = admin.run({"user", "delete", name, name});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Deleted user " + name + ".\n");
}

TEST(Accounts, EnableDisableAndResetPassword) {
  const Client admin = admin_client();
  const std::string name = unique_name("en"), pw = secret("en"), pw2 = secret("en2");
  create_user(admin, name, pw);
  const Client user(shared_emulator(), name);

  const Outcome off = admin.run({"user", "disable", name});
  ASSERT_EQ(off.exit_code, 0) << off.err;
  EXPECT_EQ(off.out, "Disabled " + name + ".\n");
  EXPECT_EQ(login_as(user, pw).exit_code, 3);
  EXPECT_NE(admin.run({"users"}).out.find("disabled"), std::string::npos);
  ASSERT_EQ(admin.run({"user", "enable", name}).exit_code, 0);
  ASSERT_EQ(login_as(user, pw).exit_code, 0);

  // A reset needs the account idle; then the new password works, and
  // --must-change marks it.
  Run_Setup twice;
  twice.extra_fds[3] = pw2 + "\n" + pw2 + "\n";
  const Outcome busy = admin.run({"user", "reset-password", name, "--password-fd", "3"}, twice);
  EXPECT_EQ(busy.exit_code, 3);
  EXPECT_EQ(busy.err, "smctl: user is logged in (not idle): " + name + "\n");
  ASSERT_EQ(user.run({"logout"}).exit_code, 0);
  const Outcome reset = admin.run({"user", "reset-password", name, "--must-change", "--password-fd", "3"}, twice);
  ASSERT_EQ(reset.exit_code, 0) << reset.err;
  EXPECT_EQ(reset.out, "Reset the password of " + name + "; it must be changed at the next login.\n");
  EXPECT_EQ(parse_json(admin.run({"--json", "user", "show", name}).out)["pwdStatus"].n, 1);
  EXPECT_EQ(login_as(user, pw).exit_code, 3);
  // The login and whoami say that the password must be changed.
  const Outcome must = login_as(user, pw2);
  EXPECT_EQ(must.exit_code, 0) << must.err;
  EXPECT_EQ(must.err, "smctl: warning: the password of " + name + " must be changed: smctl passwd changes it\n");
  EXPECT_NE(user.run({"whoami"}).out.find("\npassword      must be changed (smctl passwd)"), std::string::npos)
      << user.run({"whoami"}).out;
  EXPECT_TRUE(parse_json(user.run({"--json", "whoami"}).out)["mustChangePassword"].b);
  EXPECT_FALSE(parse_json(admin.run({"--json", "whoami"}).out)["mustChangePassword"].b);
  // Not an administrator's: refused, naming the account.
  const Outcome refused = user.run({"user", "disable", "admin"});
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.err, "smctl: permission denied: the account " + name + " lacks the rights for this: it is not in Administrators, the administrators' group (its groups: none)\n");
}

TEST(Accounts, UnlockLiftsTheLockOfFailedLogins) {
  const Client admin = admin_client();
  const std::string name = unique_name("lk"), pw = secret("lk");
  create_user(admin, name, pw);
  const Outcome not_locked = admin.run({"user", "unlock", name});
  ASSERT_EQ(not_locked.exit_code, 0) << not_locked.err;
  EXPECT_EQ(not_locked.out, name + " is not locked.\n");

  const Client user(shared_emulator(), name);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login_as(user, secret("wrong")).exit_code, 3);
  ASSERT_TRUE(parse_json(admin.run({"--json", "user", "show", name}).out)["lockflag"].b);
  const Outcome unlock = admin.run({"user", "unlock", name});
  if (unlock.err.find("the service did not lift the lock") != std::string::npos)
    GTEST_SKIP() << "the emulator lifts a lock only on resetPassword, not on setAccountValidity: "
                    "smctl user unlock needs that emulator support";
  ASSERT_EQ(unlock.exit_code, 0) << unlock.err;
  EXPECT_EQ(unlock.out, "Unlocked " + name + ".\n");
  EXPECT_FALSE(parse_json(admin.run({"--json", "user", "show", name}).out)["lockflag"].b);
  EXPECT_EQ(login_as(user, pw).exit_code, 0);
}

TEST(Accounts, UnlockSaysSoWhenTheServiceKeepsTheLock) {
  // Whatever the service does, smctl reports what it finds afterwards:
  // either the account is unlocked or the command fails with the way out.
  const Client admin = admin_client();
  const std::string name = unique_name("lk2"), pw = secret("lk2");
  create_user(admin, name, pw);
  const Client user(shared_emulator(), name);
  for (int i = 0; i < 3; ++i) login_as(user, secret("wrong"));
  const Outcome r = admin.run({"user", "unlock", name});
  const bool locked = parse_json(admin.run({"--json", "user", "show", name}).out)["lockflag"].b;
  if (locked) {
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "smctl: the service did not lift the lock of " + name +
                         " (it lifts one when the password is reset: smctl user reset-password " + name + ")\n");
  } else {
    EXPECT_EQ(r.exit_code, 0) << r.err;
  }
}

TEST(Accounts, EditChangesOnlyWhatIsGiven) {
  const Client admin = admin_client();
  const std::string name = unique_name("ed");
  create_user(admin, name, secret("ed"), {"--full-name", "Ed Itor", "--description", "before"});
  const Outcome edit = admin.run({"user", "edit", name, "--description", "after", "--login-period",
                                  "06:00-14:00/mon-fri", "--password-max-days", "90", "--inactive-days", "30"});
  ASSERT_EQ(edit.exit_code, 0) << edit.err;
  EXPECT_EQ(edit.out, "Changed --description, --login-period, --password-max-days, --inactive-days of " + name + ".\n");
  const Json j = parse_json(admin.run({"--json", "user", "show", name}).out);
  EXPECT_EQ(j["userDesc"].s, "after");
  EXPECT_EQ(j["UserFullName"].s, "Ed Itor");
  EXPECT_EQ(j["pwdMaxValidDays"].n, 90);
  EXPECT_TRUE(j["usingUserInactivePolicy"].b);
  EXPECT_EQ(j["userInactiveTime"].n, 30);
  ASSERT_EQ(j["loginDurations"].items.size(), 1u);
  EXPECT_EQ(j["loginDurations"][0]["StartTime"]["hour"].n, 6);

  ASSERT_EQ(admin.run({"user", "edit", name, "--any-time", "--password-status", "1"}).exit_code, 0);
  const Json k = parse_json(admin.run({"--json", "user", "show", name}).out);
  EXPECT_TRUE(k["loginDurations"].items.empty());
  EXPECT_EQ(k["pwdStatus"].n, 1);

  // A refusal names the account and what was already changed.
  const std::string ghost = unique_name("gh");
  const Outcome unknown = admin.run({"user", "edit", ghost, "--description", "x"});
  EXPECT_EQ(unknown.exit_code, 3);
  EXPECT_EQ(unknown.err, "smctl: no such user: " + ghost + "\n");
  const Outcome partial = admin.run({"user", "edit", name, "--description", "again", "--password-status", "7"});
  EXPECT_EQ(partial.exit_code, 4) << partial.err;  // the emulator answers CORBA::BAD_PARAM for the status
  EXPECT_NE(partial.err.find("(--password-status; already changed: --description)"), std::string::npos) << partial.err;
  EXPECT_EQ(parse_json(admin.run({"--json", "user", "show", name}).out)["userDesc"].s, "again");
}

TEST(Groups, MembersAddShowRemove) {
  const Client admin = admin_client();
  const std::string a = unique_name("gm"), b = unique_name("gm");
  create_user(admin, a, secret("gm"));
  create_user(admin, b, secret("gm"));
  const Outcome add = admin.run({"group", "add-member", "Operators", a, b, a});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  EXPECT_EQ(add.out, "Added " + a + ", " + b + " to Operators.\n");
  const Json shown = parse_json(admin.run({"--json", "group", "show", "Operators"}).out);
  EXPECT_EQ(shown["group"].s, "Operators");
  int found = 0;
  for (const Json &m : shown["members"].items) found += m.s == a || m.s == b;
  EXPECT_EQ(found, 2);
  ASSERT_EQ(admin.run({"group", "remove-member", "Operators", b}).exit_code, 0);
  const Json groups = parse_json(admin.run({"--json", "groups", b}).out);
  EXPECT_TRUE(groups.items.empty());
  EXPECT_NE(admin.run({"group", "show", "Operators"}).out.find(a), std::string::npos);

  const Outcome no_group = admin.run({"group", "show", "Wizards"});
  EXPECT_EQ(no_group.exit_code, 3);
  EXPECT_EQ(no_group.err, "smctl: no such group: Wizards\n");
  const std::string ghost = unique_name("gh");
  const Outcome no_user = admin.run({"group", "add-member", "Operators", a, ghost});
  EXPECT_EQ(no_user.exit_code, 3);
  EXPECT_EQ(no_user.err, "smctl: no such user: " + ghost + "\n");
}

TEST(Status, AnswersWithoutALogin) {
  Emulator &emu = shared_emulator();
  const Client nobody(emu);
  const Outcome r = nobody.run({"--ior", emu.ior_dir(), "status"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("answers  yes\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("session  none"), std::string::npos) << r.out;
  const Client admin = admin_client();
  const Json j = parse_json(admin.run({"--json", "status"}).out);
  EXPECT_TRUE(j["answers"].b);
  EXPECT_TRUE(j["session"]["valid"].b);
  EXPECT_EQ(j["systemMode"].s, "RUNTIME_MODE");
  // The address from the environment, when nothing else names one.
  Run_Setup env;
  env.extra_env = {"SMCTL_URL=corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(emu.port())};
  EXPECT_EQ(nobody.run({"status"}, env).exit_code, 0);
  // And the login records.
  const Outcome logins = admin.run({"logins"});
  ASSERT_EQ(logins.exit_code, 0) << logins.err;
  EXPECT_EQ(logins.out.rfind("TIME", 0), 0u) << logins.out;
  EXPECT_NE(logins.out.find(" UTC  admin"), std::string::npos) << logins.out;
}

}  // namespace
}  // namespace smctl_test

namespace smctl_test {
namespace {

TEST(Contexts, ConfigFileNamesTheServiceAndSession) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  Temp_Dir conf;
  const std::string path = conf.file("config");
  write_file(path, "# two places\ncontext = lab\n[lab]\nior = " + emu.ior_dir() +
                       "\nsession = labs\ntimeout = 5\n[far]\nurl = corbaloc:iiop:1.2@127.0.0.1:1\n");
  Run_Setup with;
  with.extra_env = {"SMCTL_CONFIG=" + path};
  // The default context: the service and the session name from the file.
  const Outcome login = admin.run({"login", "--password-file", admin.password_file(emu.admin_password() + "\n")}, with);
  ASSERT_EQ(login.exit_code, 0) << login.err;
  EXPECT_TRUE(exists(admin.session_file("labs")));
  EXPECT_EQ(admin.run({"whoami"}, with).exit_code, 0);
  // The command line comes first.
  EXPECT_EQ(admin.run({"--session", "labs", "--ior", emu.ior_dir(), "status"}, with).exit_code, 0);
  const Outcome far = admin.run({"--context", "far", "--session", "other", "status"}, with);
  EXPECT_EQ(far.exit_code, 4) << far.err;
  EXPECT_NE(far.err.find("--url corbaloc:iiop:1.2@127.0.0.1:1"), std::string::npos) << far.err;
  // Mistakes are named.
  const Outcome missing = admin.run({"--context", "moon", "status"}, with);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "smctl: no context [moon] in the config file " + path + "\n");
  write_file(path, "[lab]\npassword = x\n");
  const Outcome key = admin.run({"--context", "lab", "status"}, with);
  EXPECT_EQ(key.exit_code, 1);
  EXPECT_NE(key.err.find("line 2: unknown key 'password'"), std::string::npos) << key.err;
  // A file others may write could send passwords anywhere: not used.
  write_file(path, "[lab]\nior = " + emu.ior_dir() + "\n");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const Outcome open_file = admin.run({"--context", "lab", "status"}, with);
  EXPECT_EQ(open_file.exit_code, 1);
  EXPECT_NE(open_file.err.find("is not yours alone to write"), std::string::npos) << open_file.err;
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(admin.run({"--session", "labs", "--context", "lab", "logout"}, with).exit_code, 0);
}

}  // namespace
}  // namespace smctl_test
