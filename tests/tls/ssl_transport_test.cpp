// The TLS transport against omniORB's SSL transport (the reference server
// with --tls-*) and, for what omniORB cannot be made to do, openssl s_server.
#include "tls/tls_test.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/Object_URL.h"
#include "orb/orb/ORB.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {
using namespace sm_tls_test;
namespace Minor = TAO::Minor;
using sm_test::Reference_Server;
using Clock = TAO_SSL_Transport::Clock;

constexpr int object_here = 1;

// The server's addresses as the runtime reads them from its reference.
TAO_IIOP_Profile profile_of(const Reference_Server &server) {
  const IOP::IOR ior = TAO::Object_URL::parse_ior(server.ior("SessionCommon").c_str());
  TAO_IIOP_Profile p;
  EXPECT_FALSE(ior.profiles.empty());
  if (!ior.profiles.empty()) {
    EXPECT_TRUE(p.decode(ior.profiles.front()));
  }
  return p;
}

TEST(Tls_Omniorb, reference_of_a_tls_only_server_names_the_tls_port_and_requires_tls) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server");
  const TAO_IIOP_Profile p = profile_of(server);
  ASSERT_TRUE(p.has_ssl);
  EXPECT_TRUE(p.endpoints.empty());  // the plain port is 0
  EXPECT_EQ(p.ssl_endpoint(), (TAO_IIOP_Endpoint{"127.0.0.1", server.port()}));
  EXPECT_EQ(p.ssl.target_supports, 0x66);
  EXPECT_EQ(p.ssl.target_requires, 0x66);
  EXPECT_TRUE(p.ssl_required());
}

TEST(Tls_Omniorb, locate_requests_round_trip_over_tls_by_address_and_by_name) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server");
  const unsigned short port = profile_of(server).ssl.port;
  for (const char *host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    TAO_SSL_Failure f;
    auto t = open_tls(trusting_test_ca(), port, f, host);
    ASSERT_TRUE(t) << f.text;
    EXPECT_EQ(t->protocol(), "TLSv1.3");
    EXPECT_NE(t->peer_subject().find("CN=test server"), std::string::npos) << t->peer_subject();
    EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
    // Session tickets arrived meanwhile: the idle connection is still good.
    EXPECT_TRUE(t->idle_alive());
    EXPECT_EQ(locate(*t, "SessionCommon", 2), object_here);
    EXPECT_EQ(locate(*t, "NoSuchObject", 3), 0);  // UNKNOWN_OBJECT
  }
}

TEST(Tls_Omniorb, a_connection_whose_server_went_away_is_not_alive_and_then_reads_as_closed) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server");
  TAO_SSL_Failure f;
  auto t = open_tls(trusting_test_ca(), server.port(), f);
  ASSERT_TRUE(t) << f.text;
  EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
  server.stop();
  EXPECT_FALSE(t->idle_alive());
  // omniORB says goodbye with CloseConnection when its shutdown gets that
  // far before the process ends (not always): then the stream ends.
  char header[sm_test::giop::header_size];
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const auto first = t->recv_exact(header, sizeof header, &deadline);
  if (first == TAO_SSL_Transport::IO_Status::OK) {
    EXPECT_EQ(header[7], static_cast<char>(sm_test::giop::CloseConnection));
    EXPECT_EQ(t->recv_exact(header, 1, &deadline), TAO_SSL_Transport::IO_Status::CLOSED);
  } else {
    EXPECT_EQ(first, TAO_SSL_Transport::IO_Status::CLOSED);
  }
}

// Each fault of the server's certificate: its own minor code, a text with
// the cause and the certificate's subject, and no transport.
TEST(Tls_Omniorb, each_fault_of_the_server_certificate_is_named_with_its_subject) {
  struct Case {
    const char *cert;
    const char *host;
    CORBA::ULong minor;
    const char *subject;
  };
  const Case cases[] = {
      {"expired", "127.0.0.1", Minor::TLS_CERT_EXPIRED, "CN=expired server"},
      {"future", "127.0.0.1", Minor::TLS_CERT_NOT_YET_VALID, "CN=future server"},
      {"unknown", "127.0.0.1", Minor::TLS_UNKNOWN_CA, "CN=unknown server"},
      {"wronghost", "127.0.0.1", Minor::TLS_HOST_MISMATCH, "CN=other.example"},
      {"wronghost", "localhost", Minor::TLS_HOST_MISMATCH, "CN=other.example"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.cert) + " as " + c.host);
    Reference_Server server(SM_REFERENCE_SERVER);
    start_tls_server(server, c.cert);
    TAO_SSL_Failure f;
    EXPECT_FALSE(open_tls(trusting_test_ca(), server.port(), f, c.host));
    EXPECT_EQ(f.minor, c.minor) << f.text;
    EXPECT_NE(f.text.find(c.subject), std::string::npos) << f.text;
    EXPECT_NE(TAO::minor_code_text(f.minor), nullptr);
    // The server is still there for the next client: the failure was ours.
    EXPECT_TRUE(server.running());
  }
}

TEST(Tls_Omniorb, host_check_off_accepts_another_name_and_verify_none_accepts_any_ca) {
  {
    Reference_Server server(SM_REFERENCE_SERVER);
    start_tls_server(server, "wronghost");
    TAO_SSL_Config c = trusting_test_ca();
    c.check_host = false;
    TAO_SSL_Failure f;
    auto t = open_tls(c, server.port(), f);
    ASSERT_TRUE(t) << f.text;
    EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
  }
  {
    Reference_Server server(SM_REFERENCE_SERVER);
    start_tls_server(server, "unknown");
    TAO_SSL_Config c = trusting_test_ca();
    c.verify_peer = false;
    TAO_SSL_Failure f;
    auto t = open_tls(c, server.port(), f);
    ASSERT_TRUE(t) << f.text;
    EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
  }
}

TEST(Tls_Omniorb, tls_to_the_plain_port_of_a_server_with_both_is_refused) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server", {"--tls-plain"});
  const TAO_IIOP_Profile p = profile_of(server);
  ASSERT_EQ(p.endpoints.size(), 1u);
  ASSERT_TRUE(p.has_ssl);
  EXPECT_NE(p.endpoints[0].port, p.ssl.port);
  EXPECT_TRUE(p.ssl_required());  // omniORB says "requires" with a plain port too

  TAO_SSL_Failure f;
  EXPECT_FALSE(open_tls(trusting_test_ca(), p.endpoints[0].port, f));
  EXPECT_EQ(f.minor, Minor::TLS_HANDSHAKE_REFUSED) << f.text;
  auto t = open_tls(trusting_test_ca(), p.ssl.port, f);
  ASSERT_TRUE(t) << f.text;
  EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
}

TEST(Tls_Omniorb, a_server_requiring_a_client_certificate_refuses_none_and_accepts_ours) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server", {"--tls-ca", cert("ca.pem"), "--tls-require-client-cert"});
  {
    TAO_SSL_Failure f;
    EXPECT_FALSE(open_tls(trusting_test_ca(), server.port(), f));
    EXPECT_EQ(f.minor, Minor::TLS_CLIENT_CERT_REQUIRED) << f.text;
  }
  {
    TAO_SSL_Config c = trusting_test_ca();
    c.cert_file = cert("client.pem");
    c.key_file = cert("client.key");
    TAO_SSL_Failure f;
    auto t = open_tls(c, server.port(), f);
    ASSERT_TRUE(t) << f.text;
    EXPECT_EQ(locate(*t, "SessionCommon", 1), object_here);
  }
  {
    // A certificate from a CA the server does not trust: refused too.
    TAO_SSL_Config c = trusting_test_ca();
    c.cert_file = cert("unknown.pem");
    c.key_file = cert("unknown.key");
    TAO_SSL_Failure f;
    // Under TLS 1.3 the server's verdict comes after the client's
    // handshake; it is still reported before anything is sent.
    EXPECT_FALSE(open_tls(c, server.port(), f));
    EXPECT_EQ(f.minor, Minor::TLS_HANDSHAKE_REFUSED) << f.text;
    EXPECT_NE(f.text.find("client's certificate"), std::string::npos) << f.text;
  }
}

TEST(Tls_Omniorb, the_emulator_serves_over_tls_and_refuses_an_exposed_key) {
  ::setenv("SM_EMULATOR_ADMIN_PASSWORD", "tls-suite-admin", 1);
  Reference_Server emulator(SM_EMULATOR);
  start_tls_server(emulator, "server", {"--pwhash-limits", "min"});
  TAO_SSL_Failure f;
  auto t = open_tls(trusting_test_ca(), emulator.port(), f);
  ASSERT_TRUE(t) << f.text;
  EXPECT_EQ(locate(*t, "ProductSessionManager", 1), object_here);
  emulator.stop();

  const std::string exposed = cert("exposed-server.key");
  {
    std::ifstream in(cert("server.key"), std::ios::binary);
    std::ofstream out(exposed, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_EQ(::chmod(exposed.c_str(), 0640), 0);
  EXPECT_THROW(emulator.start(0, {"--tls-cert", cert("server.pem"), "--tls-key", exposed}),
               std::runtime_error);
  EXPECT_NE(emulator.output().find("may be read by group or others"), std::string::npos)
      << emulator.output();
  ::unlink(exposed.c_str());
}

// What omniORB's server cannot be configured to do.
TEST(Tls_Openssl, old_versions_and_tls_1_2_client_certificates_are_named) {
  {
    // Debian's OpenSSL allows TLS 1.1 only at security level 0.
    Openssl_Server old({"-cert", cert("server.pem"), "-key", cert("server.key"), "-tls1_1",
                        "-cipher", "DEFAULT@SECLEVEL=0"});
    TAO_SSL_Failure f;
    EXPECT_FALSE(open_tls(trusting_test_ca(), old.port(), f));
    EXPECT_EQ(f.minor, Minor::TLS_VERSION_TOO_OLD) << f.text;
  }
  {
    Openssl_Server v12({"-cert", cert("server.pem"), "-key", cert("server.key"), "-tls1_2",
                        "-Verify", "1", "-CAfile", cert("ca.pem")});
    TAO_SSL_Failure f;
    EXPECT_FALSE(open_tls(trusting_test_ca(), v12.port(), f));
    EXPECT_EQ(f.minor, Minor::TLS_CLIENT_CERT_REQUIRED) << f.text;
  }
  {
    Openssl_Server v12({"-cert", cert("server.pem"), "-key", cert("server.key"), "-tls1_2"});
    TAO_SSL_Failure f;
    auto t = open_tls(trusting_test_ca(), v12.port(), f);
    ASSERT_TRUE(t) << f.text;
    EXPECT_EQ(t->protocol(), "TLSv1.2");
    EXPECT_TRUE(t->idle_alive());
  }
}

TEST(Tls_Transport, a_server_that_never_answers_the_handshake_times_out) {
  // A listening socket that nobody accepts from: the kernel completes the
  // TCP connection, nothing answers the ClientHello.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);

  TAO_SSL_Failure f;
  auto context = TAO_SSL_Context::create(trusting_test_ca(), f);
  ASSERT_TRUE(context) << f.text;
  const int fd = connect_loopback(ntohs(addr.sin_port));
  ASSERT_GE(fd, 0);
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  EXPECT_FALSE(TAO_SSL_Transport::handshake(context, fd, "127.0.0.1", &deadline, f));
  EXPECT_EQ(f.minor, Minor::TLS_HANDSHAKE_TIMEOUT) << f.text;
  ::close(listener);
}

TEST(Tls_Transport, unusable_settings_are_refused_when_the_context_is_made) {
  // A copy of the client key that group and others may read.
  const std::string exposed = cert("exposed.key");
  {
    std::ifstream in(cert("client.key"), std::ios::binary);
    std::ofstream out(exposed, std::ios::binary);
    out << in.rdbuf();
  }
  ASSERT_EQ(::chmod(exposed.c_str(), 0644), 0);

  struct Case {
    const char *what;
    TAO_SSL_Config config;
    CORBA::ULong minor;
  };
  auto with = [](auto change) {
    TAO_SSL_Config c = trusting_test_ca();
    change(c);
    return c;
  };
  const Case cases[] = {
      {"key readable by others",
       with([&](TAO_SSL_Config &c) { c.cert_file = cert("client.pem"); c.key_file = exposed; }),
       Minor::TLS_KEY_FILE_EXPOSED},
      {"certificate without key", with([](TAO_SSL_Config &c) { c.cert_file = cert("client.pem"); }),
       Minor::TLS_BAD_CONFIG},
      {"key of another certificate",
       with([](TAO_SSL_Config &c) {
         c.cert_file = cert("client.pem");
         c.key_file = cert("server.key");
       }),
       Minor::TLS_BAD_CONFIG},
      {"missing CA file", with([](TAO_SSL_Config &c) { c.ca_file = cert("no-such-ca.pem"); }),
       Minor::TLS_BAD_CONFIG},
      {"CA file that holds no certificate", with([](TAO_SSL_Config &c) { c.ca_file = cert("ca.key"); }),
       Minor::TLS_BAD_CONFIG},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TAO_SSL_Failure f;
    EXPECT_FALSE(TAO_SSL_Context::create(c.config, f));
    EXPECT_EQ(f.minor, c.minor) << f.text;
  }
  ::unlink(exposed.c_str());
}

TEST(Tls_Transport, every_setting_changes_the_cache_key) {
  const TAO_SSL_Config base = trusting_test_ca();
  std::vector<TAO_SSL_Config> variants(6, base);
  variants[0].ca_file = "other.pem";
  variants[1].ca_dir = "/etc/ssl/certs";
  variants[2].cert_file = "c.pem";
  variants[3].key_file = "c.key";
  variants[4].verify_peer = false;
  variants[5].check_host = false;
  for (const TAO_SSL_Config &v : variants) EXPECT_NE(v.cache_key(), base.cache_key());
  // Fields cannot run into each other.
  TAO_SSL_Config a, b;
  a.ca_file = "x";
  b.ca_dir = "x";
  EXPECT_NE(a.cache_key(), b.cache_key());
}

// The -ORBSSL options of ORB_init read the files at once.
TEST(Tls_Orb_Options, ssl_options_are_checked_at_orb_init) {
  auto init = [](std::vector<std::string> args, const char *id) {
    args.insert(args.begin(), "prog");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv.data(), id);
    EXPECT_EQ(argc, 1);
    orb->destroy();
  };
  EXPECT_NO_THROW(init({"-ORBSSLCAFile", cert("ca.pem"), "-ORBSSLCertFile", cert("client.pem"),
                        "-ORBSSLKeyFile", cert("client.key"), "-ORBSSLHostCheck", "off"},
                       "tls-good"));
  try {
    init({"-ORBSSLCAFile", cert("no-such.pem")}, "tls-missing-ca");
    ADD_FAILURE() << "a missing CA file was accepted";
  } catch (const CORBA::INITIALIZE &e) {
    EXPECT_EQ(e.minor(), Minor::TLS_BAD_CONFIG);
  }
  for (const auto &bad : std::vector<std::vector<std::string>>{
           {"-ORBSSLVerify", "maybe"},
           {"-ORBSSLOnly", "1", "-ORBSSLAllowPlain", "1"},
           {"-ORBSSLCAFile", ""}}) {
    SCOPED_TRACE(bad[0] + " " + bad[1]);
    EXPECT_THROW(init(bad, "tls-bad"), CORBA::BAD_PARAM);
  }
}

}  // namespace
