#include "sm_stub/exceptions/Time_And_Limits.h"

using namespace Norvsm;

namespace {
constexpr std::tuple<> SM_INVALID_DURATION_fields{};
constexpr std::tuple<> SM_INVALID_DATE_fields{};
constexpr std::tuple<> SM_INVALID_TIME_fields{};
constexpr auto SM_EXCEED_MAX_NUMBER_fields =
    std::make_tuple(SM_FIELD(SM_EXCEED_MAX_NUMBER, maxType, CORBA::_tc_short));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_DURATION, SM_INVALID_DURATION_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_DATE, SM_INVALID_DATE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_TIME, SM_INVALID_TIME_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXCEED_MAX_NUMBER, SM_EXCEED_MAX_NUMBER_fields)
