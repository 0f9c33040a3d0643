// Group membership as an operator changes it: the whole command is read
// before the first change, the administrators' group keeps its members
// unless --force says otherwise, and a missing right says why.
#include "smctl_test.h"

#include <algorithm>

namespace smctl_test {
namespace {

// Runs smctl's group commands as several accounts and checks the exit code, the exact wording and
// the membership left behind. Most tests share one emulator and keep apart by unique account
// names; the one that empties the administrators' group starts its own. A Client stands for one
// account with its login, and run returns an Outcome with exit code, stdout and stderr. Exit code
// 1 marks a refusal by smctl itself, 3 a refusal over a name, a right or a rule of the service.
Client admin_client() {
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  return admin;
}

// The members of a group, as group show --json lists them.
std::vector<std::string> members(const Client &c, const std::string &group) {
  const Outcome r = c.run({"--json", "group", "show", group});
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a vector.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> out;
  for (const Json &m : parse_json(r.out)["members"].items) out.push_back(m.s);
  return out;
}

// Compares whole names, so a name that is only part of a longer one does not count.
bool in(const std::vector<std::string> &v, const std::string &s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// An account of its own, in the administrators' group, logged in.
Client administrator(const Client &admin, const std::string &prefix) {
  // The account joins the group before it logs in, so its session begins with the administrator's
  // rights. The given admin must belong to the shared emulator, where the new client logs in.
  const std::string name = unique_name(prefix), pw = secret(prefix);
  create_user(admin, name, pw);
  EXPECT_EQ(admin.run({"group", "add-member", "Administrators", name}).exit_code, 0);
  Client c(shared_emulator(), name);
  c.login(pw);
  return c;
}

TEST(Membership, NothingChangesWhenAnyNameIsWrong) {
  const Client admin = admin_client();
  const std::string a = unique_name("wh"), ghost = unique_name("gh");
  create_user(admin, a, secret("wh"));
  for (const char *verb : {"add-member", "remove-member"}) {
    SCOPED_TRACE(verb);
    // The good name comes before the unknown one: a command that worked through its names one by
    // one would have added a before it met ghost.
    const Outcome r = admin.run({"group", verb, "Operators", a, ghost});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "smctl: no such user: " + ghost + "\n");
    EXPECT_FALSE(in(members(admin, "Operators"), a)) << "changed before the command was known to be whole";
  }
  const Outcome group = admin.run({"group", "add-member", "Wizards", a});
  EXPECT_EQ(group.exit_code, 3);
  EXPECT_EQ(group.err, "smctl: no such group: Wizards\n");
}

TEST(Membership, AlreadyAndNotAMemberAreSaid) {
  const Client admin = admin_client();
  const std::string a = unique_name("am"), b = unique_name("am");
  create_user(admin, a, secret("am"));
  create_user(admin, b, secret("am"));
  ASSERT_EQ(admin.run({"group", "add-member", "Operators", a}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string key;  // the JSON list of the names left as they were
  };
  // The cases build on each other and must stay in this order. At the start only a is a member;
  // the first case adds b, the second finds both there, the third removes b, and the fourth finds
  // b already gone.
  const Case cases[] = {
      {{"group", "add-member", "Operators", a, b},
       "Added " + b + " to Operators.\n" + a + " is already a member of Operators.\n", "alreadyMembers"},
      {{"group", "add-member", "Operators", a, b}, a + ", " + b + " are already members of Operators.\n",
       "alreadyMembers"},
      {{"group", "remove-member", "Operators", b}, "Removed " + b + " from Operators.\n", "notMembers"},
      {{"group", "remove-member", "Operators", b}, b + " is not a member of Operators.\n", "notMembers"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.out);
    const Outcome r = admin.run(c.args);
    // Having nothing left to change is still a success, with exit code 0.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  const Json j = parse_json(admin.run({"--json", "group", "add-member", "Operators", a}).out);
  ASSERT_EQ(j["alreadyMembers"].items.size(), 1u);
  EXPECT_EQ(j["alreadyMembers"][0].s, a);
  EXPECT_TRUE(j["added"].items.empty());
}

TEST(Membership, OwnAdministratorMembershipNeedsForce) {
  const Client admin = admin_client();
  const Client bob = administrator(admin, "bob");
  const std::string alice = unique_name("alice");
  create_user(admin, alice, secret("alice"));
  ASSERT_EQ(admin.run({"group", "add-member", "Administrators", alice}).exit_code, 0);

  // Taking himself out first would leave him without the rights for alice.
  const Outcome refused = bob.run({"group", "remove-member", "Administrators", bob.user(), alice});
  // Exit code 1: smctl refuses before it asks the service for any change.
  EXPECT_EQ(refused.exit_code, 1);
  // rfind with position 0 matches only at the start of the text, so this compares a prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(refused.err.rfind("smctl: refused to take your own account " + bob.user() +
                                  " out of Administrators, the administrators' group",
                              0),
            0u)
      << refused.err;
  EXPECT_TRUE(in(members(admin, "Administrators"), bob.user()));
  // The refusal covers the whole command, so alice, whom bob could have removed, stays too.
  EXPECT_TRUE(in(members(admin, "Administrators"), alice));

  // With --force the others go first, his own membership last.
  const Outcome forced = bob.run({"group", "remove-member", "Administrators", bob.user(), alice, "--force"});
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  // The command named bob first; the output has alice first, which shows the changed order.
  EXPECT_EQ(forced.out, "Removed " + alice + ", " + bob.user() + " from Administrators.\n");
  // Read through admin, because bob has just given up his rights.
  const std::vector<std::string> left = members(admin, "Administrators");
  EXPECT_FALSE(in(left, bob.user()));
  EXPECT_FALSE(in(left, alice));
  // The shared emulator keeps an administrator, whom the other tests log in as.
  EXPECT_TRUE(in(left, "admin"));
}

TEST(Membership, LastAdministratorNeedsForceAndTheServiceStillDecides) {
  Emulator emu;  // its own: this test leaves one administrator
  Client admin(emu);
  admin.login(emu.admin_password());
  const std::string carol = unique_name("carol"), pw = secret("carol");
  create_user(admin, carol, pw);
  ASSERT_EQ(admin.run({"group", "add-member", "Administrators", carol}).exit_code, 0);
  Client c(emu, carol);
  c.login(pw);
  // Needs no --force: carol removes someone else, and she herself remains in the group.
  ASSERT_EQ(c.run({"group", "remove-member", "Administrators", "admin"}).exit_code, 0);

  const Outcome last = c.run({"group", "remove-member", "Administrators", carol});
  // Carol is both the caller and the last member; the message about the last members is the one
  // given.
  EXPECT_EQ(last.exit_code, 1);
  EXPECT_EQ(last.err.rfind("smctl: refused to take the last members out of Administrators", 0), 0u) << last.err;
  const Outcome forced = c.run({"--json", "group", "remove-member", "Administrators", carol, "--force"});
  // --force lifts only smctl's own refusal. The request then reaches the service, which turns it
  // down, hence 3 and not 1.
  EXPECT_EQ(forced.exit_code, 3) << forced.err;
  EXPECT_EQ(parse_json(forced.out)["error"]["exception"].s, "SM_SMGROUPRIGHT_RESTRICT");
  // Carol can still read the group, so the failed removal left her rights as they were.
  EXPECT_EQ(c.run({"group", "show", "Administrators"}).exit_code, 0) << "the last administrator lost the rights";
}

TEST(Membership, AMissingRightSaysWhy) {
  const Client admin = admin_client();
  const std::string name = unique_name("op"), pw = secret("op");
  create_user(admin, name, pw);
  ASSERT_EQ(admin.run({"group", "add-member", "Operators", name}).exit_code, 0);
  ASSERT_EQ(admin.run({"group", "add-member", "Monitors", name}).exit_code, 0);
  const Client op(shared_emulator(), name);
  op.login(pw);
  // The full sentence names the account and then the reason; the JSON error below carries the
  // reason alone under why.
  const std::string why = "permission denied: the account " + name +
                          " lacks the rights for this: it is not in Administrators, the administrators' group "
                          "(its groups: Operators, Monitors)";
  const Outcome r = op.run({"group", "remove-member", "Operators", "admin"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "smctl: " + why + "\n");
  const Json j = parse_json(op.run({"--json", "users"}).out)["error"];
  EXPECT_EQ(j["exception"].s, "SM_EXCEED_RIGHT");
  // Here members is a key of the error object, looked up like any other, not the reader's field of
  // that name.
  EXPECT_EQ(j["members"]["why"].s,
            "it is not in Administrators, the administrators' group (its groups: Operators, Monitors)");
}

}  // namespace
}  // namespace smctl_test
