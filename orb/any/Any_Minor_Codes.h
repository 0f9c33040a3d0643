// Minor codes raised by the Any and TypeCode layer, in the runtime's own
// range (TAO::VMCID | n, from 0x70), next to those of Minor_Codes.h.
#ifndef SM_ORB_ANY_ANY_MINOR_CODES_H
#define SM_ORB_ANY_ANY_MINOR_CODES_H

#include "orb/core/Minor_Codes.h"

namespace TAO {
namespace Minor {
constexpr ULong STRING_BOUND_EXCEEDED = VMCID | 0x70;   // BAD_PARAM: string longer than its bound
constexpr ULong TYPECODE_NOT_EQUIVALENT = VMCID | 0x71; // BAD_TYPECODE: Any::type() with another type
constexpr ULong BAD_TYPECODE_KIND = VMCID | 0x72;       // MARSHAL/BAD_TYPECODE: a kind that cannot be used here
constexpr ULong TYPECODE_TOO_DEEP = VMCID | 0x73;       // MARSHAL: TypeCode or value nested too deeply or too large
constexpr ULong BAD_TYPECODE_INDIRECTION = VMCID | 0x74;  // MARSHAL: indirection not to an enclosing TypeCode
constexpr ULong NIL_TYPECODE = VMCID | 0x75;            // BAD_PARAM/BAD_TYPECODE: nil TypeCode given
}  // namespace Minor
}  // namespace TAO

#endif
