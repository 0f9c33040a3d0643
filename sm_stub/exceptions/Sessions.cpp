#include "sm_stub/exceptions/Sessions.h"

using namespace Norvsm;

namespace {
constexpr std::tuple<> SM_UNKNOWN_SESSIONID_fields{};
constexpr std::tuple<> SM_NOT_SINGLE_USER_MODE_fields{};
constexpr std::tuple<> SM_MODE_ALREADY_CHANGED_fields{};
constexpr std::tuple<> SM_CHANGE_MODE_FORBIDDEN_fields{};
constexpr std::tuple<> SM_SESSION_INCONSISTENT_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_SESSIONID, SM_UNKNOWN_SESSIONID_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_NOT_SINGLE_USER_MODE, SM_NOT_SINGLE_USER_MODE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_MODE_ALREADY_CHANGED, SM_MODE_ALREADY_CHANGED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_CHANGE_MODE_FORBIDDEN, SM_CHANGE_MODE_FORBIDDEN_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_SESSION_INCONSISTENT, SM_SESSION_INCONSISTENT_fields)
