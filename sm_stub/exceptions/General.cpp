#include "sm_stub/exceptions/General.h"

using namespace Norvsm;

namespace {
constexpr auto SM_DB_ERROR_fields =
    std::make_tuple(SM_FIELD(SM_DB_ERROR, description, CORBA::_tc_string));
constexpr auto SM_MIT_ERROR_fields =
    std::make_tuple(SM_FIELD(SM_MIT_ERROR, description, CORBA::_tc_string));
constexpr auto SYSTEM_CONFIG_ERROR_fields =
    std::make_tuple(SM_FIELD(SYSTEM_CONFIG_ERROR, description, CORBA::_tc_string));
constexpr auto SM_EXTERNAL_FAIL_fields =
    std::make_tuple(SM_FIELD(SM_EXTERNAL_FAIL, failCode, CORBA::_tc_long));
constexpr std::tuple<> BAD_PARAM_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DB_ERROR, SM_DB_ERROR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_MIT_ERROR, SM_MIT_ERROR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SYSTEM_CONFIG_ERROR, SYSTEM_CONFIG_ERROR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXTERNAL_FAIL, SM_EXTERNAL_FAIL_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, BAD_PARAM, BAD_PARAM_fields)
