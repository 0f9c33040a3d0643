// What the emulator keeps and where: state in an SQLite file survives a
// restart; a file that is not the emulator's is refused and left exactly
// as it was; start-up needs an administrator password exactly when there is
// no administrator yet; and no password or token shows in the output or in
// the database file.
#include "emulator_test.h"

#include <sqlite3.h>

#include <random>
#include <sys/stat.h>
#include <sys/wait.h>

namespace sm_emulator_test {
namespace {

// Runs literal SQL on a test-made file (no values are spliced in).
void run_sql(const std::string &path, const char *sql) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char *error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  const std::string text = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The stored password hash of account `name` (a bound parameter).
std::string stored_hash(const std::string &path, const std::string &name) {
  sqlite3 *db = nullptr;
  std::string hash;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT password_hash FROM users WHERE name = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW)
        hash = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return hash;
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Starts the emulator and expects it to refuse: returns its output.
std::string refused_start(Emulator &emu, int expected_code) {
  try {
    emu.start();
    ADD_FAILURE() << "the emulator started";
    return emu.output();
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(exit_code(emu.exit_status()), expected_code) << emu.output();
  return emu.output();
}

std::string random_bytes(std::size_t n) {
  std::mt19937 gen{std::random_device{}()};
  std::string s(n, '\0');
  for (char &c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

std::string hex(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

class Emulator_Storage : public ::testing::Test {
protected:
  // A database the emulator made and closed, with one account besides the
  // administrator.
  std::string made_database(const std::string &name) {
    const std::string path = dir_.file(name);
    Emulator emu(dir_, admin_pw_, {"--db", path});
    emu.start();
    emu.create_user(emu.login("admin", admin_pw_), "alice", random_text("alice-"));
    emu.stop();
    EXPECT_EQ(exit_code(emu.exit_status()), 0);
    return path;
  }

  Temp_Dir dir_;
  const std::string admin_pw_ = random_text("admin-pw-");
};

TEST_F(Emulator_Storage, StateSurvivesARestart) {
  const std::string db = dir_.file("state.db");
  const std::string alice_old = random_text("alice-old-"), alice_new = random_text("alice-new-");
  const std::string bob_pw = random_text("bob-");
  Norvsm::SecurityToken old_token;
  {
    Emulator emu(dir_, admin_pw_, {"--db", db, "--lock-seconds", "0"});
    emu.start();
    const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
    emu.create_user(admin, "alice", alice_old);
    emu.create_user(admin, "bob", bob_pw);
    Norvsm::ProductUserManager_ptr u = emu.users();
    u->changePassword(admin, user("alice"), password(alice_old), password(alice_new));
    u->setUserDesc(admin, user("alice"), L"kept");
    Norvsm::UserAccount_var info;
    CORBA::Boolean online;
    u->getAccountInfo(admin, user("alice"), false, online, info.out());
    u->allocateGroups(admin, info->userid, groups({"Operators"}), groups({}));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("bob"), password("wrong-pw"), ""); }),
                "SM_LOGIN_FAILURE");
    old_token = emu.login("alice", alice_new);
    emu.stop();
    EXPECT_EQ(exit_code(emu.exit_status()), 0);
  }
  struct stat st {};
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds password hashes: its owner's only";

  // Another password setting does not replace the administrator's.
  const std::string other_pw = random_text("other-admin-");
  Emulator emu(dir_, other_pw, {"--db", db, "--lock-seconds", "0"});
  emu.start();
  EXPECT_NE(emu.output().find("not used"), std::string::npos) << emu.output();
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("admin"), password(other_pw), ""); }),
            "SM_LOGIN_FAILURE");
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("alice"), password(alice_old), ""); }),
            "SM_LOGIN_FAILURE");
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("alice"), password(alice_new), ""); }),
            "normal");
  Norvsm::ProductUserManager_ptr u = emu.users();
  Norvsm::UserAccount_var info;
  CORBA::Boolean online;
  u->getAccountInfo(admin, user("alice"), false, online, info.out());
  EXPECT_EQ(std::wstring(info->userDesc.in()), L"kept");
  Norvsm::UserGroupNameSeq_var g = u->getAllGroupsOfUser(admin, user("alice"));
  EXPECT_EQ(names_of(g.in()), std::vector<std::string>{"Operators"});
  // The lock lasts; the sessions did not.
  u->getAccountInfo(admin, user("bob"), false, online, info.out());
  EXPECT_TRUE(info->lockflag);
  EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("bob"), password(bob_pw), ""); }),
            "SM_LOGIN_FAILURE");
  EXPECT_EQ(outcome([&] { emu.sessions()->checkToken(old_token); }), "SM_INVALID_TOKEN");
  Norvsm::UserNameSeq_var all = u->getAllUsers(admin);
  EXPECT_EQ(names_of(all.in()), (std::vector<std::string>{"admin", "alice", "bob"}));
}

TEST_F(Emulator_Storage, FilesThatAreNotTheEmulatorsAreRefusedUntouched) {
  const std::string valid = made_database("valid.db");
  const std::string valid_bytes = read_file(valid);
  const struct {
    const char *label;
    std::function<void(const std::string &path)> make;
    const char *says;
  } cases[] = {
      {"random bytes", [](auto &p) { write_file(p, random_bytes(8192)); }, "not an SQLite database"},
      {"a text file", [](auto &p) { write_file(p, "admin=secret\n"); }, "not an SQLite database"},
      {"another program's database",
       [](auto &p) { run_sql(p, "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO customers(name) VALUES ('x');"); },
       "another program"},
      {"another program's database with its own application id",
       [](auto &p) { run_sql(p, "PRAGMA application_id = 42; CREATE TABLE t(x);"); }, "another program"},
      {"an emulator database of a newer schema",
       [&](auto &p) { write_file(p, valid_bytes); run_sql(p, "PRAGMA user_version = 2;"); }, "newer"},
      {"an emulator database without a table",
       [&](auto &p) { write_file(p, valid_bytes); run_sql(p, "DROP TABLE memberships;"); }, "missing"},
      {"an emulator database with values it never writes",
       [&](auto &p) { write_file(p, valid_bytes); run_sql(p, "UPDATE users SET user_type = 7;"); }, "damaged"},
      {"an emulator database cut short",
       [&](auto &p) { write_file(p, valid_bytes.substr(0, valid_bytes.size() / 2)); }, "damaged"},
      {"an emulator database with a page overwritten",
       [&](auto &p) {
         std::string bytes = valid_bytes;
         const std::size_t page = 4096;  // SQLite's default page size
         ASSERT_GE(bytes.size(), 3 * page);
         const std::string noise = random_bytes(page);
         bytes.replace(page, page, noise);
         write_file(p, bytes);
       },
       "damaged"},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir_.file("case" + std::to_string(++n) + ".db");
    c.make(path);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string before = read_file(path);
    Emulator emu(dir_, admin_pw_, {"--db", path});
    const std::string out = refused_start(emu, 1);
    EXPECT_NE(out.find(path), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("left as it is"), std::string::npos) << out;
    EXPECT_EQ(read_file(path), before) << "the file was changed";
    EXPECT_FALSE(file_exists(path + "-journal"));
  }
  // The valid one still starts.
  Emulator emu(dir_, admin_pw_, {"--db", valid});
  emu.start();
  emu.login("admin", admin_pw_);
}

TEST_F(Emulator_Storage, ADatabaseInUseIsRefused) {
  const std::string db = dir_.file("shared.db");
  Emulator first(dir_, admin_pw_, {"--db", db});
  first.start();
  const std::string before = read_file(db);
  Emulator second(dir_, admin_pw_, {"--db", db});
  const std::string out = refused_start(second, 1);
  EXPECT_NE(out.find("in use"), std::string::npos) << out;
  EXPECT_EQ(read_file(db), before);
  first.login("admin", admin_pw_);
}

TEST_F(Emulator_Storage, StartUpNeedsAnAdministratorPasswordOnlyWithoutAdministrator) {
  {
    SCOPED_TRACE("in memory, no password");
    Emulator emu(dir_, "", {}, Password_Source::None);
    const std::string out = refused_start(emu, 1);
    EXPECT_NE(out.find("--admin-password-file"), std::string::npos) << out;
    EXPECT_NE(out.find("SM_EMULATOR_ADMIN_PASSWORD"), std::string::npos) << out;
  }
  {
    SCOPED_TRACE("a new database, no password");
    const std::string db = dir_.file("never.db");
    Emulator emu(dir_, "", {"--db", db}, Password_Source::None);
    refused_start(emu, 1);
    EXPECT_FALSE(file_exists(db)) << "a database without an administrator was made";
  }
  {
    SCOPED_TRACE("an empty file, no password");
    const std::string db = dir_.file("empty.db");
    write_file(db, "");
    Emulator emu(dir_, "", {"--db", db}, Password_Source::None);
    refused_start(emu, 1);
    EXPECT_EQ(read_file(db), "");
  }
  {
    SCOPED_TRACE("a password that breaks the policy");
    Emulator emu(dir_, "short", {});
    const std::string out = refused_start(emu, 1);
    EXPECT_NE(out.find("policy"), std::string::npos) << out;
  }
  {
    SCOPED_TRACE("the password from the environment");
    const std::string pw = random_text("env-admin-");
    Emulator emu(dir_, pw, {}, Password_Source::Environment);
    emu.start();
    emu.login("admin", pw);
    EXPECT_EQ(emu.output().find(pw), std::string::npos);
  }
  {
    SCOPED_TRACE("another administrator name");
    const std::string pw = random_text("root-");
    Emulator emu(dir_, pw, {"--admin-name", "root"});
    emu.start();
    emu.login("root", pw);
    EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("admin"), password(pw), ""); }),
              "SM_LOGIN_FAILURE");
  }
  {
    SCOPED_TRACE("a database with an administrator, no password");
    const std::string db = made_database("has-admin.db");
    Emulator emu(dir_, "", {"--db", db}, Password_Source::None);
    emu.start();
    emu.login("admin", admin_pw_);
  }
}

TEST_F(Emulator_Storage, CommandLineMistakesAreUsageErrors) {
  // Stand-ins for a certificate, its key and the clients' CAs: the options
  // are weighed before any of them is read as PEM.
  const std::string cert = dir_.file("cert.pem"), key = dir_.file("key.pem"), ca = dir_.file("ca.pem");
  for (const std::string &f : {cert, key, ca}) write_file(f, "-");
  ::chmod(key.c_str(), 0600);
  const struct {
    const char *label;
    std::vector<std::string> args;
    const char *says;
  } cases[] = {
      {"an endpoint of its own", {"-ORBendPoint", "giop:tcp:0.0.0.0:0"}, "not accepted"},
      {"an omniORB configuration file", {"-ORBconfigFile", "/dev/null"}, "not accepted"},
      {"a trace level that dumps messages", {"-ORBtraceLevel", "40"}, "dumps message bytes"},
      {"an unknown option", {"--no-such-option"}, "unknown option"},
      {"a host that is no IPv4 address", {"--host", "example"}, "IPv4"},
      {"unknown hashing limits", {"--pwhash-limits", "none"}, "--pwhash-limits"},
      {"a client certificate required beside a port that asks for none",
       {"--tls-cert", cert, "--tls-key", key, "--tls-ca", ca, "--tls-require-client-cert", "--tls-plain"},
       "exclude each other"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Emulator emu(dir_, admin_pw_, c.args);
    const std::string out = refused_start(emu, 2);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST_F(Emulator_Storage, HashesFollowTheConfiguredLimits) {
  const std::string db = dir_.file("limits.db");
  const std::string alice_pw = random_text("alice-");
  {
    Emulator emu(dir_, admin_pw_, {"--db", db});
    emu.start();
    emu.create_user(emu.login("admin", admin_pw_), "alice", alice_pw);
  }
  // libsodium's minimum: 8 KiB, one pass.
  EXPECT_EQ(stored_hash(db, "alice").rfind("$argon2id$v=19$m=8,t=1,", 0), 0u) << stored_hash(db, "alice");
  // Started with the default limits, a login renews a cheaper hash (the
  // file is read once the emulator has let go of it).
  {
    Emulator emu(dir_, admin_pw_, {"--db", db, "--pwhash-limits", "interactive"});
    emu.start();
    emu.login("alice", alice_pw);
    emu.login("alice", alice_pw);
  }
  EXPECT_EQ(stored_hash(db, "alice").rfind("$argon2id$v=19$m=65536,t=2,", 0), 0u) << stored_hash(db, "alice");
}

TEST_F(Emulator_Storage, NoPasswordOrTokenInOutputOrDatabase) {
  const std::string db = dir_.file("secrets.db");
  Emulator emu(dir_, admin_pw_, {"--db", db, "--max-login-failures", "2", "--lock-seconds", "0"});
  emu.start();
  std::vector<std::string> secrets = {admin_pw_};
  std::vector<std::string> tokens;
  auto keep = [&](const Norvsm::SecurityToken &t) {
    tokens.emplace_back(reinterpret_cast<const char *>(t.get_buffer()), t.length());
    return t;
  };
  Norvsm::ProductSessionManager_ptr s = emu.sessions();
  Norvsm::ProductUserManager_ptr u = emu.users();
  const Norvsm::SecurityToken admin = keep(emu.login("admin", admin_pw_));
  for (const char *name : {"alice", "bob"}) {
    const std::string pw = random_text(std::string(name) + "-"), changed = random_text("changed-"),
                      reset = random_text("reset-"), wrong = random_text("wrong-");
    secrets.insert(secrets.end(), {pw, changed, reset, wrong});
    emu.create_user(admin, name, pw);
    const Norvsm::SecurityToken own = keep(emu.login(name, pw));
    outcome([&] { s->validatePasswd(own, user(name), password(wrong)); });
    outcome([&] { u->changePassword(own, user(name), password(pw), password(changed)); });
    outcome([&] { u->modifyPassword(own, "127.0.0.1", user(name), password(wrong), password(reset)); });
    s->logout(own);
    outcome([&] { u->resetPassword(admin, user(name), password(reset), true); });
    // Failed logins, also with a password typed into the name field.
    outcome([&] { Norvsm::SecurityToken_var t = s->login(user(name), password(wrong), ""); });
    outcome([&] { Norvsm::SecurityToken_var t = s->login(user(wrong), password(pw), ""); });
    outcome([&] { Norvsm::SecurityToken_var t = s->login(user(name), password(wrong), ""); });
  }
  emu.stop();
  const std::string out = emu.output(), file = read_file(db);
  ASSERT_FALSE(file.empty());
  for (const std::string &secret : secrets) {
    EXPECT_EQ(out.find(secret), std::string::npos) << "a password in the output";
    EXPECT_EQ(file.find(secret), std::string::npos) << "a password in the database file";
  }
  for (const std::string &t : tokens) {
    EXPECT_EQ(out.find(t), std::string::npos) << "a token in the output";
    EXPECT_EQ(out.find(hex(t)), std::string::npos) << "a token in hex in the output";
    EXPECT_EQ(file.find(t), std::string::npos) << "a token in the database file";
  }
  // What is kept is libsodium's salted hash form.
  EXPECT_NE(file.find("$argon2id$"), std::string::npos);
}

}  // namespace
}  // namespace sm_emulator_test
