// Accounts: users, user show/create/delete and passwd, in tables and JSON,
// and the service's refusals as sentences.
#include "smctl_test.h"

#include <functional>

namespace smctl_test {
namespace {

// An administrator session for the test.
Client admin_client() {
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  return admin;
}

TEST(Users, CreateShowListDeleteInTables) {
  const Client admin = admin_client();
  const std::string name = unique_name("tab");
  const Outcome created = admin.run({"user", "create", name, "--full-name", "Zoë Tab", "--password-file",
                                 admin.password_file(twice(secret("tab")))});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  EXPECT_EQ(created.out.rfind("Created user " + name + " (id ", 0), 0u) << created.out;

  const Outcome list = admin.run({"users"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  EXPECT_EQ(list.out.rfind("ID  ", 0), 0u) << list.out;
  EXPECT_NE(list.out.find("NAME"), std::string::npos);
  // Columns line up: the row's full name starts under the header's.
  const std::size_t header_col = list.out.find("FULL NAME");
  const std::size_t line_start = list.out.rfind('\n', list.out.find(name)) + 1;
  const std::size_t zoe = list.out.find("Zoë Tab", line_start);
  ASSERT_NE(zoe, std::string::npos) << list.out;
  EXPECT_EQ(zoe - line_start, header_col) << list.out;  // ASCII before it: bytes are characters

  const Outcome show = admin.run({"user", "show", name});
  ASSERT_EQ(show.exit_code, 0) << show.err;
  EXPECT_NE(show.out.find("name                " + name + "\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("full name           Zoë Tab\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("type                common\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("groups              -\n"), std::string::npos) << show.out;

  const Outcome deleted = admin.run({"user", "delete", name});
  ASSERT_EQ(deleted.exit_code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "Deleted user " + name + ".\n");
  EXPECT_EQ(admin.run({"user", "show", name}).exit_code, 3);
}

TEST(Users, CreateShowListDeleteInJson) {
  const Client admin = admin_client();
  const std::string a = unique_name("jsa"), b = unique_name("jsb");
  // Text that JSON must escape, and characters beyond ASCII. (Characters
  // beyond the BMP do not survive the emulator's omniORB side.)
  const std::string description = "says \"hi\" \\ tab\there 雪 ∀x";
  const Outcome created = admin.run({"--json", "user", "create", a, "--description", description, "--password-file",
                                 admin.password_file(twice(secret("jsa")))});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  const Json c = parse_json(created.out);
  EXPECT_EQ(c["user"].s, a);
  ASSERT_EQ(c["userid"].kind, Json::Kind::Number);
  create_user(admin, b, secret("jsb"));

  const Json shown = parse_json(admin.run({"user", "show", a, "--json"}).out);
  EXPECT_EQ(shown["user"].s, a);
  EXPECT_EQ(shown["userid"].n, c["userid"].n);
  EXPECT_EQ(shown["userDesc"].s, description);
  EXPECT_EQ(shown["usrType"].s, "COMMON_USER");
  EXPECT_TRUE(shown["accountValidity"].b);
  EXPECT_EQ(shown["groups"].kind, Json::Kind::Array);
  // Every member of the account record is there under its own name.
  for (const char *member : {"userid", "user", "UserFullName", "userDesc", "usrType", "loginDurations",
                             "accountValidity", "pwdStatus", "igflag", "lockflag", "onLine", "LoginTime",
                             "TerminalID", "ChangePwdDate", "pwdMinValidDays", "pwdMinValidDate",
                             "pwdMaxValidDays", "pwdMaxValidDate", "usingUserInactivePolicy", "noLoginPolicy",
                             "loginMaxInterval", "maxLoginNum", "userInactiveTime"})
    EXPECT_TRUE(shown.has(member)) << member;

  const Json all = parse_json(admin.run({"--json", "users"}).out);
  ASSERT_EQ(all.kind, Json::Kind::Array);
  int found = 0;
  for (const Json &u : all.items) found += u["user"].s == a || u["user"].s == b;
  EXPECT_EQ(found, 2);

  const Outcome deleted = admin.run({"--json", "user", "delete", a, b});
  ASSERT_EQ(deleted.exit_code, 0) << deleted.err;
  const Json d = parse_json(deleted.out);
  ASSERT_EQ(d["deleted"].items.size(), 2u);
  EXPECT_EQ(d["deleted"][0].s, a);
  EXPECT_EQ(d["deleted"][1].s, b);
}

TEST(Users, AccountOptionsReachTheService) {
  const Client admin = admin_client();
  struct Case {
    std::vector<std::string> options;
    std::function<void(const Json &)> check;
  };
  const Case cases[] = {
      {{"--disabled"}, [](const Json &j) { EXPECT_FALSE(j["accountValidity"].b); }},
      {{"--type", "ne"}, [](const Json &j) { EXPECT_EQ(j["usrType"].s, "NE_USER"); }},
      {{"--type", "admin"},
       [](const Json &j) {
         EXPECT_EQ(j["usrType"].s, "ADMIN_USER");
         ASSERT_EQ(j["groups"].items.size(), 1u);
         EXPECT_EQ(j["groups"][0].s, "Administrators");
       }},
      {{"--max-sessions", "3"}, [](const Json &j) { EXPECT_EQ(j["maxLoginNum"].n, 3); }},
      {{"--password-min-days", "1", "--password-max-days", "30"},
       [](const Json &j) {
         EXPECT_EQ(j["pwdMinValidDays"].n, 1);
         EXPECT_EQ(j["pwdMaxValidDays"].n, 30);
       }},
      {{"--inactive-days", "5"},
       [](const Json &j) {
         EXPECT_TRUE(j["usingUserInactivePolicy"].b);
         EXPECT_EQ(j["userInactiveTime"].n, 5);
       }},
      {{"--full-name", "Ann Other", "--description", "night shift"},
       [](const Json &j) {
         EXPECT_EQ(j["UserFullName"].s, "Ann Other");
         EXPECT_EQ(j["userDesc"].s, "night shift");
       }},
      {{"--login-period", "2030-01-02..2031-12-31/08:00-18:30:15/mon-wed,sat"},
       [](const Json &j) {
         ASSERT_EQ(j["loginDurations"].items.size(), 1u);
         const Json &p = j["loginDurations"][0];
         EXPECT_EQ(p["StartDate"]["year"].n, 2030);
         EXPECT_EQ(p["StartDate"]["day"].n, 2);
         EXPECT_EQ(p["EndDate"]["month"].n, 12);
         EXPECT_EQ(p["StartTime"]["hour"].n, 8);
         EXPECT_EQ(p["EndTime"]["minute"].n, 30);
         EXPECT_EQ(p["EndTime"]["second"].n, 15);
         // Sunday first: mon, tue, wed and sat.
         const bool expected[7] = {false, true, true, true, false, false, true};
         ASSERT_EQ(p["WeekDays"].items.size(), 7u);
         for (std::size_t d = 0; d < 7; ++d) EXPECT_EQ(p["WeekDays"][d].b, expected[d]) << d;
       }},
      {{"--login-period", "22:00-06:00/fri-mon", "--login-period", "..2040-01-01/12:00-13:00"},
       [](const Json &j) {
         ASSERT_EQ(j["loginDurations"].items.size(), 2u);
         const bool wrap[7] = {true, true, false, false, false, true, true};  // fri, sat, sun, mon
         for (std::size_t d = 0; d < 7; ++d) EXPECT_EQ(j["loginDurations"][0]["WeekDays"][d].b, wrap[d]) << d;
         EXPECT_EQ(j["loginDurations"][1]["StartDate"]["year"].n, 0);
         EXPECT_EQ(j["loginDurations"][1]["EndDate"]["year"].n, 2040);
         EXPECT_TRUE(j["loginDurations"][1]["WeekDays"].items.empty());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options[0] + (c.options.size() > 1 ? " " + c.options[1] : ""));
    const std::string name = unique_name("opt");
    create_user(admin, name, secret("opt"), c.options);
    const Outcome show = admin.run({"--json", "user", "show", name});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    c.check(parse_json(show.out));
  }
  // The period as the table shows it: the form it was given in.
  const std::string name = unique_name("per");
  create_user(admin, name, secret("per"), {"--login-period", "2030-01-02../08:00-18:00/mon-fri"});
  const Outcome show = admin.run({"user", "show", name});
  EXPECT_NE(show.out.find("login periods       2030-01-02../08:00:00-18:00:00/mon,tue,wed,thu,fri\n"),
            std::string::npos)
      << show.out;
}

TEST(Users, RefusalsAreSentencesWithTheirMembers) {
  const Client admin = admin_client();
  const std::string existing = unique_name("ex"), ghost = unique_name("gh"), ghost2 = unique_name("gh");
  create_user(admin, existing, secret("ex"));
  const std::string plain_pw = secret("plain");
  const std::string plain = unique_name("pl");
  create_user(admin, plain, plain_pw);
  const Client user(shared_emulator(), plain);
  user.login(plain_pw);

  struct Case {
    const Client *as;
    std::vector<std::string> args;
    std::string sentence;
  };
  const Case cases[] = {
      {&admin, {"user", "show", ghost}, "no such user: " + ghost},
      {&admin, {"user", "delete", ghost, existing, ghost2}, "no such user: " + ghost + ", " + ghost2},
      {&admin,
       {"user", "create", existing, "--password-file", admin.password_file(twice(secret("dup")))},
       "user already exists: " + existing},
      {&admin,
       {"user", "create", unique_name("sh"), "--password-file", admin.password_file("short\nshort\n")},
       "the password breaks the password policy: minLength 8"},
      {&admin, {"user", "delete", plain}, "user is logged in (not idle): " + plain},
      {&user, {"users"}, "permission denied: the account " + plain + " lacks the rights for this: it is not in Administrators, the administrators' group (its groups: none)"},
      {&user, {"user", "show", existing}, "permission denied: the account " + plain + " lacks the rights for this: it is not in Administrators, the administrators' group (its groups: none)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sentence);
    const Outcome r = c.as->run(c.args);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "smctl: " + c.sentence + "\n");
    EXPECT_EQ(r.out, "");
  }
  // A refused delete deletes nothing.
  EXPECT_EQ(admin.run({"user", "show", existing}).exit_code, 0);

  // The same refusal for scripts: the exception, its members and the sentence.
  const Outcome json = admin.run({"--json", "user", "delete", ghost, ghost2});
  EXPECT_EQ(json.exit_code, 3);
  const Json e = parse_json(json.out)["error"];
  EXPECT_EQ(e["exception"].s, "SM_UNKNOWN_USER");
  EXPECT_EQ(e["kind"].s, "refused");
  EXPECT_EQ(e["message"].s, "no such user: " + ghost + ", " + ghost2);
  ASSERT_EQ(e["members"]["name"].items.size(), 2u);
  EXPECT_EQ(e["members"]["name"][1].s, ghost2);
  EXPECT_EQ(json.err, "smctl: no such user: " + ghost + ", " + ghost2 + "\n");
}

TEST(Users, ANewPasswordFromAFileIsGivenTwice) {
  const Client admin = admin_client();
  const std::string pw = secret("tw"), other = secret("tw2");
  struct Case {
    std::string content;
    int exit_code;
    std::string err;  // the start of it, after the account's name
  };
  const Case cases[] = {
      {pw + "\n", 1, " ends before the repetition of the password for the new account "},
      {pw + "\n" + other + "\n", 1, "the two lines of the password for the new account "},
      {pw + "\n" + pw + "\n", 0, ""},
  };
  for (const Case &c : cases) {
    const std::string name = unique_name("tw");
    const std::string file = admin.password_file(c.content);
    SCOPED_TRACE(c.err);
    const Outcome r = admin.run({"user", "create", name, "--password-file", file});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.exit_code == 0) continue;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(admin.run({"user", "show", name}).exit_code, 3) << "created from a file that held it once";
  }
  const Outcome once = admin.run({"user", "create", unique_name("tw"), "--password-file", admin.password_file(pw + "\n")});
  EXPECT_NE(once.err.find("(one password per line, 2 lines needed: a new password is given twice, on two lines, as "
                          "the terminal asks for it)"),
            std::string::npos)
      << once.err;
}

TEST(Users, PasswdChangesThePassword) {
  const Client admin = admin_client();
  const std::string name = unique_name("pw");
  const std::string old_pw = secret("old"), new_pw = secret("new");
  create_user(admin, name, old_pw);
  const Client user(shared_emulator(), name);
  user.login(old_pw);

  // A wrong current password changes nothing.
  Run_Setup wrong;
  wrong.extra_fds[3] = secret("wrong") + "\n" + new_pw + "\n" + new_pw + "\n";
  const Outcome refused = user.run({"passwd", "--password-fd", "3"}, wrong);
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.err, "smctl: wrong password for " + name + "\n");

  Run_Setup right;
  right.extra_fds[3] = old_pw + "\n" + new_pw + "\n" + new_pw + "\n";
  const Outcome changed = user.run({"--json", "passwd", "--password-fd", "3"}, right);
  ASSERT_EQ(changed.exit_code, 0) << changed.err;
  EXPECT_TRUE(parse_json(changed.out)["passwordChanged"].b);
  ASSERT_EQ(user.run({"logout"}).exit_code, 0);

  const Outcome with_old = user.run({"--ior", user.ior_dir(), "login", "--password-file", user.password_file(old_pw + "\n")});
  EXPECT_EQ(with_old.exit_code, 3);
  EXPECT_EQ(with_old.err.rfind("smctl: login refused: wrong user name or password", 0), 0u) << with_old.err;
  user.login(new_pw);

  // Only one line where two passwords are needed.
  Run_Setup short_input;
  short_input.stdin_text = new_pw + "\n";
  const Outcome missing = user.run({"passwd", "--password-fd", "0"}, short_input);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("ends before the new password"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace smctl_test
