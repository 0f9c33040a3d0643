// For the runtime's own tests only; never installed, and included by no
// public header.
//
// The trace shows every octet sequence (tokens, passwords, message bodies,
// object keys) as its length. The tests that prove it search the whole
// trace for a known token and password and must find them 0 times; that
// search is only worth something if it can fail. With this switch on,
// Trace::Record::octets(key, data, length) writes the bytes as well (in
// hex), so that the same test, run once with it, must find them.
#ifndef SM_ORB_CORE_TRACE_REVEAL_H
#define SM_ORB_CORE_TRACE_REVEAL_H

#include "orb/core/Export.h"

namespace TAO {
namespace Trace {
namespace testing {

SM_ORB_EXPORT void reveal_octets(bool on);
// Whether it is on: a reporter gathers bytes only then.
SM_ORB_EXPORT bool revealing_octets();

}  // namespace testing
}  // namespace Trace
}  // namespace TAO

#endif
