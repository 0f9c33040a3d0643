// Sequences and the _var/_out holders: buffer ownership, growth, and the
// holder protocol (out() frees, _retn() releases, copies are deep).
#include "orb/core/Objref_VarOut_T.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/String.h"
#include "orb/core/VarOut_T.h"
#include "unit/tracked_element.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef TAO::unbounded_value_sequence<CORBA::Long> Longs;

TEST(OrbCoreSequence, ConstructorsSetMaximumLengthAndRelease) {
  Longs empty;
  EXPECT_EQ(0u, empty.maximum());
  EXPECT_EQ(0u, empty.length());
  EXPECT_FALSE(empty.release());
  EXPECT_EQ(nullptr, static_cast<const Longs &>(empty).get_buffer());

  Longs sized(5);
  EXPECT_EQ(5u, sized.maximum());
  EXPECT_EQ(0u, sized.length());
  EXPECT_TRUE(sized.release());

  CORBA::Long user[3] = {1, 2, 3};
  Longs borrowed(3, 3, user);
  EXPECT_FALSE(borrowed.release());
  EXPECT_EQ(user, borrowed.get_buffer());
  EXPECT_EQ(2, borrowed[1]);
}

TEST(OrbCoreSequence, GrowingValueInitialisesAndKeepsContents) {
  Longs s;
  s.length(2);
  s[0] = 10;
  s[1] = 11;
  s.length(1);
  s.length(4);  // within or beyond the maximum, new elements are 0
  EXPECT_EQ(10, s[0]);
  EXPECT_EQ(0, s[1]);
  EXPECT_EQ(0, s[3]);
  EXPECT_GE(s.maximum(), 4u);
}

TEST(OrbCoreSequence, GrowingABorrowedBufferMovesToAnOwnedOne) {
  CORBA::Long user[2] = {7, 8};
  Longs s(2, 1, user);
  s.length(2);
  EXPECT_TRUE(s.release());
  EXPECT_NE(user, s.get_buffer());
  EXPECT_EQ(7, s[0]);
  EXPECT_EQ(0, s[1]);
  EXPECT_EQ(8, user[1]) << "the caller's buffer is untouched";
}

TEST(OrbCoreSequence, GrowingMovesOwnedElementsAndCopiesBorrowedOnes) {
  using orb_test::Tracked;
  typedef TAO::unbounded_value_sequence<Tracked> Seq;
  Seq owned;
  owned.length(3);
  owned[2].value = 2;
  owned[2].text = "two";
  Tracked::reset();
  owned.length(1000);  // beyond the maximum: a new buffer
  EXPECT_EQ(0, Tracked::copies);
  EXPECT_EQ(3, Tracked::moves);
  EXPECT_EQ(2, owned[2].value);
  EXPECT_STREQ("two", owned[2].text.in());
  EXPECT_STREQ("", owned[999].text.in());

  Tracked *mine = Seq::allocbuf(2);
  mine[1].text = "mine";
  {
    Seq borrowed(2, 2, mine, false);
    Tracked::reset();
    borrowed.length(3);
    EXPECT_EQ(2, Tracked::copies) << "the caller keeps its elements";
    EXPECT_STREQ("mine", borrowed[1].text.in());
  }
  EXPECT_STREQ("mine", mine[1].text.in());
  Seq::freebuf(mine);
}

TEST(OrbCoreSequence, CopiesAreDeepAndAssignmentSwaps) {
  Longs a;
  a.length(3);
  a[2] = 99;
  Longs b(a);
  EXPECT_NE(a.get_buffer(), b.get_buffer());
  EXPECT_EQ(99, b[2]);
  b[2] = 1;
  EXPECT_EQ(99, a[2]);

  Longs c;
  c = a;
  EXPECT_EQ(3u, c.length());
  EXPECT_TRUE(c.release());
  const Longs &same = c;  // self-assignment, through a reference
  c = same;
  EXPECT_EQ(99, c[2]);
}

TEST(OrbCoreSequence, OrphaningGivesTheBufferOnlyWhenOwned) {
  Longs owned(4);
  owned.length(2);
  owned[1] = 5;
  CORBA::Long *buf = owned.get_buffer(true);
  ASSERT_NE(nullptr, buf);
  EXPECT_EQ(5, buf[1]);
  EXPECT_EQ(0u, owned.length());
  EXPECT_EQ(0u, owned.maximum());
  Longs::freebuf(buf);

  CORBA::Long user[1] = {1};
  Longs borrowed(1, 1, user);
  EXPECT_EQ(nullptr, borrowed.get_buffer(true));
  EXPECT_EQ(1u, borrowed.length());

  Longs lazy;
  EXPECT_NE(nullptr, lazy.get_buffer()) << "writable buffer on demand";
}

TEST(OrbCoreSequence, ReplaceAdoptsAccordingToRelease) {
  Longs s;
  CORBA::Long *mine = Longs::allocbuf(3);
  mine[0] = 4;
  s.replace(3, 1, mine, true);
  EXPECT_EQ(mine, s.get_buffer());
  EXPECT_TRUE(s.release());
  EXPECT_EQ(4, s[0]);
}

TEST(OrbCoreSequence, StringSequencesOwnEveryElement) {
  TAO::unbounded_string_sequence s;
  s.length(3);
  s[0] = "zero";
  s[2] = "two";
  TAO::unbounded_string_sequence copy(s);
  EXPECT_NE(static_cast<const char *>(s[0]), static_cast<const char *>(copy[0]));
  s.length(1);
  s.length(3);
  EXPECT_STREQ("zero", s[0]);
  EXPECT_STREQ("", s[2]) << "regrown elements are empty again";
  s.length(10);  // beyond the maximum: moved, not copied
  EXPECT_STREQ("zero", s[0]);
  EXPECT_STREQ("", s[9]);

  char **buf = TAO::unbounded_string_sequence::allocbuf(2);
  CORBA::string_free(buf[0]);  // allocbuf filled it with ""
  buf[0] = CORBA::string_dup("owned");
  TAO::unbounded_string_sequence adopted(2, 1, buf, true);
  EXPECT_STREQ("owned", adopted[0]);
  // freebuf through the destructor frees both slots
}

// ---- _var / _out holders ----

struct Rec {
  std::string s;
};
typedef TAO_Var_Var_T<Rec> Rec_var;
typedef TAO_Out_T<Rec> Rec_out;
typedef TAO_Seq_Var_T<Longs> Longs_var;
typedef TAO_Seq_Out_T<Longs> Longs_out;

void produce(Rec_out out) {
  out = new Rec;
  out->s = "made";
}
void produce_seq(Longs_out out) {
  out = new Longs;
  out->length(1);
  out[0] = 3;
}

TEST(OrbCoreVarOut, VariableRecordHolders) {
  Rec_var v(new Rec{"first"});
  produce(v.out());  // the old value is freed first
  EXPECT_EQ("made", v->s);

  Rec_var copy(v);
  EXPECT_NE(v.ptr(), copy.ptr());
  EXPECT_EQ("made", copy.in().s);
  copy.inout().s = "changed";
  EXPECT_EQ("made", v->s);

  Rec *raw = v._retn();
  EXPECT_EQ(nullptr, v.ptr());
  delete raw;

  Rec *target = new Rec{"stale"};
  Rec *slot = target;
  delete target;
  produce(slot);  // the out nulls the slot before the callee writes
  EXPECT_EQ("made", slot->s);
  delete slot;
}

TEST(OrbCoreVarOut, SequenceHolders) {
  Longs_var v;
  produce_seq(v.out());
  EXPECT_EQ(3, v[0]);
  const Longs_var &cv = v;
  EXPECT_EQ(3, cv[0]);
  Longs_var w;
  w = v;
  v[0] = 4;
  EXPECT_EQ(3, w[0]);
}

struct Fixed {
  CORBA::Long a = 0;
};

TEST(OrbCoreVarOut, FixedRecordHolderWritesInPlace) {
  TAO_Fixed_Var_T<Fixed> v;
  v.out().a = 6;  // allocates on demand
  EXPECT_EQ(6, v.in().a);
  Fixed f;
  f.a = 8;
  v = f;
  EXPECT_EQ(8, v->a);
  TAO_Fixed_Var_T<Fixed> copy(v);
  EXPECT_NE(v.ptr(), copy.ptr());
  delete v._retn();
}

// ---- object reference holders, with a counting reference ----

// Lives on the test's stack: the last release counts a free instead of
// deleting, so the test sees it happen exactly once.
struct Counted {
  int refs = 1;
  int frees = 0;
};

}  // namespace

namespace TAO {
template <> struct Objref_Traits<Counted> {
  static Counted *duplicate(Counted *p) {
    if (p) ++p->refs;
    return p;
  }
  static void release(Counted *p) {
    if (p && --p->refs == 0) ++p->frees;
  }
  static Counted *nil() { return nullptr; }
  static CORBA::Boolean marshal(const Counted *, TAO_OutputCDR &) { return true; }
};
}  // namespace TAO

namespace {

typedef TAO_Objref_Var_T<Counted> Counted_var;
typedef TAO_Objref_Out_T<Counted> Counted_out;

void give(Counted_out out, Counted *p) { out = TAO::Objref_Traits<Counted>::duplicate(p); }

TEST(OrbCoreObjrefVar, CountsReferencesExactly) {
  Counted counted;
  Counted *obj = &counted;  // refs 1, owned by v
  {
    Counted_var v(obj);
    {
      Counted_var copy(v);
      EXPECT_EQ(2, obj->refs);
      Counted_var other;
      other = v;
      EXPECT_EQ(3, obj->refs);
    }
    EXPECT_EQ(1, obj->refs);

    Counted_var target;
    give(target.out(), obj);
    EXPECT_EQ(2, obj->refs);
    target.out();  // releases
    EXPECT_EQ(1, obj->refs);

    Counted *mine = v._retn();
    EXPECT_EQ(nullptr, v.in());
    EXPECT_EQ(1, mine->refs);
    v = mine;  // adopts back; the var's destructor frees it
    EXPECT_EQ(mine, v.ptr());
    EXPECT_EQ(0, counted.frees);
  }
  EXPECT_EQ(0, counted.refs);
  EXPECT_EQ(1, counted.frees);
}

}  // namespace
