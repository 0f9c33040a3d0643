// Bounded readers and writers for the parts of object references: strings and
// octet sequences read without the stream's code set translators, and CDR
// encapsulations (a byte-order octet, then the body).
//
// Every reader checks a length against the bytes left before it allocates.
#ifndef SM_ORB_CDR_ENCAPSULATION_H
#define SM_ORB_CDR_ENCAPSULATION_H

#include "orb/cdr/CDR.h"
#include "orb/core/Basic_Types.h"

#include <ace/CDR_Stream.h>

#include <memory>
#include <string>
#include <vector>

namespace TAO {
namespace Encapsulation {

// A CDR string: ULong length counting the NUL, the characters, the NUL.
// Length 0 is read as the empty string (some ORBs write nil type ids so);
// an embedded or missing NUL is malformed.
// Reads from the runtime's stream, so that they continue across the
// fragments of a message that is decoded as it arrives.
bool read_string(TAO_InputCDR &cdr, std::string &s);
bool write_string(ACE_OutputCDR &cdr, const std::string &s);

// ULong and UShort with their alignment padding written as zeros: ACE skips
// padding without writing it, which would send stale heap bytes. The stream
// must have started 8-aligned (every TAO_OutputCDR does).
bool write_ulong(ACE_OutputCDR &cdr, CORBA::ULong v);
bool write_ushort(ACE_OutputCDR &cdr, CORBA::UShort v);

// sequence<octet>: ULong count, the octets.
bool read_octets(TAO_InputCDR &cdr, std::vector<CORBA::Octet> &v);
bool read_octets(TAO_InputCDR &cdr, std::string &v);
bool write_octets(ACE_OutputCDR &cdr, const void *data, size_t size);

// A reader over an encapsulation's bytes; the byte-order octet is consumed.
// Not ok() if the body is empty or the byte-order octet is not 0 or 1. `body`
// must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::vector<CORBA::Octet> &body);
  bool ok() const { return cdr_ != nullptr; }
  TAO_InputCDR &cdr() { return *cdr_; }

 private:
  std::unique_ptr<CORBA::ULongLong[]> copy_;  // only if `body` is misaligned
  std::unique_ptr<TAO_InputCDR> cdr_;
};

// A writer for an encapsulation in the native byte order; bytes() gives the
// whole encapsulation, byte-order octet included.
class Writer {
 public:
  Writer();
  TAO_OutputCDR &cdr() { return cdr_; }
  bool good() const { return cdr_.good_bit(); }
  std::vector<CORBA::Octet> bytes() const;

 private:
  TAO_OutputCDR cdr_;
};

}  // namespace Encapsulation
}  // namespace TAO

#endif
