// A sequence element that counts how often elements of its kind are copied
// and moved, with CDR operators like a record's (a Long and a string), to
// show whether growing and decoding copy what they could move.
#ifndef SM_TESTS_UNIT_TRACKED_ELEMENT_H
#define SM_TESTS_UNIT_TRACKED_ELEMENT_H

#include "orb/cdr/CDR.h"
#include "orb/core/String.h"

namespace orb_test {

struct Tracked {
  static inline int copies = 0;
  static inline int moves = 0;
  static void reset() { copies = moves = 0; }

  CORBA::Long value = 0;
  TAO::String_Manager text;

  Tracked() = default;
  Tracked(const Tracked &o) : value(o.value), text(o.text) { ++copies; }
  Tracked(Tracked &&o) noexcept : value(o.value), text(std::move(o.text)) { ++moves; }
  Tracked &operator=(const Tracked &o) {
    value = o.value;
    text = o.text;
    ++copies;
    return *this;
  }
  Tracked &operator=(Tracked &&o) noexcept {
    value = o.value;
    text = std::move(o.text);
    ++moves;
    return *this;
  }
};

inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Tracked &t) {
  return cdr.write_long(t.value) && cdr << t.text.in();
}
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, Tracked &t) {
  return cdr.read_long(t.value) && cdr >> t.text;
}

}  // namespace orb_test

#endif
