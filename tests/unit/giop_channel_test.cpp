// The GIOP channel over an in-memory transport: requests as they leave it,
// replies as they arrive in fragments and in pieces.
#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/giop/GIOP_Channel.h"
#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sm_test {
namespace {

// What the in-memory transport is given and what it saw.
struct Wire {
  Bytes incoming;              // what the "server" sends
  size_t read = 0;             // of incoming, handed out so far
  size_t max_piece = 0;        // most bytes one receive hands out; 0: all
  std::vector<Bytes> sent;     // one entry per send call
  size_t receives = 0;
};

class Memory_Transport : public TAO_Transport {
 public:
  explicit Memory_Transport(std::shared_ptr<Wire> w)
      : TAO_Transport(TAO_IIOP_Endpoint{"memory", 1}), w_(std::move(w)) {}

  IO_Status send(const TAO_Byte_Span *spans, size_t n, const Clock::time_point *,
                 size_t &sent) override {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.insert(b.end(), spans[i].data, spans[i].data + spans[i].size);
    sent = b.size();
    w_->sent.push_back(std::move(b));
    return IO_Status::OK;
  }
  IO_Status recv_some(char *buf, size_t n, const Clock::time_point *, size_t &got) override {
    ++w_->receives;
    const size_t left = w_->incoming.size() - w_->read;
    if (left == 0) return IO_Status::CLOSED;
    got = std::min(n, left);
    if (w_->max_piece != 0) got = std::min(got, w_->max_piece);
    std::memcpy(buf, w_->incoming.data() + w_->read, got);
    w_->read += got;
    return IO_Status::OK;
  }
  bool idle_alive() override { return w_->read == w_->incoming.size(); }
  void shutdown() override {}
  void close() override { open_ = false; }
  bool is_open() const override { return open_; }

 private:
  std::shared_ptr<Wire> w_;
  bool open_ = true;
};

struct Channel_Fixture {
  explicit Channel_Fixture(CORBA::Octet minor)
      : wire(std::make_shared<Wire>()),
        channel(std::unique_ptr<TAO_Transport>(new Memory_Transport(wire)), minor,
                TAO::negotiate_codesets(nullptr)) {}

  // Sends a request without arguments; true if it went out.
  bool send(const char *op = "op") {
    TAO_GIOP_Channel::Request r;
    r.object_key = "key";
    r.object_key_len = 3;
    r.operation = op;
    r.operation_len = std::strlen(op);
    return channel.begin_request(r) &&
           channel.send_request(0, nullptr) == TAO_GIOP_Channel::Send_Status::OK;
  }

  std::shared_ptr<Wire> wire;
  TAO_GIOP_Channel channel;
};

// The reply body of the cut table: values of every alignment, and a string
// whose characters a cut may fall among.
constexpr CORBA::ULong u_value = 0x01020304;
constexpr CORBA::LongLong ll_value = 0x1112131415161718;
constexpr CORBA::UShort us_value = 0x2122;
const char *const text = "characters of a string";

struct Laid_Out {
  Bytes message;
  std::vector<Split> value_starts;  // each value's offset and alignment
};

Laid_Out small_reply(std::uint8_t minor, bool little, std::uint32_t request_id) {
  Laid_Out l;
  l.message = Giop_Builder::reply(1, minor, request_id, giop::NO_EXCEPTION,
                                  [&](Cdr_Out &out) {
                                    auto at = [&](size_t align) {
                                      out.align(align);
                                      l.value_starts.push_back(Split{out.size(), align});
                                    };
                                    at(4);
                                    out.write_ulong(u_value);
                                    at(8);
                                    out.write_longlong(ll_value);
                                    at(4);
                                    out.write_string(text);
                                    at(2);
                                    out.write_ushort(us_value);
                                    at(8);
                                    out.write_longlong(ll_value);
                                  },
                                  little);
  return l;
}

// Decodes the small reply's body; a failure raises its CDR error.
void expect_small_body(TAO_GIOP_Channel &channel) {
  TAO_InputCDR &in = channel.reply_body();
  CORBA::ULong u = 0;
  CORBA::LongLong a = 0, b = 0;
  CORBA::String_var s;
  CORBA::UShort us = 0;
  const bool ok = (in >> u) && (in >> a) && (in >> s.out()) && (in >> us) && (in >> b) &&
                  channel.end_reply();
  if (!ok) TAO::raise_cdr_error(in, CORBA::COMPLETED_YES);
  EXPECT_EQ(u, u_value);
  EXPECT_EQ(a, ll_value);
  EXPECT_STREQ(s.in(), text);
  EXPECT_EQ(us, us_value);
  EXPECT_EQ(b, ll_value);
}

// How a reply reaches the channel in the cut table.
struct Cut_Case {
  std::uint8_t minor;
  bool little;
  std::vector<Split> splits;
  size_t max_piece;
};

std::string describe(const Cut_Case &c) {
  std::string d = "GIOP 1." + std::to_string(c.minor) + (c.little ? " LE" : " BE") + " cuts";
  for (const Split &s : c.splits) d += " " + std::to_string(s.at) + "/" + std::to_string(s.align);
  return d + " pieces of " + std::to_string(c.max_piece);
}

TEST(GiopChannel, SmallReplyDecodesAtEveryFragmentCut) {
  std::vector<Cut_Case> cases;
  for (std::uint8_t minor : {1, 2}) {
    for (bool little : {false, true}) {
      const Laid_Out l = small_reply(minor, little, 1);
      const size_t body_start = l.value_starts.front().at;
      if (minor == 2) {
        // GIOP 1.2: a cut at any multiple of 8, inside values included
        // (the string's characters, a long long's bytes cannot: they are
        // 8-aligned), alone and all at once.
        std::vector<Split> all;
        for (size_t at = 16; at < l.message.size(); at += 8) {
          cases.push_back({minor, little, {Split{at}}, 0});
          all.push_back(Split{at});
        }
        cases.push_back({minor, little, all, 0});
      } else {
        // GIOP 1.1: senders cut between values; the value after the cut is
        // aligned within its own fragment.
        for (const Split &s : l.value_starts) cases.push_back({minor, little, {s}, 0});
      }
      // The unfragmented reply, in pieces of every size up to the header.
      for (size_t piece = 1; piece <= 13; ++piece) cases.push_back({minor, little, {}, piece});
      cases.push_back({minor, little, {Split{body_start, 4}}, 1});
    }
  }
  for (const Cut_Case &c : cases) {
    SCOPED_TRACE(describe(c));
    Channel_Fixture f(c.minor);
    ASSERT_TRUE(f.send());
    const Laid_Out l = small_reply(c.minor, c.little, f.channel.request_id());
    f.wire->incoming =
        c.splits.empty() ? l.message : Giop_Builder::join(Giop_Builder::fragmented(l.message, c.splits));
    f.wire->max_piece = c.max_piece;
    try {
      ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), TAO_GIOP_Channel::Reply_Kind::REPLY);
      EXPECT_EQ(f.channel.reply_header().reply_status, 0u);
      expect_small_body(f.channel);
    } catch (const CORBA::SystemException &e) {
      // GIOP 1.1 fragments that start with a value of 4 bytes or less right
      // after a fragment ending on 8 cannot be joined into one layout (see
      // GIOP_Message_Reader.h): they must fail, never decode wrongly.
      const bool known_gap = c.minor == 1 && !c.splits.empty() && c.splits[0].at % 8 == 0 &&
                             c.splits[0].align < 8;
      EXPECT_TRUE(known_gap) << e._info().c_str();
      EXPECT_TRUE(dynamic_cast<const CORBA::MARSHAL *>(&e) != nullptr) << e._info().c_str();
    }
    EXPECT_EQ(f.wire->read, f.wire->incoming.size()) << "the whole reply is read, nothing more";
  }
}

TEST(GiopChannel, ReplyWhoseFragmentsExceedTheLimitFailsAsTheyArrive) {
  for (std::uint8_t minor : {1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Channel_Fixture f(minor);
    ASSERT_TRUE(f.send());
    const Laid_Out l = small_reply(minor, false, f.channel.request_id());
    const std::vector<Bytes> parts = Giop_Builder::fragmented(l.message, {l.value_starts[2]});
    // The first message fits the limit, the first fragment does not.
    const size_t limit = parts[0].size() + 4;
    Bytes incoming = Giop_Builder::join(parts);
    f.wire->incoming = incoming;
    f.wire->max_piece = 1;  // no read-ahead: what is read is what was asked for
    try {
      f.channel.read_reply(limit, nullptr, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const CORBA::MARSHAL &e) {
      EXPECT_EQ(e.minor(), TAO::Minor::MESSAGE_TOO_LARGE);
      EXPECT_EQ(e.completed(), CORBA::COMPLETED_MAYBE);
    }
    EXPECT_LT(f.wire->read, incoming.size()) << "the oversized fragment's body is not read";
  }
}

TEST(GiopChannel, SmallReplyTakesOneReceiveAndLeavesNothingBehind) {
  Channel_Fixture f(2);
  for (int call = 0; call < 3; ++call) {
    ASSERT_TRUE(f.send());
    f.wire->incoming = small_reply(2, false, f.channel.request_id()).message;
    f.wire->read = 0;
    f.wire->receives = 0;
    ASSERT_EQ(f.channel.read_reply(0, nullptr, nullptr), TAO_GIOP_Channel::Reply_Kind::REPLY);
    expect_small_body(f.channel);
    EXPECT_EQ(f.wire->receives, 1u);
    f.channel.idle();
    EXPECT_TRUE(f.channel.usable_after_idle());
  }
  EXPECT_EQ(f.wire->sent.size(), 3u) << "one send per request";
}

// The fragments of one request joined as a server joins them: the first
// one's header and data, then each later one's data (after its request id
// from GIOP 1.2 on).
Bytes join_fragments(const std::vector<Bytes> &sent, std::uint8_t minor) {
  Bytes joined = sent.at(0);
  for (size_t i = 1; i < sent.size(); ++i)
    joined.insert(joined.end(), sent[i].begin() + 12 + (minor >= 2 ? 4 : 0), sent[i].end());
  joined[6] = static_cast<std::uint8_t>(joined[6] & ~giop::flag_more_fragments);
  const std::uint32_t n = static_cast<std::uint32_t>(joined.size() - 12);
  for (int k = 0; k < 4; ++k) joined[8 + k] = static_cast<std::uint8_t>(n >> (8 * k));  // little-endian host
  return joined;
}

TEST(GiopChannel, LargeRequestLeavesInFragmentsWhileWrittenAndCodeSetsGoOnce) {
  for (std::uint8_t minor : {0, 1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Channel_Fixture f(minor);
    std::vector<CORBA::Octet> big(1u << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<CORBA::Octet>(i * 7);
    size_t before = 0;
    for (CORBA::ULong call = 1; call <= 2; ++call) {
      SCOPED_TRACE("request " + std::to_string(call));
      TAO_GIOP_Channel::Request r;
      r.object_key = "key";
      r.object_key_len = 3;
      r.operation = "put";
      r.operation_len = 3;
      ASSERT_TRUE(f.channel.begin_request(r));
      TAO_OutputCDR &out = f.channel.request_stream();
      ASSERT_TRUE(f.channel.begin_body());
      ASSERT_TRUE(out.write_longlong(0x0102030405060708));
      ASSERT_TRUE(out.write_ulong(static_cast<CORBA::ULong>(big.size())));
      ASSERT_TRUE(out.write_octet_array(big.data(), static_cast<CORBA::ULong>(big.size())));
      ASSERT_TRUE(out.write_longlong(0x1112131415161718));
      // Fragments have left before the request is complete (GIOP 1.2; 1.0
      // and 1.1 requests go whole).
      EXPECT_EQ(f.wire->sent.size() > before, minor >= 2);
      ASSERT_EQ(f.channel.send_request(0, nullptr), TAO_GIOP_Channel::Send_Status::OK);

      const std::vector<Bytes> sent(f.wire->sent.begin() + static_cast<std::ptrdiff_t>(before),
                                    f.wire->sent.end());
      before = f.wire->sent.size();
      if (minor < 2) {
        ASSERT_EQ(sent.size(), 1u);
      } else {
        ASSERT_GT(sent.size(), 8u);  // 1 MiB in fragments of 64 KiB
      }
      for (size_t i = 0; i < sent.size(); ++i) {
        const Received_Request piece = Received_Request::parse(sent[i]);
        ASSERT_TRUE(piece.error.empty()) << "piece " << i << ": " << piece.error;
        EXPECT_EQ(piece.type, i == 0 ? giop::Request : giop::Fragment) << i;
        EXPECT_EQ(piece.more_fragments(), i + 1 < sent.size()) << i;
        if (i + 1 < sent.size()) {
          EXPECT_LE(sent[i].size(), TAO_GIOP_Channel::FRAGMENT_BYTES + 8) << i;
          EXPECT_EQ(sent[i].size() % 8, 0u) << i;
        }
        if (minor >= 2) {
          EXPECT_EQ(piece.request_id, call) << i;
        }
      }
      const Received_Request got = Received_Request::parse(join_fragments(sent, minor));
      ASSERT_TRUE(got.error.empty()) << got.error;
      EXPECT_EQ(got.operation, "put");
      EXPECT_EQ(got.request_id, call);
      Cdr_In body = got.body_reader();
      std::uint64_t head = 0, tail = 0;
      std::uint32_t n = 0;
      Bytes data;
      ASSERT_TRUE(body.read_ulonglong(head) && body.read_ulong(n) && body.read_octets(n, data) &&
                  body.read_ulonglong(tail));
      EXPECT_EQ(head, 0x0102030405060708u);
      EXPECT_TRUE(data == Bytes(big.begin(), big.end()));
      EXPECT_EQ(tail, 0x1112131415161718u);
      EXPECT_EQ(body.remaining(), 0u);
      const bool codesets = got.context(giop::service_context_code_sets) != nullptr;
      EXPECT_EQ(codesets, minor >= 1 && call == 1);
    }
  }
}

TEST(GiopChannel, RequestFoundBeyondTheLimitAfterFragmentsLeftIsReportedSo) {
  Channel_Fixture f(2);
  TAO_GIOP_Channel::Request r;
  r.object_key = "key";
  r.object_key_len = 3;
  r.operation = "op";
  r.operation_len = 2;
  const std::vector<CORBA::Octet> big(300 * 1024, 1);
  ASSERT_TRUE(f.channel.begin_request(r, 200 * 1024, nullptr));
  ASSERT_TRUE(f.channel.begin_body());
  EXPECT_FALSE(f.channel.request_stream().write_octet_array(big.data(), big.size()));
  EXPECT_TRUE(f.channel.request_partly_sent());
  EXPECT_EQ(f.channel.fragment_failure(), TAO_GIOP_Channel::Send_Status::TOO_LARGE_PARTLY_SENT);
  size_t sent = 0;
  for (const Bytes &b : f.wire->sent) sent += b.size();
  EXPECT_LE(sent, 200u * 1024) << "nothing beyond the limit leaves";
}

TEST(GiopChannel, RequestBeyondTheLimitIsNotSent) {
  Channel_Fixture f(2);
  TAO_GIOP_Channel::Request r;
  r.object_key = "key";
  r.object_key_len = 3;
  r.operation = "op";
  r.operation_len = 2;
  ASSERT_TRUE(f.channel.begin_request(r));
  ASSERT_TRUE(f.channel.request_stream().write_ulonglong(1));
  EXPECT_EQ(f.channel.send_request(40, nullptr), TAO_GIOP_Channel::Send_Status::TOO_LARGE);
  EXPECT_TRUE(f.wire->sent.empty());
}

}  // namespace
}  // namespace sm_test
