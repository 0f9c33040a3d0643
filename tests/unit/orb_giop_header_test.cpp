// GIOP message, request and reply headers on byte buffers, per version.
#include "orb/cdr/CDR.h"
#include "orb/giop/GIOP_Message_Buffer.h"
#include "orb/giop/GIOP_Message_Header.h"
#include "orb/giop/GIOP_Reply_Header.h"
#include "orb/giop/GIOP_Request_Header.h"
#include "orb/giop/GIOP_Service_Context.h"
#include "tests/unit/orb_giop_test_bytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace TAO::GIOP;
using giop_test::Bytes;
using giop_test::Writer;

namespace {

Bytes stream_bytes(const TAO_OutputCDR &out) {
  Bytes b;
  for (const ACE_Message_Block *mb = out.begin(); mb != nullptr; mb = mb->cont())
    b.insert(b.end(), mb->rd_ptr(), mb->wr_ptr());
  return b;
}

void clear_storage(TAO_OutputCDR &out) {
  ACE_Message_Block *mb = const_cast<ACE_Message_Block *>(out.begin());
  std::memset(mb->base(), 0, mb->size());
}

// An input stream over a copy of `bytes` in 8-aligned storage.
struct Input {
  Input(const Bytes &bytes, bool little_endian, CORBA::Octet minor) {
    buf.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(buf.data(), bytes.data(), bytes.size());
    cdr.reset(new TAO_InputCDR(buf.data(), buf.size(),
                               little_endian ? ACE_CDR::BYTE_ORDER_LITTLE_ENDIAN
                                             : ACE_CDR::BYTE_ORDER_BIG_ENDIAN,
                               1, minor));
  }
  Message_Buffer buf;
  std::unique_ptr<TAO_InputCDR> cdr;
};

}  // namespace

// ---------------------------------------------------------------- message header

TEST(GiopMessageHeader, RoundTripsEveryVersionByteOrderAndFragmentFlag) {
  for (CORBA::Octet minor = 0; minor <= 2; ++minor)
    for (bool le : {false, true})
      for (bool more : {false, true}) {
        Message_Header h;
        h.minor = minor;
        h.little_endian = le;
        h.more_fragments = more;
        h.type = REPLY;
        h.size = 0x01020304;
        char bytes[HEADER_LEN];
        encode_header(h, bytes);
        EXPECT_EQ(0, std::memcmp(bytes, "GIOP", 4));
        EXPECT_EQ(le ? 0x04 : 0x01, bytes[SIZE_OFFSET]) << "size in the flagged byte order";

        Message_Header back;
        ASSERT_EQ(Header_Check::OK, decode_header(bytes, back));
        EXPECT_EQ(minor, back.minor);
        EXPECT_EQ(le, back.little_endian);
        // GIOP 1.0 has a byte-order boolean, no fragments.
        EXPECT_EQ(more && minor >= 1, back.more_fragments);
        EXPECT_EQ(REPLY, back.type);
        EXPECT_EQ(0x01020304u, back.size);
      }
}

TEST(GiopMessageHeader, RejectsForeignMagicAndVersions) {
  struct Case {
    const char *bytes;
    Header_Check expected;
  } cases[] = {
      {"GIOQ\x01\x02\x00\x01\x00\x00\x00\x00", Header_Check::BAD_MAGIC},
      {"giop\x01\x02\x00\x01\x00\x00\x00\x00", Header_Check::BAD_MAGIC},
      {"GIOP\x01\x03\x00\x01\x00\x00\x00\x00", Header_Check::BAD_VERSION},
      {"GIOP\x02\x00\x00\x01\x00\x00\x00\x00", Header_Check::BAD_VERSION},
      {"GIOP\x00\x09\x00\x01\x00\x00\x00\x00", Header_Check::BAD_VERSION},
  };
  for (const Case &c : cases) {
    Message_Header h;
    EXPECT_EQ(c.expected, decode_header(c.bytes, h)) << std::string(c.bytes, 6);
  }
}

TEST(GiopMessageHeader, PatchSizeFollowsTheHeadersByteOrder) {
  for (bool le : {false, true}) {
    Message_Header h;
    h.little_endian = le;
    char bytes[HEADER_LEN];
    encode_header(h, bytes);
    patch_size(bytes, 0xA0B0C0D0u);
    Message_Header back;
    ASSERT_EQ(Header_Check::OK, decode_header(bytes, back));
    EXPECT_EQ(0xA0B0C0D0u, back.size);
  }
}

// ---------------------------------------------------------------- request header

namespace {

const std::string kKey("key\0\x01", 5);  // object keys are raw bytes
const std::string kOp = "getAllUsers";

// The expected header bytes after the 12-byte message header, per version.
Bytes expected_request(CORBA::Octet minor, bool response_expected, const Service_Context *sc) {
  Writer w(ACE_CDR_BYTE_ORDER == 1);
  w.header(minor, REQUEST);
  auto contexts = [&] {
    w.u32(sc ? 1 : 0);
    if (sc) {
      w.u32(sc->context_id).u32(static_cast<std::uint32_t>(sc->context_data.size()));
      w.raw(std::string(sc->context_data.begin(), sc->context_data.end()));
    }
  };
  if (minor < 2) {
    contexts();
    w.u32(42).u8(response_expected ? 1 : 0);
    if (minor == 1) w.u8(0).u8(0).u8(0);
    w.octets(kKey).str(kOp).u32(0);  // principal: empty
  } else {
    w.u32(42).u8(response_expected ? 3 : 0).u8(0).u8(0).u8(0);
    w.u16(0).octets(kKey);  // KeyAddr
    w.str(kOp);
    contexts();
  }
  return w.b;
}

}  // namespace

TEST(GiopRequestHeader, LayoutPerVersionWithAndWithoutCodeSetsContext) {
  const Service_Context codesets = codeset_context(0x00010001u, 0x00010109u);
  ASSERT_EQ(CODESETS_CONTEXT_ID, codesets.context_id);
  ASSERT_FALSE(codesets.context_data.empty());
  Service_Context_List list{codesets};

  for (CORBA::Octet minor = 0; minor <= 2; ++minor)
    for (bool twoway : {true, false})
      for (bool with_context : {false, true}) {
        TAO_OutputCDR out(4096, ACE_CDR::BYTE_ORDER_NATIVE, 1, minor);
        clear_storage(out);  // as the connection does: padding is zero
        Message_Header mh;
        mh.minor = minor;
        mh.little_endian = ACE_CDR_BYTE_ORDER == 1;
        char hdr[HEADER_LEN];
        encode_header(mh, hdr);
        ASSERT_TRUE(out.write_octet_array(reinterpret_cast<const CORBA::Octet *>(hdr), HEADER_LEN));

        Request_Header rh;
        rh.request_id = 42;
        rh.response_expected = twoway;
        rh.object_key = kKey.data();
        rh.object_key_len = kKey.size();
        rh.operation = kOp.data();
        rh.operation_len = kOp.size();
        rh.service_contexts = with_context ? &list : nullptr;
        ASSERT_TRUE(write_request_header(out, minor, rh));

        EXPECT_EQ(expected_request(minor, twoway, with_context ? &codesets : nullptr),
                  stream_bytes(out))
            << "GIOP 1." << int(minor) << (twoway ? " two-way" : " oneway")
            << (with_context ? " with" : " without") << " code sets context";
      }
}

TEST(GiopRequestHeader, OperationNameIsWrittenByLengthNotByTerminator) {
  // The stub passes the wire name with its length; bytes past it are not sent.
  TAO_OutputCDR out;
  ASSERT_TRUE(write_identifier(out, "loginXYZ", 5));
  Writer w(ACE_CDR_BYTE_ORDER == 1);
  w.str("login");
  EXPECT_EQ(w.b, stream_bytes(out));
}

// ---------------------------------------------------------------- reply header

namespace {

struct Reply_Case {
  const char *name;
  CORBA::Octet minor;
  bool little_endian;
  Bytes bytes;  // the whole message
  Reply_Header_Check expected;
  CORBA::ULong request_id;
  CORBA::ULong status;
  CORBA::ULong body_ulong;  // read after the header when non-zero
};

Bytes reply_1_0(bool le, CORBA::Octet minor, std::uint32_t id, std::uint32_t status,
                bool odd_contexts, std::uint32_t body) {
  Writer w(le);
  w.header(minor, REPLY);
  if (odd_contexts) {
    w.u32(2);
    w.u32(7).octets("abc");                       // unknown context, odd length
    w.u32(1).octets(std::string("\x00\x01\x02\x03\x04", 5));
  } else {
    w.u32(0);
  }
  w.u32(id).u32(status);
  if (body) w.u32(body);
  return w.finish();
}

Bytes reply_1_2(bool le, std::uint32_t id, std::uint32_t status, bool odd_contexts,
                std::uint32_t body) {
  Writer w(le);
  w.header(2, REPLY);
  w.u32(id).u32(status);
  if (odd_contexts) {
    w.u32(1).u32(99).octets("x");
  } else {
    w.u32(0);
  }
  if (body) w.align(8).u32(body);
  return w.finish();
}

}  // namespace

TEST(GiopReplyHeader, ReadsEachVersionsLayoutAndSkipsServiceContexts) {
  const Reply_Case cases[] = {
      {"1.0 plain", 0, false, reply_1_0(false, 0, 5, NO_EXCEPTION, false, 0xCAFE),
       Reply_Header_Check::OK, 5, NO_EXCEPTION, 0xCAFE},
      {"1.0 contexts LE", 0, true, reply_1_0(true, 0, 6, USER_EXCEPTION, true, 0xBEEF),
       Reply_Header_Check::OK, 6, USER_EXCEPTION, 0xBEEF},
      {"1.1 forward", 1, false, reply_1_0(false, 1, 7, LOCATION_FORWARD, true, 0),
       Reply_Header_Check::OK, 7, LOCATION_FORWARD, 0},
      {"1.1 forward perm is 1.2 only", 1, false,
       reply_1_0(false, 1, 7, LOCATION_FORWARD_PERM, false, 0), Reply_Header_Check::BAD_STATUS,
       7, LOCATION_FORWARD_PERM, 0},
      {"1.2 body aligned to 8", 2, false, reply_1_2(false, 8, NO_EXCEPTION, true, 0xF00D),
       Reply_Header_Check::OK, 8, NO_EXCEPTION, 0xF00D},
      {"1.2 LE no body", 2, true, reply_1_2(true, 9, NO_EXCEPTION, false, 0),
       Reply_Header_Check::OK, 9, NO_EXCEPTION, 0},
      {"1.2 needs addressing mode", 2, false,
       reply_1_2(false, 10, NEEDS_ADDRESSING_MODE, false, 0), Reply_Header_Check::OK, 10,
       NEEDS_ADDRESSING_MODE, 0},
      {"1.2 status 6", 2, false, reply_1_2(false, 11, 6, false, 0),
       Reply_Header_Check::BAD_STATUS, 11, 6, 0},
  };
  for (const Reply_Case &c : cases) {
    SCOPED_TRACE(c.name);
    Input in(c.bytes, c.little_endian, c.minor);
    ASSERT_TRUE(in.cdr->skip_bytes(HEADER_LEN));
    Reply_Header h;
    ASSERT_EQ(c.expected, read_reply_header(*in.cdr, c.minor, h));
    EXPECT_EQ(c.request_id, h.request_id);
    EXPECT_EQ(c.status, h.reply_status);
    if (c.expected != Reply_Header_Check::OK) continue;
    if (c.body_ulong) {
      CORBA::ULong body = 0;
      ASSERT_TRUE(in.cdr->read_ulong(body));
      EXPECT_EQ(c.body_ulong, body);
    }
    EXPECT_EQ(0u, in.cdr->length());
  }
}

TEST(GiopReplyHeader, EveryTruncationIsMalformed) {
  const struct {
    CORBA::Octet minor;
    Bytes bytes;
  } cases[] = {{0, reply_1_0(false, 0, 1, NO_EXCEPTION, true, 0)},
               {2, reply_1_2(false, 1, NO_EXCEPTION, true, 0)}};
  for (const auto &c : cases)
    for (size_t len = HEADER_LEN; len < c.bytes.size(); ++len) {
      Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(len));
      Input in(cut, false, c.minor);
      ASSERT_TRUE(in.cdr->skip_bytes(HEADER_LEN));
      Reply_Header h;
      EXPECT_EQ(Reply_Header_Check::MALFORMED, read_reply_header(*in.cdr, c.minor, h))
          << "GIOP 1." << int(c.minor) << " cut at " << len;
    }
}

TEST(GiopReplyHeader, HostileServiceContextCountsAndLengthsAreRefused) {
  struct Case {
    const char *name;
    Bytes bytes;
  };
  Writer huge_count;
  huge_count.header(0, REPLY).u32(0xFFFFFFFFu).u32(1).u32(0);
  Writer huge_length;
  huge_length.header(0, REPLY).u32(1).u32(1).u32(0x7FFFFFF0u).u32(1).u32(0);
  Writer count_beyond;  // two contexts announced, room for one
  count_beyond.header(0, REPLY).u32(2).u32(1).u32(0).u32(1).u32(0);
  const Case cases[] = {{"count", huge_count.finish()},
                        {"length", huge_length.finish()},
                        {"count beyond data", count_beyond.finish()}};
  for (const Case &c : cases) {
    Input in(c.bytes, false, 0);
    ASSERT_TRUE(in.cdr->skip_bytes(HEADER_LEN));
    Reply_Header h;
    EXPECT_EQ(Reply_Header_Check::MALFORMED, read_reply_header(*in.cdr, 0, h)) << c.name;
  }
}
