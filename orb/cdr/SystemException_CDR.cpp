// The wire form of a system exception (repository id, minor code, completion
// status), declared in orb/core/SystemException.h: it needs the CDR streams.
#include "orb/core/SystemException.h"

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"

namespace CORBA {

void SystemException::_tao_encode(TAO_OutputCDR &cdr) const {
  if (!(cdr << _rep_id()) || !cdr.write_ulong(minor_) || !cdr.write_ulong(ULong(completed_)))
    TAO::raise_cdr_error(cdr, COMPLETED_MAYBE);
}

void SystemException::_tao_decode(TAO_InputCDR &cdr) {
  ULong minor = 0;
  ULong completed = 0;
  if (!cdr.read_ulong(minor) || !cdr.read_ulong(completed)) {
    if (cdr.error() == TAO::CDR_Error::Marshal && cdr.error_minor() == 0)
      cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::BAD_SYSTEM_EXCEPTION);
    TAO::raise_cdr_error(cdr, COMPLETED_MAYBE);
  }
  if (completed > ULong(COMPLETED_MAYBE)) throw MARSHAL(TAO::Minor::BAD_COMPLETION_STATUS, COMPLETED_MAYBE);
  minor_ = minor;
  completed_ = static_cast<CompletionStatus>(completed);
}

}  // namespace CORBA
