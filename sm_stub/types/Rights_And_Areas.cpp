#include "sm_stub/types/Rights_And_Areas.h"

using namespace Norvsm;

namespace {
constexpr auto AccessRight_fields =
    std::make_tuple(SM_FIELD(AccessRight, areaID, CORBA::_tc_wstring),
                    SM_FIELD(AccessRight, areaName, CORBA::_tc_wstring),
                    SM_FIELD(AccessRight, roleList, Norvsm::_tc_stringSeq));
constexpr auto AreaAccessRight_fields =
    std::make_tuple(SM_FIELD(AreaAccessRight, userID, CORBA::_tc_long),
                    SM_FIELD(AreaAccessRight, userName, CORBA::_tc_wstring),
                    SM_FIELD(AreaAccessRight, roleList, Norvsm::_tc_stringSeq));
constexpr auto OperationRight_fields =
    std::make_tuple(SM_FIELD(OperationRight, id, CORBA::_tc_long),
                    SM_FIELD(OperationRight, typeName, CORBA::_tc_wstring),
                    SM_FIELD(OperationRight, subTypeName, CORBA::_tc_wstring),
                    SM_FIELD(OperationRight, tID, CORBA::_tc_long),
                    SM_FIELD(OperationRight, subTID, CORBA::_tc_long),
                    SM_FIELD(OperationRight, name, CORBA::_tc_wstring),
                    SM_FIELD(OperationRight, description, CORBA::_tc_wstring));
constexpr auto OperationRightID_fields =
    std::make_tuple(SM_FIELD(OperationRightID, id, CORBA::_tc_long),
                    SM_FIELD(OperationRightID, tID, CORBA::_tc_long),
                    SM_FIELD(OperationRightID, subTID, CORBA::_tc_long));
constexpr auto Area_T_fields = std::make_tuple(SM_FIELD(Area_T, areaID, CORBA::_tc_string),
                                               SM_FIELD(Area_T, areaName, CORBA::_tc_string),
                                               SM_FIELD(Area_T, description, CORBA::_tc_string));
}  // namespace

SM_FRAME_DEFINE_RECORD(Norvsm, AccessRight, AccessRight_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AccessRightSeq, Norvsm::_tc_AccessRight)
SM_FRAME_DEFINE_RECORD(Norvsm, AreaAccessRight, AreaAccessRight_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AreaAccessRightSeq, Norvsm::_tc_AreaAccessRight)
SM_FRAME_DEFINE_RECORD(Norvsm, OperationRight, OperationRight_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, OperationRightSeq, Norvsm::_tc_OperationRight)
SM_FRAME_DEFINE_RECORD(Norvsm, OperationRightID, OperationRightID_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, OperationIdSeq, Norvsm::_tc_OperationRightID)
SM_FRAME_DEFINE_RECORD(Norvsm, Area_T, Area_T_fields)
SM_FRAME_DEFINE_SEQUENCE(Norvsm, AreaSeq, Norvsm::_tc_Area_T)

// The sequence template's members for each record element, built here once
// (the header declares them extern).
template class TAO::unbounded_value_sequence<Norvsm::AccessRight>;
template class TAO::unbounded_value_sequence<Norvsm::AreaAccessRight>;
template class TAO::unbounded_value_sequence<Norvsm::OperationRight>;
template class TAO::unbounded_value_sequence<Norvsm::OperationRightID>;
template class TAO::unbounded_value_sequence<Norvsm::Area_T>;
