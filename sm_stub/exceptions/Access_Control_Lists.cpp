#include "sm_stub/exceptions/Access_Control_Lists.h"

using namespace Norvsm;

namespace {
constexpr auto SM_EXIST_ACL_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_ACL, aclIP, CORBA::_tc_string));
constexpr auto SM_UNKNOWN_ACL_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_ACL, aclID, CORBA::_tc_long));
constexpr auto SM_INVALID_ACL_fields =
    std::make_tuple(SM_FIELD(SM_INVALID_ACL, aclIP, CORBA::_tc_string));
constexpr std::tuple<> SM_ADMIN_NO_ACL_fields{};
constexpr std::tuple<> SM_ACL_EXCEED_MAX_NUMBER_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_ACL, SM_EXIST_ACL_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_ACL, SM_UNKNOWN_ACL_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_ACL, SM_INVALID_ACL_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_ADMIN_NO_ACL, SM_ADMIN_NO_ACL_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_ACL_EXCEED_MAX_NUMBER, SM_ACL_EXCEED_MAX_NUMBER_fields)
