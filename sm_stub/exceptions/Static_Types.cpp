#include "sm_stub/exceptions/Static_Types.h"

using namespace Norvsm;

namespace {
constexpr auto SM_UNKNOWN_SO_CLASS_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_SO_CLASS, soClassList, Norvsm::_tc_StaticTypeSeq));
constexpr auto SM_UNKNOWN_SO_CLASS_ACCESSID_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_SO_CLASS_ACCESSID, soClassList, Norvsm::_tc_StaticTypeSeq));
constexpr auto SM_EXIST_SO_CLASS_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_SO_CLASS, soClassList, Norvsm::_tc_StaticTypeSeq));
constexpr auto SM_EXIST_SO_CLASS_OPERATION_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_SO_CLASS_OPERATION, soClassList, Norvsm::_tc_StaticTypeSeq));
constexpr auto SM_UNKNOWN_SO_CLASS_OPERATION_fields =
    std::make_tuple(SM_FIELD(SM_UNKNOWN_SO_CLASS_OPERATION, soClassList, Norvsm::_tc_StaticTypeSeq));
constexpr auto SM_EXIST_SO_CLASS_ACCESSID_fields =
    std::make_tuple(SM_FIELD(SM_EXIST_SO_CLASS_ACCESSID, soClassList, Norvsm::_tc_StaticTypeSeq));
}  // namespace

SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_SO_CLASS_ACCESSID, SM_UNKNOWN_SO_CLASS_ACCESSID_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_SO_CLASS, SM_EXIST_SO_CLASS_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_SO_CLASS_OPERATION, SM_EXIST_SO_CLASS_OPERATION_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_UNKNOWN_SO_CLASS_OPERATION, SM_UNKNOWN_SO_CLASS_OPERATION_fields)
SM_FRAME_DEFINE_EXCEPTION(Norvsm, SM_EXIST_SO_CLASS_ACCESSID, SM_EXIST_SO_CLASS_ACCESSID_fields)
