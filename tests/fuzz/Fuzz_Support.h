// Shared pieces of the fuzz targets: an aligned stream over the input, the
// bytes of an output stream, and the checks that stop the run on a finding.
#ifndef SM_TESTS_FUZZ_FUZZ_SUPPORT_H
#define SM_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <sm_stub/sm_stub.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A copy of the input at an 8-aligned address (CDR alignment is relative to
// the buffer) and a CDR stream over it in the chosen byte order.
class Input {
 public:
  Input(const uint8_t *data, size_t size, int byte_order);
  TAO_InputCDR &cdr() { return cdr_; }

 private:
  std::vector<uint64_t> storage_;
  TAO_InputCDR cdr_;
};

std::string bytes_of(const TAO_OutputCDR &cdr);
// Prints bytes in hex to stderr (for the report of a finding).
void dump(const char *what, const std::string &bytes);

// Two TypeCodes walked side by side through their public queries, apart
// from equal(): Differ when some query answers otherwise within the walk's
// reach, Same when the walk saw both whole, Unsure when it stopped short (a
// recursive type, or one too large).
enum class Shape { Same, Differ, Unsure };
Shape compare_shapes(CORBA::TypeCode_ptr a, CORBA::TypeCode_ptr b);
// Whether tc contains itself (TypeCodes read from a stream are one object
// per node, so a walk meets the same pointer again).
bool recursive(CORBA::TypeCode_ptr tc);

// A finding that is not a crash: prints what and aborts, so libFuzzer keeps
// the input.
[[noreturn]] void finding(const char *what);
inline void check(bool ok, const char *what) {
  if (!ok) finding(what);
}

}  // namespace fuzz

#endif
