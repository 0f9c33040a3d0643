// Checks of the scripted peer and the message builder themselves, against
// hand-written bytes and a plain socket client, so that the wire tests can
// trust what the fixture sends and what it reports.
#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace sm_test {
namespace {

using namespace std::chrono_literals;

// A blocking loopback client; every read is bounded by a time-out.
class Plain_Client {
 public:
  explicit Plain_Client(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  }
  ~Plain_Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }

  void send(const Bytes &b) {
    ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size()));
  }

  // Everything that arrives until the peer closes, or until nothing more
  // arrives within `quiet`. `closed` tells which of the two ended it.
  Bytes read_until_quiet(std::chrono::milliseconds quiet, bool &closed) {
    Bytes out;
    closed = false;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return out;
      std::uint8_t buf[4096];
      const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r <= 0) {
        closed = true;
        return out;
      }
      out.insert(out.end(), buf, buf + r);
    }
  }

  // Exactly n bytes, or fewer if the peer closes or 5 s pass.
  Bytes read(std::size_t n) {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      std::uint8_t buf[4096];
      const ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (r <= 0) break;
      out.insert(out.end(), buf, buf + r);
    }
    return out;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

Bytes bytes_of(const std::string &s) { return Bytes(s.begin(), s.end()); }

// ---- requests: the builder against hand-written bytes, the peer's parse ----

struct Request_Case {
  const char *name;
  std::uint8_t minor;
  bool little_endian;
  std::uint8_t response_flags;
  const char *hex;           // the whole message
  std::size_t body_offset;
};

// Request id 5, key "k1", operation "op", one service context (id 1, five
// octets), empty principal; body: ulong 0x01020304, then a long long that
// sits 4 bytes into the body for 1.0/1.1 but 8 bytes in for 1.2 (whose body
// starts on an 8-byte boundary after 7 bytes of padding).
const Request_Case request_cases[] = {
    {"v1_0_big", 0, false, 1,
     "47494f50 01000000 0000003c  00000001 00000001 00000005 aabbccdd ee000000"
     "00000005 01000000 00000002 6b310000 00000003 6f700000 00000000"
     "01020304 11223344 55667788",
     60},
    {"v1_1_big", 1, false, 1,
     "47494f50 01010000 0000003c  00000001 00000001 00000005 aabbccdd ee000000"
     "00000005 01000000 00000002 6b310000 00000003 6f700000 00000000"
     "01020304 11223344 55667788",
     60},
    {"v1_2_big", 2, false, 3,
     "47494f50 01020000 00000044  00000005 03000000 00000000 00000002 6b310000"
     "00000003 6f700000 00000001 00000001 00000005 aabbccdd ee000000 00000000"
     "01020304 00000000 11223344 55667788",
     64},
    {"v1_2_little", 2, true, 3,
     "47494f50 01020100 44000000  05000000 03000000 00000000 02000000 6b310000"
     "03000000 6f700000 01000000 01000000 05000000 aabbccdd ee000000 00000000"
     "04030201 00000000 88776655 44332211",
     64},
    {"v1_0_little", 0, true, 1,
     "47494f50 01000100 3c000000  01000000 01000000 05000000 aabbccdd ee000000"
     "05000000 01000000 02000000 6b310000 03000000 6f700000 00000000"
     "04030201 88776655 44332211",
     60},
};

class Request_Parse : public ::testing::TestWithParam<Request_Case> {};

TEST_P(Request_Parse, BuilderMatchesBytesAndPeerParsesEveryField) {
  const Request_Case &c = GetParam();
  Request_Fields f;
  f.request_id = 5;
  f.response_flags = c.response_flags;
  f.object_key = bytes_of("k1");
  f.operation = "op";
  f.service_contexts = {{1, {0xaa, 0xbb, 0xcc, 0xdd, 0xee}}};
  const Bytes built = Giop_Builder::request(
      1, c.minor, f,
      [](Cdr_Out &out) {
        out.write_ulong(0x01020304);
        out.write_longlong(0x1122334455667788);
      },
      c.little_endian);
  ASSERT_EQ(to_hex(built), to_hex(hex_bytes(c.hex)));

  Giop_Peer peer;
  Plain_Client client(peer.port());
  ASSERT_TRUE(client.connected());
  client.send(hex_bytes(c.hex));
  ASSERT_TRUE(peer.wait_for_requests(1));
  const Received_Request r = peer.requests().at(0);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.major, 1);
  EXPECT_EQ(r.minor, c.minor);
  EXPECT_EQ(r.little_endian(), c.little_endian);
  EXPECT_EQ(r.type, giop::Request);
  EXPECT_EQ(r.request_id, 5u);
  EXPECT_EQ(r.response_flags, c.response_flags);
  EXPECT_EQ(r.object_key, bytes_of("k1"));
  EXPECT_EQ(r.operation, "op");
  ASSERT_EQ(r.service_contexts.size(), 1u);
  EXPECT_EQ(r.service_contexts[0].id, 1u);
  EXPECT_EQ(r.service_contexts[0].data, (Bytes{0xaa, 0xbb, 0xcc, 0xdd, 0xee}));
  ASSERT_NE(r.context(1), nullptr);
  EXPECT_EQ(r.context(2), nullptr);
  EXPECT_EQ(r.body_offset, c.body_offset);
  EXPECT_EQ(r.body.size(), r.raw.size() - c.body_offset);

  Cdr_In body = r.body_reader();
  std::uint32_t u = 0;
  std::int64_t ll = 0;
  EXPECT_TRUE(body.read_ulong(u));
  EXPECT_TRUE(body.read_longlong(ll));
  EXPECT_EQ(u, 0x01020304u);
  EXPECT_EQ(ll, 0x1122334455667788);
  EXPECT_EQ(body.remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Versions, Request_Parse, ::testing::ValuesIn(request_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Request_Parse_Malformed, TruncatedHeaderFieldsAreReportedNotTrusted) {
  // A 1.2 request whose object key claims 0x100 octets in a 16-byte body.
  const Bytes raw = hex_bytes(
      "47494f50 01020000 00000010  00000005 03000000 00000000 00000100");
  const Received_Request r = Received_Request::parse(raw);
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(r.object_key.empty());
}

// ---- replies and other messages against hand-written bytes ----

struct Message_Case {
  const char *name;
  Bytes built;
  const char *hex;
};

std::vector<Message_Case> message_cases() {
  const auto ulong_body = [](Cdr_Out &out) { out.write_ulong(0x01020304); };
  Received_Request v1_2_request;
  v1_2_request.major = 1;
  v1_2_request.minor = 2;
  v1_2_request.request_id = 5;
  Received_Request v1_0_request = v1_2_request;
  v1_0_request.minor = 0;
  return {
      {"reply_1_0", Giop_Builder::reply(1, 0, 5, giop::NO_EXCEPTION, ulong_body),
       "47494f50 01000001 00000010  00000000 00000005 00000000 01020304"},
      // The context leaves the header at 33: the body is padded to 40, not 36.
      {"reply_1_2_body_aligned_to_8",
       Giop_Builder::reply(1, 2, 5, giop::NO_EXCEPTION, ulong_body, false, {{1, {0xaa}}}),
       "47494f50 01020001 00000020  00000005 00000000 00000001 00000001 00000001"
       "aa000000 00000000 01020304"},
      {"reply_1_2_no_body_no_padding", Giop_Builder::reply(1, 2, 5, giop::NO_EXCEPTION),
       "47494f50 01020001 0000000c  00000005 00000000 00000000"},
      {"system_exception_1_2_little",
       Giop_Builder::system_exception_reply(v1_2_request, "X", 0x4F4D0001, giop::COMPLETED_NO,
                                            true),
       "47494f50 01020101 1c000000  05000000 02000000 00000000 02000000 58000000"
       "01004d4f 01000000"},
      {"user_exception_1_0",
       Giop_Builder::user_exception_reply(v1_0_request, "E",
                                          [](Cdr_Out &out) { out.write_ushort(7); }),
       "47494f50 01000001 00000014  00000000 00000005 00000001 00000002 45000007"},
      {"close_connection", Giop_Builder::close_connection(1, 1),
       "47494f50 01010005 00000000"},
      {"message_error_little", Giop_Builder::message_error(1, 2, true),
       "47494f50 01020106 00000000"},
  };
}

TEST(Builder, MessagesMatchHandWrittenBytes) {
  for (const auto &c : message_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_hex(c.built), to_hex(hex_bytes(c.hex)));
  }
}

TEST(Builder, WideStringForms) {
  const std::u16string s = u"A\U0001F600";  // 'A' and a surrogate pair
  struct Case {
    Utf16_Form form;
    const char *hex;
  } cases[] = {
      {Utf16_Form::Big_Endian, "00000006 0041 d83d de00"},
      {Utf16_Form::Bom_Big_Endian, "00000008 feff 0041 d83d de00"},
      {Utf16_Form::Bom_Little_Endian, "00000008 fffe 4100 3dd8 00de"},
      {Utf16_Form::Little_Endian, "00000006 4100 3dd8 00de"},
  };
  for (const auto &c : cases) {
    Cdr_Out out;
    out.write_wstring_1_2(s, c.form);
    EXPECT_EQ(to_hex(out.bytes()), to_hex(hex_bytes(c.hex)));
  }
  // GIOP 1.1: units (with terminator) as unsigned shorts in the stream's order.
  Cdr_Out little(true);
  little.write_octet(0);
  little.write_wstring_1_1(u"AB");
  EXPECT_EQ(to_hex(little.bytes()), to_hex(hex_bytes("00000000 03000000 4100 4200 0000")));
}

// ---- fragments ----

TEST(Builder, Fragmented_1_2_CarriesRequestIdAndMoreFlag) {
  const Bytes whole = Giop_Builder::reply(1, 2, 9, giop::NO_EXCEPTION, [](Cdr_Out &out) {
    out.write_ulonglong(0x0102030405060708);
    out.write_ulong(0xa0b0c0d0);
  });
  const auto parts = Giop_Builder::fragmented(whole, {24, 32});
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(to_hex(parts[0]),
            to_hex(hex_bytes("47494f50 01020201 0000000c 00000009 00000000 00000000")));
  EXPECT_EQ(to_hex(parts[1]),
            to_hex(hex_bytes("47494f50 01020207 0000000c 00000009 01020304 05060708")));
  EXPECT_EQ(to_hex(parts[2]), to_hex(hex_bytes("47494f50 01020007 00000008 00000009 a0b0c0d0")));
}

TEST(Builder, Fragmented_1_1_RealignsTheValueAfterTheCut) {
  // The long long sits at 24 in the whole message; in its own fragment it
  // comes after the 12-byte header, padded to 16.
  const Bytes whole = Giop_Builder::reply(1, 1, 9, giop::NO_EXCEPTION, [](Cdr_Out &out) {
    out.write_ulonglong(0x0102030405060708);
  });
  const auto parts = Giop_Builder::fragmented(whole, {Split{24, 8}});
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(to_hex(parts[0]),
            to_hex(hex_bytes("47494f50 01010201 0000000c 00000000 00000009 00000000")));
  EXPECT_EQ(to_hex(parts[1]),
            to_hex(hex_bytes("47494f50 01010007 0000000c 00000000 01020304 05060708")));
}

TEST(Builder, FragmentedRejectsCutsOutsideTheBody) {
  const Bytes whole = Giop_Builder::reply(1, 2, 9, giop::NO_EXCEPTION);
  EXPECT_THROW(Giop_Builder::fragmented(whole, {4}), std::invalid_argument);
  EXPECT_THROW(Giop_Builder::fragmented(whole, {whole.size()}), std::invalid_argument);
  EXPECT_THROW(Giop_Builder::fragmented(whole, {20, 16}), std::invalid_argument);
}

// ---- IORs and URLs ----

TEST(Peer_Ior, ProfileCarriesEndpointKeyAndCodeSets) {
  Giop_Peer peer;
  const auto ior = Giop_Builder::decode_ior(peer.ior("IDL:Norvsm/X:1.0", 1, 2, true, "obj"));
  ASSERT_TRUE(ior);
  EXPECT_EQ(ior->type_id, "IDL:Norvsm/X:1.0");
  ASSERT_EQ(ior->profiles.size(), 1u);
  EXPECT_EQ(ior->profiles[0].tag, giop::tag_internet_iop);
  const auto p = Giop_Builder::decode_iiop_profile(ior->profiles[0]);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->major, 1);
  EXPECT_EQ(p->minor, 2);
  EXPECT_EQ(p->host, "127.0.0.1");
  EXPECT_EQ(p->port, peer.port());
  EXPECT_EQ(p->object_key, bytes_of("obj"));
  ASSERT_TRUE(p->code_sets);
  EXPECT_EQ(p->code_sets->native_char, giop::codeset_iso_8859_1);
  EXPECT_EQ(p->code_sets->native_wchar, giop::codeset_utf_16);
  EXPECT_TRUE(p->code_sets->char_conversions.empty());
  EXPECT_TRUE(p->code_sets->wchar_conversions.empty());

  // The component's bytes: big-endian encapsulation, natives, empty lists.
  Iiop_Profile only_codesets = peer.profile(1, 2, "obj");
  const Bytes data = Giop_Builder::iiop_profile(only_codesets).data;
  const Bytes component = hex_bytes("00000001 00000014 00000000 00010001 00000000 00010109 00000000");
  ASSERT_GE(data.size(), component.size());
  EXPECT_EQ(to_hex(Bytes(data.end() - static_cast<std::ptrdiff_t>(component.size()), data.end())),
            to_hex(component));
}

TEST(Peer_Ior, Iiop_1_0_HasNoComponentsAndOptionsAreHonoured) {
  Giop_Peer peer;
  // 1.0: version, host, port and key only, however code sets are asked for.
  const auto v10 = Giop_Builder::decode_ior(peer.ior("IDL:X:1.0", 1, 0, true));
  ASSERT_TRUE(v10);
  const Bytes &d = v10->profiles.at(0).data;
  // byte order and version, padding, host at 4 (4 + 10), port at 18, key at 20 (4 + 3)
  EXPECT_EQ(d.size(), 27u);

  const auto bare = Giop_Builder::decode_iiop_profile(
      Giop_Builder::decode_ior(peer.ior("IDL:X:1.0", 1, 1, false))->profiles.at(0));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->minor, 1);
  EXPECT_FALSE(bare->code_sets);

  Iiop_Profile p = peer.profile(1, 2);
  p.code_sets = Code_Set_Component{giop::codeset_utf_8, {giop::codeset_iso_8859_1}, 0, {}};
  p.alternate_addresses = {{"127.0.0.1", 4242}};
  const auto back = Giop_Builder::decode_iiop_profile(
      Giop_Builder::decode_ior(Giop_Builder::ior_string("IDL:X:1.0", {Giop_Builder::iiop_profile(p)}))
          ->profiles.at(0));
  ASSERT_TRUE(back && back->code_sets);
  EXPECT_EQ(back->code_sets->native_char, giop::codeset_utf_8);
  EXPECT_EQ(back->code_sets->char_conversions, std::vector<std::uint32_t>{giop::codeset_iso_8859_1});
  EXPECT_EQ(back->code_sets->native_wchar, 0u);
  ASSERT_EQ(back->alternate_addresses.size(), 1u);
  EXPECT_EQ(back->alternate_addresses[0].port, 4242);

  EXPECT_EQ(peer.corbaloc("a b", "1.1"),
            "corbaloc:iiop:1.1@127.0.0.1:" + std::to_string(peer.port()) + "/a%20b");
}

// ---- scripts over a plain socket ----

TEST(Peer_Script, ActionsRunInOrder) {
  const Bytes a = Giop_Builder::close_connection(), b = hex_bytes("de ad be ef");
  struct Case {
    const char *name;
    Script script;
    Bytes expect;
    bool closed;
  } cases[] = {
      {"nothing_keeps_open", {}, {}, false},
      {"send_then_close", {Action::send(a), Action::close()}, a, true},
      {"close_first", {Action::close(), Action::send(a)}, {}, true},
      {"wait_between_sends", {Action::send(a), Action::wait(20ms), Action::send(b)},
       Giop_Builder::join({a, b}), false},
      {"reset", {Action::reset()}, {}, true},
  };
  const Bytes request = Giop_Builder::request(1, 2, Request_Fields{});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer([&](const Received_Request &) { return c.script; });
    Plain_Client client(peer.port());
    ASSERT_TRUE(client.connected());
    client.send(request);
    bool closed = false;
    EXPECT_EQ(to_hex(client.read_until_quiet(300ms, closed)), to_hex(c.expect));
    EXPECT_EQ(closed, c.closed);
  }
}

TEST(Peer_Script, HelpersTakeTurnsOverRequestsOnly) {
  Giop_Peer peer(in_order({answer_is_a(true), reply_no_exception()}));
  Plain_Client client(peer.port());
  ASSERT_TRUE(client.connected());
  Request_Fields f;
  f.request_id = 1;
  f.operation = "_is_a";
  client.send(Giop_Builder::close_connection());  // not a request: no answer, no turn used
  client.send(Giop_Builder::request(1, 2, f));
  EXPECT_EQ(to_hex(client.read(25)),
            to_hex(hex_bytes("47494f50 01020001 0000000d 00000001 00000000 00000000 01")));
  f.request_id = 2;
  f.operation = "op";
  client.send(Giop_Builder::request(1, 2, f));
  EXPECT_EQ(to_hex(client.read(24)),
            to_hex(hex_bytes("47494f50 01020001 0000000c 00000002 00000000 00000000")));
  f.request_id = 3;
  client.send(Giop_Builder::request(1, 2, f));
  bool closed = false;
  EXPECT_TRUE(client.read_until_quiet(200ms, closed).empty());
  EXPECT_FALSE(closed);
  EXPECT_EQ(peer.messages().size(), 4u);
}

// ---- robustness against a hostile client ----

TEST(Peer_Robustness, BadInputIsRecordedAndTheConnectionClosed) {
  struct Case {
    const char *name;
    Bytes bytes;
    const char *error;
  } cases[] = {
      {"bad_magic", hex_bytes("47494f51 01020000 00000000"), "bad magic"},
      {"claims_4_gib", hex_bytes("47494f50 01020000 fffffff0"), "message too large"},
      {"ends_inside_body", hex_bytes("47494f50 01020000 00000010 00000001"),
       "connection ended inside a message"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Giop_Peer peer;
    {
      Plain_Client client(peer.port());
      ASSERT_TRUE(client.connected());
      client.send(c.bytes);
      if (std::string(c.name) != "ends_inside_body") {
        bool closed = false;
        client.read_until_quiet(2000ms, closed);
        EXPECT_TRUE(closed);
      }
    }
    ASSERT_TRUE(peer.wait_for_messages(1));
    EXPECT_EQ(peer.messages().at(0).error, c.error);
    EXPECT_TRUE(peer.wait_for_disconnects(1));
  }
}

// ---- connections and lifetime ----

TEST(Peer_Lifetime, CountsConnectionsAndTagsMessages) {
  Giop_Peer peer;
  Plain_Client first(peer.port()), second(peer.port());
  ASSERT_TRUE(first.connected() && second.connected());
  Request_Fields f;
  f.operation = "one";
  first.send(Giop_Builder::request(1, 2, f));
  ASSERT_TRUE(peer.wait_for_requests(1));
  f.operation = "two";
  second.send(Giop_Builder::request(1, 2, f));
  ASSERT_TRUE(peer.wait_for_requests(2));
  EXPECT_FALSE(peer.wait_for_requests(3, 50ms));
  const auto r = peer.requests();
  EXPECT_EQ(peer.connection_count(), 2u);
  EXPECT_EQ(r[0].operation, "one");
  EXPECT_EQ(r[1].operation, "two");
  EXPECT_NE(r[0].connection, r[1].connection);
  EXPECT_EQ(r[1].sequence, 1u);
}

TEST(Peer_Lifetime, StopEndsOpenConnectionsAndWaitsAndRefusesNewOnes) {
  auto peer = std::make_unique<Giop_Peer>(
      [](const Received_Request &) { return Script{Action::wait(Giop_Peer::max_wait)}; });
  const std::uint16_t port = peer->port();
  Plain_Client idle(port), waiting(port);
  ASSERT_TRUE(idle.connected() && waiting.connected());
  waiting.send(Giop_Builder::request(1, 2, Request_Fields{}));
  ASSERT_TRUE(peer->wait_for_requests(1));
  peer->stop();
  EXPECT_EQ(peer->disconnect_count(), 2u);
  Plain_Client late(port);
  EXPECT_FALSE(late.connected());
  peer.reset();  // a second stop, from the destructor, is harmless
}

}  // namespace
}  // namespace sm_test
