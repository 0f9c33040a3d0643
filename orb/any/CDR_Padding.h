// Alignment padding written as zero octets. ACE skips padding without
// writing it, which would send whatever the buffer held before; the Any and
// TypeCode writers pad explicitly first. The stream must have started
// 8-aligned (every TAO_OutputCDR does).
#ifndef SM_ORB_ANY_CDR_PADDING_H
#define SM_ORB_ANY_CDR_PADDING_H

#include <ace/CDR_Stream.h>

namespace TAO {
inline bool pad_zero(ACE_OutputCDR &cdr, size_t alignment) {
  while (cdr.total_length() % alignment != 0)
    if (!cdr.write_octet(0)) return false;
  return true;
}
}  // namespace TAO

#endif
