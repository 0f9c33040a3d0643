// The enumerations, user accounts and sub-resource records through CDR and
// through an Any in marshalled form.
#include "module_samples.h"
#include "unit/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleTypes, AccountTypesRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      ENUM_CASE(NEVERSIONUPGRADE, NEVERSIONUPGRADE_VERSIONMATCHERR),
      ENUM_CASE(SystemMode, RUNTIME_MODE),
      ENUM_CASE(SessionMode, MULTIPLE_SESSION),
      ENUM_CASE(SM_GROUP_RIFHT_EXC_TYPE, SAGROUPANDSSAGROUPCONFILCT),
      TYPE_CASE(WeekDaySettings, seq_of<WeekDaySettings>({true, false, false, true})),
      TYPE_CASE(LoginDuration, duration(false)),
      TYPE_CASE(LoginDurationSeq, seq_of<LoginDurationSeq>({duration(true), no_weekdays()})),
      TYPE_CASE(SMObjectIDSeq, (seq_of<SMObjectIDSeq, CORBA::ULong>({0, 0xFFFFFFFFu, 7}))),
      TYPE_CASE(UserAccount, account()),
      TYPE_CASE(UserAccountSeq, seq_of<UserAccountSeq>({account(), UserAccount(account())})),
      TYPE_CASE(UserAndGroupRel, (UserAndGroupRel{-1, 2})),
      TYPE_CASE(UserAndNEUserRel, (UserAndNEUserRel{3, -4})),
      TYPE_CASE(UserAndGroupRelSeq, seq_of<UserAndGroupRelSeq>({UserAndGroupRel{1, 2}, UserAndGroupRel{-3, 4}})),
      TYPE_CASE(UserAndNEUserRelSeq, seq_of<UserAndNEUserRelSeq>({UserAndNEUserRel{5, -6}})),
      TYPE_CASE(SubResAccInfo, sub_res(-9)),
      TYPE_CASE(SubResAccInfoSeq, seq_of<SubResAccInfoSeq>({sub_res(1), sub_res(-2)})),
      TYPE_CASE(CopySubResAccInfo, copy_sub_res(12)),
      TYPE_CASE(CopySubResAccInfoSeq, seq_of<CopySubResAccInfoSeq>({copy_sub_res(1), copy_sub_res(-1)})),
  });
}

// Decoding a list of accounts allocates what the accounts hold (their
// strings, each non-empty sequence's buffer) and, for the list itself, one
// buffer per growth step: no temporaries per element, no copies on growth.
TEST(ModuleTypes, DecodingAccountsAllocatesOnlyWhatTheyHold) {
  const struct {
    const char *name;
    UserAccount account;
    std::size_t held;  // allocations one decoded account owns
  } cases[] = {
      // four strings, the login durations, the one non-empty WeekDays
      {"every member set", account(), 6},
      // four strings (each read from the wire into a buffer of its own)
      {"default account", UserAccount(), 4},
  };
  for (const auto &c : cases) {
    for (CORBA::ULong n : {1u, 100u, 5000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " accounts");
      UserAccountSeq accounts;
      accounts.length(n);
      for (CORBA::ULong i = 0; i < n; ++i) accounts[i] = c.account;
      TAO_OutputCDR out;
      ASSERT_TRUE(out << accounts);
      TAO_InputCDR in(out);
      UserAccountSeq back;
      std::size_t allocations = 0;
      {
        allocation_counter::Counting counting;
        ASSERT_TRUE(in >> back);
        allocations = counting.allocations();
      }
      ASSERT_EQ(n, back.length());
      EXPECT_EQ(encoded(accounts), encoded(back));
      if (allocation_counter::counted()) {
        EXPECT_LE(allocations, c.held * n + 32) << "32: at most one list buffer per growth step";
      }
    }
  }
}

}  // namespace
