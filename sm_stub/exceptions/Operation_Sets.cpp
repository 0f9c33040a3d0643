#include "sm_stub/exceptions/Operation_Sets.h"

using namespace Norvsm;

namespace {
constexpr auto SM_OPR_EXISTNAME_fields =
    std::make_tuple(SM_FIELD(SM_OPR_EXISTNAME, exitName, CORBA::_tc_wstring));
constexpr auto SM_UNKNOWN_OPRSET_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_OPRSET, oprID, CORBA::_tc_long));
constexpr std::tuple<> SM_FORBIDDEN_OPDEFAULTOPRSET_fields{};
constexpr auto SM_NOTMATCH_OPRSETACCESS_fields =
    std::make_tuple(SM_FIELD(SM_NOTMATCH_OPRSETACCESS, accessID, CORBA::_tc_long));
constexpr std::tuple<> SM_DEL_BRANCHOPRSET_fields{};
constexpr std::tuple<> SM_OPRSET_TYPE_ERR_fields{};
constexpr std::tuple<> SM_OPRSET_LAYER_ERR_fields{};
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_OPR_EXISTNAME, SM_OPR_EXISTNAME_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_OPRSET, SM_UNKNOWN_OPRSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_FORBIDDEN_OPDEFAULTOPRSET, SM_FORBIDDEN_OPDEFAULTOPRSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_NOTMATCH_OPRSETACCESS, SM_NOTMATCH_OPRSETACCESS_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_DEL_BRANCHOPRSET, SM_DEL_BRANCHOPRSET_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_OPRSET_TYPE_ERR, SM_OPRSET_TYPE_ERR_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_OPRSET_LAYER_ERR, SM_OPRSET_LAYER_ERR_fields)
