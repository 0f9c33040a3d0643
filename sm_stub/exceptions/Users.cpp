#include "sm_stub/exceptions/Users.h"

using namespace Norvsm;

namespace {
constexpr auto SM_UNKNOWN_USER_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_USER, name, Norvsm::_tc_UserNameSeq));
constexpr auto SM_EXIST_USER_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_USER, name, Norvsm::_tc_UserNameSeq));
constexpr auto SM_NOT_IDLE_USER_fields =
    std::make_tuple(SM_FIELD(SM_NOT_IDLE_USER, name, Norvsm::_tc_UserNameSeq));
constexpr std::tuple<> SM_SMUSER_BEEN_DELETED_fields{};
constexpr auto SM_INVALID_NAME_fields =
    std::make_tuple(SM_FIELD(SM_INVALID_NAME, description, CORBA::_tc_wstring));
constexpr auto SUCCESSOR_USER_EXIST_fields =
    std::make_tuple(SM_FIELD(SUCCESSOR_USER_EXIST, name, CORBA::_tc_string));
constexpr auto SUCCESSOR_USER_NOT_EXIST_fields =
    std::make_tuple(SM_FIELD(SUCCESSOR_USER_NOT_EXIST, name, CORBA::_tc_string));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_USER, SM_UNKNOWN_USER_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_USER, SM_EXIST_USER_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_NOT_IDLE_USER, SM_NOT_IDLE_USER_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_SMUSER_BEEN_DELETED, SM_SMUSER_BEEN_DELETED_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_NAME, SM_INVALID_NAME_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SUCCESSOR_USER_EXIST, SUCCESSOR_USER_EXIST_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SUCCESSOR_USER_NOT_EXIST, SUCCESSOR_USER_NOT_EXIST_fields)
