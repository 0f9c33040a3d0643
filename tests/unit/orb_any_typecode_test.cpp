// TypeCode queries, their exceptions, equal/equivalent and compaction.
#include "orb_any_test_types.h"

#include "orb/core/SystemException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace anytest;

namespace {

TEST(TypeCodeQueries, StructAnswersItsMembers) {
  EXPECT_EQ(CORBA::tk_struct, _tc_Point->kind());
  EXPECT_STREQ("IDL:test/Point:1.0", _tc_Point->id());
  EXPECT_STREQ("Point", _tc_Point->name());
  ASSERT_EQ(2u, _tc_Point->member_count());
  EXPECT_STREQ("x", _tc_Point->member_name(0));
  EXPECT_STREQ("label", _tc_Point->member_name(1));
  CORBA::TypeCode_var m1 = _tc_Point->member_type(1);
  EXPECT_EQ(CORBA::tk_string, m1->kind());
  EXPECT_EQ(0u, m1->length());
}

TEST(TypeCodeQueries, OtherKindsAnswerTheirParameters) {
  EXPECT_STREQ("IDL:test/Thing:1.0", _tc_Thing->id());
  EXPECT_STREQ("Thing", _tc_Thing->name());
  EXPECT_STREQ("IDL:omg.org/CORBA/Object:1.0", CORBA::_tc_Object->id());
  EXPECT_STREQ("Object", CORBA::_tc_Object->name());
  ASSERT_EQ(3u, _tc_Color->member_count());
  EXPECT_STREQ("BLUE", _tc_Color->member_name(2));
  EXPECT_EQ(5u, _tc_LongSeq5->length());
  CORBA::TypeCode_var elem = _tc_LongSeq5->content_type();
  EXPECT_EQ(CORBA::tk_long, elem->kind());
  CORBA::TypeCode_var aliased = _tc_PointAlias->content_type();
  EXPECT_EQ(_tc_Point, aliased.in());
  EXPECT_EQ(8u, _tc_String8->length());
}

// Each query a kind does not have raises BadKind; an index past the members
// raises Bounds.
TEST(TypeCodeQueries, WrongQueriesRaiseBadKindOrBounds) {
  enum Expect { BAD_KIND, BOUNDS };
  struct Case {
    const char *what;
    std::function<void()> query;
    Expect expect;
  };
  const Case cases[] = {
      {"id of long", [] { CORBA::_tc_long->id(); }, BAD_KIND},
      {"name of sequence", [] { _tc_LongSeq->name(); }, BAD_KIND},
      {"member_count of objref", [] { _tc_Thing->member_count(); }, BAD_KIND},
      {"member_type of enum", [] { _tc_Color->member_type(0); }, BAD_KIND},
      {"length of struct", [] { _tc_Point->length(); }, BAD_KIND},
      {"content_type of string", [] { CORBA::_tc_string->content_type(); }, BAD_KIND},
      {"discriminator_type of struct", [] { _tc_Point->discriminator_type(); }, BAD_KIND},
      {"member_label of struct", [] { _tc_Point->member_label(0); }, BAD_KIND},
      {"fixed_digits of alias", [] { _tc_Counter->fixed_digits(); }, BAD_KIND},
      {"member_name past struct", [] { _tc_Point->member_name(2); }, BOUNDS},
      {"member_type past struct", [] { _tc_Point->member_type(7); }, BOUNDS},
      {"member_name past enum", [] { _tc_Color->member_name(3); }, BOUNDS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.expect == BAD_KIND)
      EXPECT_THROW(c.query(), CORBA::TypeCode::BadKind);
    else
      EXPECT_THROW(c.query(), CORBA::TypeCode::Bounds);
  }
}

TEST(TypeCodeQueries, NestedExceptionsAreUserExceptionsWithTheirIds) {
  try {
    CORBA::_tc_long->id();
    FAIL() << "no exception";
  } catch (const CORBA::UserException &e) {
    EXPECT_STREQ("IDL:omg.org/CORBA/TypeCode/BadKind:1.0", e._rep_id());
    EXPECT_EQ(CORBA::TypeCode::_tc_BadKind, e._tao_type());
  }
  try {
    _tc_Point->member_name(9);
    FAIL() << "no exception";
  } catch (const CORBA::UserException &e) {
    EXPECT_STREQ("IDL:omg.org/CORBA/TypeCode/Bounds:1.0", e._rep_id());
  }
}

TEST(TypeCodeComparison, EqualAndEquivalent) {
  struct Case {
    const char *what;
    CORBA::TypeCode_ptr a, b;
    bool equal, equivalent;
  };
  const Case cases[] = {
      {"same object", _tc_Point, _tc_Point, true, true},
      {"basic kinds", CORBA::_tc_long, CORBA::_tc_long, true, true},
      {"different basic kinds", CORBA::_tc_long, CORBA::_tc_ulong, false, false},
      {"alias and its type", _tc_PointAlias, _tc_Point, false, true},
      {"alias of long and long", _tc_Counter, CORBA::_tc_long, false, true},
      {"same members, other id", _tc_Point, _tc_OtherPoint, false, false},
      {"same structure, empty id", _tc_Point, _tc_AnonPoint, false, true},
      {"sequence bounds differ", _tc_LongSeq, _tc_LongSeq5, false, false},
      {"string bound differs", CORBA::_tc_string, _tc_String8, false, false},
      {"string and wstring", CORBA::_tc_string, CORBA::_tc_wstring, false, false},
      {"objref ids differ", _tc_Thing, CORBA::_tc_Object, false, false},
      {"recursive type with itself", _tc_Node, _tc_Node, true, true},
      {"recursive type unrolled once", _tc_Node, _tc_NodeUnrolled, true, true},
      // Equivalent by id; equal only if every pair of nodes is compared,
      // not taken as met because another pair had the same ids.
      {"inner struct of the same id and a struct holding itself", _tc_NestedSameId,
       _tc_SelfContained, false, true},
      {"sequence of a struct of the same id and of itself", _tc_SeqOfSameId, _tc_SeqOfSelf,
       false, true},
      {"struct against exception", _tc_Point, _tc_Failure, false, false},
      {"nil argument", _tc_Point, nullptr, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.equal, static_cast<bool>(c.a->equal(c.b)));
    EXPECT_EQ(c.equivalent, static_cast<bool>(c.a->equivalent(c.b)));
    if (c.b) {
      EXPECT_EQ(c.equal, static_cast<bool>(c.b->equal(c.a)));
      EXPECT_EQ(c.equivalent, static_cast<bool>(c.b->equivalent(c.a)));
    }
  }
}

TEST(TypeCodeComparison, CompactDropsNamesOnly) {
  CORBA::TypeCode_var compact = _tc_Node->get_compact_typecode();
  EXPECT_EQ(CORBA::tk_struct, compact->kind());
  EXPECT_STREQ("IDL:test/Node:1.0", compact->id());
  EXPECT_STREQ("", compact->name());
  EXPECT_STREQ("", compact->member_name(1));
  EXPECT_THROW(compact->member_name(2), CORBA::TypeCode::Bounds);
  CORBA::TypeCode_var children = compact->member_type(1);
  CORBA::TypeCode_var element = children->content_type();
  EXPECT_STREQ("", element->name());  // compacted all the way down
  EXPECT_TRUE(compact->equivalent(_tc_Node));
  EXPECT_FALSE(compact->equal(_tc_Node));
  // Comparing two compacted recursive types terminates.
  CORBA::TypeCode_var again = _tc_Node->get_compact_typecode();
  EXPECT_TRUE(compact->equal(again.in()));
  // Compacted TypeCodes are new objects at every query, and still compared
  // node by node.
  CORBA::TypeCode_var nested = _tc_SeqOfSameId->get_compact_typecode();
  CORBA::TypeCode_var self = _tc_SeqOfSelf->get_compact_typecode();
  EXPECT_FALSE(nested->equal(self.in()));
  EXPECT_FALSE(self->equal(nested.in()));

  CORBA::TypeCode_var alias = _tc_Counter->get_compact_typecode();
  EXPECT_EQ(CORBA::tk_alias, alias->kind());  // aliases stay
  CORBA::TypeCode_var basic = CORBA::_tc_long->get_compact_typecode();
  EXPECT_EQ(CORBA::_tc_long, basic.in());
}

TEST(TypeCodeComparison, SystemExceptionsHaveTheirTypeCodes) {
  CORBA::MARSHAL m;
  CORBA::TypeCode_ptr tc = m._tao_type();
  ASSERT_NE(nullptr, tc);
  EXPECT_EQ(CORBA::tk_except, tc->kind());
  EXPECT_STREQ("IDL:omg.org/CORBA/MARSHAL:1.0", tc->id());
  ASSERT_EQ(2u, tc->member_count());
  EXPECT_STREQ("completed", tc->member_name(1));
  CORBA::TypeCode_var completed = tc->member_type(1);
  EXPECT_EQ(3u, completed->member_count());
}

}  // namespace
