// TypeCodes on the wire. Input: one byte for the byte order (top bit), then
// one or two TypeCodes as a peer would send them.
//  - What reads must write again, and its encoding must read back to a
//    TypeCode equal to it (equal() both ways, and node for node as far as a
//    walk of both goes, apart from equal()) that writes the same bytes.
//  - When two read and both came in the form this ORB writes (canonical:
//    this host's order, the bytes it writes back), equal() agrees with their
//    bytes: the same bytes are equal; equal TypeCodes with other bytes are
//    two forms of one recursive type, which the walk cannot tell apart; and
//    two that the walk sees whole and alike are equal.
#include "Fuzz_Support.h"

#include "orb/any/Any_Minor_Codes.h"

namespace {

struct Read {
  CORBA::TypeCode_var tc;
  std::string wire;  // as written back; empty when too large to write
  bool canonical = false;
};

// The TypeCode at the stream's position, checked on its own; false when
// none reads there.
bool read_checked(TAO_InputCDR &cdr, bool native, Read &r) {
  if (cdr.align_read_ptr(4) != 0) return false;
  const char *start = cdr.rd_ptr();
  if (!(cdr >> r.tc.out())) return false;
  const std::string input(start, static_cast<size_t>(cdr.rd_ptr() - start));
  fuzz::check(!CORBA::is_nil(r.tc.in()), "a TypeCode read is nil");
  TAO_OutputCDR first;
  if (!(first << r.tc.in())) {
    // Shared nodes written out in full can be too many; nothing else may fail.
    fuzz::check(first.error_minor() == TAO::Minor::TYPECODE_TOO_DEEP,
                "a TypeCode read does not write");
    return true;
  }
  r.wire = fuzz::bytes_of(first);
  r.canonical = native && r.wire == input;
  fuzz::Input again(reinterpret_cast<const uint8_t *>(r.wire.data()), r.wire.size(),
                    ACE_CDR::BYTE_ORDER_NATIVE);
  CORBA::TypeCode_var back;
  fuzz::check(again.cdr() >> back.out(), "a written TypeCode does not read back");
  fuzz::check(again.cdr().length() == 0, "a written TypeCode reads short");
  if (r.wire.size() < 16384) {
    fuzz::check(r.tc->equal(back.in()), "a TypeCode is not equal to its re-read encoding");
    fuzz::check(back->equal(r.tc.in()), "a re-read TypeCode is not equal to the original");
    fuzz::check(r.tc->equivalent(back.in()), "a TypeCode is not equivalent to its re-read encoding");
    fuzz::check(fuzz::compare_shapes(r.tc.in(), back.in()) != fuzz::Shape::Differ,
                "a TypeCode's re-read encoding describes another type");
  }
  TAO_OutputCDR second;
  fuzz::check(second << back.in(), "a re-read TypeCode does not write");
  fuzz::check(fuzz::bytes_of(second) == r.wire, "a re-read TypeCode writes different bytes");
  return true;
}

void compare_pair(const Read &a, const Read &b) {
  if (!a.canonical || !b.canonical || a.wire.size() >= 16384 || b.wire.size() >= 16384) return;
  const bool equal = a.tc->equal(b.tc.in());
  fuzz::check(equal == static_cast<bool>(b.tc->equal(a.tc.in())), "equal is not symmetric");
  if (a.wire == b.wire) {
    fuzz::check(equal, "TypeCodes of the same bytes are not equal");
    return;
  }
  const fuzz::Shape shape = fuzz::compare_shapes(a.tc.in(), b.tc.in());
  if (equal) {
    fuzz::check(shape != fuzz::Shape::Differ, "equal TypeCodes describe different types");
    fuzz::check(fuzz::recursive(a.tc.in()) || fuzz::recursive(b.tc.in()),
                "equal TypeCodes have different canonical bytes");
  } else {
    fuzz::check(shape != fuzz::Shape::Same, "TypeCodes of one type are not equal");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const bool native = !(data[0] & 0x80);
  const int order = native ? ACE_CDR::BYTE_ORDER_NATIVE : !ACE_CDR::BYTE_ORDER_NATIVE;
  fuzz::Input in(data + 1, size - 1, order);
  Read first, second;
  if (!read_checked(in.cdr(), native, first)) return 0;
  if (in.cdr().length() == 0 || !read_checked(in.cdr(), native, second)) return 0;
  compare_pair(first, second);
  return 0;
}
