// The module's own enumerations: the system and session modes that the
// session manager reports, the kind of group-right restriction behind
// SM_SMGROUPRIGHT_RESTRICT, and the outcome of an NE version upgrade.
#ifndef SM_STUB_TYPES_ENUMS_H
#define SM_STUB_TYPES_ENUMS_H

#include "orb/mapping/Enum.h"
#include "sm_stub/Export.h"

namespace Norvsm {

enum NEVERSIONUPGRADE : CORBA::ULong {
  NEVERSIONUPGRADE_SUCCESS,
  NEVERSIONUPGRADE_NENOTONLYONE,
  NEVERSIONUPGRADE_NEWVERSIONERR,
  NEVERSIONUPGRADE_DBERROR,
  NEVERSIONUPGRADE_OLDVERSIONERR,
  NEVERSIONUPGRADE_UNKNOW,
  NEVERSIONUPGRADE_VERSIONMATCHERR
};
typedef NEVERSIONUPGRADE &NEVERSIONUPGRADE_out;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_NEVERSIONUPGRADE;

enum SystemMode : CORBA::ULong { MAINTENANCE_MODE, RUNTIME_MODE };
typedef SystemMode &SystemMode_out;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SystemMode;

enum SessionMode : CORBA::ULong { SINGLE_SESSION, MULTIPLE_SESSION };
typedef SessionMode &SessionMode_out;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SessionMode;

enum SM_GROUP_RIFHT_EXC_TYPE : CORBA::ULong {
  SMGROUPRIGHTRESTRICT,
  SSAGROUPRIGHTRESTRICT,
  SSAGROUPCREATESSA,
  SAGROUPANDSSAGROUPCONFILCT
};
typedef SM_GROUP_RIFHT_EXC_TYPE &SM_GROUP_RIFHT_EXC_TYPE_out;
extern SM_STUB_EXPORT const CORBA::TypeCode_ptr _tc_SM_GROUP_RIFHT_EXC_TYPE;

}  // namespace Norvsm

SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, NEVERSIONUPGRADE)
SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, SystemMode)
SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, SessionMode)
SM_FRAME_DECLARE_ENUM_OPERATORS(Norvsm, SM_GROUP_RIFHT_EXC_TYPE)

#endif
