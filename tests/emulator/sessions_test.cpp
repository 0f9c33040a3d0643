// Logging in and out: passwords are checked, tokens are fresh and random,
// repeated failures lock the account, a logged-out token is refused, and
// the session lists follow what was done.
#include "emulator_test.h"

#include <algorithm>
#include <set>

namespace sm_emulator_test {
namespace {

constexpr CORBA::Long bad_credentials = 1, locked = 2;

Norvsm::SecurityToken token_of(const std::string &text) {
  Norvsm::SecurityToken t;
  t.length(static_cast<CORBA::ULong>(text.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = static_cast<CORBA::Octet>(text[i]);
  return t;
}

std::string octets(const Norvsm::SecurityToken &t) {
  return std::string(reinterpret_cast<const char *>(t.get_buffer()), t.length());
}

// The outcome of a login, and for SM_LOGIN_FAILURE its reason and text.
struct Login_Outcome {
  std::string result;
  CORBA::Long reason = 0;
  std::string description;
};

Login_Outcome try_login(Emulator &emu, const std::string &name, const std::string &pw) {
  Login_Outcome o;
  try {
    Norvsm::SecurityToken_var t = emu.sessions()->login(user(name), password(pw), "127.0.0.1");
    o.result = "normal";
    emu.sessions()->logout(t.in());  // the test keeps no session it did not ask for
  } catch (const Norvsm::SM_LOGIN_FAILURE &e) {
    o.result = "SM_LOGIN_FAILURE";
    o.reason = e.reason;
    o.description = ascii(e.description.in());
  } catch (const CORBA::Exception &e) {
    o.result = e._name();
  }
  return o;
}

class Emulator_Sessions : public ::testing::Test {
protected:
  void start(std::vector<std::string> extra = {}) {
    emu_ = std::make_unique<Emulator>(dir_, admin_pw_, std::move(extra));
    emu_->start();
  }
  Emulator &emu() { return *emu_; }

  Temp_Dir dir_;
  const std::string admin_pw_ = random_text("admin-pw-");
  std::unique_ptr<Emulator> emu_;
};

TEST_F(Emulator_Sessions, LoginChecksNameAndPassword) {
  start({"--max-login-failures", "0"});
  const std::string wrong = random_text("wrong-");
  struct Case {
    const char *label;
    std::string name, pw;
    const char *expected;
  } cases[] = {
      {"right password", "admin", admin_pw_, "normal"},
      {"wrong password", "admin", wrong, "SM_LOGIN_FAILURE"},
      {"unknown account", "nobody", admin_pw_, "SM_LOGIN_FAILURE"},
      {"empty password", "admin", "", "SM_LOGIN_FAILURE"},
      {"password with one more octet", "admin", admin_pw_ + "x", "SM_LOGIN_FAILURE"},
      {"password with one octet less", "admin", admin_pw_.substr(1), "SM_LOGIN_FAILURE"},
      {"name in other case", "ADMIN", admin_pw_, "SM_LOGIN_FAILURE"},
      {"empty name", "", admin_pw_, "SM_LOGIN_FAILURE"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const Login_Outcome o = try_login(emu(), c.name, c.pw);
    EXPECT_EQ(o.result, c.expected);
    if (o.result != "SM_LOGIN_FAILURE") continue;
    // The same answer whether the name or the password is wrong, and the
    // password never in it.
    EXPECT_EQ(o.reason, bad_credentials);
    EXPECT_EQ(o.description, "wrong user name or password");
    if (!c.pw.empty()) {
      EXPECT_EQ(o.description.find(c.pw), std::string::npos);
    }
  }
}

TEST_F(Emulator_Sessions, EveryLoginFormGivesAFreshRandomToken) {
  start();
  Norvsm::ProductSessionManager_ptr s = emu().sessions();
  const Norvsm::PasswordString pw = password(admin_pw_);
  struct Form {
    const char *label;
    std::function<Norvsm::SecurityToken *(const Norvsm::PasswordString &)> login;
    CORBA::Short client_type;
  };
  Norvsm::UserAccount_var account;
  const Form forms[] = {
      {"login", [&](const Norvsm::PasswordString &p) { return s->login(user("admin"), p, "10.0.0.1"); }, 0},
      {"loginByClientType",
       [&](const Norvsm::PasswordString &p) { return s->loginByClientType(user("admin"), p, "10.0.0.2", 7); }, 7},
      {"neLogin",
       [&](const Norvsm::PasswordString &p) { return s->neLogin(user("admin"), p, "10.0.0.3", account.out()); }, 0},
      {"neLoginByClientType",
       [&](const Norvsm::PasswordString &p) {
         return s->neLoginByClientType(user("admin"), p, "10.0.0.4", 9, account.out());
       }, 9},
      {"assignedLogin",
       [&](const Norvsm::PasswordString &p) { return s->assignedLogin(user("admin"), p, "10.0.0.5"); }, 0},
  };
  std::set<std::string> seen;
  for (const Form &f : forms) {
    SCOPED_TRACE(f.label);
    for (int round = 0; round < 2; ++round) {
      Norvsm::SecurityToken_var t = f.login(pw);
      EXPECT_GE(t->length(), 16u);
      EXPECT_TRUE(seen.insert(octets(t.in())).second) << "a token came twice";
      EXPECT_EQ(outcome([&] { s->checkToken(t.in()); }), "normal");
      Norvsm::SecuritySession_var session = s->getSession(t.in());
      EXPECT_EQ(ascii(session->user.name.in()), "admin");
      EXPECT_EQ(session->clientType, f.client_type);
    }
    EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = f.login(password("wrong-password")); }),
              "SM_LOGIN_FAILURE");
  }
  // The NE logins return the account with the token.
  Norvsm::SecurityToken_var t = s->neLogin(user("admin"), pw, "10.0.0.9", account.out());
  EXPECT_EQ(ascii(account->user.name.in()), "admin");
  EXPECT_EQ(account->usrType, Norvsm::ADMIN_USER);
  EXPECT_TRUE(account->onLine);
  // The login without a password is not offered.
  CORBA::String_var info;
  EXPECT_EQ(outcome([&] {
              Norvsm::SecurityToken_var x = s->neLoginBySRan(user("admin"), "10.0.0.9", "sran", "client",
                                                            account.out(), info.out());
            }),
            "SM_LOGIN_FAILURE");
}

TEST_F(Emulator_Sessions, RepeatedFailuresLockTheAccount) {
  start({"--max-login-failures", "3", "--lock-seconds", "0"});
  const Norvsm::SecurityToken admin = emu().login("admin", admin_pw_);
  const std::string alice_pw = random_text("alice-");
  emu().create_user(admin, "alice", alice_pw);
  const Norvsm::SecurityToken alive = emu().login("alice", alice_pw);

  // Failures that a right password interrupts do not add up.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(try_login(emu(), "alice", "wrong-password").reason, bad_credentials);
  EXPECT_EQ(try_login(emu(), "alice", alice_pw).result, "normal");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(try_login(emu(), "alice", "wrong-password").reason, bad_credentials);
  EXPECT_EQ(try_login(emu(), "alice", alice_pw).result, "normal");

  // Three in a row lock it: then even the right password is refused.
  for (int i = 0; i < 3; ++i) {
    const Login_Outcome o = try_login(emu(), "alice", "wrong-password");
    EXPECT_EQ(o.result, "SM_LOGIN_FAILURE");
    EXPECT_EQ(o.reason, bad_credentials);
  }
  const Login_Outcome after = try_login(emu(), "alice", alice_pw);
  EXPECT_EQ(after.result, "SM_LOGIN_FAILURE");
  EXPECT_EQ(after.reason, locked);
  EXPECT_EQ(after.description.find(alice_pw), std::string::npos);

  // Failed logins prove nothing about whoever holds a live session: the
  // account's sessions go on while it is locked.
  Norvsm::UserAccount_var info;
  CORBA::Boolean online = false;
  const struct {
    const char *label;
    std::function<void()> call;
  } calls[] = {
      {"getSession", [&] { Norvsm::SecuritySession_var x = emu().sessions()->getSession(alive); }},
      {"getSystemMode", [&] { emu().sessions()->getSystemMode(alive); }},
      {"getAccountInfo", [&] { emu().users()->getAccountInfo(alive, user("alice"), false, online, info.out()); }},
      {"checkAccess",
       [&] { Norvsm::CheckingResults_var r = emu().access()->checkAccess(alive, Norvsm::AccessInfoSeq()); }},
      {"checkToken", [&] { emu().sessions()->checkToken(alive); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(c.call), "normal");
  }
  // Neither do an administrator's, when strangers lock that account.
  const std::string root_pw = random_text("root-");
  emu().create_user(admin, "root", root_pw, Norvsm::ADMIN_USER);
  const Norvsm::SecurityToken root = emu().login("root", root_pw);
  for (int i = 0; i < 3; ++i) try_login(emu(), "root", "wrong-password");
  EXPECT_EQ(try_login(emu(), "root", root_pw).reason, locked);
  EXPECT_EQ(outcome([&] { Norvsm::UserNameSeq_var x = emu().users()->getAllUsers(root); }), "normal");
  // An administrator sees the lock.
  emu().users()->getAccountInfo(admin, user("alice"), false, online, info.out());
  EXPECT_TRUE(info->lockflag);
  EXPECT_TRUE(online);
  EXPECT_EQ(outcome([&] { emu().sessions()->logout(alive); }), "normal");

  // A reset by an administrator lifts the lock; the old password is gone.
  const std::string reset_pw = random_text("reset-");
  EXPECT_EQ(outcome([&] { emu().users()->resetPassword(admin, user("alice"), password(reset_pw), false); }),
            "normal");
  EXPECT_EQ(try_login(emu(), "alice", alice_pw).reason, bad_credentials);
  EXPECT_EQ(try_login(emu(), "alice", reset_pw).result, "normal");

  // Enabling the account lifts a lock without a new password: the way an
  // administrator unlocks an account.
  for (int i = 0; i < 3; ++i) try_login(emu(), "alice", "wrong-password");
  EXPECT_EQ(try_login(emu(), "alice", reset_pw).reason, locked);
  EXPECT_EQ(outcome([&] { emu().users()->setAccountValidity(admin, user("alice"), true); }), "normal");
  emu().users()->getAccountInfo(admin, user("alice"), false, online, info.out());
  EXPECT_FALSE(info->lockflag);
  EXPECT_EQ(try_login(emu(), "alice", reset_pw).result, "normal");
  // The count starts from nothing again: two failures do not lock.
  for (int i = 0; i < 2; ++i) try_login(emu(), "alice", "wrong-password");
  EXPECT_EQ(try_login(emu(), "alice", reset_pw).result, "normal");
}

TEST_F(Emulator_Sessions, TheBuiltInAdministratorIsNotLockedByFailedLogins) {
  const struct {
    const char *label;
    std::vector<std::string> extra;
    const char *account;  // who fails to log in
    bool locks;
  } cases[] = {
      {"the built-in administrator", {}, "admin", false},
      {"another administrator", {}, "root", true},
      {"the built-in administrator with --lock-admin", {"--lock-admin"}, "admin", true},
      {"the built-in administrator of another name", {"--admin-name", "chief"}, "chief", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"--max-login-failures", "3", "--lock-seconds", "0"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    start(args);
    const std::string builtin = c.extra.size() == 2 ? c.extra[1] : "admin";
    const Norvsm::SecurityToken admin = emu().login(builtin, admin_pw_);
    const std::string root_pw = random_text("root-");
    emu().create_user(admin, "root", root_pw, Norvsm::ADMIN_USER);
    const std::string pw = std::string(c.account) == "root" ? root_pw : admin_pw_;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(try_login(emu(), c.account, "wrong-password").reason, bad_credentials);
    EXPECT_EQ(try_login(emu(), c.account, pw).reason, c.locks ? locked : 0);
    if (!c.locks) {
      EXPECT_NE(emu().output().find("is not locked (--lock-admin would)"), std::string::npos) << emu().output();
    }
    emu_.reset();
  }
}

// A stranger cannot tell from the answer whether a name has an account,
// locked or not: only the right password learns of a lock.
TEST_F(Emulator_Sessions, AnswersToStrangersDoNotTellWhetherTheAccountExists) {
  start({"--max-login-failures", "3", "--lock-seconds", "0"});
  const Norvsm::SecurityToken admin = emu().login("admin", admin_pw_);
  const std::string alice_pw = random_text("alice-");
  emu().create_user(admin, "alice", alice_pw);
  const Login_Outcome unknown = try_login(emu(), "nobody", "wrong-password");
  EXPECT_EQ(unknown.reason, bad_credentials);
  const struct {
    const char *label;
    const char *pw;  // nullptr: alice's own
    CORBA::Long reason;
  } attempts[] = {
      {"first failure", "wrong-password", bad_credentials},
      {"second failure", "wrong-password", bad_credentials},
      {"the failure that locks", "wrong-password", bad_credentials},
      {"a wrong password while locked", "other-wrong-password", bad_credentials},
      {"the right password while locked", nullptr, locked},
  };
  for (const auto &a : attempts) {
    SCOPED_TRACE(a.label);
    const Login_Outcome o = try_login(emu(), "alice", a.pw ? a.pw : alice_pw);
    EXPECT_EQ(o.reason, a.reason);
    if (a.reason == bad_credentials) {
      EXPECT_EQ(o.description, unknown.description);
    }
  }
}

TEST_F(Emulator_Sessions, LockingCanBeSwitchedOff) {
  start({"--max-login-failures", "0"});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(try_login(emu(), "admin", "wrong-password").reason, bad_credentials);
  EXPECT_EQ(try_login(emu(), "admin", admin_pw_).result, "normal");
}

TEST_F(Emulator_Sessions, ALoggedOutTokenIsInvalid) {
  start();
  Norvsm::ProductSessionManager_ptr s = emu().sessions();
  // Every way of ending a session ends it.
  const struct {
    const char *label;
    std::function<void(const Norvsm::SecurityToken &)> end;
  } endings[] = {
      {"logout", [&](const Norvsm::SecurityToken &t) { s->logout(t); }},
      {"SessionCommon::logout", [&](const Norvsm::SecurityToken &t) { emu().session_common()->logout(t); }},
      {"neLogout", [&](const Norvsm::SecurityToken &t) { s->neLogout(t); }},
      {"assignedLogout", [&](const Norvsm::SecurityToken &t) { s->assignedLogout(t); }},
  };
  for (const auto &e : endings) {
    SCOPED_TRACE(e.label);
    const Norvsm::SecurityToken t = emu().login("admin", admin_pw_);
    const Norvsm::SecurityToken other = emu().login("admin", admin_pw_);
    EXPECT_EQ(outcome([&] { e.end(t); }), "normal");

    Norvsm::UserAccount_var info;
    CORBA::Boolean online = false;
    CORBA::Long id = 0;
    const struct {
      const char *label;
      std::function<void()> call;
    } calls[] = {
        {"checkToken", [&] { s->checkToken(t); }},
        {"getSession", [&] { Norvsm::SecuritySession_var x = s->getSession(t); }},
        {"getAllLoginSessions", [&] { Norvsm::LoginSessionsSeq_var x = s->getAllLoginSessions(t); }},
        {"getAllUsers", [&] { Norvsm::UserNameSeq_var x = emu().users()->getAllUsers(t); }},
        {"getAccountInfo", [&] { emu().users()->getAccountInfo(t, user("admin"), false, online, info.out()); }},
        {"createUser",
         [&] { emu().users()->createUser(t, account("bob"), password(random_text("bob-")), id); }},
        {"refreshStaticTypeViewCache", [&] { emu().static_type_view()->refreshStaticTypeViewCache(t); }},
        {"updateFilter", [&] { emu().static_types()->updateFilter(t, Norvsm::StaticTypeSeq()); }},
        {"getAllUserGroups", [&] { Norvsm::UserGroupNameSeq_var x = emu().groups()->getAllUserGroups(t); }},
        {"getPwdPolicy", [&] { Norvsm::PolicyPairSeq_var x; emu().domain()->getPwdPolicy(t, x.out()); }},
        {"logout again", [&] { s->logout(t); }},
        {"neLogout again", [&] { s->neLogout(t); }},
    };
    for (const auto &c : calls) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(outcome(c.call), "SM_INVALID_TOKEN");
    }
    // Ending one session leaves the others of the account alone.
    EXPECT_EQ(outcome([&] { s->checkToken(other); }), "normal");
    s->logout(other);
  }
  // assignedLogout declares no exception: an unknown token is ignored.
  EXPECT_EQ(outcome([&] { s->assignedLogout(token_of("no-such-token")); }), "normal");
}

TEST_F(Emulator_Sessions, SessionListsFollowLoginsAndLogouts) {
  start();
  Norvsm::ProductSessionManager_ptr s = emu().sessions();
  const Norvsm::SecurityToken admin = emu().login("admin", admin_pw_);
  const std::string alice_pw = random_text("alice-");
  emu().create_user(admin, "alice", alice_pw);
  Norvsm::SecurityToken_var second = s->login(user("admin"), password(admin_pw_), "192.0.2.7");
  Norvsm::SecurityToken_var alice = s->loginByClientType(user("alice"), password(alice_pw), "192.0.2.8", 3);

  auto listed = [](const Norvsm::LoginSessionsSeq &seq) {
    std::vector<std::string> out;
    for (CORBA::ULong i = 0; i < seq.length(); ++i)
      out.push_back(ascii(seq[i].user.name.in()) + "@" + seq[i].remoteIP.in());
    return out;
  };
  Norvsm::LoginSessionsSeq_var all = s->getAllLoginSessions(admin);
  EXPECT_EQ(listed(all.in()),
            (std::vector<std::string>{"admin@127.0.0.1", "admin@192.0.2.7", "alice@192.0.2.8"}));
  Norvsm::SecuritySession_var own = s->getSession(alice.in());
  EXPECT_EQ(ascii(own->user.name.in()), "alice");
  EXPECT_EQ(std::string(own->remoteIP.in()), "192.0.2.8");
  EXPECT_EQ(own->clientType, 3);

  s->logout(second.in());
  all = s->getAllLoginSessions(admin);
  EXPECT_EQ(listed(all.in()), (std::vector<std::string>{"admin@127.0.0.1", "alice@192.0.2.8"}));
  Norvsm::LoginSessionsSeq_var of_alice = s->getUserLoginSessions(admin, user("alice"));
  EXPECT_EQ(listed(of_alice.in()), (std::vector<std::string>{"alice@192.0.2.8"}));
  // An account sees its own sessions, no one else's.
  of_alice = s->getUserLoginSessions(alice.in(), user("alice"));
  EXPECT_EQ(of_alice->length(), 1u);
  EXPECT_EQ(outcome([&] { Norvsm::LoginSessionsSeq_var x = s->getUserLoginSessions(alice.in(), user("admin")); }),
            "SM_EXCEED_RIGHT");
  EXPECT_EQ(outcome([&] { Norvsm::LoginSessionsSeq_var x = s->getUserLoginSessions(admin, user("nobody")); }),
            "SM_UNKNOWN_LOGIN_USER");
  Norvsm::LoginSessionsSeq_var by_ip = s->getSessionByRemoteIP(admin, "192.0.2.8");
  EXPECT_EQ(listed(by_ip.in()), (std::vector<std::string>{"alice@192.0.2.8"}));

  // Login records: an account reads its own; a logout closes its record.
  Norvsm::LoginRecSeq_var records = s->getLoginRec(alice.in());
  ASSERT_EQ(records->length(), 1u);
  EXPECT_EQ(ascii(records[0].user.name.in()), "alice");
  EXPECT_TRUE(records[0].succeeded);
  EXPECT_EQ(records[0].logoutTime, 0);
  EXPECT_EQ(try_login(emu(), "alice", "wrong-password").result, "SM_LOGIN_FAILURE");
  s->logout(alice.in());
  Norvsm::LoginRecSeq_var everything = s->getLoginRec(admin);
  std::vector<std::string> alices;
  for (CORBA::ULong i = 0; i < everything->length(); ++i)
    if (ascii(everything[i].user.name.in()) == "alice")
      alices.push_back(std::string(everything[i].succeeded ? "ok" : "refused") +
                       (everything[i].logoutTime != 0 ? ",closed" : ""));
  EXPECT_EQ(alices, (std::vector<std::string>{"ok,closed", "refused"}));
}

TEST_F(Emulator_Sessions, PasswordChecksOfLiveSessions) {
  start({"--max-login-failures", "0"});
  Norvsm::ProductSessionManager_ptr s = emu().sessions();
  const Norvsm::SecurityToken admin = emu().login("admin", admin_pw_);
  const std::string alice_pw = random_text("alice-");
  emu().create_user(admin, "alice", alice_pw);
  const Norvsm::SecurityToken alice = emu().login("alice", alice_pw);
  const struct {
    const char *label;
    std::function<void()> call;
    const char *expected;
  } cases[] = {
      {"validatePasswd of self, right", [&] { s->validatePasswd(alice, user("alice"), password(alice_pw)); }, "normal"},
      {"validatePasswd of self, wrong", [&] { s->validatePasswd(alice, user("alice"), password("wrong-one")); },
       "SM_LOGIN_FAILURE"},
      {"validatePasswd of another", [&] { s->validatePasswd(alice, user("admin"), password(admin_pw_)); },
       "SM_EXCEED_RIGHT"},
      {"validatePasswd by an administrator", [&] { s->validatePasswd(admin, user("alice"), password(alice_pw)); },
       "normal"},
      {"unlockTerminal, right", [&] { s->unlockTerminal(alice, user("alice"), password(alice_pw)); }, "normal"},
      {"unlockTerminal, wrong", [&] { s->unlockTerminal(alice, user("alice"), password("wrong-one")); },
       "SM_LOGIN_FAILURE"},
      {"unlockTerminal as another account", [&] { s->unlockTerminal(alice, user("admin"), password(admin_pw_)); },
       "SM_LOGIN_FAILURE"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(c.call), c.expected);
  }
}

}  // namespace
}  // namespace sm_emulator_test
