// The whole client ORB runtime: what a stub library or a client program needs.
#ifndef SM_ORB_ORB_H
#define SM_ORB_ORB_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/Figures.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/Objref_VarOut_T.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/String.h"
#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
#include "orb/core/VarOut_T.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/cdr/UTF16_Translator.h"

#include "orb/any/Any.h"
#include "orb/any/Any_Basic_Impl_T.h"
#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Any_Impl.h"
#include "orb/any/Any_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode.h"
#include "orb/any/TypeCode_Objref.h"
#include "orb/any/TypeCode_Struct.h"

#include "orb/object/IIOP_Profile.h"
#include "orb/object/IOR.h"
#include "orb/object/Narrow_Utils.h"
#include "orb/object/Object.h"
#include "orb/naming/Corbaname.h"
#include "orb/naming/Naming_Client.h"
#include "orb/object/Object_URL.h"
#include "orb/object/Policy.h"
#include "orb/object/Stub.h"

#include "orb/interceptor/PortableInterceptor.h"
#include "orb/interceptor/Trace_Context.h"

#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

#include "orb/invocation/Argument.h"
#include "orb/invocation/Exception_Data.h"
#include "orb/invocation/Invocation_Adapter.h"
#include "orb/invocation/Timeout_Policies.h"

#endif
