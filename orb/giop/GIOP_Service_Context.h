// Service context lists (IOP::ServiceContextList) of request and reply
// headers: a count, then per context its id and its data as an octet
// sequence. We send only the CodeSets context; on input every context is
// skipped, each length checked against the bytes left.
#ifndef SM_ORB_GIOP_GIOP_SERVICE_CONTEXT_H
#define SM_ORB_GIOP_GIOP_SERVICE_CONTEXT_H

#include "orb/core/Basic_Types.h"

#include <vector>

namespace TAO {
namespace GIOP {

constexpr CORBA::ULong CODESETS_CONTEXT_ID = 1;  // IOP::CodeSets

struct Service_Context {
  CORBA::ULong context_id = 0;
  std::vector<CORBA::Octet> context_data;  // an encapsulation, as is
};

typedef std::vector<Service_Context> Service_Context_List;

// Writes the list (null: an empty list). False if the stream fails.
bool write_service_contexts(TAO_OutputCDR &cdr, const Service_Context_List *list);

// Reads a list into `list` (replacing what it held), with the same checks.
bool read_service_contexts(TAO_InputCDR &cdr, Service_Context_List &list);

// Reads past a list without keeping it. False, with the stream marked bad,
// if a count or a length runs beyond the bytes left.
bool skip_service_contexts(TAO_InputCDR &cdr);

// The CodeSets context for the given transmission code sets.
Service_Context codeset_context(CORBA::ULong tcs_c, CORBA::ULong tcs_w);

}  // namespace GIOP
}  // namespace TAO

#endif
