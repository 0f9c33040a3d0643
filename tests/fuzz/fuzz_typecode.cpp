// TypeCodes on the wire. Input: one byte for the byte order (top bit), then
// a TypeCode as a peer would send it. What reads must write again, and its
// encoding must read back to an equal TypeCode that writes the same bytes.
#include "Fuzz_Support.h"

#include "orb/any/Any_Minor_Codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int order = (data[0] & 0x80) ? !ACE_CDR::BYTE_ORDER_NATIVE : ACE_CDR::BYTE_ORDER_NATIVE;
  fuzz::Input in(data + 1, size - 1, order);
  CORBA::TypeCode_var tc;
  if (!(in.cdr() >> tc.out())) return 0;
  fuzz::check(!CORBA::is_nil(tc.in()), "a TypeCode read is nil");
  TAO_OutputCDR first;
  if (!(first << tc.in())) {
    // Shared nodes written out in full can be too many; nothing else may fail.
    fuzz::check(first.error_minor() == TAO::Minor::TYPECODE_TOO_DEEP,
                "a TypeCode read does not write");
    return 0;
  }
  const std::string wire = fuzz::bytes_of(first);
  fuzz::Input again(reinterpret_cast<const uint8_t *>(wire.data()), wire.size(),
                    ACE_CDR::BYTE_ORDER_NATIVE);
  CORBA::TypeCode_var back;
  fuzz::check(again.cdr() >> back.out(), "a written TypeCode does not read back");
  fuzz::check(again.cdr().length() == 0, "a written TypeCode reads short");
  if (wire.size() < 16384) {
    fuzz::check(tc->equal(back.in()), "a TypeCode is not equal to its re-read encoding");
    fuzz::check(back->equal(tc.in()), "a re-read TypeCode is not equal to the original");
    fuzz::check(tc->equivalent(back.in()), "a TypeCode is not equivalent to its re-read encoding");
  }
  TAO_OutputCDR second;
  fuzz::check(second << back.in(), "a re-read TypeCode does not write");
  fuzz::check(fuzz::bytes_of(second) == wire, "a re-read TypeCode writes different bytes");
  return 0;
}
