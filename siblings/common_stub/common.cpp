#include "siblings/common_stub/common.h"

SM_FRAME_DEFINE_SEQUENCE(Norvcommon, StringSeq, CORBA::_tc_string)
