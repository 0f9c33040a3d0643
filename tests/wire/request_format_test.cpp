// What the client puts on the wire: the Request header of each GIOP version,
// the exact body of refreshStaticTypeViewCache, and the CodeSets context.
#include "wire_test.h"

namespace sm_test {
namespace {

class Request_Format : public Wire_Test {};

TEST_F(Request_Format, RefreshSendsTheTokenAsAnOctetSequenceInEachVersion) {
  struct Case {
    std::uint8_t minor;
    Bytes token;
  } cases[] = {
      {0, {}}, {1, {}}, {2, {}}, {0, {1, 2, 3}}, {1, {1, 2, 3}}, {2, {1, 2, 3}},
      {2, Bytes(9, 0xA5)},  // length and octets with no padding after them
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("GIOP 1." + std::to_string(c.minor) + ", " + std::to_string(c.token.size()) +
                 "-octet token");
    Giop_Peer peer(reply_no_exception());
    Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id, 1, c.minor));
    m->refreshStaticTypeViewCache(token(c.token));

    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Received_Request &r = requests[0];
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(std::string(r.raw.begin(), r.raw.begin() + 4), "GIOP");
    EXPECT_EQ(r.major, 1);
    EXPECT_EQ(r.minor, c.minor);
    EXPECT_EQ(r.flags & ~giop::flag_little_endian, 0) << "no fragments, no other flags";
    EXPECT_EQ(r.operation, "refreshStaticTypeViewCache");
    EXPECT_EQ(r.object_key, Bytes({'k', 'e', 'y'}));
    if (c.minor == 2) {
      EXPECT_EQ(r.response_flags, 3) << "SYNC_WITH_TARGET";
      EXPECT_EQ(r.target_disposition, 0) << "KeyAddr";
      EXPECT_EQ(r.body_offset % 8, 0u) << "GIOP 1.2 bodies start on an 8-byte boundary";
    } else {
      EXPECT_EQ(r.response_flags, 1) << "response expected";
    }
    EXPECT_EQ(to_hex(r.body), to_hex(octet_seq(c.token, r.little_endian())));
    if (c.token.empty()) {
      EXPECT_EQ(to_hex(r.body), "00 00 00 00");
    }
  }
}

TEST_F(Request_Format, RequestIdsDifferOnOneConnection) {
  Giop_Peer peer(reply_no_exception());
  Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id));
  for (int i = 0; i < 3; ++i) m->refreshStaticTypeViewCache(token({}));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(peer.connection_count(), 1u) << "the connection is reused";
  EXPECT_NE(r[0].request_id, r[1].request_id);
  EXPECT_NE(r[1].request_id, r[2].request_id);
  EXPECT_NE(r[0].request_id, r[2].request_id);
}

struct Code_Set_Context {
  std::uint32_t char_data = 0, wchar_data = 0;
};

// Decodes CONV_FRAME::CodeSetContext from its encapsulation.
bool decode_code_set_context(const Service_Context &c, Code_Set_Context &out) {
  if (c.data.empty()) return false;
  Cdr_In in(c.data, 1, (c.data[0] & 1) != 0);
  return in.read_ulong(out.char_data) && in.read_ulong(out.wchar_data) && in.remaining() == 0;
}

TEST_F(Request_Format, CodeSetsContextGoesOnTheFirstRequestOfAConnectionOnly) {
  for (std::uint8_t minor : {1, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    Giop_Peer peer(reply_no_exception());
    Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id, 1, minor));
    m->refreshStaticTypeViewCache(token({}));
    m->refreshStaticTypeViewCache(token({}));
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].connection, r[1].connection);

    const Service_Context *first = r[0].context(giop::service_context_code_sets);
    ASSERT_NE(first, nullptr) << "first request of the connection carries CodeSets";
    Code_Set_Context cs;
    ASSERT_TRUE(decode_code_set_context(*first, cs)) << to_hex(first->data);
    EXPECT_EQ(cs.char_data, giop::codeset_iso_8859_1);
    EXPECT_EQ(cs.wchar_data, giop::codeset_utf_16);
    EXPECT_EQ(r[1].context(giop::service_context_code_sets), nullptr)
        << "the second request on the same connection does not repeat it";
  }
}

TEST_F(Request_Format, Giop_1_0_HasNoCodeSetsContext) {
  Giop_Peer peer(reply_no_exception());
  Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id, 1, 0));
  m->refreshStaticTypeViewCache(token({}));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].context(giop::service_context_code_sets), nullptr);
}

TEST_F(Request_Format, CorbalocReferenceSendsItsKey) {
  Giop_Peer peer(reply_no_exception());
  Norvsm::StaticTypeViewManager_var m = manager(peer.corbaloc("Static Views", "1.2"));
  m->refreshStaticTypeViewCache(token({}));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].minor, 2);
  const std::string key(r[0].object_key.begin(), r[0].object_key.end());
  EXPECT_EQ(key, "Static Views");
}

}  // namespace
}  // namespace sm_test

namespace sm_test {
namespace {

// A server keeps the GIOP version and code sets of a connection's first
// request, so references that would agree differently must not share one.
class Connection_Sharing : public Wire_Test {};

TEST_F(Connection_Sharing, OnlyReferencesThatAgreeAlikeShareAConnection) {
  Giop_Peer peer(reply_no_exception());
  Iiop_Profile utf8_chars = peer.profile(1, 2);
  utf8_chars.code_sets->native_char = giop::codeset_utf_8;
  struct Ref {
    const char *name;
    std::string url;
  } refs[] = {
      {"IIOP 1.2 with code sets", peer.ior(manager_type_id, 1, 2)},
      {"the same again", peer.ior(manager_type_id, 1, 2)},
      {"IIOP 1.1", peer.ior(manager_type_id, 1, 1)},
      {"IIOP 1.2 whose server speaks UTF-8 chars",
       Giop_Builder::ior_string(manager_type_id, {Giop_Builder::iiop_profile(utf8_chars)})},
  };
  for (const Ref &r : refs) {
    SCOPED_TRACE(r.name);
    Norvsm::StaticTypeViewManager_var m = manager(r.url);
    m->refreshStaticTypeViewCache(token({}));
  }
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].connection, r[1].connection);
  EXPECT_NE(r[2].connection, r[0].connection);
  EXPECT_NE(r[3].connection, r[0].connection);
  EXPECT_NE(r[3].connection, r[2].connection);
  // Each new connection told the server what it agreed.
  for (size_t i : {size_t(0), size_t(2), size_t(3)}) {
    const Service_Context *cs = r[i].context(giop::service_context_code_sets);
    ASSERT_NE(cs, nullptr) << "request " << i;
    Code_Set_Context agreed;
    ASSERT_TRUE(decode_code_set_context(*cs, agreed));
    EXPECT_EQ(agreed.char_data, i == 3 ? giop::codeset_utf_8 : giop::codeset_iso_8859_1);
  }
}

}  // namespace
}  // namespace sm_test
