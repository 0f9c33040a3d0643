#include "orb/giop/GIOP_Service_Context.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"

namespace TAO {
namespace GIOP {

bool write_service_contexts(TAO_OutputCDR &cdr, const Service_Context_List *list) {
  const CORBA::ULong n = list ? static_cast<CORBA::ULong>(list->size()) : 0;
  if (!cdr.write_ulong(n)) return false;
  for (CORBA::ULong i = 0; i < n; ++i) {
    const Service_Context &sc = (*list)[i];
    const CORBA::ULong len = static_cast<CORBA::ULong>(sc.context_data.size());
    if (!cdr.write_ulong(sc.context_id) || !cdr.write_ulong(len)) return false;
    if (len != 0 && !cdr.write_octet_array(sc.context_data.data(), len)) return false;
  }
  return cdr.good_bit();
}

bool read_service_contexts(TAO_InputCDR &cdr, Service_Context_List &list) {
  list.clear();
  CORBA::ULong n = 0;
  if (!cdr.read_ulong(n)) return false;
  if (n > cdr.available() / 8) {
    cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  list.resize(n);
  for (Service_Context &sc : list) {
    CORBA::ULong len = 0;
    if (!cdr.read_ulong(sc.context_id) || !cdr.read_ulong(len)) return false;
    if (len > cdr.available()) {
      cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
      return false;
    }
    sc.context_data.resize(len);
    if (len != 0 && !cdr.read_octet_array(sc.context_data.data(), len)) return false;
  }
  return true;
}

bool skip_service_contexts(TAO_InputCDR &cdr) {
  CORBA::ULong n = 0;
  if (!cdr.read_ulong(n)) return false;
  // Each context takes at least 8 bytes (id and length).
  if (n > cdr.available() / 8) {
    cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  for (CORBA::ULong i = 0; i < n; ++i) {
    CORBA::ULong id = 0, len = 0;
    if (!cdr.read_ulong(id) || !cdr.read_ulong(len)) return false;
    if (len > cdr.available()) {
      cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
      return false;
    }
    if (!cdr.skip_bytes(len)) return false;
  }
  return true;
}

Service_Context codeset_context(CORBA::ULong tcs_c, CORBA::ULong tcs_w) {
  Service_Context sc;
  sc.context_id = CODESETS_CONTEXT_ID;
  TAO::encode_codeset_context(tcs_c, tcs_w, sc.context_data);
  return sc;
}

}  // namespace GIOP
}  // namespace TAO
