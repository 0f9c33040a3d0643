// How an argument object presents its value as an Any when asked
// (`TAO::Argument::interceptor_value`). Used as template template parameters
// of the argument templates.
#ifndef SM_ORB_INVOCATION_ANY_INSERT_POLICY_T_H
#define SM_ORB_INVOCATION_ANY_INSERT_POLICY_T_H

#include "orb/any/Any.h"

namespace TAO {
// Constructed types: the type's own copying `operator<<=`.
template <typename S>
class Any_Insert_Policy_Stream {
 public:
  static void any_insert(CORBA::Any *p, const S &x) { (*p) <<= x; }
};

// Basic types, booleans (as `from_boolean`) and strings (as `const CharT *`):
// the Any's own insertion operators.
template <typename S>
class Any_Insert_Policy_AnyTypeCode_Adapter {
 public:
  static void any_insert(CORBA::Any *p, const S &x) { (*p) <<= x; }
};

// Values that are never presented as an Any.
template <typename S>
class Any_Insert_Policy_Noop {
 public:
  static void any_insert(CORBA::Any *, const S &) {}
};
}  // namespace TAO

#endif
