// Definitions of the shared test types (not a test file itself; it is linked
// into the unit tests with them).
#include "orb_any_test_types.h"

namespace anytest {

int Point::live = 0;

namespace {
Field const point_fields[] = {{"x", &CORBA::_tc_long}, {"label", &CORBA::_tc_string}};
Static_Struct tc_point(CORBA::tk_struct, "IDL:test/Point:1.0", "Point", point_fields, 2);
Static_Struct tc_other_point(CORBA::tk_struct, "IDL:test/OtherPoint:1.0", "OtherPoint",
                             point_fields, 2);
Field const anon_fields[] = {{"a", &CORBA::_tc_long}, {"b", &CORBA::_tc_string}};
Static_Struct tc_anon_point(CORBA::tk_struct, "", "", anon_fields, 2);
Static_Alias tc_point_alias(CORBA::tk_alias, "IDL:test/PointAlias:1.0", "PointAlias", &_tc_Point);
Static_Objref tc_thing(CORBA::tk_objref, "IDL:test/Thing:1.0", "Thing");
char const *const color_names[] = {"RED", "GREEN", "BLUE"};
Static_Enum tc_color("IDL:test/Color:1.0", "Color", color_names, 3);
Static_Sequence tc_seq_long(CORBA::tk_sequence, &CORBA::_tc_long, 0);
Static_Sequence tc_long_seq5(CORBA::tk_sequence, &CORBA::_tc_long, 5);
Static_String tc_string8(CORBA::tk_string, 8);
Static_Alias tc_counter(CORBA::tk_alias, "IDL:test/Counter:1.0", "Counter", &CORBA::_tc_long);
Static_Sequence tc_node_seq(CORBA::tk_sequence, &_tc_Node, 0);
CORBA::TypeCode_ptr const tc_node_seq_ptr = &tc_node_seq;
Field const node_fields[] = {{"value", &CORBA::_tc_long}, {"children", &tc_node_seq_ptr}};
Static_Struct tc_node(CORBA::tk_struct, "IDL:test/Node:1.0", "Node", node_fields, 2);
Field const failure_fields[] = {{"reason", &CORBA::_tc_long}};
Static_Struct tc_failure(CORBA::tk_except, "IDL:test/Failure:1.0", "Failure", failure_fields, 1);

Field const x_inner_fields[] = {{"b", &CORBA::_tc_long}};
Static_Struct tc_x_inner(CORBA::tk_struct, "IDL:test/X:1.0", "X", x_inner_fields, 1);
CORBA::TypeCode_ptr const tc_x_inner_ptr = &tc_x_inner;
Field const nested_fields[] = {{"a", &CORBA::_tc_long}, {"inner", &tc_x_inner_ptr}};
Static_Struct tc_nested(CORBA::tk_struct, "IDL:test/X:1.0", "X", nested_fields, 2);
Field const self_fields[] = {{"a", &CORBA::_tc_long}, {"inner", &_tc_SelfContained}};
Static_Struct tc_self(CORBA::tk_struct, "IDL:test/X:1.0", "X", self_fields, 2);
Static_Sequence tc_seq_inner(CORBA::tk_sequence, &tc_x_inner_ptr, 0);
CORBA::TypeCode_ptr const tc_seq_inner_ptr = &tc_seq_inner;
Field const seq_same_id_fields[] = {{"items", &tc_seq_inner_ptr}};
Static_Struct tc_seq_same_id(CORBA::tk_struct, "IDL:test/X:1.0", "X", seq_same_id_fields, 1);
Static_Sequence tc_seq_self_seq(CORBA::tk_sequence, &_tc_SeqOfSelf, 0);
CORBA::TypeCode_ptr const tc_seq_self_seq_ptr = &tc_seq_self_seq;
Field const seq_self_fields[] = {{"items", &tc_seq_self_seq_ptr}};
Static_Struct tc_seq_self(CORBA::tk_struct, "IDL:test/X:1.0", "X", seq_self_fields, 1);
Field const node_unrolled_fields[] = {{"value", &CORBA::_tc_long}, {"children", &tc_node_seq_ptr}};
Static_Struct tc_node_unrolled(CORBA::tk_struct, "IDL:test/Node:1.0", "Node", node_unrolled_fields, 2);
}  // namespace

CORBA::TypeCode_ptr const _tc_NestedSameId = &tc_nested;
CORBA::TypeCode_ptr const _tc_SelfContained = &tc_self;
CORBA::TypeCode_ptr const _tc_SeqOfSameId = &tc_seq_same_id;
CORBA::TypeCode_ptr const _tc_SeqOfSelf = &tc_seq_self;
CORBA::TypeCode_ptr const _tc_NodeUnrolled = &tc_node_unrolled;
CORBA::TypeCode_ptr const _tc_Point = &tc_point;
CORBA::TypeCode_ptr const _tc_OtherPoint = &tc_other_point;
CORBA::TypeCode_ptr const _tc_AnonPoint = &tc_anon_point;
CORBA::TypeCode_ptr const _tc_PointAlias = &tc_point_alias;
CORBA::TypeCode_ptr const _tc_Thing = &tc_thing;
CORBA::TypeCode_ptr const _tc_Color = &tc_color;
CORBA::TypeCode_ptr const _tc_LongSeq = &tc_seq_long;
CORBA::TypeCode_ptr const _tc_LongSeq5 = &tc_long_seq5;
CORBA::TypeCode_ptr const _tc_String8 = &tc_string8;
CORBA::TypeCode_ptr const _tc_Counter = &tc_counter;
CORBA::TypeCode_ptr const _tc_Node = &tc_node;
CORBA::TypeCode_ptr const _tc_Failure = &tc_failure;

void operator<<=(CORBA::Any &any, const Point &p) {
  TAO::Any_Dual_Impl_T<Point>::insert_copy(any, Point::_tao_any_destructor, _tc_Point, p);
}
void operator<<=(CORBA::Any &any, Point *p) {
  TAO::Any_Dual_Impl_T<Point>::insert(any, Point::_tao_any_destructor, _tc_Point, p);
}
CORBA::Boolean operator>>=(const CORBA::Any &any, const Point *&p) {
  return TAO::Any_Dual_Impl_T<Point>::extract(any, Point::_tao_any_destructor, _tc_Point, p);
}
void operator<<=(CORBA::Any &any, Color c) { TAO::Any_Basic_Impl_T<Color>::insert(any, _tc_Color, c); }
CORBA::Boolean operator>>=(const CORBA::Any &any, Color &c) {
  return TAO::Any_Basic_Impl_T<Color>::extract(any, _tc_Color, c);
}

}  // namespace anytest

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const anytest::Point &p) {
  return cdr.write_long(p.x) && (cdr << p.label.in());
}
CORBA::Boolean operator>>(TAO_InputCDR &cdr, anytest::Point &p) {
  return cdr.read_long(p.x) && (cdr >> p.label.out());
}
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, anytest::Color c) {
  return cdr.write_ulong(static_cast<CORBA::ULong>(c));
}
CORBA::Boolean operator>>(TAO_InputCDR &cdr, anytest::Color &c) {
  CORBA::ULong v = 0;
  if (!cdr.read_ulong(v)) return false;
  c = static_cast<anytest::Color>(v);
  return true;
}
