// The service's rights and rules as an operator sets and reads them:
// access grants of groups, the password policy and the static filter,
// each checked by what an account may then do.
#include "smctl_test.h"

namespace smctl_test {
namespace {

// Each call makes a Client with a temporary directory of its own, so tests share one emulator but
// never a session file. Copies of a Client share that directory through a shared_ptr, so the
// session outlives the return.
Client admin_client() {
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  return admin;
}

// check-access --user: exit 0 when granted, 5 when denied.
int access_of(const Client &c, const std::string &user, const std::string &item) {
  // Other codes pass through unchanged, so a run that failed for some other reason matches neither
  // 0 nor 5 and fails the comparison.
  return c.run({"check-access", "--user", user, item}).exit_code;
}

TEST(Rights, GroupGrantAndRevokeReachItsMembers) {
  const Client admin = admin_client();
  // The emulator keeps its accounts from test to test, so a fixed name could collide with an
  // earlier one.
  const std::string name = unique_name("gr"), pw = secret("gr");
  create_user(admin, name, pw);
  ASSERT_EQ(admin.run({"group", "add-member", "Monitors", name}).exit_code, 0);
  // Denied before the grant: this makes the 0 further down the effect of the grant, not of
  // membership alone.
  EXPECT_EQ(access_of(admin, name, "ne-2:2"), 5);

  const Outcome grant = admin.run({"group", "grant", "Monitors", "ne-2:2", "network:1"});
  ASSERT_EQ(grant.exit_code, 0) << grant.err;
  EXPECT_EQ(grant.out, "Granted ne-2:2, network:1 to Monitors.\n");
  EXPECT_EQ(access_of(admin, name, "ne-2:2"), 0);
  EXPECT_EQ(access_of(admin, name, "ne-2.board-1:1"), 0);  // below network
  // Only one of the two granted items is taken back, so the checks below can tell a revoke of that
  // item from one that empties the whole group.
  const Json revoked = parse_json(admin.run({"--json", "group", "revoke", "Monitors", "ne-2:2"}).out);
  EXPECT_EQ(revoked["group"].s, "Monitors");
  ASSERT_EQ(revoked["revoked"].items.size(), 1u);
  EXPECT_EQ(revoked["revoked"][0]["soOID"].s, "ne-2");
  EXPECT_EQ(revoked["revoked"][0]["accessID"].n, 2);
  EXPECT_FALSE(revoked["revoked"][0]["granted"].b);
  EXPECT_EQ(access_of(admin, name, "ne-2:2"), 5);
  // The other grant of the same request survives the revoke.
  EXPECT_EQ(access_of(admin, name, "network:1"), 0);

  // Refusals name what is wrong; a refused request grants nothing.
  const Client member(shared_emulator(), name);
  // This login lives in the member's own runtime directory, so the administrator's session stays
  // usable beside it.
  member.login(pw);
  // The table holds a pointer to the client that runs each row, so both clients must outlive it.
  struct Case {
    const Client *as;
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  // Exit code 3 marks a request that was understood and refused, 2 a command line that is wrong in
  // itself. The first row pairs a valid item with an unknown object, to show that the valid half
  // is not granted either.
  const Case cases[] = {
      {&admin, {"group", "grant", "Monitors", "ne-2:3", "nowhere:1"}, 3, "smctl: no such security object: nowhere\n"},
      {&admin, {"group", "grant", "Wizards", "ne-2:3"}, 3, "smctl: no such group: Wizards\n"},
      {&member, {"group", "grant", "Monitors", "ne-2:3"}, 3,
       "smctl: permission denied: the account " + name +
           " lacks the rights for this: it is not in Administrators, the administrators' group (its groups: "
           "Monitors)\n"},
      {&admin, {"group", "grant", "Monitors"}, 2, "smctl: group grant takes a GROUP and one or more OID:ACCESS items\n"},
      {&admin, {"group", "revoke", "Monitors", "ne-2"}, 2,
       "smctl: group revoke items are OID:ACCESS (a security object id and a numeric access id), not 'ne-2'\n"},
  };
  for (const Case &c : cases) {
    // Reads as "grant Monitors" in a failure message. Every row therefore needs at least three
    // arguments.
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const Outcome r = c.as->run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
  }
  // Each grant row with items names ne-2:3, so one check covers them: had any of them been
  // applied, even in part, this would be 0.
  EXPECT_EQ(access_of(admin, name, "ne-2:3"), 5);
}

TEST(Rights, PasswordPolicyInTableJsonAndYaml) {
  const Client admin = admin_client();
  const Outcome table = admin.run({"password-policy"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(table.out.rfind("POLICY ", 0), 0u) << table.out;
  // The newlines on both sides pin the whole row, so a value such as 80 or a longer policy name
  // would not match.
  EXPECT_NE(table.out.find("\nminLength         8\n"), std::string::npos) << table.out;
  const Json j = parse_json(admin.run({"--json", "password-policy"}).out);
  ASSERT_FALSE(j.items.empty());
  EXPECT_EQ(j[0]["policyName"].s, "minLength");
  // The value is a JSON string even for a numeric rule, hence .s and not .n.
  EXPECT_EQ(j[0]["policyValue"].s, "8");
  const Outcome yaml = admin.run({"-o", "yaml", "password-policy"});
  // The prefix runs into the start of a second entry, which proves the list goes on without fixing
  // which policy comes next.
  EXPECT_EQ(yaml.out.rfind("- policyName: \"minLength\"\n  policyValue: \"8\"\n- policyName: ", 0), 0u) << yaml.out;

  // A refused password names the rule and its value.
  const Outcome short_pw = admin.run({"user", "create", unique_name("sp"), "--password-file",
                                      admin.password_file(twice("short"))});
  // "short" has 5 characters against a minimum of 8.
  EXPECT_EQ(short_pw.exit_code, 3);
  EXPECT_EQ(short_pw.err, "smctl: the password breaks the password policy: minLength 8\n");
}

TEST(Rights, StaticFilterGrantsWhileEnabled) {
  const Client admin = admin_client();
  const std::string name = unique_name("sf");
  create_user(admin, name, secret("sf"));
  // The account has no rights of its own here, so every 0 below comes from the filter.
  EXPECT_EQ(access_of(admin, name, "ne-1:3"), 5);

  const Outcome set = admin.run({"filter", "set", "2:3:NE", "3:1"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  // The optional name in 2:3:NE is accepted but not echoed: only type and access id appear.
  EXPECT_EQ(set.out, "Sent the static filter 2:3, 3:1.\n");
  EXPECT_EQ(access_of(admin, name, "ne-1:3"), 5) << "granted while the filter is off";
  const Json on = parse_json(admin.run({"--json", "filter", "enable"}).out);
  EXPECT_TRUE(on["enabled"].b);
  EXPECT_EQ(on["result"].n, 0);
  // Entry 2:3 opens ne-1:3 and entry 3:1 opens ne-1.board-1:1, so each entry is seen to work by
  // itself.
  EXPECT_EQ(access_of(admin, name, "ne-1:3"), 0);
  EXPECT_EQ(access_of(admin, name, "ne-1.board-1:1"), 0);

  // updateFilterEx with the mode given: the emulator's 2 takes entries out.
  const Outcome removed = admin.run({"--json", "filter", "set", "--mode", "2", "2:3"});
  ASSERT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_EQ(parse_json(removed.out)["mode"].n, 2);
  // Only 2:3 was taken out; the entry 3:1 still grants.
  EXPECT_EQ(access_of(admin, name, "ne-1:3"), 5);
  EXPECT_EQ(access_of(admin, name, "ne-1.board-1:1"), 0);
  // The filter stays enabled here, so the denial that follows comes from the empty list and not
  // from the switch.
  ASSERT_EQ(admin.run({"filter", "clear"}).exit_code, 0);
  EXPECT_EQ(access_of(admin, name, "ne-1.board-1:1"), 5);
  // An entry is put back first, so that the last denial can only come from disabling. This also
  // leaves the filter off for other tests on the shared emulator.
  ASSERT_EQ(admin.run({"filter", "set", "3:1"}).exit_code, 0);
  const Outcome off = admin.run({"filter", "disable"});
  EXPECT_EQ(off.out, "Switched the static filter off (the service answered 0).\n");
  EXPECT_EQ(access_of(admin, name, "ne-1.board-1:1"), 5);

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  // The first two rows are well-formed numbers that the service does not know (3); the other three
  // fail as command lines (2).
  const Case cases[] = {
      {{"filter", "set", "99:1"}, 3, "smctl: no such security object type: 99:1\n"},
      {{"filter", "set", "2:99"}, 3, "smctl: no such access id for the security object type: 2:99\n"},
      {{"filter", "set", "ne:1"}, 2,
       "smctl: filter set items are TYPE:ACCESS[:NAME] (a security object type and an access id, both numbers), "
       "not 'ne:1'\n"},
      {{"filter", "set"}, 2, "smctl: filter set takes one or more TYPE:ACCESS items (filter clear empties it)\n"},
      {{"filter", "show"}, 2,
       "smctl: unknown sub-command 'show' of filter: the service has no operation that reads the static filter back\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome r = admin.run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace smctl_test
