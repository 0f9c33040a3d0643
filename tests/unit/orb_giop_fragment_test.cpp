// Reading whole GIOP messages from a byte stream: bounds, message types, and
// the joining of fragments for GIOP 1.1 and 1.2, checked by decoding the
// joined body.
#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/giop/GIOP_Message_Reader.h"
#include "tests/unit/orb_giop_test_bytes.h"

#include <gtest/gtest.h>

using namespace TAO::GIOP;
using giop_test::Bytes;
using giop_test::cat;
using giop_test::Memory_Source;
using giop_test::Writer;

namespace {

Read_Limits limits(CORBA::Octet minor, CORBA::ULong request_id = 5, size_t max = 0) {
  Read_Limits l;
  l.minor = minor;
  l.request_id = request_id;
  l.max_message_size = max;
  return l;
}

// A decoder over a read message, positioned `skip` bytes in (after the
// message and reply headers).
struct Body {
  Body(const Message_Buffer &buf, const Read_Result &r, size_t skip)
      : cdr(buf.data(), r.length(),
            r.header.little_endian ? ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN
                                   : ACE_CDR::BYTE_ORDER_BIG_ENDIAN,
            1, r.header.minor) {
    cdr.skip_bytes(skip);
  }
  CORBA::ULong ulong() {
    CORBA::ULong v = 0;
    ok = ok && cdr.read_ulong(v);
    return v;
  }
  CORBA::ULongLong ulonglong() {
    CORBA::ULongLong v = 0;
    ok = ok && cdr.read_ulonglong(v);
    return v;
  }
  TAO_InputCDR cdr;
  bool ok = true;
};

// The start of a GIOP 1.1 Reply: header, no contexts, request id, status.
Writer reply_1_1(bool le, std::uint8_t flags = 0) {
  Writer w(le);
  w.header(1, REPLY, flags).u32(0).u32(5).u32(0);
  return w;
}

Writer fragment(CORBA::Octet minor, bool le, bool more, CORBA::ULong id = 5) {
  Writer w(le);
  w.header(minor, FRAGMENT, more ? FLAG_MORE_FRAGMENTS : 0);
  if (minor >= 2) w.u32(id);
  return w;
}

}  // namespace

TEST(GiopMessageReader, ReadsOneMessageIntoAlignedStorage) {
  Writer w = reply_1_1(false);
  w.u32(0xAABBCCDD).u64(0x1122334455667788ull);
  const Bytes msg = w.finish();
  Memory_Source src(cat({msg, Bytes{'n', 'e', 'x', 't'}}));
  Message_Buffer buf;
  const Read_Result r = read_message(src, buf, limits(1));
  ASSERT_EQ(Read_Status::OK, r.status);
  EXPECT_EQ(msg.size(), r.length());
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(buf.data()) % 8);
  EXPECT_EQ(4u, src.left()) << "reads no byte of the next message";
  Body body(buf, r, 24);
  EXPECT_EQ(0xAABBCCDDu, body.ulong());
  EXPECT_EQ(0x1122334455667788ull, body.ulonglong());
  EXPECT_TRUE(body.ok);
}

TEST(GiopMessageReader, StorageFollowsTheBytesThatArriveNotTheClaimedSize) {
  // The header claims 2 GiB; only 100 bytes come before the stream ends.
  Writer w(false);
  w.header(2, REPLY);
  Bytes msg = w.finish();
  msg[8] = 0x7F, msg[9] = 0xFF, msg[10] = 0xFF, msg[11] = 0xFF;
  msg.resize(msg.size() + 100, 0);
  Memory_Source src(msg);
  Message_Buffer buf;
  EXPECT_EQ(Read_Status::CLOSED, read_message(src, buf, limits(2)).status);
  EXPECT_LE(buf.size(), size_t(64 * 1024 + HEADER_LEN));
  EXPECT_LE(src.largest_read(), size_t(64 * 1024));
}

TEST(GiopMessageReader, LimitsTheJoinedSizeBeforeReading) {
  struct Case {
    const char *name;
    Bytes stream;
  };
  Writer big(false);
  big.header(2, REPLY).u32(5).u32(0).u32(0).raw(std::string(100, 'x'));
  Writer first(false);
  first.header(2, REPLY, FLAG_MORE_FRAGMENTS).u32(5).u32(0).u32(0).raw(std::string(60, 'x'));
  Writer second = fragment(2, false, false);
  second.raw(std::string(60, 'y'));
  const Case cases[] = {{"one message", big.finish()},
                        {"fragments together", cat({first.finish(), second.finish()})}};
  for (const Case &c : cases) {
    Memory_Source src(c.stream);
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(2, 5, 100));
    EXPECT_EQ(Read_Status::TOO_LARGE, r.status) << c.name;
    EXPECT_EQ(TAO::Minor::MESSAGE_TOO_LARGE, r.minor) << c.name;
  }
}

TEST(GiopMessageReader, RefusesStreamsItCannotFollow) {
  struct Case {
    const char *name;
    CORBA::Octet minor;  // of our request
    Bytes stream;
    Read_Status status;
    CORBA::ULong minor_code;
  };
  Writer lone_fragment = fragment(2, false, false);
  lone_fragment.u32(1);
  Writer reply12(false);
  reply12.header(2, REPLY).u32(5).u32(0).u32(0);
  Writer first12(false);
  first12.header(2, REPLY, FLAG_MORE_FRAGMENTS).u32(5).u32(0).u32(0);
  Writer other_id = fragment(2, false, false, 6);
  other_id.u64(1);
  Writer other_order = fragment(2, true, false);
  other_order.u64(1);
  Writer other_version = fragment(1, false, false);
  other_version.u64(1);
  Writer short_fragment(false);
  short_fragment.header(2, FRAGMENT).u8(0).u8(0);
  Bytes bad_magic = reply12.finish();
  bad_magic[0] = 'X';

  const Case cases[] = {
      {"fragment without a fragmented message", 2, lone_fragment.finish(),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::FRAGMENT_OUT_OF_ORDER},
      {"reply of another version", 1, reply12.finish(), Read_Status::PROTOCOL_ERROR,
       TAO::Minor::BAD_GIOP_VERSION},
      {"bad magic", 2, bad_magic, Read_Status::PROTOCOL_ERROR, TAO::Minor::BAD_GIOP_MAGIC},
      {"fragment for another request", 2, cat({first12.finish(), other_id.finish()}),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::FRAGMENT_OUT_OF_ORDER},
      {"fragment in another byte order", 2, cat({first12.finish(), other_order.finish()}),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::FRAGMENT_OUT_OF_ORDER},
      {"fragment of another version", 2, cat({first12.finish(), other_version.finish()}),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::FRAGMENT_OUT_OF_ORDER},
      {"1.2 fragment without request id", 2, cat({first12.finish(), short_fragment.finish()}),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::FRAGMENT_OUT_OF_ORDER},
      {"a new reply instead of the fragment", 2, cat({first12.finish(), reply12.finish()}),
       Read_Status::PROTOCOL_ERROR, TAO::Minor::BAD_MESSAGE_TYPE},
  };
  for (const Case &c : cases) {
    Memory_Source src(c.stream);
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(c.minor));
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_EQ(c.minor_code, r.minor) << c.name;
  }
}

TEST(GiopMessageReader, CloseConnectionAndMessageErrorComeInAnyVersion) {
  for (CORBA::Octet their_minor = 0; their_minor <= 2; ++their_minor)
    for (std::uint8_t type : {CLOSE_CONNECTION, MESSAGE_ERROR}) {
      Writer w(false);
      w.header(their_minor, type);
      Memory_Source src(w.finish());
      Message_Buffer buf;
      const Read_Result r = read_message(src, buf, limits(2));
      ASSERT_EQ(Read_Status::OK, r.status);
      EXPECT_EQ(type, r.header.type);
    }
}

TEST(GiopMessageReader, EveryTruncationOfAFragmentedReplyIsEndOfStream) {
  Writer first = reply_1_1(false, FLAG_MORE_FRAGMENTS);
  first.u32(1).u32(2);
  Writer second = fragment(1, false, false);
  second.u32(3).u64(4);
  const Bytes stream = cat({first.finish(), second.finish()});
  for (size_t len = 0; len < stream.size(); ++len) {
    Memory_Source src(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(len)));
    Message_Buffer buf;
    EXPECT_EQ(Read_Status::CLOSED, read_message(src, buf, limits(1)).status) << "cut at " << len;
  }
}

// ---- joining ---------------------------------------------------------------

TEST(GiopFragments, Giop12BodiesAreConcatenatedAndIdsDropped) {
  for (bool le : {false, true}) {
    // Body (from offset 32 after the 1.2 reply header and padding):
    // ulong, long long, ulong; cut before the long long and before the last
    // ulong, each fragment ending on an 8-byte boundary.
    Writer first(le);
    first.header(2, REPLY, FLAG_MORE_FRAGMENTS).u32(5).u32(0).u32(0).align(8);
    first.u32(0x01010101).align(8);
    Writer second = fragment(2, le, true);
    second.u64(0x0202020202020202ull);
    Writer third = fragment(2, le, false);
    third.u32(0x03030303);
    Memory_Source src(cat({first.finish(), second.finish(), third.finish()}));
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(2));
    ASSERT_EQ(Read_Status::OK, r.status);
    EXPECT_FALSE(r.header.more_fragments);
    EXPECT_EQ(HEADER_LEN + 12 + 8 + 8 + 4, r.length());
    Body body(buf, r, 24);
    EXPECT_EQ(0x01010101u, body.ulong());
    EXPECT_EQ(0x0202020202020202ull, body.ulonglong());
    EXPECT_EQ(0x03030303u, body.ulong());
    EXPECT_TRUE(body.ok);
    EXPECT_EQ(0u, body.cdr.length());
    // The buffer describes itself as one message.
    Message_Header joined;
    ASSERT_EQ(Header_Check::OK, decode_header(buf.data(), joined));
    EXPECT_FALSE(joined.more_fragments);
    EXPECT_EQ(r.header.size, joined.size);
  }
}

TEST(GiopFragments, Giop11FragmentBoundaryBeforeALongLongKeepsItsAlignment) {
  // The first message ends on an 8-byte boundary after the padding that the
  // long long needed; the fragment aligns it relative to itself: 4 bytes of
  // padding after its 12-byte header, the value at fragment offset 16.
  for (bool le : {false, true}) {
    Writer first = reply_1_1(le, FLAG_MORE_FRAGMENTS);
    first.u32(0xAAAAAAAA).align(8);  // body ulong at 24, padding to 32
    Writer second = fragment(1, le, false);
    second.u64(0x0102030405060708ull).u32(0xBBBBBBBB);  // at 16 and 24
    Memory_Source src(cat({first.finish(), second.finish()}));
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(1));
    ASSERT_EQ(Read_Status::OK, r.status);
    Body body(buf, r, 24);
    EXPECT_EQ(0xAAAAAAAAu, body.ulong());
    EXPECT_EQ(0x0102030405060708ull, body.ulonglong());
    EXPECT_EQ(0xBBBBBBBBu, body.ulong());
    EXPECT_TRUE(body.ok);
    EXPECT_EQ(0u, body.cdr.length());

    ASSERT_EQ(1u, r.seams.size());
    EXPECT_EQ(32u, r.seams[0].at);
  }
}

TEST(GiopFragments, Giop11FragmentAfterAFourByteBoundaryIsAppended) {
  Writer first = reply_1_1(false, FLAG_MORE_FRAGMENTS);
  first.u32(0xAAAAAAAA);  // ends at 28
  Writer second = fragment(1, false, false);
  second.u32(0xBBBBBBBB).u64(0x0102030405060708ull);  // at 12 and 16
  Memory_Source src(cat({first.finish(), second.finish()}));
  Message_Buffer buf;
  const Read_Result r = read_message(src, buf, limits(1));
  ASSERT_EQ(Read_Status::OK, r.status);
  EXPECT_TRUE(r.seams.empty());
  Body body(buf, r, 24);
  EXPECT_EQ(0xAAAAAAAAu, body.ulong());
  EXPECT_EQ(0xBBBBBBBBu, body.ulong());
  EXPECT_EQ(0x0102030405060708ull, body.ulonglong());
  EXPECT_TRUE(body.ok);
}

TEST(GiopFragments, Giop11LayoutsThatCannotBeJoinedComeOutShortNotWrong) {
  // Two sender habits no contiguous layout fits: omniORB's bulk copy of a
  // sequence<long long> that goes on right after the fragment header, and a
  // fragment that starts with a 4-byte value after a completely filled one.
  // Either way the joined body is 4 bytes short, so decoding it fails.
  struct Case {
    const char *name;
    Bytes stream;
  };
  Writer bulk_first = reply_1_1(false, FLAG_MORE_FRAGMENTS);
  bulk_first.u32(2).u64(0x1111111111111111ull);  // length at 24, element at 32, ends at 40
  Writer bulk_rest = fragment(1, false, false);
  bulk_rest.raw(std::string(8, '\x22'));  // element 1 at fragment offset 12
  Writer full_first = reply_1_1(false, FLAG_MORE_FRAGMENTS);
  full_first.u32(2).u32(0x0A).u64(0x0B);  // {long, long long}[2]: ends at 40
  Writer full_rest = fragment(1, false, false);
  full_rest.u32(0x0A).u64(0x0B);  // at 12 and 16
  const Case cases[] = {{"bulk array", cat({bulk_first.finish(), bulk_rest.finish()})},
                        {"4-byte value first", cat({full_first.finish(), full_rest.finish()})}};
  for (const Case &c : cases) {
    Memory_Source src(c.stream);
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(1));
    ASSERT_EQ(Read_Status::OK, r.status) << c.name;
    EXPECT_EQ(1u, r.seams.size()) << c.name;
    Body body(buf, r, 24);
    ASSERT_EQ(2u, body.ulong());
    CORBA::ULongLong v[2];
    if (std::string(c.name) == "bulk array") {
      EXPECT_FALSE(body.cdr.read_ulonglong_array(v, 2)) << c.name;
    } else {
      for (int i = 0; i < 2 && body.ok; ++i) {
        body.ulong();
        body.ulonglong();
      }
      EXPECT_FALSE(body.ok) << c.name;
    }
  }
}

TEST(GiopFragments, Giop11SeamKeepsTheBytesItDrops) {
  // A sender that sends the reply header alone, then the body in a
  // Fragment that starts with a 4-byte value: the value is what the seam
  // dropped, kept for the caller to decode the body in the fragment's own
  // alignment.
  Writer second = fragment(1, false, false);
  second.u32(0x01020304).u64(7);
  Memory_Source src(cat({reply_1_1(false, FLAG_MORE_FRAGMENTS).finish(), second.finish()}));
  Message_Buffer buf;
  const Read_Result r = read_message(src, buf, limits(1));
  ASSERT_EQ(Read_Status::OK, r.status);
  ASSERT_EQ(1u, r.seams.size());
  EXPECT_EQ(24u, r.seams[0].at);
  EXPECT_EQ(0, std::memcmp(r.seams[0].dropped, "\x01\x02\x03\x04", 4));
  EXPECT_EQ(24u + 8u, r.length());
}

TEST(GiopFragments, EmptyLastFragmentEndsTheMessage) {
  // omniORB sends a large body in the first message and closes with an
  // empty Fragment.
  for (CORBA::Octet minor : {1, 2}) {
    Writer first(false);
    first.header(minor, REPLY, FLAG_MORE_FRAGMENTS);
    if (minor == 1)
      first.u32(0).u32(5).u32(0).u64(7);
    else
      first.u32(5).u32(0).u32(0).align(8).u64(7);
    const Bytes whole = first.finish();
    Memory_Source src(cat({whole, fragment(minor, false, false).finish()}));
    Message_Buffer buf;
    const Read_Result r = read_message(src, buf, limits(minor));
    ASSERT_EQ(Read_Status::OK, r.status);
    EXPECT_EQ(whole.size(), r.length());
    EXPECT_TRUE(r.seams.empty());
  }
}
