// Access rights by area (an area with its roles, a user with its roles),
// operation rights with their ids, and areas with their descriptions.
#ifndef SM_STUB_TYPES_RIGHTS_AND_AREAS_H
#define SM_STUB_TYPES_RIGHTS_AND_AREAS_H

#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "orb/mapping/Record.h"
#include "orb/mapping/Sequence.h"
#include "sm_stub/Export.h"

namespace Norvsm {

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(AccessRight)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_AccessRight;
struct SM_STUB_EXPORT AccessRight {
  SM_FRAME_RECORD_MEMBERS(AccessRight)
  TAO::WString_Manager areaID;
  TAO::WString_Manager areaName;
  stringSeq roleList;
};

SM_FRAME_SEQUENCE_CLASS(AccessRightSeq, TAO::unbounded_value_sequence<AccessRight>)

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(AreaAccessRight)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_AreaAccessRight;
struct SM_STUB_EXPORT AreaAccessRight {
  SM_FRAME_RECORD_MEMBERS(AreaAccessRight)
  CORBA::Long userID;
  TAO::WString_Manager userName;
  stringSeq roleList;
};

SM_FRAME_SEQUENCE_CLASS(AreaAccessRightSeq, TAO::unbounded_value_sequence<AreaAccessRight>)

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(OperationRight)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_OperationRight;
struct SM_STUB_EXPORT OperationRight {
  SM_FRAME_RECORD_MEMBERS(OperationRight)
  CORBA::Long id;
  TAO::WString_Manager typeName;
  TAO::WString_Manager subTypeName;
  CORBA::Long tID;
  CORBA::Long subTID;
  TAO::WString_Manager name;
  TAO::WString_Manager description;
};

SM_FRAME_SEQUENCE_CLASS(OperationRightSeq, TAO::unbounded_value_sequence<OperationRight>)

// The ids of an operation right (members 1, 4 and 5 of OperationRight).
SM_FRAME_FIXED_RECORD_TYPEDEFS(OperationRightID)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_OperationRightID;
struct SM_STUB_EXPORT OperationRightID {
  SM_FRAME_RECORD_MEMBERS(OperationRightID)
  CORBA::Long id;
  CORBA::Long tID;
  CORBA::Long subTID;
};

SM_FRAME_SEQUENCE_CLASS(OperationIdSeq, TAO::unbounded_value_sequence<OperationRightID>)

// Unlike AccessRight, all three texts are narrow strings.
SM_FRAME_VARIABLE_RECORD_TYPEDEFS(Area_T)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_Area_T;
struct SM_STUB_EXPORT Area_T {
  SM_FRAME_RECORD_MEMBERS(Area_T)
  TAO::String_Manager areaID;
  TAO::String_Manager areaName;
  TAO::String_Manager description;
};

SM_FRAME_SEQUENCE_CLASS(AreaSeq, TAO::unbounded_value_sequence<Area_T>)

}  // namespace Norvsm

// The sequence template's members for the record elements are built once,
// in the library.
extern template class TAO::unbounded_value_sequence<Norvsm::AccessRight>;
extern template class TAO::unbounded_value_sequence<Norvsm::AreaAccessRight>;
extern template class TAO::unbounded_value_sequence<Norvsm::OperationRight>;
extern template class TAO::unbounded_value_sequence<Norvsm::OperationRightID>;
extern template class TAO::unbounded_value_sequence<Norvsm::Area_T>;

SM_FRAME_DECLARE_OPERATORS(Norvsm, AccessRight)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AccessRightSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AreaAccessRight)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AreaAccessRightSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, OperationRight)
SM_FRAME_DECLARE_OPERATORS(Norvsm, OperationRightSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, OperationRightID)
SM_FRAME_DECLARE_OPERATORS(Norvsm, OperationIdSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, Area_T)
SM_FRAME_DECLARE_OPERATORS(Norvsm, AreaSeq)

#endif
