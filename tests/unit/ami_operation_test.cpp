// The one statement of an asynchronous operation (orb/messaging/
// Async_Operation.h) for every kind of parameter a module's operations
// have: the in and inout values it sends are the call's own copies, the
// result, inout and out values the reply decodes reach the future in
// order, and a call that ends in an exception hands it over as raised.
// No network: the reply is decoded from a stream written here.
#include "orb/messaging/Async_Operation.h"
#include "orb/mapping/Operation.h"

#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>

namespace {

using namespace sm_mapping;
typedef std::tuple<CORBA::Long, CORBA::Long, CORBA::String_var, CORBA::Boolean, CORBA::String_var,
                   Norvsm::CheckingResults>
    Values;
// long op(in long, inout long, in wstring, inout string, out boolean, out
// string, out CheckingResults, in CheckingResults)
SM_FRAME_OPERATION(every_kind,
                   CORBA::Long(In<CORBA::Long>, Inout<CORBA::Long>, In<WString>, Inout<String>,
                               Out<CORBA::Boolean>, Out<String>, Out<Norvsm::CheckingResults>,
                               In<Norvsm::CheckingResults>));
// What the descriptor gives the future: the result, then the inout and out
// values in order.
static_assert(std::is_same<TAO::AMI::future_value_t<decltype(every_kind)>, Values>::value,
              "the future's value follows from the descriptor");
typedef TAO::AMI::detail::Call<TAO::AMI::Future_Done<Values>, CORBA::Long, In<CORBA::Long>,
                               Inout<CORBA::Long>, In<WString>, Inout<String>,
                               Out<CORBA::Boolean>, Out<String>, Out<Norvsm::CheckingResults>,
                               In<Norvsm::CheckingResults>>
    Every_Kind_Call;

Norvsm::CheckingResults results(std::initializer_list<CORBA::Short> v) {
  Norvsm::CheckingResults r;
  r.length(static_cast<CORBA::ULong>(v.size()));
  CORBA::ULong i = 0;
  for (CORBA::Short s : v) r[i++] = s;
  return r;
}

bool sends(const TAO::Argument *a) {
  return a->direction() == TAO::Argument::DIR_IN || a->direction() == TAO::Argument::DIR_INOUT;
}
bool receives(const TAO::Argument *a) {
  return a->direction() == TAO::Argument::DIR_OUT || a->direction() == TAO::Argument::DIR_INOUT;
}

std::unique_ptr<Every_Kind_Call> make_call(
    const std::shared_ptr<TAO::future_detail::State<Values>> &state) {
  std::string narrow = "inout text";
  std::wstring wide = L"wide";
  Norvsm::CheckingResults in_seq = results({5, 6});
  std::unique_ptr<Every_Kind_Call> call(new Every_Kind_Call(
      TAO::AMI::Future_Done<Values>{state}, CORBA::Long(41), CORBA::Long(42), wide.c_str(),
      narrow.c_str(), in_seq));
  // The caller's values are gone before the request is written.
  narrow.assign("overwritten");
  wide.assign(L"overwritten");
  in_seq.length(0);
  return call;
}

TEST(AsyncOperation, SendsItsOwnCopiesAndDeliversResultInoutAndOutValuesInOrder) {
  auto state = std::make_shared<TAO::future_detail::State<Values>>(nullptr);
  std::unique_ptr<Every_Kind_Call> call = make_call(state);
  ASSERT_EQ(call->argument_count(), 9);
  TAO::Argument *const *args = call->arguments();

  // What the request carries: the in and inout values, in order.
  TAO_OutputCDR out;
  for (int i = 1; i < call->argument_count(); ++i)
    if (sends(args[i])) {
      ASSERT_TRUE(args[i]->marshal(out));
    }
  TAO_InputCDR sent(out);
  CORBA::Long l1 = 0, l2 = 0;
  CORBA::WString_var w;
  CORBA::String_var s;
  Norvsm::CheckingResults seq;
  ASSERT_TRUE(sent >> l1 && sent >> l2 && sent >> w.out() && sent >> s.out() && sent >> seq);
  EXPECT_EQ(l1, 41);
  EXPECT_EQ(l2, 42);
  EXPECT_EQ(std::wstring(w.in()), L"wide");
  EXPECT_STREQ(s.in(), "inout text");
  ASSERT_EQ(seq.length(), 2u);
  EXPECT_EQ(seq[1], 6);

  // The reply: the result, then the inout and out values in order.
  TAO_OutputCDR reply;
  ASSERT_TRUE(reply << CORBA::Long(7));
  ASSERT_TRUE(reply << CORBA::Long(8));
  ASSERT_TRUE(reply << "changed");
  ASSERT_TRUE(reply << ACE_OutputCDR::from_boolean(true));
  ASSERT_TRUE(reply << "out text");
  ASSERT_TRUE(reply << results({1, 2, 3}));
  TAO_InputCDR in(reply);
  ASSERT_TRUE(args[0]->demarshal(in));
  for (int i = 1; i < call->argument_count(); ++i)
    if (receives(args[i])) {
      ASSERT_TRUE(args[i]->demarshal(in));
    }
  // As the invocation does once the whole reply decoded.
  for (int i = 1; i < call->argument_count(); ++i) args[i]->hand_over();
  call->reply();
  call.reset();  // the values now belong to the future

  TAO::Future<Values> f(state);
  ASSERT_TRUE(f.ready());
  Values v = f.get();
  EXPECT_EQ(std::get<0>(v), 7);
  EXPECT_EQ(std::get<1>(v), 8);
  EXPECT_STREQ(std::get<2>(v).in(), "changed");
  EXPECT_TRUE(std::get<3>(v));
  EXPECT_STREQ(std::get<4>(v).in(), "out text");
  ASSERT_EQ(std::get<5>(v).length(), 3u);
  EXPECT_EQ(std::get<5>(v)[2], 3);
}

TEST(AsyncOperation, AnExceptionEndReachesTheFutureAsItsOwnClass) {
  auto state = std::make_shared<TAO::future_detail::State<Values>>(nullptr);
  std::unique_ptr<Every_Kind_Call> call = make_call(state);
  call->exception(Norvsm::SM_INVALID_TOKEN());
  call.reset();
  TAO::Future<Values> f(state);
  ASSERT_TRUE(f.ready());
  EXPECT_THROW(f.get(), Norvsm::SM_INVALID_TOKEN);
  EXPECT_FALSE(f.valid());
}

}  // namespace
