// What libsm_stub_smcommon exports (see orb/core/Export.h).
#ifndef SM_SIBLINGS_SMCOMMON_EXPORT_H
#define SM_SIBLINGS_SMCOMMON_EXPORT_H

#include "orb/core/Export.h"

#define SM_SMCOMMON_EXPORT SM_VISIBILITY_DEFAULT

#endif
