// The argument objects of a call: what they put on the wire, what they hand
// the caller and when, and what they own when a decode fails half-way.
#include "orb/cdr/CDR.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/VarOut_T.h"
#include "orb/invocation/Argument.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A record that counts its live instances, so that a leak shows.
struct Rec {
  static int live;
  CORBA::Long a = 0;
  TAO::String_Manager s;
  Rec() { ++live; }
  Rec(const Rec &o) : a(o.a), s(o.s) { ++live; }
  Rec &operator=(const Rec &) = default;
  ~Rec() { --live; }
};
int Rec::live = 0;

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Rec &r) { return cdr << r.a && cdr << r.s; }
CORBA::Boolean operator>>(TAO_InputCDR &cdr, Rec &r) { return cdr >> r.a && cdr >> r.s; }

// A fixed-size record.
struct Point {
  CORBA::Long x = 0;
  CORBA::LongLong y = 0;
};
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Point &p) { return cdr << p.x && cdr << p.y; }
CORBA::Boolean operator>>(TAO_InputCDR &cdr, Point &p) { return cdr >> p.x && cdr >> p.y; }

struct Longs : TAO::unbounded_value_sequence<CORBA::Long> {};
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Longs &s) { return TAO::marshal_sequence(cdr, s); }
CORBA::Boolean operator>>(TAO_InputCDR &cdr, Longs &s) { return TAO::demarshal_sequence(cdr, s); }

typedef TAO::In_Special_Basic_Argument_T<bool, TAO_InputCDR::to_boolean,
                                         ACE_OutputCDR::from_boolean>
    In_Bool;
typedef TAO::Ret_Special_Basic_Argument_T<bool, TAO_InputCDR::to_boolean,
                                          ACE_OutputCDR::from_boolean>
    Ret_Bool;
typedef TAO::Out_Special_Basic_Argument_T<bool, TAO_InputCDR::to_boolean,
                                          ACE_OutputCDR::from_boolean>
    Out_Bool;
typedef TAO::In_UB_String_Argument_T<TAO::String_var<char>>
    In_String;
typedef TAO::Out_UB_String_Argument_T<TAO::String_var<char>>
    Out_String;
typedef TAO::Ret_UB_String_Argument_T<TAO::String_var<char>>
    Ret_String;
typedef TAO::Inout_UB_String_Argument_T<TAO::String_var<char>>
    Inout_String;
typedef TAO::In_UB_String_Argument_T<TAO::String_var<CORBA::WChar>>
    In_WString;
typedef TAO::In_Var_Size_Argument_T<Rec> In_Rec;
typedef TAO::Out_Var_Size_Argument_T<Rec> Out_Rec;
typedef TAO::Ret_Var_Size_Argument_T<Rec> Ret_Rec;
typedef TAO::Inout_Var_Size_Argument_T<Rec> Inout_Rec;

// What `args` marshal, as an input stream over a copy.
std::unique_ptr<TAO_InputCDR> wire(std::initializer_list<TAO::Argument *> args) {
  TAO_OutputCDR out;
  for (TAO::Argument *a : args) EXPECT_TRUE(a->marshal(out));
  return std::unique_ptr<TAO_InputCDR>(new TAO_InputCDR(out));
}

// A stream holding `n` bytes of a valid Rec's encoding (n below its size).
std::unique_ptr<TAO_InputCDR> truncated_rec(size_t n) {
  TAO_OutputCDR out;
  out << CORBA::Long(3);
  out << "some text";
  TAO_InputCDR all(out);
  return std::unique_ptr<TAO_InputCDR>(new TAO_InputCDR(all, n, 0));
}

}  // namespace

TEST(Arguments, DirectionsSelectWhatTheAdapterSendsAndReceives) {
  CORBA::Long l = 0;
  Rec r;
  Rec *rp = nullptr;
  TAO::RetArgument void_result;
  TAO::In_Basic_Argument_T<CORBA::Long> in(1);
  TAO::Inout_Basic_Argument_T<CORBA::Long> inout(l);
  TAO::Out_Basic_Argument_T<CORBA::Long> out(l);
  Out_Rec out_rec(rp);
  In_Rec in_rec(r);
  EXPECT_EQ(TAO::Argument::DIR_RETURN, void_result.direction());
  EXPECT_EQ(TAO::Argument::DIR_IN, in.direction());
  EXPECT_EQ(TAO::Argument::DIR_IN, in_rec.direction());
  EXPECT_EQ(TAO::Argument::DIR_INOUT, inout.direction());
  EXPECT_EQ(TAO::Argument::DIR_OUT, out.direction());
  EXPECT_EQ(TAO::Argument::DIR_OUT, out_rec.direction());
  // A void result reads and writes nothing.
  TAO_OutputCDR empty;
  EXPECT_TRUE(void_result.marshal(empty));
  EXPECT_EQ(0u, empty.total_length());
}

TEST(Arguments, ValuesRoundTripThroughTheirWireForm) {
  // basic, inout and boolean
  CORBA::Long inout_value = 11;
  TAO::In_Basic_Argument_T<CORBA::LongLong> ll(-5);
  TAO::Inout_Basic_Argument_T<CORBA::Long> io(inout_value);
  In_Bool yes(true);
  auto in = wire({&ll, &io, &yes});
  EXPECT_EQ(8u + 4u + 1u, in->length());
  TAO::Ret_Basic_Argument_T<CORBA::LongLong> ll_back;
  CORBA::Long inout_back = 0;
  TAO::Inout_Basic_Argument_T<CORBA::Long> io_back(inout_back);
  Ret_Bool yes_back;
  ASSERT_TRUE(ll_back.demarshal(*in) && io_back.demarshal(*in) && yes_back.demarshal(*in));
  io_back.hand_over();
  EXPECT_EQ(-5, ll_back.retn());
  EXPECT_EQ(11, inout_back);
  EXPECT_TRUE(yes_back.retn());

  // out forms and fixed-size records
  Point p;
  p.x = 3;
  p.y = -4;
  bool flag = false;
  TAO::Inout_Special_Basic_Argument_T<bool, TAO_InputCDR::to_boolean, ACE_OutputCDR::from_boolean>
      flag_io(flag);
  TAO::In_Fixed_Size_Argument_T<Point> p_in(p);
  TAO::Inout_Fixed_Size_Argument_T<Point> p_io(p);
  auto in1 = wire({&flag_io, &p_in, &p_io});
  bool flag_back = true;
  Out_Bool flag_out(flag_back);
  Point p_back, p_back2;
  TAO::Out_Fixed_Size_Argument_T<Point> p_out(p_back);
  TAO::Inout_Fixed_Size_Argument_T<Point> p_io_back(p_back2);
  TAO::Ret_Fixed_Size_Argument_T<Point> p_ret;
  ASSERT_TRUE(flag_out.demarshal(*in1) && p_out.demarshal(*in1) && p_io_back.demarshal(*in1));
  for (TAO::Argument *a : std::initializer_list<TAO::Argument *>{&flag_out, &p_out, &p_io_back})
    a->hand_over();
  EXPECT_FALSE(flag_back);
  EXPECT_EQ(-4, p_back.y);
  EXPECT_EQ(3, p_back2.x);
  EXPECT_FALSE(p_ret.demarshal(*in1)) << "nothing left to read";

  // strings and records
  Rec r;
  r.a = 42;
  r.s = "rec";
  In_String s("hello");
  In_Rec rec(r);
  auto in2 = wire({&s, &rec});
  Ret_String s_back;
  Ret_Rec rec_back;
  ASSERT_TRUE(s_back.demarshal(*in2) && rec_back.demarshal(*in2));
  CORBA::String_var got(s_back.retn());
  EXPECT_STREQ("hello", got.in());
  std::unique_ptr<Rec> got_rec(rec_back.retn());
  ASSERT_TRUE(got_rec);
  EXPECT_EQ(42, got_rec->a);
  EXPECT_STREQ("rec", got_rec->s.in());
}

TEST(Arguments, NullInStringIsRefusedNotSentEmpty) {
  In_String s(nullptr);
  TAO_OutputCDR out;
  EXPECT_FALSE(s.marshal(out));
  EXPECT_EQ(TAO::CDR_Error::BadParam, out.error());
}

TEST(Arguments, OutValuesStayNullWhenTheDecodeFails) {
  // Every cut of a record {long 3; string "some text"} (4 + 4 + 10 bytes).
  const int before = Rec::live;
  for (size_t cut = 0; cut < 18; ++cut) {
    Rec *caller = reinterpret_cast<Rec *>(0x1);  // whatever the caller had
    TAO_Out_T<Rec> holder(caller);               // the holder nulls it
    {
      Out_Rec arg(holder);
      auto in = truncated_rec(cut);
      EXPECT_FALSE(arg.demarshal(*in)) << "cut at " << cut;
    }
    EXPECT_EQ(nullptr, caller) << "cut at " << cut;
  }
  EXPECT_EQ(before, Rec::live) << "a partly decoded record was leaked";

  // Every cut of the string alone.
  for (size_t cut = 0; cut < 14; ++cut) {
    char *caller = reinterpret_cast<char *>(0x1);
    CORBA::String_out holder(caller);
    {
      Out_String arg(holder);
      auto in = truncated_rec(4 + cut);
      in->skip_bytes(4);
      EXPECT_FALSE(arg.demarshal(*in)) << "cut at " << cut;
    }
    EXPECT_EQ(nullptr, caller) << "cut at " << cut;
  }
}

TEST(Arguments, OutRecordsAndSequencesGoToTheCallersPointer) {
  Rec r;
  r.a = 9;
  Longs l;
  l.length(2);
  l[0] = 5;
  l[1] = 6;
  In_Rec in_rec(r);
  TAO::In_Var_Size_Argument_T<Longs> in_seq(l);
  auto in = wire({&in_rec, &in_seq});

  Rec *rec = nullptr;
  Longs *seq = nullptr;
  {
    TAO_Out_T<Rec> rec_holder(rec);
    TAO_Seq_Out_T<Longs> seq_holder(seq);
    Out_Rec rec_arg(rec_holder);
    TAO::Out_Var_Size_Argument_T<Longs> seq_arg(seq_holder);
    ASSERT_TRUE(rec_arg.demarshal(*in) && seq_arg.demarshal(*in));
    rec_arg.hand_over();
    seq_arg.hand_over();
  }
  std::unique_ptr<Rec> owned_rec(rec);
  std::unique_ptr<Longs> owned_seq(seq);
  ASSERT_TRUE(owned_rec && owned_seq);
  EXPECT_EQ(9, owned_rec->a);
  ASSERT_EQ(2u, owned_seq->length());
  EXPECT_EQ(6, (*owned_seq)[1]);
}

TEST(Arguments, InoutValuesAreReplacedOnlyWhenTheNewOneDecoded) {
  Rec r;
  r.a = 1;
  r.s = "old";
  Inout_Rec arg(r);
  auto in = truncated_rec(8);  // the long and part of the string
  EXPECT_FALSE(arg.demarshal(*in));
  EXPECT_EQ(1, r.a);
  EXPECT_STREQ("old", r.s.in());

  char *s = CORBA::string_dup("old");
  Inout_String sarg(s);
  TAO_OutputCDR out;
  out.write_ulong(50);  // a length with nothing behind it
  TAO_InputCDR bad(out);
  EXPECT_FALSE(sarg.demarshal(bad));
  EXPECT_STREQ("old", s);
  CORBA::string_free(s);
}

TEST(Arguments, ResultNotTakenIsFreedWithTheArgument) {
  const int before = Rec::live;
  {
    Rec r;
    In_Rec in_arg(r);
    auto in = wire({&in_arg});
    Ret_Rec ret;
    ASSERT_TRUE(ret.demarshal(*in));
    EXPECT_EQ(before + 2, Rec::live);
  }
  EXPECT_EQ(before, Rec::live);
}

// Until the whole reply decoded, nothing of it reaches the caller: a later
// value that fails leaves every earlier one with the argument objects,
// which free them.
TEST(Arguments, DecodedValuesReachTheCallerOnlyWhenHandedOver) {
  Rec r;
  r.a = 7;
  r.s = "new";
  TAO::In_Basic_Argument_T<CORBA::Long> in_long(5);
  In_Bool in_bool(true);
  In_String in_str("new");
  In_Rec in_rec(r);
  auto in = wire({&in_long, &in_bool, &in_str, &in_str, &in_rec, &in_rec});

  CORBA::Long out_long = -1;
  bool out_bool = false;
  char *out_str = nullptr;
  char *inout_str = CORBA::string_dup("old");
  Rec *out_rec = nullptr;
  Rec inout_rec;
  inout_rec.a = 1;
  const int before = Rec::live;
  {
    TAO::Out_Basic_Argument_T<CORBA::Long> a1(out_long);
    Out_Bool a2(out_bool);
    Out_String a3(out_str);
    Inout_String a4(inout_str);
    TAO_Out_T<Rec> holder(out_rec);
    Out_Rec a5(holder);
    Inout_Rec a6(inout_rec);
    TAO::Argument *all[] = {&a1, &a2, &a3, &a4, &a5, &a6};
    for (TAO::Argument *a : all) ASSERT_TRUE(a->demarshal(*in));
    EXPECT_EQ(-1, out_long);
    EXPECT_FALSE(out_bool);
    EXPECT_EQ(nullptr, out_str);
    EXPECT_STREQ("old", inout_str);
    EXPECT_EQ(nullptr, out_rec);
    EXPECT_EQ(1, inout_rec.a);
    EXPECT_EQ(before + 2, Rec::live) << "the decoded records are the arguments'";

    for (TAO::Argument *a : all) a->hand_over();
  }
  EXPECT_EQ(5, out_long);
  EXPECT_TRUE(out_bool);
  EXPECT_STREQ("new", out_str);
  EXPECT_STREQ("new", inout_str);
  ASSERT_NE(nullptr, out_rec);
  EXPECT_EQ(7, out_rec->a);
  EXPECT_EQ(7, inout_rec.a);
  EXPECT_STREQ("new", inout_rec.s.in());
  delete out_rec;
  CORBA::string_free(out_str);
  CORBA::string_free(inout_str);
  EXPECT_EQ(before, Rec::live);

  // Decoded but never handed over (a later value failed): freed, the
  // caller's out pointer still null.
  auto again = wire({&in_rec});
  Rec *untouched = nullptr;
  {
    TAO_Out_T<Rec> holder(untouched);
    Out_Rec arg(holder);
    ASSERT_TRUE(arg.demarshal(*again));
  }
  EXPECT_EQ(nullptr, untouched);
  EXPECT_EQ(before, Rec::live);
}
