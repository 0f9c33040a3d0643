// References with the TLS component (TAG_SSL_SEC_TRANS) from the scripted
// peer: what the client makes of "supports" and "requires", that a refused
// reference costs no connection, and forwards received in clear.
#include "wire_test.h"

#include "orb/core/Minor_Codes.h"

namespace sm_test {
namespace {

constexpr CORBA::LongLong value = 42;
constexpr std::uint32_t tag_ssl_sec_trans = 20;

Bytes good_reply(const Received_Request &r) {
  return Giop_Builder::reply(r, giop::NO_EXCEPTION, [](Cdr_Out &out) { out.write_longlong(value); });
}

// The SSLIOP SSL structure as omniORB encapsulates it (big-endian).
Tagged_Component ssl_component(std::uint16_t supports, std::uint16_t requires_, std::uint16_t port) {
  auto u16 = [](Bytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  };
  Bytes data = {0, 0};  // byte order, padding to the first ushort
  u16(data, supports);
  u16(data, requires_);
  u16(data, port);
  return {tag_ssl_sec_trans, data};
}

std::string ior_with_ssl(const Giop_Peer &peer, std::uint16_t supports, std::uint16_t requires_,
                         std::uint16_t plain_port, std::uint16_t tls_port) {
  Iiop_Profile p = peer.profile();
  p.port = plain_port;
  p.extra_components.push_back(ssl_component(supports, requires_, tls_port));
  return Giop_Builder::ior_string(echo_type_id, {Giop_Builder::iiop_profile(p)});
}

class Tls_References : public Wire_Test {};

TEST_F(Tls_References, supported_but_not_required_tls_goes_plain_without_tls_configured) {
  Giop_Peer peer(reply_with(good_reply));
  CORBA::Object_var obj = object(ior_with_ssl(peer, 0x66, 0, peer.port(), 1));
  CORBA::LongLong got = 0;
  ASSERT_TRUE(succeeds([&] { got = call_longlong(obj.in(), "getLongLong"); }));
  EXPECT_EQ(got, value);
}

TEST_F(Tls_References, required_tls_without_tls_configured_is_refused_before_connecting) {
  struct Case {
    const char *what;
    std::uint16_t requires_;
    std::uint16_t plain_port_of_peer;  // 0: a TLS-only profile
  };
  const Case cases[] = {
      {"omniORB's 0x66 with a plain port", 0x66, 1},
      {"integrity alone", 0x02, 1},
      {"confidentiality alone", 0x04, 1},
      {"a TLS-only profile", 0x66, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Giop_Peer peer(reply_with(good_reply));
    CORBA::Object_var obj = object(
        ior_with_ssl(peer, 0x66, c.requires_, c.plain_port_of_peer ? peer.port() : 0, peer.port()));
    const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
    EXPECT_TRUE(is_system(e, {typeid(CORBA::NO_PERMISSION), CORBA::COMPLETED_NO,
                              TAO::Minor::TLS_REQUIRED}));
    EXPECT_EQ(peer.connection_count(), 0u);
  }
}

// The rule against forwards out of TLS is about how the call went, not about
// what the reference offers: a reference that supports TLS, called in clear
// (no TLS configured), is forwarded to a plain reference as any other.
TEST_F(Tls_References, a_forward_received_in_clear_is_followed_whatever_the_reference_offers) {
  Giop_Peer target(reply_with(good_reply));
  const std::string plain_target = target.ior(echo_type_id);
  Giop_Peer origin(reply_with([&](const Received_Request &r) {
    return Giop_Builder::forward_reply(r, plain_target);
  }));
  CORBA::Object_var obj = object(ior_with_ssl(origin, 0x66, 0, origin.port(), 1));
  CORBA::LongLong got = 0;
  ASSERT_TRUE(succeeds([&] { got = call_longlong(obj.in(), "getLongLong"); }));
  EXPECT_EQ(got, value);
  EXPECT_EQ(origin.requests().size(), 1u);
  EXPECT_EQ(target.requests().size(), 1u);
}

class Tls_References_Allowing_Plain : public Wire_Test {
  std::vector<std::string> extra_orb_options() const override { return {"-ORBSSLAllowPlain", "1"}; }
};

TEST_F(Tls_References_Allowing_Plain, required_tls_goes_plain_only_where_a_plain_port_exists) {
  Giop_Peer peer(reply_with(good_reply));
  CORBA::Object_var with_plain = object(ior_with_ssl(peer, 0x66, 0x66, peer.port(), 1));
  ASSERT_TRUE(succeeds([&] { call_longlong(with_plain.in(), "getLongLong"); }));
  CORBA::Object_var tls_only = object(ior_with_ssl(peer, 0x66, 0x66, 0, peer.port()));
  const Caught e = catch_corba([&] { call_longlong(tls_only.in(), "getLongLong"); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::NO_PERMISSION), CORBA::COMPLETED_NO,
                            TAO::Minor::TLS_REQUIRED}));
  EXPECT_EQ(peer.connection_count(), 1u);
}

class Tls_References_With_Tls : public Wire_Test {
  std::vector<std::string> extra_orb_options() const override { return {"-ORBSSLEnable", "1"}; }
};

TEST_F(Tls_References_With_Tls, a_peer_that_does_not_speak_tls_fails_the_handshake_and_gets_no_request) {
  // The TLS port is the peer's GIOP port: the ClientHello is not GIOP. The
  // plain port (the same peer) must not be tried after that.
  Giop_Peer peer(reply_with(good_reply));
  CORBA::Object_var obj = object(ior_with_ssl(peer, 0x66, 0, peer.port(), peer.port()));
  const Caught e = catch_corba([&] { call_longlong(obj.in(), "getLongLong"); });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO,
                            TAO::Minor::TLS_HANDSHAKE_REFUSED}));
  // What the peer read is the ClientHello, never a GIOP message.
  for (const Received_Request &m : peer.messages())
    EXPECT_NE(std::string(m.raw.begin(), m.raw.begin() + std::min<size_t>(4, m.raw.size())), "GIOP");
  EXPECT_EQ(peer.connection_count(), 1u);
}

}  // namespace
}  // namespace sm_test
