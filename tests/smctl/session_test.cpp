// login, whoami, sessions and logout, and the session file between them.
#include "smctl_test.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace smctl_test {
namespace {

mode_t mode_of(const std::string &path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(Session, LoginWhoamiLogoutInTables) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  const Outcome login = admin.run({"--ior", emu.ior_dir(), "login", "--password-file",
                               admin.password_file(emu.admin_password() + "\n")});
  ASSERT_EQ(login.exit_code, 0) << login.err;
  EXPECT_NE(login.out.find("Logged in as admin (session "), std::string::npos) << login.out;

  // Later commands find the service through what the login remembered.
  const Outcome who = admin.run({"whoami"});
  ASSERT_EQ(who.exit_code, 0) << who.err;
  EXPECT_NE(who.out.find("user          admin\n"), std::string::npos) << who.out;
  EXPECT_NE(who.out.find("service       --ior " + emu.ior_dir()), std::string::npos) << who.out;

  const Outcome out = admin.run({"logout"});
  ASSERT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.out, "Logged out admin.\n");

  const Outcome after = admin.run({"whoami"});
  EXPECT_EQ(after.exit_code, 1);
  EXPECT_NE(after.err.find("smctl: not logged in"), std::string::npos) << after.err;
}

TEST(Session, LoginWhoamiLogoutInJson) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  const Outcome login = admin.run({"--json", "--ior", emu.ior_dir(), "login", "--password-file",
                               admin.password_file(emu.admin_password() + "\n")});
  ASSERT_EQ(login.exit_code, 0) << login.err;
  const Json l = parse_json(login.out);
  EXPECT_EQ(l["user"].s, "admin");
  ASSERT_EQ(l["sessionID"].kind, Json::Kind::Number) << login.out;
  EXPECT_EQ(l["sessionFile"].s, admin.session_file());

  const Outcome who = admin.run({"whoami", "--json"});
  ASSERT_EQ(who.exit_code, 0) << who.err;
  const Json w = parse_json(who.out);
  EXPECT_EQ(w["user"].s, "admin");
  EXPECT_EQ(w["sessionID"].n, l["sessionID"].n);
  // Times in JSON are ISO 8601, in UTC.
  ASSERT_EQ(w["loginTime"].kind, Json::Kind::String) << who.out;
  EXPECT_EQ(w["loginTime"].s.size(), 20u) << w["loginTime"].s;
  EXPECT_EQ(w["loginTime"].s.back(), 'Z') << w["loginTime"].s;
  EXPECT_EQ(w["loginTime"].s[10], 'T') << w["loginTime"].s;

  const Outcome out = admin.run({"--json", "logout"});
  ASSERT_EQ(out.exit_code, 0) << out.err;
  const Json o = parse_json(out.out);
  EXPECT_TRUE(o["loggedOut"].b);
  EXPECT_FALSE(o["alreadyEnded"].b);
}

TEST(Session, SessionFileIsPrivateAndGoesWithLogout) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string file = admin.session_file();
  ASSERT_TRUE(exists(file));
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(admin.runtime_dir() + "/sm_stub"), 0700u);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());

  // A second session name is a second file; each logout removes its own.
  const Outcome second = admin.run({"--session", "other", "--ior", emu.ior_dir(), "login", "--password-file",
                                admin.password_file(emu.admin_password() + "\n")});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(mode_of(admin.session_file("other")), 0600u);
  ASSERT_EQ(admin.run({"logout"}).exit_code, 0);
  EXPECT_FALSE(exists(file));
  EXPECT_TRUE(exists(admin.session_file("other")));
  ASSERT_EQ(admin.run({"--session", "other", "logout"}).exit_code, 0);
  EXPECT_FALSE(exists(admin.session_file("other")));
}

TEST(Session, TokenIsRefusedOnceTheSessionEnded) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string saved = read_file(admin.session_file());
  ASSERT_EQ(admin.run({"logout"}).exit_code, 0);

  // The same token again, as if the file had survived the logout.
  write_file(admin.session_file(), saved);
  const Outcome who = admin.run({"whoami"});
  EXPECT_EQ(who.exit_code, 3);
  EXPECT_EQ(who.err, "smctl: the session is not valid any more (it ended, or the service restarted): log in again\n");
  // logout of an ended session still removes the file.
  const Outcome out = admin.run({"logout"});
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_NE(out.out.find("had already ended"), std::string::npos) << out.out;
  EXPECT_FALSE(exists(admin.session_file()));
}

TEST(Session, LogoutForgetRevokesTheTokenWhenItCan) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string saved = read_file(admin.session_file());
  const Outcome forget = admin.run({"--json", "logout", "--forget"});
  ASSERT_EQ(forget.exit_code, 0) << forget.err;
  EXPECT_TRUE(parse_json(forget.out)["revoked"].b) << forget.out;
  EXPECT_FALSE(exists(admin.session_file()));
  // The service was told: the token is dead, not merely forgotten.
  write_file(admin.session_file(), saved);
  EXPECT_EQ(admin.run({"whoami"}).exit_code, 3);
  EXPECT_EQ(admin.run({"logout", "--forget"}).exit_code, 0);
}

TEST(Session, UnsafeSessionFilesAreNotUsed) {
  Emulator &emu = shared_emulator();
  struct Case {
    const char *what;
    std::function<void(const Client &)> spoil;
    const char *message;
  };
  const Case cases[] = {
      {"group-readable file", [](const Client &c) { ::chmod(c.session_file().c_str(), 0640); },
       "can be read or written by others (mode 0640)"},
      {"world-readable file", [](const Client &c) { ::chmod(c.session_file().c_str(), 0604); },
       "can be read or written by others (mode 0604)"},
      {"open directory", [](const Client &c) { ::chmod((c.runtime_dir() + "/sm_stub").c_str(), 0755); },
       "is not private (owner uid"},
      {"symbolic link",
       [](const Client &c) {
         const std::string f = c.session_file();
         ASSERT_EQ(::rename(f.c_str(), (f + ".real").c_str()), 0);
         ASSERT_EQ(::symlink((f + ".real").c_str(), f.c_str()), 0);
       },
       "(it is a symbolic link)"},
      {"foreign content", [](const Client &c) { write_file(c.session_file(), "user admin\ntoken 00\n"); },
       "is not one that smctl wrote"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Client admin(emu);
    admin.login(emu.admin_password());
    c.spoil(admin);
    const Outcome r = admin.run({"whoami"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(Session, ServiceIsFoundEveryWay) {
  Emulator &emu = shared_emulator();
  const std::string address = "127.0.0.1:" + std::to_string(emu.port());
  struct Case {
    const char *what;
    std::vector<std::string> where;
    bool remembered;  // later commands need no locator
  };
  const Case cases[] = {
      {"IOR directory", {"--ior", emu.ior_dir()}, true},
      {"corbaloc URL", {"--url", "corbaloc:iiop:1.2@" + address}, true},
      {"corbaloc URL with '='", {"--url=corbaloc:iiop:1.2@" + address + "/"}, true},
      {"initial reference",
       {"-ORBInitRef", "ProductSessionManager=corbaloc:iiop:1.2@" + address + "/ProductSessionManager"},
       false},
      {"default initial reference", {"-ORBDefaultInitRef", "corbaloc:iiop:1.2@" + address}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Client admin(emu);
    std::vector<std::string> args = c.where;
    args.insert(args.end(), {"login", "--password-file", admin.password_file(emu.admin_password() + "\n")});
    const Outcome login = admin.run(args);
    ASSERT_EQ(login.exit_code, 0) << login.err;
    const Outcome who = admin.run(c.remembered ? std::vector<std::string>{"whoami"} : [&] {
      std::vector<std::string> a = c.where;
      a.push_back("whoami");
      return a;
    }());
    EXPECT_EQ(who.exit_code, 0) << who.err;
    EXPECT_NE(who.out.find("user          admin"), std::string::npos) << who.out;
    if (!c.remembered) {
      // Nothing was remembered, so without the ORB options there is no service.
      const Outcome bare = admin.run({"whoami"});
      EXPECT_EQ(bare.exit_code, 2);
      EXPECT_NE(bare.err.find("where is the service?"), std::string::npos) << bare.err;
    }
    std::vector<std::string> out = c.remembered ? std::vector<std::string>{} : c.where;
    out.push_back("logout");
    EXPECT_EQ(admin.run(out).exit_code, 0);
  }
}

TEST(Session, SessionsInTableAndJson) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string name = unique_name("sess");
  const std::string pw = secret("sess");
  create_user(admin, name, pw);
  const Client user(emu, name);
  user.login(pw);
  const Json mine = parse_json(user.run({"whoami", "--json"}).out);

  const Outcome table = admin.run({"sessions"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_EQ(table.out.rfind("SESSION  USER", 0), 0u) << table.out;
  const std::string row_start = "\n" + std::to_string(static_cast<long>(mine["sessionID"].n)) + " ";
  EXPECT_NE(table.out.find(row_start), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(name), std::string::npos) << table.out;

  const Outcome json = admin.run({"--json", "sessions", name});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const Json list = parse_json(json.out);
  ASSERT_EQ(list.kind, Json::Kind::Array);
  ASSERT_EQ(list.items.size(), 1u) << json.out;
  EXPECT_EQ(list[0]["user"].s, name);
  EXPECT_EQ(list[0]["sessionID"].n, mine["sessionID"].n);

  // A second login of the same session name replaces the first session.
  user.login(pw);
  const Json again = parse_json(admin.run({"--json", "sessions", name}).out);
  EXPECT_EQ(again.items.size(), 1u);
  EXPECT_NE(again[0]["sessionID"].n, mine["sessionID"].n);

  // Listing every session takes administrator rights.
  const Outcome refused = user.run({"sessions"});
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.err, "smctl: permission denied: the account " + name + " lacks the rights for this: it is not in Administrators, the administrators' group (its groups: none)\n");
}

}  // namespace
}  // namespace smctl_test
