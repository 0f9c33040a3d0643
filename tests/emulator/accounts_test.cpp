// Accounts, rights and groups: administrators' operations are refused to
// other accounts, names are checked, and what one operation stores is what
// the others answer with.
#include "emulator_test.h"

namespace sm_emulator_test {
namespace {

// A login period without date bounds, all day on every day.
Norvsm::LoginDuration all_day() {
  Norvsm::LoginDuration d;
  d.StartDate.year = d.StartDate.month = d.StartDate.day = 0;
  d.EndDate = d.StartDate;
  d.StartTime.hour = d.StartTime.minute = d.StartTime.second = 0;
  d.EndTime.hour = 23, d.EndTime.minute = 59, d.EndTime.second = 59;
  return d;
}

class Emulator_Accounts : public ::testing::Test {
protected:
  void SetUp() override {
    emu_.start();
    admin_ = emu_.login("admin", admin_pw_);
    emu_.create_user(admin_, "alice", alice_pw_);
    alice_ = emu_.login("alice", alice_pw_);
  }

  CORBA::Long id_of(const std::string &name) {
    Norvsm::UserAccount_var info;
    CORBA::Boolean online = false;
    emu_.users()->getAccountInfo(admin_, user(name), false, online, info.out());
    return info->userid;
  }

  Temp_Dir dir_;
  const std::string admin_pw_ = random_text("admin-pw-");
  const std::string alice_pw_ = random_text("alice-pw-");
  Emulator emu_{dir_, admin_pw_, {"--max-login-failures", "0"}};
  Norvsm::SecurityToken admin_, alice_;
};

TEST_F(Emulator_Accounts, AdministratorsOperationsAreRefusedToOthers) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  CORBA::Long id = 0;
  Norvsm::UserAccountSeq_var accounts;
  Norvsm::AuthInfoSeq_var relations;
  using Call = std::function<void(const Norvsm::SecurityToken &)>;
  const struct {
    const char *label;
    Call call;
  } calls[] = {
      {"getAllLoginSessions", [&](auto &t) { Norvsm::LoginSessionsSeq_var x = emu_.sessions()->getAllLoginSessions(t); }},
      {"createUser", [&](auto &t) { u->createUser(t, account(random_text("u")), password(random_text("p-")), id); }},
      {"loadAllUsers", [&](auto &t) { u->loadAllUsers(t, true, accounts.out()); }},
      {"getAllUsers", [&](auto &t) { Norvsm::UserNameSeq_var x = u->getAllUsers(t); }},
      {"setAccountValidity of another", [&](auto &t) { u->setAccountValidity(t, user("admin"), true); }},
      {"setPwdValidDays", [&](auto &t) { u->setPwdValidDays(t, user("alice"), 0); }},
      {"setUserInactivePolicy", [&](auto &t) { u->setUserInactivePolicy(t, user("alice"), false, 0); }},
      {"setUserValidLoginDurations",
       [&](auto &t) { u->setUserValidLoginDurations(t, user("alice"), Norvsm::LoginDurationSeq(), false); }},
      {"allocateGroups", [&](auto &t) { u->allocateGroups(t, id_of("alice"), groups({}), groups({})); }},
      {"getAccountInfo of another",
       [&](auto &t) {
         Norvsm::UserAccount_var info;
         CORBA::Boolean online;
         u->getAccountInfo(t, user("admin"), false, online, info.out());
       }},
      {"setUserDesc of another", [&](auto &t) { u->setUserDesc(t, user("admin"), L"x"); }},
      {"isInAdmins of another", [&](auto &t) { u->isInAdmins(t, L"admin"); }},
      {"enableStaticFilter", [&](auto &t) { emu_.access()->enableStaticFilter(t); }},
      {"updateFilter", [&](auto &t) { emu_.static_types()->updateFilter(t, Norvsm::StaticTypeSeq()); }},
      {"refreshStaticTypeViewCache", [&](auto &t) { emu_.static_type_view()->refreshStaticTypeViewCache(t); }},
      {"grantAccess", [&](auto &t) { emu_.groups()->grantAccess(t, groups({}), Norvsm::AuthInfoSeqSeq()); }},
      {"getAccessAndGroupRel", [&](auto &t) { emu_.domain()->getAccessAndGroupRel(t, relations.out()); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome([&] { c.call(alice_); }), "SM_EXCEED_RIGHT");
    const std::string as_admin = outcome([&] { c.call(admin_); });
    EXPECT_NE(as_admin, "SM_EXCEED_RIGHT");
    EXPECT_NE(as_admin, "SM_INVALID_TOKEN");
  }
  // Operations that declare no SM_EXCEED_RIGHT refuse with the ORB's own.
  EXPECT_EQ(outcome([&] { u->copySubResAccess(alice_, user("alice"), Norvsm::CopySubResAccInfoSeq()); }),
            "NO_PERMISSION");

  // An account may read and change what is its own.
  const struct {
    const char *label;
    std::function<void()> call;
  } own[] = {
      {"getAccountInfo",
       [&] {
         Norvsm::UserAccount_var info;
         CORBA::Boolean online;
         u->getAccountInfo(alice_, user("alice"), true, online, info.out());
       }},
      {"getAllGroupsOfUser", [&] { Norvsm::UserGroupNameSeq_var x = u->getAllGroupsOfUser(alice_, user("alice")); }},
      {"setUserDesc", [&] { u->setUserDesc(alice_, user("alice"), L"mine"); }},
      {"isInAdmins", [&] { EXPECT_FALSE(u->isInAdmins(alice_, L"alice")); }},
      {"getUserCheckSum", [&] { u->getUserCheckSum(alice_, user("alice")); }},
  };
  for (const auto &c : own) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(c.call), "normal");
  }
}

TEST_F(Emulator_Accounts, DuplicateAndUnknownNames) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  CORBA::Long id = 0;
  for (const char *existing : {"alice", "admin"}) {
    SCOPED_TRACE(existing);
    try {
      u->createUser(admin_, account(existing), password(random_text("p-")), id);
      ADD_FAILURE() << "createUser of an existing name succeeded";
    } catch (const Norvsm::SM_EXIST_USER &e) {
      EXPECT_EQ(names_of(e.name), std::vector<std::string>{existing});
    }
  }
  // Names that are no account names.
  for (const char *bad : {"", " padded ", "tab\there"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(outcome([&] { u->createUser(admin_, account(bad), password(random_text("p-")), id); }),
              "SM_INVALID_NAME");
  }

  Norvsm::UserAccount_var info;
  CORBA::Boolean online = false;
  Norvcommon::StringSeq_var oids;
  const struct {
    const char *label;
    std::function<void()> call;
  } calls[] = {
      {"getAccountInfo", [&] { u->getAccountInfo(admin_, user("nobody"), false, online, info.out()); }},
      {"setUserDesc", [&] { u->setUserDesc(admin_, user("nobody"), L"x"); }},
      {"changePassword",
       [&] { u->changePassword(admin_, user("nobody"), password("old-password"), password("new-password")); }},
      {"resetPassword", [&] { u->resetPassword(admin_, user("nobody"), password("new-password"), false); }},
      {"setAccountValidity", [&] { u->setAccountValidity(admin_, user("nobody"), true); }},
      {"getAllGroupsOfUser", [&] { Norvsm::UserGroupNameSeq_var x = u->getAllGroupsOfUser(admin_, user("nobody")); }},
      {"isInAdmins", [&] { u->isInAdmins(admin_, L"nobody"); }},
      {"getUserCheckSum", [&] { u->getUserCheckSum(admin_, user("nobody")); }},
      {"queryUserSubRes", [&] { u->queryUserSubRes(admin_, user("nobody"), "ne-1", -1, oids.out()); }},
      {"checkUserAccess",
       [&] { Norvsm::CheckingResults_var r = emu_.access()->checkUserAccess(L"nobody", Norvsm::AccessInfoSeq()); }},
      {"deleteUser of a known and an unknown one", [&] { u->deleteUser(admin_, users({"alice", "nobody"})); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      ADD_FAILURE() << "no exception";
    } catch (const Norvsm::SM_UNKNOWN_USER &e) {
      EXPECT_EQ(names_of(e.name), std::vector<std::string>{"nobody"});
    } catch (const CORBA::Exception &e) {
      ADD_FAILURE() << e._name();
    }
  }
  // The failed deleteUser deleted nothing.
  EXPECT_EQ(outcome([&] { u->getAccountInfo(admin_, user("alice"), false, online, info.out()); }), "normal");
}

TEST_F(Emulator_Accounts, AccountInfoIsWhatCreateUserStored) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  Norvsm::UserAccount a = account("carol", Norvsm::NE_USER);
  a.UserFullName = CORBA::wstring_dup(L"Carol C\u00e4sar");
  a.userDesc = CORBA::wstring_dup(L"night shift");
  a.pwdMinValidDays = 1;
  a.pwdMaxValidDays = 90;
  a.maxLoginNum = 5;
  a.usingUserInactivePolicy = true;
  a.userInactiveTime = 30;
  a.userid = 4711;  // the service picks the id
  a.loginDurations.length(1);
  Norvsm::LoginDuration &d = a.loginDurations[0];
  d.StartDate.year = 2000, d.StartDate.month = 1, d.StartDate.day = 1;
  d.EndDate.year = 9999, d.EndDate.month = 12, d.EndDate.day = 31;
  d.StartTime.hour = 0, d.StartTime.minute = 0, d.StartTime.second = 0;
  d.EndTime.hour = 23, d.EndTime.minute = 59, d.EndTime.second = 59;
  d.WeekDays.length(7);
  for (CORBA::ULong i = 0; i < 7; ++i) d.WeekDays[i] = true;
  const std::string carol_pw = random_text("carol-");
  CORBA::Long id = 0;
  EXPECT_EQ(u->createUser(admin_, a, password(carol_pw), id), 0);
  EXPECT_NE(id, 4711);

  Norvsm::UserAccount_var info;
  CORBA::Boolean online = true;
  u->getAccountInfo(admin_, user("carol"), true, online, info.out());
  EXPECT_FALSE(online);
  EXPECT_EQ(info->userid, id);
  EXPECT_EQ(ascii(info->user.name.in()), "carol");
  EXPECT_EQ(std::wstring(info->UserFullName.in()), L"Carol C\u00e4sar");
  EXPECT_EQ(std::wstring(info->userDesc.in()), L"night shift");
  EXPECT_EQ(info->usrType, Norvsm::NE_USER);
  EXPECT_TRUE(info->accountValidity);
  EXPECT_FALSE(info->lockflag);
  EXPECT_EQ(info->pwdMinValidDays, 1);
  EXPECT_EQ(info->pwdMaxValidDays, 90);
  EXPECT_EQ(info->maxLoginNum, 5);
  EXPECT_TRUE(info->usingUserInactivePolicy);
  EXPECT_EQ(info->userInactiveTime, 30);
  EXPECT_EQ(info->pwdMaxValidDate - info->ChangePwdDate, 90 * 86400);
  ASSERT_EQ(info->loginDurations.length(), 1u);
  EXPECT_EQ(info->loginDurations[0].EndDate.year, 9999);
  EXPECT_EQ(info->loginDurations[0].EndTime.minute, 59);
  EXPECT_EQ(info->loginDurations[0].WeekDays.length(), 7u);

  // Without durations asked for, none come; a login is seen.
  const Norvsm::SecurityToken carol = emu_.login("carol", carol_pw);
  u->getAccountInfo(admin_, user("carol"), false, online, info.out());
  EXPECT_EQ(info->loginDurations.length(), 0u);
  EXPECT_TRUE(online);
  EXPECT_TRUE(info->onLine);
  EXPECT_EQ(std::string(info->TerminalID.in()), "127.0.0.1");
  EXPECT_NE(info->LoginTime, 0);

  // The lists agree with it.
  Norvsm::UserNameSeq_var all = u->getAllUsers(admin_);
  EXPECT_EQ(names_of(all.in()), (std::vector<std::string>{"admin", "alice", "carol"}));
  Norvsm::UserAccountSeq_var accounts;
  u->loadAllUsers(admin_, true, accounts.out());
  ASSERT_EQ(accounts->length(), 3u);
  EXPECT_EQ(accounts[2].userid, id);
  EXPECT_EQ(accounts[2].loginDurations.length(), 1u);
  EXPECT_EQ(accounts[0].usrType, Norvsm::ADMIN_USER);

  // Changes show, and change the checksum.
  const CORBA::ULong before = u->getUserCheckSum(admin_, user("carol"));
  u->setUserDesc(admin_, user("carol"), L"day shift");
  u->setAccountValidity(admin_, user("carol"), false);
  u->setPwdStatus(admin_, user("carol"), 2);
  u->getAccountInfo(admin_, user("carol"), false, online, info.out());
  EXPECT_EQ(std::wstring(info->userDesc.in()), L"day shift");
  EXPECT_FALSE(info->accountValidity);
  EXPECT_EQ(info->pwdStatus, 2);
  EXPECT_NE(u->getUserCheckSum(admin_, user("carol")), before);

  // A disabled account cannot log in.
  try {
    Norvsm::SecurityToken_var t = emu_.sessions()->login(user("carol"), password(carol_pw), "127.0.0.1");
    ADD_FAILURE() << "a disabled account logged in";
  } catch (const Norvsm::SM_LOGIN_FAILURE &e) {
    EXPECT_EQ(e.reason, 3);
  }
}

TEST_F(Emulator_Accounts, CreateUserChecksItsValues) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  CORBA::Long id = 0;
  const struct {
    const char *label;
    std::function<void(Norvsm::UserAccount &)> change;
    std::string pw;
    const char *expected;
  } cases[] = {
      {"empty password", [](Norvsm::UserAccount &) {}, "", "SM_PWD_INDIC"},
      {"short password", [](Norvsm::UserAccount &) {}, "short", "SM_PWD_POLICY_CHECK_ERR"},
      {"password equal to the name", [](Norvsm::UserAccount &a) { a.user = user("dave-dave"); }, "dave-dave",
       "SM_PWD_POLICY_CHECK_ERR"},
      {"negative day count", [](Norvsm::UserAccount &a) { a.pwdMaxValidDays = -1; }, "long-enough", "BAD_PARAM"},
      {"minimum above maximum",
       [](Norvsm::UserAccount &a) { a.pwdMinValidDays = 10, a.pwdMaxValidDays = 5; }, "long-enough", "BAD_PARAM"},
      {"no such date",
       [](Norvsm::UserAccount &a) {
         a.loginDurations.length(1);
         a.loginDurations[0] = all_day();
         a.loginDurations[0].StartDate.year = 2024, a.loginDurations[0].StartDate.month = 2;
         a.loginDurations[0].StartDate.day = 30;
       },
       "long-enough", "SM_INVALID_DATE"},
      {"period that ends before it starts",
       [](Norvsm::UserAccount &a) {
         a.loginDurations.length(1);
         a.loginDurations[0] = all_day();
         a.loginDurations[0].StartDate.year = 2025, a.loginDurations[0].StartDate.month = 1;
         a.loginDurations[0].StartDate.day = 2;
         a.loginDurations[0].EndDate.year = 2025, a.loginDurations[0].EndDate.month = 1;
         a.loginDurations[0].EndDate.day = 1;
       },
       "long-enough", "SM_INVALID_DURATION"},
      {"five week days",
       [](Norvsm::UserAccount &a) {
         a.loginDurations.length(1);
         a.loginDurations[0] = all_day();
         a.loginDurations[0].WeekDays.length(5);
       },
       "long-enough", "SM_INVALID_DURATION"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Norvsm::UserAccount a = account("dave");
    c.change(a);
    EXPECT_EQ(outcome([&] { u->createUser(admin_, a, password(c.pw), id); }), c.expected);
  }
  // None of them made an account.
  Norvsm::UserNameSeq_var all = u->getAllUsers(admin_);
  EXPECT_EQ(names_of(all.in()), (std::vector<std::string>{"admin", "alice"}));
}

TEST_F(Emulator_Accounts, PasswordChangesAffectLaterLogins) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  const struct {
    const char *label;
    std::function<void(const Norvsm::SecurityToken &own, const std::string &name, const std::string &old_pw,
                       const std::string &new_pw)>
        change;
  } ways[] = {
      {"changePassword",
       [&](auto &own, auto &name, auto &old_pw, auto &new_pw) {
         u->changePassword(own, user(name), password(old_pw), password(new_pw));
       }},
      {"modifyPassword",
       [&](auto &own, auto &name, auto &old_pw, auto &new_pw) {
         u->modifyPassword(own, "127.0.0.1", user(name), password(old_pw), password(new_pw));
       }},
      {"forceChangePassword",
       [&](auto &own, auto &name, auto &old_pw, auto &new_pw) {
         u->forceChangePassword(own, user(name), password(old_pw), password(new_pw));
       }},
      {"resetPassword by an administrator",
       [&](auto &own, auto &name, auto &, auto &new_pw) {
         emu_.sessions()->logout(own);  // a reset needs the account idle
         u->resetPassword(admin_, user(name), password(new_pw), false);
       }},
  };
  int n = 0;
  for (const auto &w : ways) {
    SCOPED_TRACE(w.label);
    const std::string name = "user" + std::to_string(++n);
    const std::string old_pw = random_text("old-"), new_pw = random_text("new-");
    emu_.create_user(admin_, name, old_pw);
    const Norvsm::SecurityToken own = emu_.login(name, old_pw);
    EXPECT_EQ(outcome([&] { w.change(own, name, old_pw, new_pw); }), "normal");
    EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu_.sessions()->login(user(name), password(old_pw), ""); }),
              "SM_LOGIN_FAILURE");
    EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu_.sessions()->login(user(name), password(new_pw), ""); }),
              "normal");
  }

  // What a change refuses, and why.
  const std::string first = alice_pw_, second = random_text("second-"), third = random_text("third-");
  u->changePassword(alice_, user("alice"), password(first), password(second));
  auto used = [&](const std::string &old_pw, const std::string &new_pw) -> std::string {
    try {
      u->changePassword(alice_, user("alice"), password(old_pw), password(new_pw));
      return "normal";
    } catch (const Norvsm::SM_PASSWORD_USED &e) {
      return e.type == Norvsm::CURRENT_PASSWORD ? "current" : "history";
    } catch (const CORBA::Exception &e) {
      return e._name();
    }
  };
  EXPECT_EQ(used("not-the-password", third), "SM_WRONG_PASSWORD");
  EXPECT_EQ(used(second, second), "current");
  EXPECT_EQ(used(second, first), "history");
  EXPECT_EQ(used(second, "short"), "SM_PWD_POLICY_CHECK_ERR");
  EXPECT_EQ(used(second, ""), "SM_PWD_INDIC");
  EXPECT_EQ(used(second, third), "normal");
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu_.sessions()->login(user("alice"), password(third), ""); }),
            "normal");
  // A reset of an account with a live session waits for it to end.
  EXPECT_EQ(outcome([&] { u->resetPassword(admin_, user("alice"), password(random_text("r-")), false); }),
            "SM_NOT_IDLE_USER");
  // Another account's password is not changed by a non-administrator.
  EXPECT_EQ(outcome([&] { u->changePassword(alice_, user("admin"), password(admin_pw_), password(third)); }),
            "SM_EXCEED_RIGHT");
}

TEST_F(Emulator_Accounts, GroupsAndAccessAgree) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  const CORBA::Long alice = id_of("alice");
  auto groups_of_alice = [&] {
    Norvsm::UserGroupNameSeq_var g = u->getAllGroupsOfUser(admin_, user("alice"));
    return names_of(g.in());
  };
  Norvsm::UserGroupNameSeq_var all = emu_.groups()->getAllUserGroups(alice_);
  EXPECT_EQ(names_of(all.in()), (std::vector<std::string>{"Administrators", "Operators", "Monitors"}));
  EXPECT_TRUE(groups_of_alice().empty());

  u->allocateGroups(admin_, alice, groups({"Operators", "Monitors"}), groups({}));
  EXPECT_EQ(groups_of_alice(), (std::vector<std::string>{"Operators", "Monitors"}));
  u->allocateGroups(admin_, alice, groups({}), groups({"Monitors"}));
  EXPECT_EQ(groups_of_alice(), (std::vector<std::string>{"Operators"}));
  Norvsm::UserGroupNameSeq_var own = u->getAllUserGroups(alice_, user("alice"));
  EXPECT_EQ(names_of(own.in()), (std::vector<std::string>{"Operators"}));
  Norvsm::CommonNameSeq members;
  members.length(1);
  members[0] = CORBA::string_dup("alice");
  Norvsm::UserGroupNameSeq_var by = emu_.groups()->getUserGroupsBy(admin_, members, Norvsm::AccessInfoSeq(), groups({}));
  EXPECT_EQ(names_of(by.in()), (std::vector<std::string>{"Operators"}));

  try {
    u->allocateGroups(admin_, alice, groups({"Operators", "Nobodies"}), groups({}));
    ADD_FAILURE() << "an unknown group was allocated";
  } catch (const Norvsm::SM_UNKNOWN_GROUP &e) {
    EXPECT_EQ(names_of(e.name), std::vector<std::string>{"Nobodies"});
  }
  // The last administrator stays one.
  EXPECT_EQ(outcome([&] { u->allocateGroups(admin_, id_of("admin"), groups({}), groups({"Administrators"})); }),
            "SM_SMGROUPRIGHT_RESTRICT");
  EXPECT_EQ(outcome([&] { u->setAccountValidity(admin_, user("admin"), false); }), "SM_SMGROUPRIGHT_RESTRICT");

  // Access follows the grants of the account's groups, on the object and below it.
  Norvsm::AccessInfoSeq asked;
  asked.length(2);
  asked[0].so.soOID = CORBA::string_dup("ne-1.board-1");
  asked[0].so.soType = 3;
  asked[0].so.soName = CORBA::wstring_dup(L"");
  asked[0].accessID = 1;
  asked[0].granted = false;
  asked[1] = asked[0];
  asked[1].so.soOID = CORBA::string_dup("ne-2.board-1");
  auto results = [&](const Norvsm::SecurityToken &t) {
    Norvsm::CheckingResults_var r = emu_.access()->checkAccess(t, asked);
    std::vector<int> out;
    for (CORBA::ULong i = 0; i < r->length(); ++i) out.push_back(r[i]);
    return out;
  };
  EXPECT_EQ(results(alice_), (std::vector<int>{0, 0}));
  EXPECT_EQ(results(admin_), (std::vector<int>{1, 1}));
  {
    // What does not exist is granted to nobody, administrators included.
    Norvsm::AccessInfoSeq odd = asked;
    odd[0].so.soOID = CORBA::string_dup("no-such-object");
    odd[1].accessID = 99;
    Norvsm::CheckingResults_var r = emu_.access()->checkAccess(admin_, odd);
    ASSERT_EQ(r->length(), 2u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_FALSE(emu_.access()->checkCombinedAccess(admin_, odd));
  }
  Norvsm::AuthInfoSeqSeq grants;
  grants.length(1);
  grants[0].length(1);
  grants[0][0] = asked[0];
  grants[0][0].so.soOID = CORBA::string_dup("ne-1");
  grants[0][0].granted = true;
  emu_.groups()->grantAccess(admin_, groups({"Operators"}), grants);
  EXPECT_EQ(results(alice_), (std::vector<int>{1, 0}));
  Norvsm::CheckingResults_var by_name = emu_.access()->checkUserAccess(L"alice", asked);
  EXPECT_EQ(by_name[0], 1);
  EXPECT_FALSE(emu_.access()->checkCombinedAccess(alice_, asked));
  // Leaving the group takes the access away; joining the administrators gives all.
  u->allocateGroups(admin_, alice, groups({}), groups({"Operators"}));
  EXPECT_EQ(results(alice_), (std::vector<int>{0, 0}));
  u->allocateGroups(admin_, alice, groups({"Administrators"}), groups({}));
  EXPECT_EQ(results(alice_), (std::vector<int>{1, 1}));
  EXPECT_TRUE(u->isInAdmins(admin_, L"alice"));
  EXPECT_EQ(outcome([&] { Norvsm::UserNameSeq_var x = u->getAllUsers(alice_); }), "normal");
  // Granting on an object the domain does not have is refused.
  grants[0][0].so.soOID = CORBA::string_dup("ne-99");
  EXPECT_EQ(outcome([&] { emu_.groups()->grantAccess(admin_, groups({"Operators"}), grants); }),
            "SM_UNKNOWN_SECURITY_OBJECT");
}

TEST_F(Emulator_Accounts, DeleteUserNeedsAnIdleAccount) {
  Norvsm::ProductUserManager_ptr u = emu_.users();
  try {
    u->deleteUser(admin_, users({"alice"}));
    ADD_FAILURE() << "an account with a live session was deleted";
  } catch (const Norvsm::SM_NOT_IDLE_USER &e) {
    EXPECT_EQ(names_of(e.name), std::vector<std::string>{"alice"});
  }
  emu_.sessions()->logout(alice_);
  EXPECT_EQ(outcome([&] { u->deleteUser(admin_, users({"alice"})); }), "normal");
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu_.sessions()->login(user("alice"), password(alice_pw_), ""); }),
            "SM_LOGIN_FAILURE");
  Norvsm::UserNameSeq_var all = u->getAllUsers(admin_);
  EXPECT_EQ(names_of(all.in()), std::vector<std::string>{"admin"});
  // The name can be used again, for a new account with a new id.
  const std::string again = random_text("again-");
  CORBA::Long id = 0;
  u->createUser(admin_, account("alice"), password(again), id);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu_.sessions()->login(user("alice"), password(again), ""); }),
            "normal");
}

}  // namespace
}  // namespace sm_emulator_test
