#include "siblings/SMCommon_stub/SMCommon.h"


SM_FRAME_DEFINE_SEQUENCE(Norvsm, SecurityToken, CORBA::_tc_octet)

namespace {
constexpr std::tuple<> SM_INVALID_TOKEN_fields{};
}
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_INVALID_TOKEN, SM_INVALID_TOKEN_fields)
