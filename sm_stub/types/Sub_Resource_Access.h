// Access to sub-resources: which sub-resource (object id and type) with
// which access, and the instructions for copying such access from one
// security object to another.
#ifndef SM_STUB_TYPES_SUB_RESOURCE_ACCESS_H
#define SM_STUB_TYPES_SUB_RESOURCE_ACCESS_H

#include "orb/mapping/Record.h"
#include "orb/mapping/Sequence.h"
#include "sm_stub/Export.h"

namespace Norvsm {

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(SubResAccInfo)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SubResAccInfo;
struct SM_STUB_EXPORT SubResAccInfo {
  SM_FRAME_RECORD_MEMBERS(SubResAccInfo)
  TAO::String_Manager subResOID;
  CORBA::Long subResType;
  TAO::WString_Manager accessName;
};

SM_FRAME_SEQUENCE_CLASS(SubResAccInfoSeq, TAO::unbounded_value_sequence<SubResAccInfo>)

SM_FRAME_VARIABLE_RECORD_TYPEDEFS(CopySubResAccInfo)
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_CopySubResAccInfo;
struct SM_STUB_EXPORT CopySubResAccInfo {
  SM_FRAME_RECORD_MEMBERS(CopySubResAccInfo)
  TAO::String_Manager soOID;
  TAO::String_Manager subResOID;
  CORBA::Long AccessID;
  CORBA::Long subResType;
};

SM_FRAME_SEQUENCE_CLASS(CopySubResAccInfoSeq, TAO::unbounded_value_sequence<CopySubResAccInfo>)

}  // namespace Norvsm

// The sequence template's members for the record elements are built once,
// in the library.
extern template class TAO::unbounded_value_sequence<Norvsm::SubResAccInfo>;
extern template class TAO::unbounded_value_sequence<Norvsm::CopySubResAccInfo>;

SM_FRAME_DECLARE_OPERATORS(Norvsm, SubResAccInfo)
SM_FRAME_DECLARE_OPERATORS(Norvsm, SubResAccInfoSeq)
SM_FRAME_DECLARE_OPERATORS(Norvsm, CopySubResAccInfo)
SM_FRAME_DECLARE_OPERATORS(Norvsm, CopySubResAccInfoSeq)

#endif
