// An operation described with the mapping's descriptor, with the kinds of
// values the service's own operations do not use (fixed-size records in
// every direction, inout strings, a wide-string result and out, an inout
// record sequence), against a scripted peer: the request carries the in and
// inout values in order, the reply reaches the caller's variables, and a
// reply cut short anywhere changes none of them. Also the descriptor's
// exception table, which each raised class builds from its own facts.
#include "orb/mapping/Operation.h"

#include <cwchar>

#include "wire_test.h"

namespace sm_test {
namespace {

// A fixed-size record: its out holder is a reference, so it travels by
// value like a basic type.
struct Point {
  typedef Point &_out_type;
  CORBA::Long x = 0;
  CORBA::Short y = 0;
};
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Point &p) { return cdr << p.x && cdr << p.y; }
CORBA::Boolean operator>>(TAO_InputCDR &cdr, Point &p) { return cdr >> p.x && cdr >> p.y; }
bool operator==(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }

using sm_mapping::In;
using sm_mapping::Inout;
using sm_mapping::Out;
using sm_mapping::String;
using sm_mapping::WString;
using Norvsm::SecurityToken;

// Point mix(in Point a, inout Point b, out Point c, inout string s,
//           out wstring w, inout boolean f, inout SecurityToken t)
//   raises (SM_INVALID_TOKEN, SM_USER_LOCKED);
SM_FRAME_OPERATION(mix,
                   Point(In<Point>, Inout<Point>, Out<Point>, Inout<String>, Out<WString>,
                         Inout<CORBA::Boolean>, Inout<SecurityToken>),
                   Norvsm::SM_INVALID_TOKEN, Norvsm::SM_USER_LOCKED);
// wstring echoW(in wstring s)
SM_FRAME_OPERATION(echoW, WString(In<WString>));

SecurityToken octets(std::initializer_list<CORBA::Octet> v) {
  SecurityToken t;
  t.length(static_cast<CORBA::ULong>(v.size()));
  CORBA::ULong i = 0;
  for (CORBA::Octet o : v) t[i++] = o;
  return t;
}

// The caller's variables of one call of mix, before and after.
struct Variables {
  Point a{1, 2}, b{3, 4}, c{0, 0};
  CORBA::String_var s = CORBA::string_dup("old");
  CORBA::WString_var w;
  CORBA::Boolean f = false;
  SecurityToken t = octets({1, 2, 3});
};

const Point answer_result{-1, -2}, answer_b{30, 40}, answer_c{50, 60};
const CORBA::WChar answer_w[] = {'w', 0x263A, 0};
const SecurityToken answer_t = octets({9, 8, 7, 6, 5});

Bytes mix_reply() {
  return encode([](TAO_OutputCDR &c) {
    c << answer_result;
    c << answer_b;
    c << answer_c;
    c << "new";
    c << answer_w;
    c << ACE_OutputCDR::from_boolean(true);
    c << answer_t;
  });
}

class Operation_Descriptor : public Wire_Test {
 protected:
  Caught call_mix(Giop_Peer &peer, Variables &v, Point &result) {
    CORBA::Object_var target = object(peer.ior(echo_type_id));
    return catch_corba([&] {
      CORBA::WString_out w(v.w);
      result = mix(target.in(), v.a, v.b, v.c, v.s.inout(), w, v.f, v.t);
    });
  }
  static Handler answer(const Bytes &body) {
    return reply_with([body](const Received_Request &r) {
      return Giop_Builder::reply(
          r, giop::NO_EXCEPTION, [body](Cdr_Out &out) { out.write_octets(body); },
          host_little_endian);
    });
  }
};

TEST_F(Operation_Descriptor, SendsTheInAndInoutValuesAndHandsTheReplyToTheCaller) {
  Giop_Peer peer(answer(mix_reply()));
  Variables v;
  const Bytes expected_request = encode([&](TAO_OutputCDR &c) {
    c << v.a;
    c << v.b;
    c << v.s.in();
    c << ACE_OutputCDR::from_boolean(v.f);
    c << v.t;
  });
  Point result;
  const Caught e = call_mix(peer, v, result);
  ASSERT_FALSE(e.exception) << e.exception->_info().c_str();

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].operation, "mix");
  EXPECT_EQ(to_hex(requests[0].body), to_hex(expected_request));

  EXPECT_TRUE(result == answer_result);
  EXPECT_TRUE(v.a == (Point{1, 2})) << "an in value is not written back";
  EXPECT_TRUE(v.b == answer_b);
  EXPECT_TRUE(v.c == answer_c);
  EXPECT_STREQ(v.s.in(), "new");
  ASSERT_NE(v.w.in(), nullptr);
  EXPECT_EQ(std::wcscmp(v.w.in(), answer_w), 0);
  EXPECT_TRUE(v.f);
  EXPECT_EQ(to_hex(encode([&](TAO_OutputCDR &c) { c << v.t; })),
            to_hex(encode([](TAO_OutputCDR &c) { c << answer_t; })));
}

TEST_F(Operation_Descriptor, ReplyCutShortAnywhereChangesNoneOfTheCallersVariables) {
  const Bytes reply = mix_reply();
  Giop_Peer peer;
  for (std::size_t keep = 0; keep < reply.size(); ++keep) {
    SCOPED_TRACE("reply body cut to " + std::to_string(keep) + " of " +
                 std::to_string(reply.size()) + " bytes");
    peer.set_handler(answer(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(keep))));
    Variables v;
    Point result{7, 7};
    const Caught e = call_mix(peer, v, result);
    ASSERT_TRUE(is_system(e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, 0, true}));
    EXPECT_TRUE(result == (Point{7, 7}));
    EXPECT_TRUE(v.b == (Point{3, 4}));
    EXPECT_TRUE(v.c == (Point{0, 0}));
    EXPECT_STREQ(v.s.in(), "old");
    EXPECT_EQ(v.w.in(), nullptr);
    EXPECT_FALSE(v.f);
    EXPECT_EQ(v.t.length(), 3u);
  }
}

TEST_F(Operation_Descriptor, AWideStringResultComesBackWhole) {
  const CORBA::WChar sent[] = {'a', 0x00E9, 0x263A, 0};
  Giop_Peer peer(reply_with([](const Received_Request &r) {
    return Giop_Builder::reply(
        r, giop::NO_EXCEPTION, [&r](Cdr_Out &out) { out.write_octets(r.body); },
        r.little_endian());
  }));
  CORBA::Object_var target = object(peer.ior(echo_type_id));
  CORBA::WString_var back;
  ASSERT_TRUE(succeeds([&] { back = echoW(target.in(), sent); }));
  ASSERT_NE(back.in(), nullptr);
  EXPECT_EQ(std::wcscmp(back.in(), sent), 0);
}

// The table holds one row per raised class, in the clause's order, from the
// class's own id, allocator and TypeCode; an operation without a clause has
// none.
TEST(Operation_Descriptor_Table, HoldsEachRaisedClassOwnFactsInOrder) {
  EXPECT_STREQ(mix.name(), "mix");
  EXPECT_EQ(mix.name_length(), 3u);
  ASSERT_EQ(mix.raises_count, 2u);
  const TAO::Exception_Data *rows = mix.raises();
  ASSERT_NE(rows, nullptr);
  EXPECT_STREQ(rows[0].id, Norvsm::SM_INVALID_TOKEN::_tao_repository_id);
  EXPECT_EQ(rows[0].tc_ptr, Norvsm::_tc_SM_INVALID_TOKEN);
  EXPECT_STREQ(rows[1].id, Norvsm::SM_USER_LOCKED::_tao_repository_id);
  EXPECT_EQ(rows[1].tc_ptr, Norvsm::_tc_SM_USER_LOCKED);
  std::unique_ptr<CORBA::Exception> made(rows[1].alloc());
  EXPECT_NE(Norvsm::SM_USER_LOCKED::_downcast(made.get()), nullptr);
  EXPECT_EQ(echoW.raises_count, 0u);
  EXPECT_EQ(echoW.raises(), nullptr);
}

}  // namespace
}  // namespace sm_test
