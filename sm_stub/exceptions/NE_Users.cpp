#include "sm_stub/exceptions/NE_Users.h"

using namespace Norvsm;

namespace {
constexpr auto SM_UNKNOWN_NEUSER_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_NEUSER, name, Norvsm::_tc_NEUserSeq));
constexpr auto SM_EXIST_NEUSER_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_NEUSER, name, Norvsm::_tc_NEUserSeq));
constexpr auto SM_UNKNOWN_NEUSER_TYPE_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_NEUSER_TYPE, name, Norvsm::_tc_NEUserSeq));
constexpr auto SM_FORBID_MULTI_NEUSER_ON_NE_fields =
    std::make_tuple(SM_FIELD(SM_FORBID_MULTI_NEUSER_ON_NE, name, Norvsm::_tc_NEUserSeq));
constexpr auto SM_FORBID_MULTI_NEUSER_TO_USER_fields =
    std::make_tuple(SM_FIELD(SM_FORBID_MULTI_NEUSER_TO_USER, name, Norvsm::_tc_NEUserSeq));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_NEUSER, SM_UNKNOWN_NEUSER_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_NEUSER, SM_EXIST_NEUSER_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_NEUSER_TYPE, SM_UNKNOWN_NEUSER_TYPE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_FORBID_MULTI_NEUSER_ON_NE, SM_FORBID_MULTI_NEUSER_ON_NE_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_FORBID_MULTI_NEUSER_TO_USER, SM_FORBID_MULTI_NEUSER_TO_USER_fields)
