#include "sm_stub/exceptions/Device_Sets.h"

using namespace Norvsm;

namespace {
constexpr auto SM_DEV_EXISTNAME_fields =
    std::make_tuple(SM_FIELD(SM_DEV_EXISTNAME, exitName, CORBA::_tc_wstring));
constexpr auto SM_UNKNOWN_DEVSET_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_DEVSET, devID, CORBA::_tc_long));
constexpr std::tuple<> SM_FORBIDDEN_OPDEFAULTDEVSET_fields{};
constexpr std::tuple<> SM_DEL_BRANCHDEVSET_fields{};
constexpr auto SM_DEVSET_TYPE_ERR_fields =
    std::make_tuple(SM_FIELD(SM_DEVSET_TYPE_ERR, devSetID, CORBA::_tc_long));
constexpr auto SM_DEVSET_LAYER_ERR_fields =
    std::make_tuple(SM_FIELD(SM_DEVSET_LAYER_ERR, devSetID, CORBA::_tc_long));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DEV_EXISTNAME, SM_DEV_EXISTNAME_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_DEVSET, SM_UNKNOWN_DEVSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_FORBIDDEN_OPDEFAULTDEVSET, SM_FORBIDDEN_OPDEFAULTDEVSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DEL_BRANCHDEVSET, SM_DEL_BRANCHDEVSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DEVSET_TYPE_ERR, SM_DEVSET_TYPE_ERR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DEVSET_LAYER_ERR, SM_DEVSET_LAYER_ERR_fields)
