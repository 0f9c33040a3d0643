// Which parameters each TypeCode kind has: drives the comparisons, the
// compaction and the wire form, so that they agree on every kind.
#ifndef SM_ORB_ANY_TYPECODE_KINDS_H
#define SM_ORB_ANY_TYPECODE_KINDS_H

#include "orb/any/TypeCode.h"

namespace TAO {
namespace TypeCode {

enum Param : unsigned {
  P_NONE = 0,
  P_ID = 1u << 0,           // id() and name()
  P_MEMBERS = 1u << 1,      // member_count(), member_name(i), member_type(i)
  P_ENUMERATORS = 1u << 2,  // member_count(), member_name(i)
  P_UNION = 1u << 3,        // discriminator_type(), default_index(), member_label(i)
  P_LENGTH = 1u << 4,       // length()
  P_CONTENT = 1u << 5,      // content_type()
  P_FIXED = 1u << 6,        // fixed_digits(), fixed_scale()
  P_VALUE = 1u << 7,        // type_modifier(), concrete_base_type(), member_visibility(i)
  P_INVALID = 1u << 31      // not a kind at all
};

// Parameters of a kind (P_INVALID beyond tk_event).
unsigned params(CORBA::ULong kind);

// Whether a kind's parameters travel in an encapsulation.
bool is_complex(CORBA::ULong kind);

// The node a TypeCode stands for, by which recursion is recognised (never by
// repository id: two nodes may carry the same id and differ). A compacted
// TypeCode is a new object at every query and stands for the node it
// compacts, told apart from that node itself by `compact`.
struct Node {
  const CORBA::TypeCode *tc;
  bool compact;
  bool operator==(const Node &o) const { return tc == o.tc && compact == o.compact; }
};
Node node_of(const CORBA::TypeCode *tc);

}  // namespace TypeCode
}  // namespace TAO

#endif
