#include "sm_stub/exceptions/Policies.h"

using namespace Norvsm;

namespace {
constexpr auto SM_ILLEGAL_POLICY_SETTING_fields =
    std::make_tuple(SM_FIELD(SM_ILLEGAL_POLICY_SETTING, content, CORBA::_tc_wstring));
constexpr std::tuple<> SM_REJECT_LOAD_fields{};
constexpr auto SM_REJECT_OPERATE_fields =
    std::make_tuple(SM_FIELD(SM_REJECT_OPERATE, content, CORBA::_tc_wstring));
constexpr auto SM_PERSIST_STORE_fields =
    std::make_tuple(SM_FIELD(SM_PERSIST_STORE, content, CORBA::_tc_wstring));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_ILLEGAL_POLICY_SETTING, SM_ILLEGAL_POLICY_SETTING_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_REJECT_LOAD, SM_REJECT_LOAD_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_REJECT_OPERATE, SM_REJECT_OPERATE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_PERSIST_STORE, SM_PERSIST_STORE_fields)
