// The enumerations, user accounts and sub-resource records through CDR and
// through an Any in marshalled form.
#include "module_samples.h"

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

}  // namespace
