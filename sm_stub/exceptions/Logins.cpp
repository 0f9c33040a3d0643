#include "sm_stub/exceptions/Logins.h"

using namespace Norvsm;

namespace {
constexpr std::tuple<> SM_USER_LOCKED_fields{};
constexpr std::tuple<> SM_UNKNOWN_LOGIN_USER_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_USER_LOCKED, SM_USER_LOCKED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_LOGIN_USER, SM_UNKNOWN_LOGIN_USER_fields)
