// Rights, areas and element-manager users through CDR and through an Any in
// marshalled form.
#include "module_samples.h"

#include <gtest/gtest.h>

namespace {

using namespace module_samples;

TEST(ModuleTypes, RightAndElementManagerTypesRoundTripThroughCdrAndMarshalledAny) {
  run_cases({
      TYPE_CASE(AccessRight, access_right()),
      TYPE_CASE(AccessRightSeq, seq_of<AccessRightSeq>({access_right(), AccessRight()})),
      TYPE_CASE(AreaAccessRight, area_access_right()),
      TYPE_CASE(AreaAccessRightSeq, seq_of<AreaAccessRightSeq>({area_access_right()})),
      TYPE_CASE(OperationRight, operation_right()),
      TYPE_CASE(OperationRightSeq, seq_of<OperationRightSeq>({operation_right(), operation_right()})),
      TYPE_CASE(OperationRightID, (OperationRightID{-1, 2, -3})),
      TYPE_CASE(OperationIdSeq, seq_of<OperationIdSeq>({OperationRightID{1, 2, 3}, OperationRightID{-4, -5, -6}})),
      TYPE_CASE(Area_T, area()),
      TYPE_CASE(AreaSeq, seq_of<AreaSeq>({area(), Area_T()})),
      TYPE_CASE(TimeRange_T, (TimeRange_T{-1, 59, 23, -59})),
      TYPE_CASE(TimeRangeSeq, seq_of<TimeRangeSeq>({TimeRange_T{1, 2, 3, 4}})),
      TYPE_CASE(NetAddressSeq, (seq_of<NetAddressSeq, const char *>({"10.1.1.1", "", narrow_text}))),
      TYPE_CASE(Para_T, para("name")),
      TYPE_CASE(ParaSeq, seq_of<ParaSeq>({para("a"), para("b")})),
      TYPE_CASE(EmsUser_T, ems_user()),
      TYPE_CASE(EmsUserSeq, seq_of<EmsUserSeq>({ems_user(), EmsUser_T()})),
      TYPE_CASE(UserInfo_T, user_info()),
      TYPE_CASE(UserInfoSeq, seq_of<UserInfoSeq>({user_info(), user_info()})),
  });
}

}  // namespace
