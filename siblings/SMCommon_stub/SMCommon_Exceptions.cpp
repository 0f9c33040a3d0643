#include "siblings/SMCommon_stub/SMCommon_Exceptions.h"

using namespace Norvsm;

namespace {
constexpr auto SM_LOGIN_FAILURE_fields =
    std::make_tuple(SM_FIELD(SM_LOGIN_FAILURE, reason, CORBA::_tc_long),
                    SM_FIELD(SM_LOGIN_FAILURE, description, CORBA::_tc_wstring));
constexpr std::tuple<> SM_INVALID_TOKEN_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_LOGIN_FAILURE, SM_LOGIN_FAILURE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_TOKEN, SM_INVALID_TOKEN_fields)
