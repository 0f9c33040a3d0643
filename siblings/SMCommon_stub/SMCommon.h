// The shared part of module Norvsm: types, exceptions and the session base
// interface that several services use.
#ifndef SIBLINGS_SMCOMMON_STUB_SMCOMMON_H
#define SIBLINGS_SMCOMMON_STUB_SMCOMMON_H

#include "siblings/SMCommon_stub/SMCommon_Exceptions.h"
#include "siblings/SMCommon_stub/SMCommon_Types.h"
#include "siblings/SMCommon_stub/SessionCommon.h"

#endif
