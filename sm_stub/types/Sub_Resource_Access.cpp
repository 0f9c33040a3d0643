#include "sm_stub/types/Sub_Resource_Access.h"

using namespace Norvsm;

namespace {
constexpr auto SubResAccInfo_fields =
    std::make_tuple(SM_FIELD(SubResAccInfo, subResOID, CORBA::_tc_string),
                    SM_FIELD(SubResAccInfo, subResType, CORBA::_tc_long),
                    SM_FIELD(SubResAccInfo, accessName, CORBA::_tc_wstring));
constexpr auto CopySubResAccInfo_fields =
    std::make_tuple(SM_FIELD(CopySubResAccInfo, soOID, CORBA::_tc_string),
                    SM_FIELD(CopySubResAccInfo, subResOID, CORBA::_tc_string),
                    SM_FIELD(CopySubResAccInfo, AccessID, CORBA::_tc_long),
                    SM_FIELD(CopySubResAccInfo, subResType, CORBA::_tc_long));
}  // namespace

SM_FRAME_DEFINE_RECORD(Norvsm, SubResAccInfo, SubResAccInfo_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, SubResAccInfoSeq, Norvsm::_tc_SubResAccInfo)
SM_FRAME_DEFINE_RECORD(Norvsm, CopySubResAccInfo, CopySubResAccInfo_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, CopySubResAccInfoSeq, Norvsm::_tc_CopySubResAccInfo)

// The sequence template's members for each record element, built here once
// (the header declares them extern).
template class TAO::unbounded_value_sequence<Norvsm::SubResAccInfo>;
template class TAO::unbounded_value_sequence<Norvsm::CopySubResAccInfo>;
