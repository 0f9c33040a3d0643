#include "sm_stub/exceptions/Groups.h"

using namespace Norvsm;

namespace {
constexpr auto SM_UNKNOWN_GROUP_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_GROUP, name, Norvsm::_tc_UserGroupNameSeq));
constexpr auto SM_SMGROUPRIGHT_RESTRICT_fields =
    std::make_tuple(SM_FIELD(SM_SMGROUPRIGHT_RESTRICT, type, Norvsm::_tc_SM_GROUP_RIFHT_EXC_TYPE));
constexpr auto SM_EXIST_GROUP_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_GROUP, name, Norvsm::_tc_UserGroupNameSeq));
constexpr auto SM_NOT_IDLE_GROUP_fields =
    std::make_tuple(SM_FIELD(SM_NOT_IDLE_GROUP, name, Norvsm::_tc_UserGroupNameSeq));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_GROUP, SM_UNKNOWN_GROUP_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_SMGROUPRIGHT_RESTRICT, SM_SMGROUPRIGHT_RESTRICT_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_GROUP, SM_EXIST_GROUP_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_NOT_IDLE_GROUP, SM_NOT_IDLE_GROUP_fields)
