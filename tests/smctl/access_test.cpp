// groups, check-access and mode, in tables and JSON.
#include "smctl_test.h"

namespace smctl_test {
namespace {

TEST(Access, GroupsInTableAndJson) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());

  const Outcome table = admin.run({"groups"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_EQ(table.out, "GROUP\nAdministrators\nOperators\nMonitors\n");

  const Outcome json = admin.run({"--json", "groups", "admin"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const Json g = parse_json(json.out);
  ASSERT_EQ(g.kind, Json::Kind::Array);
  ASSERT_EQ(g.items.size(), 1u) << json.out;
  EXPECT_EQ(g[0].s, "Administrators");

  const std::string ghost = unique_name("nog");
  const Outcome refused = admin.run({"groups", ghost});
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.err, "smctl: no such user: " + ghost + "\n");
}

TEST(Access, CheckAccessInTableAndJson) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string name = unique_name("acc"), pw = secret("acc");
  create_user(admin, name, pw);
  const Client user(emu, name);
  user.login(pw);

  // The administrator may do anything; a new account without groups nothing.
  const Outcome granted = admin.run({"check-access", "network:1", "ne-1.board-2:3"});
  ASSERT_EQ(granted.exit_code, 0) << granted.err;
  EXPECT_EQ(granted.out,
            "OBJECT        ACCESS  RESULT\n"
            "network       1       granted\n"
            "ne-1.board-2  3       granted\n");

  // A denial is exit status 5, in tables and in JSON.
  const Outcome denied = user.run({"--json", "check-access", "ne-1:1", "ne-2:2"});
  ASSERT_EQ(denied.exit_code, 5) << denied.err;
  const Json d = parse_json(denied.out);
  ASSERT_EQ(d.items.size(), 2u) << denied.out;
  EXPECT_EQ(d[0]["soOID"].s, "ne-1");
  EXPECT_EQ(d[0]["accessID"].n, 1);
  EXPECT_EQ(d[0]["result"].n, 0);
  EXPECT_FALSE(d[0]["granted"].b);
  EXPECT_EQ(d[1]["soOID"].s, "ne-2");

  // One answer for all of them.
  const Json all_admin = parse_json(admin.run({"--json", "check-access", "--all", "network:1", "ne-1:2"}).out);
  EXPECT_TRUE(all_admin["allGranted"].b);
  EXPECT_EQ(all_admin["count"].n, 2);
  const Outcome all_user = user.run({"check-access", "--all", "ne-1:1"});
  EXPECT_EQ(all_user.out, "Denied: not all of the 1 access is granted.\n");
  EXPECT_EQ(all_user.exit_code, 5);
  EXPECT_EQ(user.run({"check-access", "ne-1:1"}).exit_code, 5);

  // Objects the service does not know are never "granted", not even to an
  // administrator who may do anything.
  const Outcome ghost_object = admin.run({"check-access", "network:1", "no-such-ne:1"});
  EXPECT_EQ(ghost_object.exit_code, 5) << ghost_object.out;
  EXPECT_EQ(ghost_object.out,
            "OBJECT      ACCESS  RESULT\n"
            "network     1       granted\n"
            "no-such-ne  1       no such object\n");
  const Json ghost_json = parse_json(admin.run({"--json", "check-access", "no-such-ne:2"}).out);
  EXPECT_FALSE(ghost_json[0]["granted"].b);
  EXPECT_FALSE(ghost_json[0]["exists"].b);
  const Outcome ghost_all = admin.run({"check-access", "--all", "network:1", "no-such-ne:1"});
  EXPECT_EQ(ghost_all.exit_code, 5);
  EXPECT_NE(ghost_all.out.find("no such security object: no-such-ne"), std::string::npos) << ghost_all.out;

  // For another account by name: no session needed, only where the service is.
  const Client nobody(emu);
  const Outcome by_name = nobody.run({"--ior", emu.ior_dir(), "check-access", "--user", "admin", "ne-2.board-1:4"});
  ASSERT_EQ(by_name.exit_code, 0) << by_name.err;
  EXPECT_NE(by_name.out.find("ne-2.board-1  4       granted"), std::string::npos) << by_name.out;
  const std::string ghost = unique_name("nou");
  const Outcome unknown = nobody.run({"--ior", emu.ior_dir(), "check-access", "--user", ghost, "network:1"});
  EXPECT_EQ(unknown.exit_code, 3);
  EXPECT_EQ(unknown.err, "smctl: no such user: " + ghost + "\n");
}

TEST(Access, ObjectsListsWhatCheckAccessTakes) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const Outcome table = admin.run({"objects"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_EQ(table.out, "OBJECT\nnetwork\nne-1\nne-1.board-1\nne-1.board-2\nne-2\nne-2.board-1\n");
  const Json j = parse_json(admin.run({"--json", "objects"}).out);
  EXPECT_EQ(j.items.size(), 6u);
}

TEST(Access, ModeInTableAndJson) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const Outcome table = admin.run({"mode"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_EQ(table.out, "system mode   RUNTIME_MODE\nsession mode  MULTIPLE_SESSION\n");
  const Outcome json = admin.run({"mode", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const Json m = parse_json(json.out);
  EXPECT_EQ(m["systemMode"].s, "RUNTIME_MODE");
  EXPECT_EQ(m["sessionMode"].s, "MULTIPLE_SESSION");
}

}  // namespace
}  // namespace smctl_test
