// TypeCodes and Anys on the wire: round trips, recursive TypeCodes, the
// marshalled form that decodes once, and hostile input.
#include "orb_any_test_types.h"

#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/Unknown_IDL_Type.h"
#include "orb/core/SystemException.h"
#include "orb/object/Object.h"

#include <gtest/gtest.h>
#include <sm_stub/sm_stub.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace anytest;

namespace anytest {
// exception Failure { long reason; }, shaped as the stubs shape exceptions.
class Failure : public CORBA::UserException {
 public:
  CORBA::Long reason = 0;
  Failure() : CORBA::UserException("IDL:test/Failure:1.0", "Failure") {}
  explicit Failure(CORBA::Long r) : Failure() { reason = r; }
  static void _tao_any_destructor(void *p) { delete static_cast<Failure *>(p); }
  void _raise() const override { throw *this; }
  CORBA::TypeCode_ptr _tao_type() const override { return _tc_Failure; }
  void _tao_encode(TAO_OutputCDR &cdr) const override {
    if (!(cdr << _rep_id()) || !cdr.write_long(reason)) throw CORBA::MARSHAL();
  }
  void _tao_decode(TAO_InputCDR &cdr) override {
    if (!cdr.read_long(reason)) throw CORBA::MARSHAL();
  }
  CORBA::Exception *_tao_duplicate() const override { return new Failure(*this); }
};
}  // namespace anytest

namespace {

std::string bytes_of(const TAO_OutputCDR &cdr) {
  std::string s;
  for (const ACE_Message_Block *mb = cdr.begin(); mb; mb = mb->cont()) s.append(mb->rd_ptr(), mb->length());
  return s;
}

// An 8-aligned copy of some bytes and a stream over it.
struct Input {
  explicit Input(const std::string &bytes, int order = ACE_CDR::BYTE_ORDER_NATIVE)
      : storage(bytes.size() / 8 + 1), cdr(copy(bytes), bytes.size(), order) {}
  const char *copy(const std::string &bytes) {
    std::memcpy(storage.data(), bytes.data(), bytes.size());
    return reinterpret_cast<const char *>(storage.data());
  }
  std::vector<CORBA::ULongLong> storage;
  TAO_InputCDR cdr;
};

std::string encode(CORBA::TypeCode_ptr tc) {
  TAO_OutputCDR out;
  EXPECT_TRUE(out << tc);
  return bytes_of(out);
}

std::string encode(const CORBA::Any &any) {
  TAO_OutputCDR out;
  EXPECT_TRUE(out << any);
  return bytes_of(out);
}

TEST(TypeCodeCdr, EveryKindRoundTripsEqual) {
  CORBA::TypeCode_ptr const cases[] = {
      CORBA::_tc_long, CORBA::_tc_null, CORBA::_tc_any, CORBA::_tc_TypeCode, CORBA::_tc_string,
      _tc_String8,     _tc_Point,       _tc_PointAlias, _tc_Thing,           CORBA::_tc_Object,
      _tc_Color,       _tc_LongSeq,     _tc_LongSeq5,   _tc_Counter,         _tc_Failure,
      _tc_Node,        _tc_AnonPoint,
  };
  for (CORBA::TypeCode_ptr tc : cases) {
    SCOPED_TRACE(encode(tc).size());
    Input in(encode(tc));
    CORBA::TypeCode_var back;
    ASSERT_TRUE(in.cdr >> back.out());
    EXPECT_TRUE(back->equal(tc));
    EXPECT_TRUE(tc->equal(back.in()));
    EXPECT_EQ(0u, in.cdr.length());
    EXPECT_EQ(encode(tc), encode(back.in()));  // written again byte for byte
  }
}

TEST(TypeCodeCdr, RecursiveTypeUsesAnIndirectionAndIsFreedWhole) {
  const std::string wire = encode(_tc_Node);
  // The element of `children` is an indirection back to Node's kind.
  const std::string marker("\xff\xff\xff\xff", 4);
  EXPECT_NE(std::string::npos, wire.find(marker));
  Input in(wire);
  CORBA::TypeCode_ptr back = nullptr;
  ASSERT_TRUE(in.cdr >> back);
  CORBA::TypeCode_var children = back->member_type(1);
  CORBA::TypeCode_var element = children->content_type();
  EXPECT_EQ(back, element.in());  // the cycle is the same node
  CORBA::release(back);
  // A member still held keeps the whole graph: this must not be a dangling read.
  EXPECT_STREQ("IDL:test/Node:1.0", element->id());
  CORBA::TypeCode_var deeper = element->member_type(1);
  EXPECT_EQ(CORBA::tk_sequence, deeper->kind());
}

TEST(TypeCodeCdr, EncapsulationByteOrderIsHonoured) {
  // A struct TypeCode whose encapsulation is big-endian inside a native
  // (little-endian on this machine) stream, hand-written.
  std::string w;
  auto native_ulong = [&w](CORBA::ULong v) { w.append(reinterpret_cast<const char *>(&v), 4); };
  std::string body;
  auto be_ulong = [&body](CORBA::ULong v) {
    for (int i = 3; i >= 0; --i) body.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto be_string = [&](const char *s) {
    while (body.size() % 4) body.push_back('\0');
    be_ulong(static_cast<CORBA::ULong>(std::strlen(s) + 1));
    body.append(s, std::strlen(s) + 1);
  };
  body.push_back('\0');  // byte order: big-endian
  be_string("IDL:test/Point:1.0");
  be_string("Point");
  while (body.size() % 4) body.push_back('\0');
  be_ulong(2);
  be_string("x");
  while (body.size() % 4) body.push_back('\0');
  be_ulong(CORBA::tk_long);
  be_string("label");
  while (body.size() % 4) body.push_back('\0');
  be_ulong(CORBA::tk_string);
  be_ulong(0);
  native_ulong(CORBA::tk_struct);
  native_ulong(static_cast<CORBA::ULong>(body.size()));
  w += body;
  Input in(w);
  CORBA::TypeCode_var back;
  ASSERT_TRUE(in.cdr >> back.out());
  EXPECT_TRUE(back->equal(_tc_Point));
  // The outer stream reads in its own order again afterwards.
  EXPECT_EQ(ACE_CDR::BYTE_ORDER_NATIVE, in.cdr.byte_order());
}

// Every proper prefix of a valid encoding is refused, never read past.
TEST(TypeCodeCdr, TruncatedEncodingsAreRefused) {
  for (CORBA::TypeCode_ptr tc : {_tc_Point, _tc_Node, _tc_Color, _tc_LongSeq5, _tc_String8}) {
    const std::string wire = encode(tc);
    for (size_t n = 0; n < wire.size(); ++n) {
      SCOPED_TRACE(n);
      Input in(wire.substr(0, n));
      CORBA::TypeCode_ptr back = reinterpret_cast<CORBA::TypeCode_ptr>(&in);
      EXPECT_FALSE(in.cdr >> back);
      EXPECT_EQ(nullptr, back);
      EXPECT_NE(TAO::CDR_Error::None, in.cdr.error());
    }
  }
}

std::string ulongs(std::initializer_list<CORBA::ULong> vs) {
  std::string s;
  for (CORBA::ULong v : vs) s.append(reinterpret_cast<const char *>(&v), 4);
  return s;
}

TEST(TypeCodeCdr, HostileEncodingsAreRefused) {
  struct Case {
    const char *what;
    std::string bytes;
    CORBA::ULong minor;
  };
  // sequence<sequence<...<long>...>>, well formed but nested beyond any real type
  std::string deep = ulongs({CORBA::tk_long});
  for (int i = 0; i < 200; ++i)
    deep = ulongs({CORBA::tk_sequence, static_cast<CORBA::ULong>(deep.size() + 8), 1}) + deep +
           ulongs({0});
  const Case cases[] = {
      {"unknown kind", ulongs({99}), TAO::Minor::BAD_TYPECODE_KIND},
      {"top-level indirection", ulongs({0xffffffffu, static_cast<CORBA::ULong>(-8)}),
       TAO::Minor::BAD_TYPECODE_INDIRECTION},
      {"encapsulation longer than the data", ulongs({CORBA::tk_objref, 1000, 1}),
       TAO::Minor::BAD_ENCAPSULATION},
      {"empty encapsulation", ulongs({CORBA::tk_objref, 0}), TAO::Minor::BAD_ENCAPSULATION},
      {"bad byte order octet", ulongs({CORBA::tk_objref, 4, 7}), TAO::Minor::BAD_ENCAPSULATION},
      {"member count beyond the data",
       ulongs({CORBA::tk_struct, 20, 1, 1, 0, 1, 0, 0x40000000}), TAO::Minor::CDR_LENGTH_TOO_LARGE},
      {"indirection into the middle of nowhere",
       ulongs({CORBA::tk_sequence, 12, 1, 0xffffffffu, static_cast<CORBA::ULong>(-2)}),
       TAO::Minor::BAD_TYPECODE_INDIRECTION},
      {"nesting too deep", deep, TAO::Minor::TYPECODE_TOO_DEEP},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Input in(c.bytes);
    CORBA::TypeCode_ptr back = nullptr;
    EXPECT_FALSE(in.cdr >> back);
    EXPECT_EQ(nullptr, back);
    EXPECT_EQ(c.minor, in.cdr.error_minor());
  }
}

// struct { L a; L b; } where b is an indirection to a's TypeCode, nested
// `levels` deep over an empty struct: a tiny encoding of a type with 2^levels
// leaves.
std::string shared_node_typecode(int levels) {
  std::string tc = ulongs({CORBA::tk_struct, 24, 1, 1, 0, 1, 0, 0});
  for (int i = 0; i < levels; ++i) {
    const CORBA::ULong m = static_cast<CORBA::ULong>(tc.size());
    std::string next = ulongs({CORBA::tk_struct, 0, 1, 1, 0, 1, 0, 2, 1, 0}) + tc +
                       ulongs({1, 0, 0xffffffffu, static_cast<CORBA::ULong>(-(static_cast<CORBA::Long>(m) + 12))});
    const CORBA::ULong len = static_cast<CORBA::ULong>(next.size() - 8);
    std::memcpy(&next[4], &len, 4);
    tc = next;
  }
  return tc;
}

TEST(TypeCodeCdr, SharedNodesCannotBlowUpTheWork) {
  const std::string wire = shared_node_typecode(48);
  Input in(wire);
  CORBA::TypeCode_var tc;
  ASSERT_TRUE(in.cdr >> tc.out());  // reading is linear in the bytes
  CORBA::TypeCode_var a = tc->member_type(0), b = tc->member_type(1);
  EXPECT_EQ(a.in(), b.in());
  EXPECT_TRUE(tc->equal(tc.in()));

  TAO_OutputCDR out;
  EXPECT_FALSE(out << tc.in());  // written out it would be 2^48 TypeCodes
  EXPECT_EQ(TAO::Minor::TYPECODE_TOO_DEEP, out.error_minor());

  Input again(wire);
  CORBA::TypeCode_var copy;
  ASSERT_TRUE(again.cdr >> copy.out());
  // Each pair of nodes is compared once: linear too, and the answer is right.
  EXPECT_TRUE(tc->equivalent(copy.in()));
  EXPECT_TRUE(tc->equal(copy.in()));

  Input value(wire);  // the value of that type has no bytes at all
  CORBA::Any any;
  EXPECT_FALSE(value.cdr >> any);
  EXPECT_EQ(TAO::Minor::TYPECODE_TOO_DEEP, value.cdr.error_minor());
}

TEST(AnyCdr, ValuesRoundTripThroughTheMarshalledForm) {
  CORBA::Any a_long, a_point, a_string, a_wstring, a_enum, a_nested, a_alias, a_empty;
  a_long <<= CORBA::Long(-12345);
  a_point <<= Point(9, "nine");
  a_string <<= "text";
  a_wstring <<= L"wide text";
  a_enum <<= GREEN;
  a_nested <<= a_point;
  a_alias <<= CORBA::Long(5);
  a_alias.type(_tc_Counter);
  const CORBA::Any *all[] = {&a_long, &a_point, &a_string, &a_wstring,
                             &a_enum, &a_nested, &a_alias, &a_empty};
  for (const CORBA::Any *original : all) {
    const std::string wire = encode(*original);
    Input in(wire);
    CORBA::Any back;
    ASSERT_TRUE(in.cdr >> back);
    EXPECT_EQ(0u, in.cdr.length());
    CORBA::TypeCode_var t = back.type(), o = original->type();
    EXPECT_TRUE(t->equal(o.in()));
    EXPECT_EQ(wire, encode(back));  // re-encoded from the bytes
  }
}

TEST(AnyCdr, TypedExtractionDecodesOnce) {
  CORBA::Any original;
  original <<= Point(42, "answer");
  Input in(encode(original));
  CORBA::Any back;
  ASSERT_TRUE(in.cdr >> back);
  ASSERT_TRUE(back.impl()->encoded());

  CORBA::Long wrong = 0;
  EXPECT_FALSE(back >>= wrong);
  EXPECT_TRUE(back.impl()->encoded());  // a refused extraction leaves the bytes

  const Point *p = nullptr;
  ASSERT_TRUE(back >>= p);
  EXPECT_EQ(42, p->x);
  EXPECT_STREQ("answer", p->label.in());
  EXPECT_TRUE(back.impl()->encoded());  // the bytes stay what the Any sends
  const Point *again = nullptr;
  ASSERT_TRUE(back >>= again);
  EXPECT_EQ(p, again);
  CORBA::Any copy(back);  // a copy shares the decoded value
  const Point *from_copy = nullptr;
  ASSERT_TRUE(copy >>= from_copy);
  EXPECT_EQ(p, from_copy);
}

// A peer's version of one of our exceptions, under our id but with another
// layout: the types are equivalent, so the extraction succeeds, and the Any
// goes on sending what it received, under the TypeCode it received.
TEST(AnyCdr, TypedExtractionLeavesWhatTheAnySends) {
  static const char id[] = "IDL:Norvsm/SM_LOGIN_FAILURE:1.0";
  static Static_Sequence octets(CORBA::tk_sequence, &CORBA::_tc_octet, 0);
  static CORBA::TypeCode_ptr const octets_ptr = &octets;
  static Field const octet_fields[] = {{"reason", &CORBA::_tc_long}, {"description", &octets_ptr}};
  static Static_Struct with_octets(CORBA::tk_except, id, "SM_LOGIN_FAILURE", octet_fields, 2);
  static Field const short_fields[] = {{"reason", &CORBA::_tc_short},
                                       {"description", &CORBA::_tc_wstring}};
  static Static_Struct with_short(CORBA::tk_except, id, "SM_LOGIN_FAILURE", short_fields, 2);
  const CORBA::Octet text[] = {0xff, 0xfe, 0x61, 0x00};  // a wide "a", little-endian, marked
  struct Case {
    const char *what;
    CORBA::TypeCode_ptr tc;
    std::function<bool(TAO_OutputCDR &)> members;
  };
  const Case cases[] = {
      {"octets read as a wide string", &with_octets,
       [&](TAO_OutputCDR &o) { return o.write_long(-4) && o.write_ulong(4) && o.write_octet_array(text, 4); }},
      {"a short with stale padding read as a long", &with_short,
       [](TAO_OutputCDR &o) {
         return o.write_short(7) && o.write_octet(0xab) && o.write_octet(0xcd) && (o << L"a");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TAO_OutputCDR peer;
    ASSERT_TRUE((peer << c.tc) && (peer << id) && c.members(peer));
    Input in(bytes_of(peer));
    CORBA::Any any;
    ASSERT_TRUE(in.cdr >> any);
    const std::string sent = encode(any);
    const Norvsm::SM_LOGIN_FAILURE *e = nullptr;
    ASSERT_TRUE(any >>= e);
    EXPECT_EQ(std::wstring(L"a"), std::wstring(e->description.in()));
    EXPECT_EQ(sent, encode(any));
    CORBA::TypeCode_var type = any.type();
    EXPECT_TRUE(type->equal(c.tc));
    const Norvsm::SM_LOGIN_FAILURE *again = nullptr;
    ASSERT_TRUE(any >>= again);
    EXPECT_EQ(e, again);
  }
}

TEST(AnyCdr, BasicStringAndEnumValuesDecodeFromBytes) {
  CORBA::Any l, s, w, e, b;
  l <<= CORBA::ULongLong(0x0123456789abcdefull);
  s <<= CORBA::Any::from_string("bounded", 10);
  w <<= L"\x00e9t\x00e9";
  e <<= BLUE;
  b <<= CORBA::Any::from_boolean(true);
  Input il(encode(l)), is(encode(s)), iw(encode(w)), ie(encode(e)), ib(encode(b));
  CORBA::Any rl, rs, rw, re, rb;
  ASSERT_TRUE(il.cdr >> rl);
  ASSERT_TRUE(is.cdr >> rs);
  ASSERT_TRUE(iw.cdr >> rw);
  ASSERT_TRUE(ie.cdr >> re);
  ASSERT_TRUE(ib.cdr >> rb);
  CORBA::ULongLong ull = 0;
  ASSERT_TRUE(rl >>= ull);
  EXPECT_EQ(0x0123456789abcdefull, ull);
  const char *str = nullptr;
  EXPECT_FALSE(rs >>= str);
  ASSERT_TRUE(rs >>= CORBA::Any::to_string(str, 10));
  EXPECT_STREQ("bounded", str);
  const CORBA::WChar *wstr = nullptr;
  ASSERT_TRUE(rw >>= wstr);
  EXPECT_EQ(0, std::wcscmp(L"\x00e9t\x00e9", wstr));
  Color c = RED;
  ASSERT_TRUE(re >>= c);
  EXPECT_EQ(BLUE, c);
  CORBA::Boolean flag = false;
  ASSERT_TRUE(rb >>= CORBA::Any::to_boolean(flag));
  EXPECT_TRUE(flag);
}

TEST(AnyCdr, BigEndianAnyIsRead) {
  // TypeCode tk_long and the value 0x01020304, both big-endian.
  const std::string wire("\0\0\0\x03\x01\x02\x03\x04", 8);
  Input in(wire, ACE_CDR::BYTE_ORDER_BIG_ENDIAN);
  CORBA::Any any;
  ASSERT_TRUE(in.cdr >> any);
  CORBA::Long v = 0;
  ASSERT_TRUE(any >>= v);
  EXPECT_EQ(0x01020304, v);
}

TEST(AnyCdr, ObjectReferenceFromTheWireExtractsAsObject) {
  IOP::IOR *ior = new IOP::IOR;
  ior->type_id = "IDL:test/Thing:1.0";
  IOP::TaggedProfile profile;
  profile.tag = 0x7e57;
  profile.profile_data = {9, 8, 7};
  ior->profiles.push_back(profile);
  CORBA::Object_var obj = new CORBA::Object(ior, nullptr);
  CORBA::Any original;
  TAO::Any_Impl_T<CORBA::Object>::insert(original, CORBA::Object::_tao_any_destructor, _tc_Thing,
                                         CORBA::Object::_duplicate(obj.in()));
  const std::string wire = encode(original);
  Input in(wire);
  CORBA::Any back;
  ASSERT_TRUE(in.cdr >> back);
  CORBA::Object_ptr first = nullptr, second = nullptr;
  ASSERT_TRUE(back >>= first);
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(back >>= second);
  EXPECT_EQ(first, second);  // decoded once, owned by the Any
  EXPECT_EQ(1u, first->_refcount_value());
  EXPECT_EQ(wire, encode(back));
}

TEST(AnyCdr, MalformedValuesAreRefusedAndTheAnyKept) {
  CORBA::Any original;
  original <<= Point(1, "a string long enough to truncate");
  const std::string wire = encode(original);
  for (size_t n = 0; n < wire.size(); ++n) {
    SCOPED_TRACE(n);
    Input in(wire.substr(0, n));
    CORBA::Any target;
    target <<= CORBA::Long(3);
    EXPECT_FALSE(in.cdr >> target);
    CORBA::Long l = 0;
    EXPECT_TRUE(target >>= l);
    EXPECT_EQ(3, l);
  }
  struct Case {
    const char *what;
    std::string bytes;
    CORBA::ULong minor;
  };
  const Case cases[] = {
      {"sequence<long> claiming 2^30 elements",
       ulongs({CORBA::tk_sequence, 12, 1, CORBA::tk_long, 0, 0x40000000, 1}),
       TAO::Minor::CDR_LENGTH_TOO_LARGE},
      {"sequence<long, 2> with 3 elements",
       ulongs({CORBA::tk_sequence, 12, 1, CORBA::tk_long, 2, 3, 1, 2, 3}),
       TAO::Minor::CDR_LENGTH_TOO_LARGE},
      {"string of length zero", ulongs({CORBA::tk_string, 0, 0}), TAO::Minor::STRING_ZERO_LENGTH},
      // id "", name "", modifier, no base, no members: cannot be carried
      {"value type", ulongs({CORBA::tk_value, 32, 1, 1, 0, 1, 0, 0, CORBA::tk_null, 0}),
       TAO::Minor::BAD_TYPECODE_KIND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Input in(c.bytes);
    CORBA::Any target;
    EXPECT_FALSE(in.cdr >> target);
    EXPECT_EQ(nullptr, target.impl());
    EXPECT_EQ(c.minor, in.cdr.error_minor());
  }
}

TEST(AnyCdr, DecodedValueOfTheWrongLengthIsRefused) {
  // A struct TypeCode equivalent to Point by id, but with an extra member:
  // Point's decoder leaves bytes over, so the extraction must fail.
  static Field const fields[] = {{"x", &CORBA::_tc_long},
                                 {"label", &CORBA::_tc_string},
                                 {"extra", &CORBA::_tc_long}};
  static Static_Struct longer(CORBA::tk_struct, "IDL:test/Point:1.0", "Point", fields, 3);
  struct Longer {
    CORBA::Long x = 1, extra = 2;
  };
  TAO_OutputCDR out;
  ASSERT_TRUE(out << static_cast<CORBA::TypeCode_ptr>(&longer));
  ASSERT_TRUE(out.write_long(1) && (out << "s") && out.write_long(2));
  Input in(bytes_of(out));
  CORBA::Any any;
  ASSERT_TRUE(in.cdr >> any);
  const Point *p = nullptr;
  EXPECT_FALSE(any >>= p);
  EXPECT_EQ(nullptr, p);
}

TEST(AnyCdr, UserExceptionTravelsWithItsRepositoryId) {
  CORBA::Any original;
  TAO::Any_Dual_Impl_T<Failure>::insert_copy(original, Failure::_tao_any_destructor, _tc_Failure,
                                             Failure(17));
  const std::string wire = encode(original);
  EXPECT_NE(std::string::npos, wire.find("IDL:test/Failure:1.0"));
  Input in(wire);
  CORBA::Any back;
  ASSERT_TRUE(in.cdr >> back);
  const Failure *f = nullptr;
  ASSERT_TRUE(TAO::Any_Dual_Impl_T<Failure>::extract(back, Failure::_tao_any_destructor,
                                                     _tc_Failure, f));
  EXPECT_EQ(17, f->reason);

  // The same bytes under another id in the value: refused when read.
  std::string forged = wire;
  const size_t at = forged.rfind("IDL:test/Failure:1.0");
  forged[at + 9] = 'X';
  Input in2(forged);
  CORBA::Any back2;
  EXPECT_FALSE(in2.cdr >> back2);
  f = nullptr;
  EXPECT_FALSE(TAO::Any_Dual_Impl_T<Failure>::extract(back2, Failure::_tao_any_destructor,
                                                      _tc_Failure, f));
  EXPECT_EQ(nullptr, f);
}


// exception Failure { long reason; } under a repository id of any format.
class Any_Id_Failure : public CORBA::UserException {
 public:
  CORBA::Long reason = 0;
  static CORBA::TypeCode_ptr current;  // the TypeCode the next instance answers
  Any_Id_Failure() : CORBA::UserException(current->id(), "Failure") {}
  static void _tao_any_destructor(void *p) { delete static_cast<Any_Id_Failure *>(p); }
  void _raise() const override { throw *this; }
  CORBA::TypeCode_ptr _tao_type() const override { return current; }
  void _tao_encode(TAO_OutputCDR &cdr) const override {
    if (!(cdr << _rep_id()) || !cdr.write_long(reason)) throw CORBA::MARSHAL();
  }
  void _tao_decode(TAO_InputCDR &cdr) override {
    if (!cdr.read_long(reason)) throw CORBA::MARSHAL();
  }
  CORBA::Exception *_tao_duplicate() const override { return new Any_Id_Failure(*this); }
};
CORBA::TypeCode_ptr Any_Id_Failure::current = nullptr;

// Whichever format the id has, the two forms peers write (id then members,
// members only) read back as the same value, and a value under another
// exception's id is refused.
TEST(AnyCdr, ExceptionFormsAreToldApartWhateverTheIdFormat) {
  static Field const fields[] = {{"reason", &CORBA::_tc_long}};
  const char *const ids[] = {"IDL:test/Failure:1.0", "RMI:test.Failure:0123456789ABCDEF",
                             "DCE:700dc518-0110-11ce-ac8f-0800090b5d3e:1", "LOCAL:failure"};
  for (const char *id : ids) {
    SCOPED_TRACE(id);
    Static_Struct tc(CORBA::tk_except, id, "Failure", fields, 1);
    Any_Id_Failure::current = &tc;
    Any_Id_Failure value;
    value.reason = 17;
    CORBA::Any original;
    TAO::Any_Dual_Impl_T<Any_Id_Failure>::insert_copy(original, Any_Id_Failure::_tao_any_destructor,
                                                      &tc, value);
    const std::string id_first = encode(original);
    ASSERT_NE(std::string::npos, id_first.find(id));

    TAO_OutputCDR members_only;
    ASSERT_TRUE(members_only << static_cast<CORBA::TypeCode_ptr>(&tc));
    ASSERT_TRUE(members_only.write_long(17));

    for (const std::string &wire : {id_first, bytes_of(members_only)}) {
      Input in(wire);
      CORBA::Any back;
      ASSERT_TRUE(in.cdr >> back);
      EXPECT_EQ(0u, in.cdr.length());  // the value ends where it should
      EXPECT_EQ(id_first, encode(back));  // re-encoded in the standard form
      const Any_Id_Failure *f = nullptr;
      ASSERT_TRUE(TAO::Any_Dual_Impl_T<Any_Id_Failure>::extract(
          back, Any_Id_Failure::_tao_any_destructor, &tc, f));
      EXPECT_EQ(17, f->reason);
    }

    // Another exception's id in its place (same length, one letter changed).
    std::string forged = id_first;
    const size_t at = forged.rfind(id);
    forged[at + std::strlen(id) - 3] ^= 0x01;
    Input in(forged);
    CORBA::Any back;
    EXPECT_FALSE(in.cdr >> back);
    EXPECT_EQ(TAO::Minor::BAD_TYPECODE_KIND, in.cdr.error_minor());
  }
  Any_Id_Failure::current = nullptr;
}

// typedef Point Alias, under the struct's own id: the struct is not the
// alias, so it is written in full and the alias does not contain itself.
TEST(TypeCodeCdr, SameIdOfAnotherKindIsNoRecursion) {
  Static_Alias alias(CORBA::tk_alias, "IDL:test/Point:1.0", "Point", &_tc_Point);
  Input in(encode(&alias));
  CORBA::TypeCode_var back;
  ASSERT_TRUE(in.cdr >> back.out());
  ASSERT_EQ(CORBA::tk_alias, back->kind());
  CORBA::TypeCode_var content = back->content_type();
  ASSERT_EQ(CORBA::tk_struct, content->kind());
  EXPECT_EQ(2u, content->member_count());
  EXPECT_TRUE(back->equal(&alias));
  EXPECT_EQ(encode(&alias), encode(back.in()));

  // The recursive type still is one.
  Input node(encode(_tc_Node));
  CORBA::TypeCode_var node_back;
  ASSERT_TRUE(node.cdr >> node_back.out());
  CORBA::TypeCode_var seq = node_back->member_type(1);
  CORBA::TypeCode_var inner = seq->content_type();
  EXPECT_EQ(node_back.in(), inner.in());
}

std::string ul(CORBA::ULong v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// The parameters of a TypeCode as an encapsulation in this host's order,
// written piece by piece: numbers, strings and TypeCodes 4-aligned from the
// byte order octet, as the stream aligns them.
struct Body {
  std::string b = std::string(1, static_cast<char>(ACE_CDR::BYTE_ORDER_NATIVE));
  void align() {
    while (b.size() % 4) b.push_back('\0');
  }
  Body &ulong(CORBA::ULong v) {
    align();
    b += ul(v);
    return *this;
  }
  Body &string(const char *s) {
    ulong(static_cast<CORBA::ULong>(std::strlen(s) + 1));
    b.append(s, std::strlen(s) + 1);
    return *this;
  }
  Body &typecode(const std::string &tc) {
    align();
    b += tc;
    return *this;
  }
  // An indirection to the kind of the TypeCode these are the parameters of.
  Body &back_to_own_kind() {
    ulong(0xffffffffu);
    return ulong(static_cast<CORBA::ULong>(-static_cast<CORBA::Long>(8 + b.size())));
  }
  std::string of_kind(CORBA::ULong kind) const {
    return ul(kind) + ul(static_cast<CORBA::ULong>(b.size())) + b;
  }
};

// union U switch (long) { case label: <type> member; }
Body union_body(const char *id, CORBA::Long label, const char *member) {
  Body u;
  u.string(id).string("U").typecode(ul(CORBA::tk_long)).ulong(static_cast<CORBA::ULong>(-1));
  u.ulong(1).ulong(static_cast<CORBA::ULong>(label)).string(member);
  return u;
}

// A type held by a type of the same id is another node, written in full;
// only a TypeCode met again inside itself is written as an indirection.
TEST(TypeCodeCdr, InnerTypeOfTheSameIdIsWrittenInFull) {
  const std::string inner_union =
      union_body("IDL:test/U:1.0", 2, "x").typecode(ul(CORBA::tk_long)).of_kind(CORBA::tk_union);
  struct Case {
    const char *what;
    std::string wire;
    CORBA::TypeCode_ptr tc;  // null: read from the wire only (its -1 looks like a marker)
  };
  const Case cases[] = {
      {"struct in a struct", encode(_tc_NestedSameId), _tc_NestedSameId},
      {"struct in a sequence in a struct", encode(_tc_SeqOfSameId), _tc_SeqOfSameId},
      {"union in a union",
       union_body("IDL:test/U:1.0", 1, "inner").typecode(inner_union).of_kind(CORBA::tk_union),
       nullptr},
  };
  const std::string marker("\xff\xff\xff\xff", 4);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Input in(c.wire);
    CORBA::TypeCode_var back;
    ASSERT_TRUE(in.cdr >> back.out());
    EXPECT_EQ(c.wire.size(), encode(back.in()).size());
    EXPECT_EQ(c.wire, encode(back.in()));
    CORBA::TypeCode_var compact = back->get_compact_typecode();
    Input compacted(encode(compact.in()));
    CORBA::TypeCode_var compact_back;
    ASSERT_TRUE(compacted.cdr >> compact_back.out());
    EXPECT_TRUE(compact_back->equal(compact.in()));
    if (c.tc) {
      EXPECT_EQ(std::string::npos, c.wire.find(marker));
      EXPECT_TRUE(back->equal(c.tc));
      EXPECT_EQ(std::string::npos, encode(compact.in()).find(marker));
    }
  }
  // A value of the nested struct goes out as it came in.
  TAO_OutputCDR value;
  ASSERT_TRUE((value << _tc_NestedSameId) && value.write_long(1) && value.write_long(2));
  Input in(bytes_of(value));
  CORBA::Any any;
  ASSERT_TRUE(in.cdr >> any);
  EXPECT_EQ(bytes_of(value), encode(any));
}

// IDL lets a struct or union hold itself only through a sequence: one that
// holds itself directly has no value of finite size and is refused.
TEST(TypeCodeCdr, StructOrUnionHoldingItselfDirectlyIsRefused) {
  Body s;
  s.string("IDL:test/S:1.0").string("S").ulong(1).string("m").back_to_own_kind();
  const std::string cases[] = {
      s.of_kind(CORBA::tk_struct),
      union_body("IDL:test/U:1.0", 1, "inner").back_to_own_kind().of_kind(CORBA::tk_union),
  };
  for (const std::string &wire : cases) {
    Input in(wire);
    CORBA::TypeCode_var tc;
    EXPECT_FALSE(in.cdr >> tc.out());
    EXPECT_EQ(TAO::Minor::BAD_TYPECODE_INDIRECTION, in.cdr.error_minor());
  }
}

// A cycle through a kind that cannot contain itself is refused when read;
// an indirection to an earlier, finished TypeCode of any kind is sharing.
TEST(TypeCodeCdr, IndirectionIntoAnOpenNonRecursiveKindIsRefused) {
  auto str = [](const char *s) {
    const CORBA::ULong n = static_cast<CORBA::ULong>(std::strlen(s) + 1);
    std::string b(reinterpret_cast<const char *>(&n), 4);
    b.append(s, n);
    while (b.size() % 4) b.push_back('\0');
    return b;
  };
  auto ul = [](CORBA::ULong v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
  const char order = static_cast<char>(ACE_CDR::BYTE_ORDER_NATIVE);
  // alias "IDL:A:1.0" whose content is an indirection to the alias itself
  std::string body = std::string(1, order) + std::string(3, '\0') + str("IDL:A:1.0") + str("A");
  body += ul(0xffffffffu);
  const CORBA::Long back_to_kind = -static_cast<CORBA::Long>(8 + body.size());
  body += ul(static_cast<CORBA::ULong>(back_to_kind));
  const std::string self_alias = ul(CORBA::tk_alias) + ul(static_cast<CORBA::ULong>(body.size())) + body;
  {
    Input in(self_alias);
    CORBA::TypeCode_var tc;
    EXPECT_FALSE(in.cdr >> tc.out());
    EXPECT_EQ(TAO::Minor::BAD_TYPECODE_INDIRECTION, in.cdr.error_minor());
  }
  // The same alias content as a cycle through sequence<alias>: refused too.
  std::string seq_body = std::string(1, order) + std::string(3, '\0') + ul(0xffffffffu);
  std::string abody = std::string(1, order) + std::string(3, '\0') + str("IDL:A:1.0") + str("A");
  const size_t seq_at = 8 + abody.size();  // the sequence's kind, from the alias's
  const CORBA::Long to_alias = -static_cast<CORBA::Long>(seq_at + 8 + seq_body.size());
  seq_body += ul(static_cast<CORBA::ULong>(to_alias)) + ul(0);
  abody += ul(CORBA::tk_sequence) + ul(static_cast<CORBA::ULong>(seq_body.size())) + seq_body;
  {
    Input in(ul(CORBA::tk_alias) + ul(static_cast<CORBA::ULong>(abody.size())) + abody);
    CORBA::TypeCode_var tc;
    EXPECT_FALSE(in.cdr >> tc.out());
    EXPECT_EQ(TAO::Minor::BAD_TYPECODE_INDIRECTION, in.cdr.error_minor());
  }
}

// A long double passes through an Any as its 16 wire bytes, reversed when
// the byte orders of the streams differ.
TEST(AnyCdr, LongDoubleKeepsAllSixteenBytes) {
  std::string raw;
  for (int i = 0; i < 16; ++i) raw.push_back(static_cast<char>(0xa1 + i));
  for (int order : {int(ACE_CDR::BYTE_ORDER_NATIVE), int(!ACE_CDR::BYTE_ORDER_NATIVE)}) {
    SCOPED_TRACE(order);
    // tk_longdouble in the stream's byte order, padding, the 16 bytes
    std::string wire(8, '\0');
    wire[order == 1 ? 0 : 3] = static_cast<char>(CORBA::tk_longdouble);
    Input in(wire + raw, order);
    CORBA::Any any;
    ASSERT_TRUE(in.cdr >> any);
    const std::string again = encode(any);
    ASSERT_EQ(24u, again.size());
    std::string expected = raw;
    if (order != ACE_CDR::BYTE_ORDER_NATIVE) expected.assign(raw.rbegin(), raw.rend());
    EXPECT_EQ(expected, again.substr(8));
  }
}


// A value without bytes (an empty array) gets no padding before it either,
// so what follows the Any in the stream stays where its reader looks.
TEST(AnyCdr, ValueWithoutBytesIsNotPadded) {
  static CORBA::TypeCode_ptr const long_double = [] {
    Input in(std::string("\x19\0\0\0", 4), 1);  // tk_longdouble, little-endian
    CORBA::TypeCode_ptr tc = nullptr;
    EXPECT_TRUE(in.cdr >> tc);
    return tc;
  }();
  Static_Sequence empty_array(CORBA::tk_array, &long_double, 0);
  TAO_OutputCDR src;
  ASSERT_TRUE(src << static_cast<CORBA::TypeCode_ptr>(&empty_array));
  Input in(bytes_of(src));
  CORBA::Any any;
  ASSERT_TRUE(in.cdr >> any);

  // The TypeCode (20 bytes) starts at 8, so it ends off an 8-byte boundary.
  TAO_OutputCDR out;
  ASSERT_TRUE(out.write_ulonglong(1) && (out << any) && out.write_octet(0x5a));
  TAO_InputCDR back(out);
  CORBA::ULongLong first = 0;
  CORBA::Octet after = 0;
  CORBA::Any read;
  ASSERT_TRUE(back.read_ulonglong(first) && (back >> read) && back.read_octet(after));
  EXPECT_EQ(0x5a, after);
  EXPECT_EQ(0u, back.length());
}

}  // namespace
