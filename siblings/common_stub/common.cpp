#include "siblings/common_stub/common.h"

const char *Norvcommon::library_version() { return "0.1.0"; }
