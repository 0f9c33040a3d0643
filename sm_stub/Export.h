// What libsm_stub exports (see orb/core/Export.h).
#ifndef SM_STUB_EXPORT_H
#define SM_STUB_EXPORT_H

#include "orb/core/Export.h"

#define SM_STUB_EXPORT SM_VISIBILITY_DEFAULT

#endif
