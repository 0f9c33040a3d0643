// Static TypeCodes and a record type shared by the Any and TypeCode tests,
// defined the way the stubs define theirs.
#ifndef SM_TESTS_UNIT_ORB_ANY_TEST_TYPES_H
#define SM_TESTS_UNIT_ORB_ANY_TEST_TYPES_H

#include "orb/any/Any.h"
#include "orb/any/TypeCode_Alias.h"
#include "orb/any/TypeCode_Enum.h"
#include "orb/any/TypeCode_Objref.h"
#include "orb/any/TypeCode_Sequence.h"
#include "orb/any/TypeCode_String.h"
#include "orb/any/TypeCode_Struct.h"
#include "orb/cdr/CDR.h"
#include "orb/core/String.h"

namespace anytest {

typedef TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> Field;
typedef TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *, Field const *,
                              TAO::Null_RefCount_Policy>
    Static_Struct;
typedef TAO::TypeCode::Objref<char const *, TAO::Null_RefCount_Policy> Static_Objref;
typedef TAO::TypeCode::Enum<char const *, char const *const *, TAO::Null_RefCount_Policy>
    Static_Enum;
typedef TAO::TypeCode::Alias<char const *, CORBA::TypeCode_ptr const *, TAO::Null_RefCount_Policy>
    Static_Alias;
typedef TAO::TypeCode::Sequence<CORBA::TypeCode_ptr const *, TAO::Null_RefCount_Policy>
    Static_Sequence;
typedef TAO::TypeCode::String<TAO::Null_RefCount_Policy> Static_String;

// struct Point { long x; string label; };
extern CORBA::TypeCode_ptr const _tc_Point;
// The same members under another repository id, and under an empty one.
extern CORBA::TypeCode_ptr const _tc_OtherPoint;
extern CORBA::TypeCode_ptr const _tc_AnonPoint;
// typedef Point PointAlias;
extern CORBA::TypeCode_ptr const _tc_PointAlias;
// interface Thing;
extern CORBA::TypeCode_ptr const _tc_Thing;
// enum Color { RED, GREEN, BLUE };
extern CORBA::TypeCode_ptr const _tc_Color;
// typedef sequence<long> LongSeq; sequence<long, 5>; string<8>
extern CORBA::TypeCode_ptr const _tc_LongSeq;
extern CORBA::TypeCode_ptr const _tc_LongSeq5;
extern CORBA::TypeCode_ptr const _tc_String8;
// typedef long Counter;
extern CORBA::TypeCode_ptr const _tc_Counter;
// struct Node { long value; sequence<Node> children; }  (recursive)
extern CORBA::TypeCode_ptr const _tc_Node;
// exception Failure { long reason; };
extern CORBA::TypeCode_ptr const _tc_Failure;
// Types under one id, IDL:test/X:1.0, that differ (a peer may send any):
//   NestedSameId  struct X { long a; X inner; }, the inner X another struct
//                 struct X { long b; }: not recursive
//   SelfContained struct X { long a; X inner; }, the inner X itself: what
//                 matching by id makes of NestedSameId
//   SeqOfSameId   struct X { sequence<X> items; }, the element another
//                 struct X { long b; }
//   SeqOfSelf     struct X { sequence<X> items; }, recursive
extern CORBA::TypeCode_ptr const _tc_NestedSameId;
extern CORBA::TypeCode_ptr const _tc_SelfContained;
extern CORBA::TypeCode_ptr const _tc_SeqOfSameId;
extern CORBA::TypeCode_ptr const _tc_SeqOfSelf;
// Node unrolled once: its children's element is _tc_Node (the same type).
extern CORBA::TypeCode_ptr const _tc_NodeUnrolled;

enum Color { RED, GREEN, BLUE };

struct Point {
  CORBA::Long x = 0;
  CORBA::String_var label;
  static int live;  // instances alive, to see leaks and double frees
  Point() { ++live; }
  Point(CORBA::Long x_, const char *l) : x(x_), label(l) { ++live; }
  Point(const Point &o) : x(o.x), label(o.label) { ++live; }
  ~Point() { --live; }
  static void _tao_any_destructor(void *p) { delete static_cast<Point *>(p); }
};

}  // namespace anytest

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const anytest::Point &p);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, anytest::Point &p);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, anytest::Color c);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, anytest::Color &c);

namespace anytest {
// The Any operators, as the stubs write them.
void operator<<=(CORBA::Any &any, const Point &p);
void operator<<=(CORBA::Any &any, Point *p);
CORBA::Boolean operator>>=(const CORBA::Any &any, const Point *&p);
void operator<<=(CORBA::Any &any, Color c);
CORBA::Boolean operator>>=(const CORBA::Any &any, Color &c);
}  // namespace anytest

#endif
