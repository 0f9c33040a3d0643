#include "sm_stub/exceptions/Security_Objects.h"

using namespace Norvsm;

namespace {
constexpr auto SM_UNKNOWN_SECURITY_OBJECT_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_SECURITY_OBJECT, name, Norvsm::_tc_SOSeq));
constexpr auto SM_EXIST_SECURITY_OBJECT_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_SECURITY_OBJECT, name, Norvsm::_tc_SOSeq));
constexpr auto SM_ILLEGAL_ACCESSPOLICY_fields =
    std::make_tuple(SM_FIELD(SM_ILLEGAL_ACCESSPOLICY, content, CORBA::_tc_wstring));
constexpr std::tuple<> SM_ACCESS_UPDATED_fields{};
constexpr std::tuple<> SM_SECURITYOBJECT_UPDATED_fields{};
constexpr auto SM_INVALID_CONDITION_fields =
    std::make_tuple(SM_FIELD(SM_INVALID_CONDITION, type, Norvsm::_tc_conditionType),
                    SM_FIELD(SM_INVALID_CONDITION, reason, CORBA::_tc_wstring));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_SECURITY_OBJECT, SM_UNKNOWN_SECURITY_OBJECT_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_SECURITY_OBJECT, SM_EXIST_SECURITY_OBJECT_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_ILLEGAL_ACCESSPOLICY, SM_ILLEGAL_ACCESSPOLICY_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_ACCESS_UPDATED, SM_ACCESS_UPDATED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_SECURITYOBJECT_UPDATED, SM_SECURITYOBJECT_UPDATED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_CONDITION, SM_INVALID_CONDITION_fields)
