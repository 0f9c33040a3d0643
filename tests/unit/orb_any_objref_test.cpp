// Object references in an Any: ownership on insertion, typed extraction, and
// extraction of any interface as a plain CORBA::Object.
#include "orb_any_test_types.h"

#include "orb/cdr/CDR.h"
#include "orb/object/Object.h"

#include <gtest/gtest.h>

#include <memory>

using namespace anytest;

namespace anytest {

// A proxy class as the stubs shape one, without invocations.
class Thing : public virtual CORBA::Object {
 public:
  static int live;
  explicit Thing(IOP::IOR *ior) : CORBA::Object(ior, nullptr) { ++live; }
  ~Thing() override { --live; }
  static void _tao_any_destructor(void *p) { CORBA::release(static_cast<Thing *>(p)); }
};
int Thing::live = 0;

IOP::IOR *make_ior(const char *type_id) {
  IOP::IOR *ior = new IOP::IOR;
  ior->type_id = type_id;
  IOP::TaggedProfile profile;
  profile.tag = 0x7e57;  // no IIOP profile: the reference stays unevaluated
  profile.profile_data = {1, 2, 3, 4};
  ior->profiles.push_back(profile);
  return ior;
}

}  // namespace anytest

namespace TAO {
template <>
CORBA::Boolean Any_Impl_T<Thing>::to_object(CORBA::Object_ptr &obj) const {
  obj = CORBA::Object::_duplicate(this->value_);
  return true;
}
}  // namespace TAO

CORBA::Boolean operator>>(TAO_InputCDR &cdr, Thing *&t) {
  CORBA::Object_ptr obj = nullptr;
  if (!(cdr >> obj)) return false;
  CORBA::Object_var hold(obj);
  t = obj ? new Thing(obj->copy_ior()) : nullptr;
  return true;
}

namespace anytest {
void operator<<=(CORBA::Any &any, Thing **t) {
  TAO::Any_Impl_T<Thing>::insert(any, Thing::_tao_any_destructor, _tc_Thing, *t);
}
void operator<<=(CORBA::Any &any, Thing *t) {
  CORBA::Object::_duplicate(t);
  any <<= &t;
}
CORBA::Boolean operator>>=(const CORBA::Any &any, Thing *&t) {
  return TAO::Any_Impl_T<Thing>::extract(any, Thing::_tao_any_destructor, _tc_Thing, t);
}
}  // namespace anytest

namespace {

TEST(AnyObjref, CopyingInsertionDuplicatesAndTheAnyReleases) {
  Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
  {
    CORBA::Any any;
    any <<= t;
    EXPECT_EQ(2u, t->_refcount_value());
    CORBA::Any copy(any);  // shares the content: no new count
    EXPECT_EQ(2u, t->_refcount_value());
  }
  EXPECT_EQ(1u, t->_refcount_value());
  CORBA::release(t);
}

TEST(AnyObjref, NonCopyingInsertionTakesTheReferenceOver) {
  const int before = Thing::live;
  {
    Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
    CORBA::Any any;
    any <<= &t;
    EXPECT_EQ(1u, t->_refcount_value());
  }
  EXPECT_EQ(before, Thing::live);
}

TEST(AnyObjref, TypedExtractionNeedsTheInterfacesType) {
  Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
  CORBA::Any any;
  any <<= &t;

  Thing *out = nullptr;
  ASSERT_TRUE(any >>= out);
  EXPECT_EQ(t, out);
  EXPECT_EQ(1u, t->_refcount_value());  // no duplicate: the Any owns it

  CORBA::Any plain;
  plain <<= static_cast<CORBA::Object_ptr>(t);  // a CORBA::Object, not a Thing
  out = t;
  EXPECT_FALSE(plain >>= out);
  EXPECT_EQ(nullptr, out);

  CORBA::Any record;
  record <<= Point(1, "p");
  out = t;
  EXPECT_FALSE(record >>= out);
  EXPECT_EQ(nullptr, out);
  CORBA::Object_ptr obj = t;
  EXPECT_FALSE(record >>= obj);
  EXPECT_EQ(nullptr, obj);
}

TEST(AnyObjref, AnyInterfaceExtractsAsObjectWithoutLeaking) {
  Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
  const int before = Thing::live;
  {
    CORBA::Any any;
    any <<= &t;
    for (int i = 0; i < 3; ++i) {
      CORBA::Object_ptr obj = nullptr;
      ASSERT_TRUE(any >>= obj);
      EXPECT_EQ(static_cast<CORBA::Object_ptr>(t), obj);
      EXPECT_EQ(1u, t->_refcount_value());  // nothing for the caller to release
    }
  }
  EXPECT_EQ(before - 1, Thing::live);  // freed with the Any
}

// to_object gives the caller a duplicate of its own, so the usual idiom with
// an Object_var releases exactly once, whichever of the two goes first.
TEST(AnyObjref, ToObjectTransfersADuplicateTheCallerOwns) {
  const int before = Thing::live;
  Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
  CORBA::Object_var kept;
  {
    CORBA::Any any;
    any <<= &t;
    for (int i = 0; i < 3; ++i) {  // out() releases the previous duplicate
      ASSERT_TRUE(any >>= CORBA::Any::to_object(kept.out()));
      EXPECT_EQ(static_cast<CORBA::Object_ptr>(t), kept.in());
      EXPECT_EQ(2u, t->_refcount_value());
    }
    CORBA::Object_ptr plain = nullptr;
    ASSERT_TRUE(any >>= plain);  // the plain operator still hands out the Any's own
    EXPECT_EQ(2u, t->_refcount_value());
  }
  EXPECT_EQ(before + 1, Thing::live);  // the Any is gone, the caller's count keeps it
  EXPECT_EQ(1u, kept->_refcount_value());
  EXPECT_TRUE(kept->_is_a("IDL:omg.org/CORBA/Object:1.0"));
  kept = CORBA::Object::_nil();
  EXPECT_EQ(before, Thing::live);

  // The same from a reference read off a stream, and nil for a non-reference.
  {
    Thing *u = new Thing(make_ior("IDL:test/Thing:1.0"));
    CORBA::Any original;
    original <<= &u;
    TAO_OutputCDR out;
    ASSERT_TRUE(out << original);
    TAO_InputCDR in(out);
    CORBA::Any read;
    ASSERT_TRUE(in >> read);
    ASSERT_TRUE(read >>= CORBA::Any::to_object(kept.out()));
    ASSERT_FALSE(CORBA::is_nil(kept.in()));
  }
  EXPECT_EQ(1u, kept->_refcount_value());
  CORBA::Any number;
  number <<= CORBA::Long(7);
  EXPECT_FALSE(number >>= CORBA::Any::to_object(kept.out()));
  EXPECT_TRUE(CORBA::is_nil(kept.in()));
}

TEST(AnyObjref, PlainObjectRoundTripsAndNilIsAValue) {
  CORBA::Object_ptr o = new CORBA::Object(make_ior("IDL:x/Y:1.0"), nullptr);
  CORBA::Any any;
  any <<= o;
  CORBA::Object_ptr out = nullptr;
  ASSERT_TRUE(any >>= out);
  EXPECT_EQ(o, out);
  CORBA::release(o);  // the Any still holds its own count
  EXPECT_EQ(1u, out->_refcount_value());

  any <<= CORBA::Object::_nil();
  out = reinterpret_cast<CORBA::Object_ptr>(&any);
  EXPECT_TRUE(any >>= out);
  EXPECT_EQ(nullptr, out);
}

TEST(AnyObjref, InterfaceFromTheWireDecodesOnceAsItsType) {
  const int before = Thing::live;
  {
    Thing *t = new Thing(make_ior("IDL:test/Thing:1.0"));
    CORBA::Any original;
    original <<= &t;
    TAO_OutputCDR out;
    ASSERT_TRUE(out << original);
    TAO_InputCDR in(out);
    CORBA::Any back;
    ASSERT_TRUE(in >> back);
    Thing *first = nullptr, *second = nullptr;
    ASSERT_TRUE(back >>= first);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(t, first);  // a new proxy for the same reference
    ASSERT_TRUE(back >>= second);
    EXPECT_EQ(first, second);
    CORBA::Object_ptr as_object = nullptr;
    ASSERT_TRUE(back >>= as_object);
    EXPECT_EQ(static_cast<CORBA::Object_ptr>(first), as_object);
  }
  EXPECT_EQ(before, Thing::live);
}

}  // namespace
