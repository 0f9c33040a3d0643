// Large requests leave in fragments while they are written: a GIOP 1.2
// Request with more-fragments set, then Fragment messages carrying its
// request id, each but the last a multiple of 8 long; joined, they are the
// request the client would have sent whole. GIOP 1.0 and 1.1 requests go
// whole.
#include "wire_test.h"

namespace sm_test {
namespace {

class Request_Fragments : public Wire_Test {};

Bytes octet_seq(const Bytes &v, bool little_endian) {
  Cdr_Out out(little_endian);
  out.write_octet_seq(v);
  return out.bytes();
}

// echoW's body over GIOP 1.2 for a long string: the octet count, a
// byte-order mark, then UTF-16 units, both in the request's order (the
// client's host order).
Bytes wstring_body(const std::wstring &s, bool little_endian) {
  Bytes units;
  auto put = [&](std::uint32_t u) {
    const std::uint8_t hi = static_cast<std::uint8_t>(u >> 8), lo = static_cast<std::uint8_t>(u);
    units.push_back(little_endian ? lo : hi);
    units.push_back(little_endian ? hi : lo);
  };
  put(0xFEFF);
  for (wchar_t ch : s) {
    std::uint32_t c = static_cast<std::uint32_t>(ch);
    if (c > 0xFFFF) {
      c -= 0x10000;
      put(0xD800 | (c >> 10));
      put(0xDC00 | (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return octet_seq(units, little_endian);
}

// Checks the pieces of one fragmented request; returns its joined form.
void expect_fragments(const Received_Request &r, std::uint8_t minor) {
  ASSERT_TRUE(r.error.empty()) << r.error;
  if (minor < 2) {
    EXPECT_TRUE(r.fragments.empty()) << "GIOP 1.0 and 1.1 requests go whole";
    return;
  }
  ASSERT_GT(r.fragments.size(), 2u);
  for (size_t i = 0; i < r.fragments.size(); ++i) {
    SCOPED_TRACE("fragment " + std::to_string(i));
    const Received_Request piece = Received_Request::parse(r.fragments[i]);
    ASSERT_TRUE(piece.error.empty()) << piece.error;
    EXPECT_EQ(piece.major, 1);
    EXPECT_EQ(piece.minor, minor);
    EXPECT_EQ(piece.type, i == 0 ? giop::Request : giop::Fragment);
    const bool last = i + 1 == r.fragments.size();
    EXPECT_EQ(piece.more_fragments(), !last);
    EXPECT_EQ(piece.flags & ~(giop::flag_little_endian | giop::flag_more_fragments), 0);
    if (minor >= 2) {
      EXPECT_EQ(piece.request_id, r.request_id);
    }
    if (!last) {
      EXPECT_EQ(piece.raw.size() % 8, 0u);
      EXPECT_LE(piece.raw.size(), 64u * 1024 + 8);
    }
  }
}

TEST_F(Request_Fragments, LargeOctetSequenceLeavesInFragmentsThatJoinToTheWholeRequest) {
  Bytes big(300 * 1024 + 3);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 13 + 1);
  for (std::uint8_t minor : {0, 1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Giop_Peer peer(reply_no_exception());
    Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id, 1, minor));
    m->refreshStaticTypeViewCache(token(big));
    m->refreshStaticTypeViewCache(token(big));
    m->refreshStaticTypeViewCache(token({1, 2, 3}));

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE("request " + std::to_string(k));
      const Received_Request &r = requests[k];
      expect_fragments(r, minor);
      EXPECT_EQ(r.operation, "refreshStaticTypeViewCache");
      EXPECT_EQ(r.object_key, Bytes({'k', 'e', 'y'}));
      EXPECT_TRUE(r.body == octet_seq(big, r.little_endian())) << "the joined body";
    }
    if (minor >= 2) {
      EXPECT_NE(requests[0].request_id, requests[1].request_id);
    }
    // A small request after them is one message again.
    EXPECT_TRUE(requests[2].fragments.empty());
    EXPECT_EQ(requests[2].flags & giop::flag_more_fragments, 0);
    EXPECT_EQ(to_hex(requests[2].body), to_hex(octet_seq({1, 2, 3}, requests[2].little_endian())));
  }
}

TEST_F(Request_Fragments, LongWideStringIsCutAnywhereEvenInsideASurrogatePair) {
  // Characters beyond U+FFFF make four-byte pairs at every alignment.
  std::wstring big;
  for (size_t i = 0; big.size() < 150000; ++i)
    big.push_back(i % 3 == 0 ? static_cast<wchar_t>(0x1F600 + i % 50) : static_cast<wchar_t>(L'a' + i % 26));
  Giop_Peer peer(reply_no_exception([](Cdr_Out &out) { out.write_ulong(0); }));
  CORBA::Object_var obj = object(peer.ior(echo_type_id, 1, 2));
  call_echo_w(obj.in(), big.c_str());
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1u);
  expect_fragments(requests[0], 2);
  EXPECT_TRUE(requests[0].body == wstring_body(big, requests[0].little_endian()));
}

}  // namespace
}  // namespace sm_test
