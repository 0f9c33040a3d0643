// Fragmented replies are reassembled: GIOP 1.2 fragments (with their
// request id) and GIOP 1.1 fragments, whose data is aligned relative to each
// fragment rather than to the joined message.
#include "wire_test.h"

namespace sm_test {
namespace {

class Fragmented_Replies : public Wire_Test {};

constexpr CORBA::LongLong value = 0x0102030405060708;

Handler fragmented_reply(Body_Writer body, std::vector<Split> splits, bool little = false) {
  return reply_with([body, splits, little](const Received_Request &r) {
    return Giop_Builder::join(Giop_Builder::fragmented(
        Giop_Builder::reply(r, giop::NO_EXCEPTION, body, little), splits));
  });
}

Handler fragmented_reply_sent_apart(Body_Writer body, std::vector<Split> splits,
                                    bool little = false) {
  return [body, splits, little](const Received_Request &r) {
    if (!r.is_request()) return Script{};
    Script s;
    for (const auto &part : Giop_Builder::fragmented(
             Giop_Builder::reply(r, giop::NO_EXCEPTION, body, little), splits)) {
      s.push_back(Action::send(part));
      s.push_back(Action::wait(std::chrono::milliseconds(5)));
    }
    return s;
  };
}

TEST_F(Fragmented_Replies, LongLongResultIsReassembled) {
  const Body_Writer body = [](Cdr_Out &out) { out.write_longlong(value); };
  struct Case {
    const char *name;
    std::uint8_t minor;
    std::vector<Split> splits;
    bool apart;
    bool little = false;
  } cases[] = {
      // 1.2: header 12, request id, status, no contexts: the body is at 24.
      {"1.2 cut before the body", 2, {24}, false},
      {"1.2 cut inside the reply header", 2, {16}, false},
      {"1.2 cut twice, sent apart", 2, {16, 24}, true},
      {"1.2 little-endian", 2, {16, 24}, false, true},
      // 1.1: contexts, request id, status: the long long is at 24 in the whole
      // message, and at 16 (after 4 bytes of padding) in its own fragment.
      {"1.1 cut before the 8-byte value", 1, {Split{24, 8}}, false},
      {"1.1 cut before the value, sent apart", 1, {Split{24, 8}}, true},
      {"1.1 little-endian", 1, {Split{24, 8}}, false, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer(c.apart ? fragmented_reply_sent_apart(body, c.splits, c.little)
                           : fragmented_reply(body, c.splits, c.little));
    CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, c.minor));
    CORBA::LongLong got = 0;
    const Caught e = catch_corba([&] { got = call_longlong(obj.in(), "getLongLong"); });
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    EXPECT_EQ(got, value);
  }
}

// unsigned long op(out long long x)
CORBA::ULong call_ulong_out_longlong(CORBA::Object_ptr target, CORBA::LongLong &x) {
  TAO::Ret_Basic_Argument_T<CORBA::ULong> ret;
  TAO::Out_Basic_Argument_T<CORBA::LongLong> out(x);
  TAO::Argument *args[] = {&ret, &out};
  TAO::Invocation_Adapter call(target, args, 2, "getPair", 7);
  call.invoke(nullptr, 0);
  return ret.retn();
}

TEST_F(Fragmented_Replies, Giop_1_1_FragmentDataIsAlignedWithinItsFragment) {
  // The whole reply header in the first message (24 bytes); the results in
  // one Fragment, written with alignment relative to that fragment: the
  // unsigned long right after its 12-byte header, the long long at 16.
  // (A byte-for-byte cut of the unfragmented reply cannot give this layout:
  // there the long long needs 4 bytes of padding after the unsigned long.)
  Giop_Peer peer(reply_with([](const Received_Request &r) {
    return Giop_Builder::join(
        {Giop_Builder::with_more_fragments(Giop_Builder::reply(r, giop::NO_EXCEPTION)),
         Giop_Builder::fragment(1, 1, 0, false, [](Cdr_Out &out) {
           out.write_ulong(7);
           out.write_longlong(value);
         })});
  }));
  CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 1));
  CORBA::LongLong x = 0;
  CORBA::ULong u = 0;
  ASSERT_TRUE(succeeds([&] { u = call_ulong_out_longlong(obj.in(), x); }));
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(x, value);
}

TEST_F(Fragmented_Replies, WideStringResultIsReassembled_1_2) {
  const std::u16string text = u"fragments of a longer wide string";
  const Body_Writer body = [text](Cdr_Out &out) { out.write_wstring_1_2(text); };
  // The body starts at 24; cut it every 8 bytes.
  std::vector<Split> splits;
  for (std::size_t at = 24; at < 24 + 4 + 2 * text.size(); at += 8) splits.push_back(at);
  Giop_Peer peer(fragmented_reply_sent_apart(body, splits));
  CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 2));
  EXPECT_EQ(call_echo_w(obj.in(), L"x"), L"fragments of a longer wide string");
}

}  // namespace
}  // namespace sm_test
