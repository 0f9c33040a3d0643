// Module Norvcommon: the general types shared by every service.
#ifndef SIBLINGS_COMMON_STUB_COMMON_H
#define SIBLINGS_COMMON_STUB_COMMON_H

#include "orb/mapping/Sequence.h"

namespace Norvcommon {
SM_FRAME_SEQUENCE_CLASS(StringSeq, TAO::unbounded_basic_string_sequence<char>)
}  // namespace Norvcommon

SM_FRAME_DECLARE_OPERATORS(Norvcommon, StringSeq)

#endif
