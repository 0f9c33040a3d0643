// The framer both scripted peers cut what a client sends with
// (tests/support/Giop_Framer): however the bytes arrive, the same messages
// come out, and a hostile stream ends framing with a named error.
#include "support/Giop_Builder.h"
#include "support/Giop_Framer.h"

#include <gtest/gtest.h>

namespace sm_test {
namespace {

Bytes long_long_reply(std::uint8_t minor) {
  return Giop_Builder::reply(1, minor, 9, giop::NO_EXCEPTION, [](Cdr_Out &out) {
    out.write_ulonglong(0x0102030405060708);
    out.write_ulong(0xa0b0c0d0);
  });
}

// Frames `stream`, handed over `chunk` bytes at a time.
std::vector<Giop_Framer::Message> frame(const Bytes &stream, std::size_t chunk,
                                        std::size_t limit = 1u << 20) {
  Giop_Framer framer(limit);
  std::vector<Giop_Framer::Message> out;
  for (std::size_t at = 0; at < stream.size(); at += chunk)
    framer.push(stream.data() + at, std::min(chunk, stream.size() - at), out);
  return out;
}

TEST(Giop_Framer, JoinsFragmentsHoweverTheBytesArrive) {
  const Bytes whole_1_2 = long_long_reply(2);
  const auto parts = Giop_Builder::fragmented(whole_1_2, {24, 32});
  const Bytes other = Giop_Builder::close_connection();
  const Bytes stream = Giop_Builder::join({Giop_Builder::join(parts), other});
  for (std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(12), stream.size()}) {
    SCOPED_TRACE(chunk);
    const auto out = frame(stream, chunk);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].error, "");
    EXPECT_EQ(to_hex(out[0].raw), to_hex(whole_1_2));
    EXPECT_EQ(out[0].fragments, parts);
    EXPECT_EQ(to_hex(out[1].raw), to_hex(other));
    EXPECT_TRUE(out[1].fragments.empty());
  }
}

TEST(Giop_Framer, AFragmentShorterThanItsRequestIdAddsNothing) {
  // A GIOP 1.2 Fragment of two bytes, where the request id needs four.
  Bytes first = Giop_Builder::with_more_fragments(long_long_reply(2));
  const Bytes stub = hex_bytes("47494f50 01020007 00000002 0000");
  const auto out = frame(Giop_Builder::join({first, stub}), 7);
  ASSERT_EQ(out.size(), 1u);
  first[6] = static_cast<std::uint8_t>(first[6] & ~giop::flag_more_fragments);
  EXPECT_EQ(to_hex(out[0].raw), to_hex(first));
  EXPECT_EQ(out[0].fragments.size(), 2u);
}

// (A bad magic and a single huge size: Peer_Robustness, through the peer.)
TEST(Giop_Framer, AHostileStreamEndsFramingWithItsError) {
  const Bytes request_1_2 = Giop_Builder::with_more_fragments(long_long_reply(2));
  const struct {
    const char *label;
    Bytes stream;
    const char *error;
  } cases[] = {
      {"fragments beyond the limit together",
       Giop_Builder::join({Giop_Builder::with_more_fragments(Giop_Builder::reply(
                               1, 2, 9, giop::NO_EXCEPTION, [](Cdr_Out &o) { o.write_octet_seq(Bytes(600)); })),
                           Giop_Builder::fragment(1, 2, 9, false,
                                                  [](Cdr_Out &o) { o.write_octet_seq(Bytes(600)); })}),
       "message too large"},
      {"a fragment followed by another message",
       Giop_Builder::join({request_1_2, Giop_Builder::close_connection()}),
       "a fragmented message continued by another message"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Bytes stream = c.stream;
    const Bytes tail = Giop_Builder::close_connection();
    stream.insert(stream.end(), tail.begin(), tail.end());  // never framed
    const auto out = frame(stream, 3, 1024);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].error, c.error);
  }
}

TEST(Giop_Framer, SaysWhatIsUnfinished) {
  Giop_Framer framer;
  std::vector<Giop_Framer::Message> out;
  EXPECT_FALSE(framer.inside_message());
  EXPECT_EQ(framer.wanted(), giop::header_size);
  const Bytes whole = long_long_reply(2);
  framer.push(whole.data(), 14, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(framer.inside_message());
  EXPECT_EQ(framer.wanted(), whole.size() - 14);
  EXPECT_EQ(to_hex(framer.unfinished().raw), to_hex(Bytes(whole.begin(), whole.begin() + 14)));
}

}  // namespace
}  // namespace sm_test
