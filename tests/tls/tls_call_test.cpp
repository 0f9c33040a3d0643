// Calls over TLS through the whole client (proxies, invocation, channel
// cache, TLS transport) against omniORB's SSL transport: the reference
// server and the emulator with --tls-*. Relays in front of the servers'
// ports show what went over the wire, and whether anything went at all.
#include "tls/Relay.h"
#include "tls/Tls_Front.h"
#include "tls/tls_test.h"

#include "support/Giop_Peer.h"
#include "support/Secret_Search.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/Trace.h"
#include "orb/core/Trace_Reveal.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/Object_URL.h"
#include "orb/transport/Transport.h"
#include "sm_stub/ami/sm_stub_ami.h"
#include "sm_stub/sm_stub.h"
#include "tools/reference-server/bench_account.h"
#include "tools/reference-server/tokens.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {
using namespace sm_tls_test;
namespace Minor = TAO::Minor;
using sm_test::Reference_Server;

const char admin_password[] = "tls-calls-admin-pw";

// A client ORB of its own (so no connection outlives the test) with the
// given -ORB options.
class Client {
 public:
  explicit Client(std::vector<std::string> options) {
    static int n = 0;
    options.insert(options.begin(), "tls-call-test");
    std::vector<char *> argv;
    for (std::string &a : options) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    orb_ = CORBA::ORB_init(argc, argv.data(), ("tls-call-" + std::to_string(++n)).c_str());
  }
  ~Client() { orb_->destroy(); }

  CORBA::Object_ptr object(const std::string &url) { return orb_->string_to_object(url.c_str()); }
  CORBA::ORB_ptr orb() const { return orb_.in(); }

  template <class T>
  typename T::_ptr_type get(const std::string &url) {
    CORBA::Object_var o = orb_->string_to_object(url.c_str());
    return T::_unchecked_narrow(o.in());
  }

 private:
  CORBA::ORB_var orb_;
};

std::vector<std::string> trusting_ca(std::vector<std::string> more = {}) {
  std::vector<std::string> o = {"-ORBSSLCAFile", cert("ca.pem")};
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

std::vector<std::string> with_client_cert() {
  return trusting_ca({"-ORBSSLCertFile", cert("client.pem"), "-ORBSSLKeyFile", cert("client.key")});
}

// What a call ended with: "ok", or the system exception's name and minor.
std::string outcome(const std::function<void()> &call) {
  try {
    call();
    return "ok";
  } catch (const CORBA::SystemException &e) {
    char minor[16];
    std::snprintf(minor, sizeof minor, "%#x", e.minor());
    return std::string(e._name()) + " " + minor + (e.completed() == CORBA::COMPLETED_NO ? " NO" : " not NO");
  } catch (const CORBA::Exception &e) {
    return e._name();
  }
}

std::string transient(CORBA::ULong minor) {
  char m[16];
  std::snprintf(m, sizeof m, "%#x", minor);
  return std::string("TRANSIENT ") + m + " NO";
}

std::string no_permission(CORBA::ULong minor) {
  char m[16];
  std::snprintf(m, sizeof m, "%#x", minor);
  return std::string("NO_PERMISSION ") + m + " NO";
}

template <class Seq = Norvsm::SecurityToken>
Seq octets(std::string_view s) {
  Seq t;
  t.length(static_cast<CORBA::ULong>(s.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = static_cast<CORBA::Octet>(s[i]);
  return t;
}

std::string text_of(const Norvsm::SecurityToken &t) {
  std::string s;
  for (CORBA::ULong i = 0; i < t.length(); ++i) s += static_cast<char>(t[i]);
  return s;
}

Norvsm::UserName user_named(const wchar_t *name) {
  Norvsm::UserName u;
  u.name = name;
  return u;
}

// The server's reference with its addresses changed: the plain port (if
// the profile has one) and the TLS port, so that relays stand in between.
std::string via(const std::string &ior, unsigned short plain_port, unsigned short tls_port) {
  IOP::IOR parsed = TAO::Object_URL::parse_ior(ior.c_str());
  TAO_IIOP_Profile p;
  EXPECT_TRUE(p.decode(parsed.profiles.at(0)));
  EXPECT_TRUE(p.has_ssl);
  if (!p.endpoints.empty()) p.endpoints[0].port = plain_port;
  p.ssl.port = tls_port;
  p.build_components();
  p.encode(parsed.profiles[0]);
  return TAO::Object_URL::ior_to_string(parsed);
}

unsigned short plain_port_of(const std::string &ior) {
  TAO_IIOP_Profile p;
  EXPECT_TRUE(p.decode(TAO::Object_URL::parse_ior(ior.c_str()).profiles.at(0)));
  return p.endpoints.empty() ? 0 : p.endpoints[0].port;
}

void start_emulator(Reference_Server &emulator, const std::string &cert_name,
                    std::vector<std::string> extra = {}) {
  ::setenv("SM_EMULATOR_ADMIN_PASSWORD", admin_password, 1);
  extra.insert(extra.end(), {"--pwhash-limits", "min"});
  start_tls_server(emulator, cert_name, extra);
}

// ---- every operation family once over TLS ----

TEST(Tls_Calls, login_accounts_and_wide_strings_go_over_tls_to_the_emulator) {
  Reference_Server emulator(SM_EMULATOR);
  start_emulator(emulator, "server");
  Client client(trusting_ca());
  Norvsm::ProductSessionManager_var sessions =
      client.get<Norvsm::ProductSessionManager>(emulator.ior("ProductSessionManager"));
  Norvsm::ProductUserManager_var users =
      client.get<Norvsm::ProductUserManager>(emulator.ior("ProductUserManager"));

  Norvsm::SecurityToken_var token =
      sessions->login(user_named(L"admin"), octets<Norvsm::PasswordString>(admin_password), "127.0.0.1");
  ASSERT_GT(token->length(), 0u);
  sessions->checkToken(token.in());

  // Wide strings both ways: written by createUser, read back by loadAllUsers.
  const wchar_t full_name[] = L"Zo\u00eb \u03a9\u03bc\u03ad\u03b3\u03b1 \u6771\u4eac";
  Norvsm::UserAccount account;
  account.user = user_named(L"tls-wide-user");
  account.UserFullName = full_name;
  account.userDesc = L"made over TLS";
  account.usrType = Norvsm::COMMON_USER;
  account.userid = 0;
  account.accountValidity = true;
  account.pwdStatus = 0;
  account.igflag = account.lockflag = account.onLine = false;
  account.LoginTime = account.ChangePwdDate = account.pwdMinValidDate = account.pwdMaxValidDate = 0;
  account.pwdMinValidDays = account.pwdMaxValidDays = 0;
  account.usingUserInactivePolicy = false;
  account.noLoginPolicy = account.loginMaxInterval = account.maxLoginNum = 0;
  account.userInactiveTime = 0;
  CORBA::Long id = 0;
  try {
    users->createUser(token.in(), account, octets<Norvsm::PasswordString>("a-long-enough-password"), id);
  } catch (const CORBA::Exception &e) {
    FAIL() << "createUser: " << e._info().c_str();
  }

  Norvsm::UserAccountSeq_var all;
  users->loadAllUsers(token.in(), true, all.out());
  bool found = false;
  for (CORBA::ULong i = 0; i < all->length(); ++i) {
    if (std::wstring(all[i].user.name.in()) != L"tls-wide-user") continue;
    found = true;
    EXPECT_EQ(all[i].userid, id);
    EXPECT_EQ(std::wstring(all[i].UserFullName.in()), full_name);
  }
  EXPECT_TRUE(found) << all->length() << " accounts, not the one made";
  sessions->logout(token.in());
  EXPECT_EQ(outcome([&] { sessions->checkToken(token.in()); }), "SM_INVALID_TOKEN");
}

TEST(Tls_Calls, ten_thousand_accounts_arrive_whole_over_tls) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server", {"--bench"});
  Client client(trusting_ca());
  Norvsm::ProductUserManager_var users =
      client.get<Norvsm::ProductUserManager>(server.ior("ProductUserManager"));
  Norvsm::UserAccountSeq_var all;
  users->loadAllUsers(octets("bench:10000"), true, all.out());
  ASSERT_EQ(all->length(), 10000u);
  for (CORBA::ULong i : {0u, 4999u, 9999u}) {
    SCOPED_TRACE(i);
    Norvsm::UserAccount expected;
    sm_bench_account::fill(expected, i);
    EXPECT_EQ(all[i].userid, expected.userid);
    EXPECT_EQ(std::wstring(all[i].user.name.in()), std::wstring(expected.user.name.in()));
    EXPECT_EQ(std::wstring(all[i].userDesc.in()), std::wstring(expected.userDesc.in()));
    EXPECT_EQ(std::string(all[i].TerminalID.in()), std::string(expected.TerminalID.in()));
  }
}

TEST(Tls_Calls, mutual_tls_calls_succeed_with_a_client_certificate_only) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server", {"--tls-ca", cert("ca.pem"), "--tls-require-client-cert"});
  const std::string ref = server.ior("ProductSessionManager");
  {
    Client client(with_client_cert());
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(ref);
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }), "ok");
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }), "ok");
  }
  {
    Client client(trusting_ca());
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(ref);
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_CLIENT_CERT_REQUIRED));
  }
}

// ---- each failure named, through a real call ----

struct Listener {  // accepts TCP connections in the kernel, never answers
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  unsigned short port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
      port = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd); }
};

// With read-ahead, one read of the socket can bring several records (two
// replies that came together). Past the record read, the next must show as
// pending, since the socket no longer shows it: a multiplexed channel
// waiting in poll() would otherwise wait for ever for a reply that is here.
TEST(Tls_Calls, a_record_read_ahead_beyond_the_one_read_is_pending) {
  Listener target;
  Tls_Front front(target.port);
  TAO_SSL_Failure f;
  std::unique_ptr<TAO_SSL_Transport> t = open_tls(trusting_test_ca(), front.port(), f);
  ASSERT_TRUE(t) << f.text;
  const int server = ::accept(target.fd, nullptr, nullptr);  // the front's connection
  ASSERT_GE(server, 0);
  auto in_socket = [&] {
    int n = 0;
    return ::ioctl(t->handle(), FIONREAD, &n) == 0 ? n : -1;
  };
  auto wait_for_bytes = [&](int n) {  // bounded
    for (int i = 0; i < 5000 && in_socket() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return in_socket() >= n;
  };
  auto send_text = [&](const std::string &text) {
    return ::send(server, text.data(), text.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(text.size());
  };
  auto read_text = [&] {
    char buf[64];
    const bool ok = t->recv_exact(buf, sizeof buf, nullptr) == TAO_SSL_Transport::IO_Status::OK;
    return ok ? std::string(buf, sizeof buf) : std::string("read failed");
  };
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  // The first, read as it comes (with what the handshake left).
  ASSERT_TRUE(send_text(a));
  EXPECT_EQ(read_text(), a);
  // Two more, each its own record (the front writes what it receives as
  // it receives it), both in the socket before the client reads.
  ASSERT_TRUE(send_text(b));
  ASSERT_TRUE(wait_for_bytes(1));
  const int one_record = in_socket();
  ASSERT_TRUE(send_text(c));
  ASSERT_TRUE(wait_for_bytes(2 * one_record));
  EXPECT_EQ(read_text(), b);
  pollfd p{t->handle(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "the third record was read ahead with the second";
  EXPECT_TRUE(t->pending());
  EXPECT_EQ(read_text(), c);
  EXPECT_FALSE(t->pending());
  ::close(server);
}

TEST(Tls_Calls, each_handshake_failure_is_a_transient_with_its_own_minor_and_text) {
  struct Case {
    const char *what;
    const char *server_cert;           // the reference server's, or null (see below)
    std::vector<std::string> server_extra;
    CORBA::ULong minor;
    const char *text;                  // part of last_failure_text()
  };
  const std::vector<Case> cases = {
      {"unknown CA", "unknown", {}, Minor::TLS_UNKNOWN_CA, "CN=unknown server"},
      {"expired", "expired", {}, Minor::TLS_CERT_EXPIRED, "CN=expired server"},
      {"not yet valid", "future", {}, Minor::TLS_CERT_NOT_YET_VALID, "CN=future server"},
      {"host mismatch", "wronghost", {}, Minor::TLS_HOST_MISMATCH, "CN=other.example"},
      {"client certificate required", "server",
       {"--tls-ca", cert("ca.pem"), "--tls-require-client-cert"}, Minor::TLS_CLIENT_CERT_REQUIRED,
       "client certificate"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Reference_Server server(SM_REFERENCE_SERVER);
    start_tls_server(server, c.server_cert, c.server_extra);
    Client client(trusting_ca());
    Norvsm::ProductSessionManager_var s =
        client.get<Norvsm::ProductSessionManager>(server.ior("ProductSessionManager"));
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(c.minor));
    EXPECT_NE(Byte_Connector::last_failure_text().find(c.text), std::string::npos)
        << Byte_Connector::last_failure_text();
  }

  // Handshake refused: TLS to a port that speaks plain GIOP.
  {
    Reference_Server server(SM_REFERENCE_SERVER);
    start_tls_server(server, "server", {"--tls-plain"});
    const unsigned short plain = plain_port_of(server.ior("ProductSessionManager"));
    Client client(trusting_ca());
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(
        "corbaloc:ssliop:127.0.0.1:" + std::to_string(plain) + "/ProductSessionManager");
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_HANDSHAKE_REFUSED));
  }
  // A TLS version older than 1.2 (omniORB cannot be made to offer one).
  {
    Openssl_Server old({"-cert", cert("server.pem"), "-key", cert("server.key"), "-tls1_1",
                        "-cipher", "DEFAULT@SECLEVEL=0"});
    Client client(trusting_ca());
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(
        "corbaloc:ssliop:127.0.0.1:" + std::to_string(old.port()) + "/ProductSessionManager");
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_VERSION_TOO_OLD));
  }
  // A server that accepts and never answers: the connect time-out covers
  // the handshake.
  {
    Listener silent;
    ASSERT_NE(silent.port, 0);
    Client client(trusting_ca({"-ORBConnectTimeout", "300"}));
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(
        "corbaloc:ssliop:127.0.0.1:" + std::to_string(silent.port) + "/ProductSessionManager");
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_HANDSHAKE_TIMEOUT));
  }
}

TEST(Tls_Calls, the_opt_in_trace_names_each_handshake_and_its_certificate) {
  Reference_Server good(SM_REFERENCE_SERVER), bad(SM_REFERENCE_SERVER);
  start_tls_server(good, "server");
  start_tls_server(bad, "expired");
  Client client(trusting_ca({"-ORBSSLTrace", "1"}));
  Norvsm::ProductSessionManager_var g =
      client.get<Norvsm::ProductSessionManager>(good.ior("ProductSessionManager"));
  Norvsm::ProductSessionManager_var b =
      client.get<Norvsm::ProductSessionManager>(bad.ior("ProductSessionManager"));
  ::testing::internal::CaptureStderr();
  const std::string ok = outcome([&] { g->checkToken(octets(sm_reference::valid_token)); });
  const std::string failed = outcome([&] { b->checkToken(octets(sm_reference::valid_token)); });
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ok, "ok");
  EXPECT_EQ(failed, transient(Minor::TLS_CERT_EXPIRED));
  EXPECT_NE(trace.find("TLSv1.3"), std::string::npos) << trace;
  EXPECT_NE(trace.find("CN=test server"), std::string::npos) << trace;
  EXPECT_NE(trace.find("expired"), std::string::npos) << trace;
  EXPECT_NE(trace.find("CN=expired server"), std::string::npos) << trace;
  EXPECT_FALSE(contains(trace, std::string(sm_reference::valid_token))) << trace;

  // The same events through the application's sink, as JSON; the text
  // kept for the failure holds no token either.
  std::vector<std::string> lines;
  TAO::Trace::set_format(TAO::Trace::Format::json);
  TAO::Trace::set_sink([&lines](const TAO::Trace::Event &e) {
    if (e.category == TAO::Trace::tls) lines.push_back(e.line);
  });
  {
    Client again(trusting_ca());
    Norvsm::ProductSessionManager_var g2 =
        again.get<Norvsm::ProductSessionManager>(good.ior("ProductSessionManager"));
    Norvsm::ProductSessionManager_var b2 =
        again.get<Norvsm::ProductSessionManager>(bad.ior("ProductSessionManager"));
    EXPECT_EQ(outcome([&] { g2->checkToken(octets(sm_reference::valid_token)); }), "ok");
    EXPECT_EQ(outcome([&] { b2->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_CERT_EXPIRED));
    EXPECT_NE(Byte_Connector::last_failure_text().find("CN=expired server"), std::string::npos);
    EXPECT_FALSE(contains(Byte_Connector::last_failure_text(),
                          std::string(sm_reference::valid_token)));
  }
  TAO::Trace::set_sink({});
  TAO::Trace::set_format(TAO::Trace::Format::text);
  TAO::Trace::set_categories(0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"category\":\"tls\",\"event\":\"handshake\""), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("\"protocol\":\"TLSv1.3\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("CN=test server"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"event\":\"handshake_failed\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("CN=expired server"), std::string::npos) << lines[1];
}

// Over TLS too, with every category on (-ORBDebugLevel 10): neither the
// trace (the handshakes' lines and the message dumps) nor the text kept
// for a failed handshake holds the password or the token that the calls
// sent, in any form; with the tests' switch that shows octet sequences,
// the same search finds both, so it can fail.
TEST(Tls_Calls, no_password_or_token_in_the_trace_or_failure_text_over_tls) {
  const std::string password = "tls-pw-canary-H3k8", token = "tls-tk-canary-P5q2";
  Reference_Server good(SM_REFERENCE_SERVER), bad(SM_REFERENCE_SERVER);
  start_tls_server(good, "server");
  start_tls_server(bad, "expired");
  for (bool reveal : {false, true}) {
    SCOPED_TRACE(reveal ? "octets shown" : "as shipped");
    TAO::Trace::testing::reveal_octets(reveal);
    std::string out;
    TAO::Trace::set_sink([&out](const TAO::Trace::Event &e) { out += e.line + "\n"; });
    {
      Client client(trusting_ca({"-ORBDebugLevel", "10"}));
      // After ORB_init, which sets the format its options say (text).
      TAO::Trace::set_format(reveal ? TAO::Trace::Format::text : TAO::Trace::Format::json);
      Norvsm::ProductSessionManager_var g =
          client.get<Norvsm::ProductSessionManager>(good.ior("ProductSessionManager"));
      Norvsm::ProductSessionManager_var b =
          client.get<Norvsm::ProductSessionManager>(bad.ior("ProductSessionManager"));
      outcome([&] { g->checkToken(octets(token)); });
      outcome([&] {
        Norvsm::SecurityToken_var t = g->login(user_named(L"alice"),
                                               octets<Norvsm::PasswordString>(password), "127.0.0.1");
      });
      outcome([&] {
        g->validatePasswd(octets(token), user_named(L"alice"), octets<Norvsm::PasswordString>(password));
      });
      EXPECT_EQ(outcome([&] { b->checkToken(octets(token)); }), transient(Minor::TLS_CERT_EXPIRED));
      out += Byte_Connector::last_failure_text() + "\n";
    }
    TAO::Trace::set_sink({});
    TAO::Trace::set_categories(0);
    TAO::Trace::set_format(TAO::Trace::Format::text);
    TAO::Trace::testing::reveal_octets(false);
    EXPECT_NE(out.find("handshake_failed"), std::string::npos) << out;
    EXPECT_NE(out.find("validatePasswd"), std::string::npos) << out;
    for (const std::string *secret : {&password, &token}) {
      if (reveal) {
        EXPECT_GT(sm_test::secret_occurrences(out, *secret), 0u) << *secret;
      } else {
        EXPECT_EQ(sm_test::secret_occurrences(out, *secret), 0u) << *secret << " in:\n" << out;
      }
    }
  }
}

// ---- no downgrade ----

TEST(Tls_Calls, a_failed_handshake_never_falls_back_to_the_plain_port) {
  // TLS and plain, with a certificate the client rejects; the client's
  // plain connections would go through the relay.
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "unknown", {"--tls-plain"});
  const std::string ior = server.ior("ProductSessionManager");
  Relay plain(plain_port_of(ior));
  const std::string ref = via(ior, plain.port(), server.port());
  {
    Client client(trusting_ca());
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(ref);
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_UNKNOWN_CA));
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_UNKNOWN_CA));
    // The same with plain IIOP allowed: that option never turns a failed
    // handshake into a plain call.
    Client permissive(trusting_ca({"-ORBSSLAllowPlain", "1"}));
    Norvsm::ProductSessionManager_var p = permissive.get<Norvsm::ProductSessionManager>(ref);
    EXPECT_EQ(outcome([&] { p->checkToken(octets(sm_reference::valid_token)); }),
              transient(Minor::TLS_UNKNOWN_CA));
  }
  EXPECT_EQ(plain.connections(), 0);

  // Control: the relay does carry a plain call when one is allowed.
  Client downgrading({"-ORBSSLAllowPlain", "1"});
  Norvsm::ProductSessionManager_var s = downgrading.get<Norvsm::ProductSessionManager>(ref);
  EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }), "ok");
  EXPECT_EQ(plain.connections(), 1);
}

TEST(Tls_Calls, a_target_requiring_tls_is_refused_before_any_byte_without_tls) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server", {"--tls-plain"});
  const std::string ior = server.ior("ProductSessionManager");
  Relay plain(plain_port_of(ior));
  Relay tls(server.port());
  const std::string ref = via(ior, plain.port(), tls.port());
  {
    Client client({});
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(ref);
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              no_permission(Minor::TLS_REQUIRED));
  }
  {
    // A TLS-only reference, the same.
    Client client({});
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(
        "corbaloc:ssliop:127.0.0.1:" + std::to_string(tls.port()) + "/ProductSessionManager");
    EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
              no_permission(Minor::TLS_REQUIRED));
  }
  EXPECT_EQ(plain.connections() + tls.connections(), 0);

  // TLS only: a reference without TLS is refused before connecting.
  Client tls_only(trusting_ca({"-ORBSSLOnly", "1"}));
  Norvsm::ProductSessionManager_var s = tls_only.get<Norvsm::ProductSessionManager>(
      "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(plain.port()) + "/ProductSessionManager");
  EXPECT_EQ(outcome([&] { s->checkToken(octets(sm_reference::valid_token)); }),
            no_permission(Minor::TLS_PLAIN_REFUSED));
  EXPECT_EQ(plain.connections(), 0);
}

// ---- forwards received over TLS ----

const char manager_id[] = "IDL:Norvsm/StaticTypeViewManager:1.0";

// A TLS-only reference as omniORB writes it (TAG_SSL_SEC_TRANS: supports
// and requires 0x66, no plain port) to a TLS front of `peer`, and a plain one.
std::string tls_only_ior(const sm_test::Giop_Peer &peer, const Tls_Front &front) {
  sm_test::Iiop_Profile p = peer.profile();
  p.port = 0;
  // The SSL structure, big-endian: byte order, padding, supports, requires, port.
  const unsigned short port = front.port();
  p.extra_components.push_back(
      {20, {0, 0, 0, 0x66, 0, 0x66, static_cast<std::uint8_t>(port >> 8),
            static_cast<std::uint8_t>(port & 0xFF)}});
  return sm_test::Giop_Builder::ior_string(manager_id,
                                           {sm_test::Giop_Builder::iiop_profile(p)});
}

// A target reached over TLS that forwards the call to a reference without
// TLS would take the call (its token, its password) out of TLS: refused
// with nothing sent, and the forward is not kept, unless -ORBSSLAllowPlain.
// A forward to a reference with TLS is followed over TLS.
struct Forward_Over_Tls {
  const char *what;
  bool to_tls;  // else to a plain reference
  bool permanent;
  std::vector<std::string> options;
  std::string expected;  // each call's outcome
};

// Per forward: a target (plain, and behind a TLS front), an origin behind
// a TLS front that forwards to it, and a client with the forward's options;
// `calls` makes its calls through the origin's reference and returns how
// many. Each request reaches the origin while the forward is refused,
// else the target.
void each_forward_over_tls(
    const std::function<int(const Forward_Over_Tls &, Client &, Norvsm::StaticTypeViewManager_ptr,
                            const Tls_Front &origin_front, const Tls_Front &target_front)> &calls) {
  sm_test::Giop_Peer target(sm_test::reply_no_exception());
  Tls_Front target_front(target.port());
  const std::string plain_target = target.ior(manager_id);
  const std::string tls_target = tls_only_ior(target, target_front);
  const std::string refused = no_permission(Minor::TLS_FORWARD_PLAIN_REFUSED);
  const Forward_Over_Tls forwards[] = {
      {"forward to a plain reference", false, false, trusting_ca(), refused},
      {"permanent forward to a plain reference", false, true, trusting_ca(), refused},
      {"forward to a plain reference, -ORBSSLAllowPlain 1", false, false,
       trusting_ca({"-ORBSSLAllowPlain", "1"}), "ok"},
      {"forward to a TLS reference", true, false, trusting_ca(), "ok"},
      {"permanent forward to a TLS reference", true, true, trusting_ca(), "ok"},
  };
  for (const Forward_Over_Tls &f : forwards) {
    SCOPED_TRACE(f.what);
    const std::string &to = f.to_tls ? tls_target : plain_target;
    sm_test::Giop_Peer origin(sm_test::reply_with([&](const sm_test::Received_Request &r) {
      return sm_test::Giop_Builder::forward_reply(r, to, f.permanent);
    }));
    Tls_Front origin_front(origin.port());
    const std::size_t target_before = target.requests().size();
    std::size_t made = 0;
    {
      Client client(f.options);
      Norvsm::StaticTypeViewManager_var m =
          client.get<Norvsm::StaticTypeViewManager>(tls_only_ior(origin, origin_front));
      made = static_cast<std::size_t>(calls(f, client, m.in(), origin_front, target_front));
    }
    const bool followed = f.expected == "ok";
    EXPECT_EQ(origin.requests().size(), followed ? 1u : made);
    EXPECT_EQ(target.requests().size() - target_before, followed ? made : 0u);
  }
}

TEST(Tls_Calls, a_forward_received_over_tls_is_not_followed_in_clear) {
  each_forward_over_tls([](const Forward_Over_Tls &f, Client &, Norvsm::StaticTypeViewManager_ptr m,
                           const Tls_Front &origin_front, const Tls_Front &target_front) {
    const int handshakes_before = target_front.handshakes();
    // Twice: a refused forward leaves the reference as it was.
    for (int call = 0; call < 2; ++call)
      EXPECT_EQ(outcome([&] { m->refreshStaticTypeViewCache(octets("token")); }), f.expected);
    EXPECT_EQ(origin_front.handshakes(), 1);
    EXPECT_EQ(target_front.handshakes() - handshakes_before,
              f.expected == "ok" && f.to_tls ? 1 : 0);
    return 2;
  });
}

// The reply handler of the asynchronous calls below: each end as outcome()
// names it.
class Refresh_Ends : public POA_Norvsm::AMI_StaticTypeViewManagerHandler {
 public:
  std::vector<std::string> ends;
  void refreshStaticTypeViewCache() override { ends.push_back("ok"); }
  void refreshStaticTypeViewCache_excep(Messaging::ExceptionHolder *h) override {
    ends.push_back(outcome([h] { h->raise_exception(); }));
  }
};

// The same forwards for the asynchronous forms: after the synchronous
// call, a call through sendc_ ends in exactly one handler call and one
// through a future once, each as the synchronous call ended.
TEST(Tls_Calls, a_forward_received_over_tls_ends_an_asynchronous_call_as_a_synchronous_one) {
  each_forward_over_tls([](const Forward_Over_Tls &f, Client &client,
                           Norvsm::StaticTypeViewManager_ptr m, const Tls_Front &,
                           const Tls_Front &) {
    EXPECT_EQ(outcome([&] { m->refreshStaticTypeViewCache(octets("token")); }), f.expected);
    CORBA::Object_var obj = client.orb()->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(obj.in());
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    Refresh_Ends handler;
    Norvsm::AMI_StaticTypeViewManagerHandler_var h = handler._this();
    m->sendc_refreshStaticTypeViewCache(h.in(), octets("token"));
    EXPECT_EQ(outcome([&] { m->refreshStaticTypeViewCache_async(octets("token")).get(); }),
              f.expected);
    while (handler.ends.empty()) client.orb()->perform_work();
    EXPECT_EQ(handler.ends, std::vector<std::string>{f.expected});
    EXPECT_FALSE(client.orb()->work_pending()) << "nothing more is outstanding";
    PortableServer::ObjectId_var oid = poa->servant_to_id(&handler);
    poa->deactivate_object(oid.in());
    return 3;
  });
}

// ---- what the wire shows ----

TEST(Tls_Calls, neither_password_nor_token_is_on_the_wire_with_tls_and_both_are_without) {
  Reference_Server emulator(SM_EMULATOR);
  start_emulator(emulator, "server", {"--tls-plain"});
  const std::string ior = emulator.ior("ProductSessionManager");
  Relay plain(plain_port_of(ior));
  Relay tls(emulator.port());
  const std::string ref = via(ior, plain.port(), tls.port());

  auto login_and_check = [&](Client &client) {
    Norvsm::ProductSessionManager_var s = client.get<Norvsm::ProductSessionManager>(ref);
    Norvsm::SecurityToken_var t =
        s->login(user_named(L"admin"), octets<Norvsm::PasswordString>(admin_password), "127.0.0.1");
    s->checkToken(t.in());
    return text_of(t.in());
  };
  {
    Client client(trusting_ca());
    const std::string token = login_and_check(client);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(plain.connections(), 0);
    EXPECT_EQ(tls.connections(), 1);
    const std::string wire = tls.bytes();
    EXPECT_GT(wire.size(), 200u);
    EXPECT_FALSE(contains(wire, admin_password));
    EXPECT_FALSE(contains(wire, token));
    EXPECT_FALSE(contains(wire, "GIOP"));
  }
  {
    Client client({"-ORBSSLAllowPlain", "1"});
    const std::string token = login_and_check(client);
    EXPECT_EQ(plain.connections(), 1);
    const std::string wire = plain.bytes();
    EXPECT_TRUE(contains(wire, admin_password));
    EXPECT_TRUE(contains(wire, token));
  }
}

// ---- references with a TLS address only ----

TEST(Tls_Calls, tls_only_references_compare_and_hash_by_their_tls_address) {
  Client client({});
  auto ref = [&](const char *url) { return CORBA::Object_var(client.object(url)); };
  CORBA::Object_var a = ref("corbaloc:ssliop:127.0.0.1:4000/Key");
  CORBA::Object_var same = ref("corbaloc:ssliop:127.0.0.1:4000/Key");
  CORBA::Object_var other_port = ref("corbaloc:ssliop:127.0.0.1:4001/Key");
  CORBA::Object_var other_key = ref("corbaloc:ssliop:127.0.0.1:4000/Other");
  EXPECT_TRUE(a->_is_equivalent(same.in()));
  EXPECT_EQ(a->_hash(1000), same->_hash(1000));
  EXPECT_FALSE(a->_is_equivalent(other_port.in()));
  EXPECT_FALSE(a->_is_equivalent(other_key.in()));
  EXPECT_LE(a->_hash(1000), 1000u);
}

// ---- the connection cache keys on security ----

TEST(Tls_Calls, a_plain_and_a_tls_reference_to_one_address_never_share_a_connection) {
  Reference_Server server(SM_REFERENCE_SERVER);
  start_tls_server(server, "server");
  Relay relay(server.port());
  const std::string at = "127.0.0.1:" + std::to_string(relay.port()) + "/ProductSessionManager";
  Client client(trusting_ca());
  Norvsm::ProductSessionManager_var over_tls =
      client.get<Norvsm::ProductSessionManager>("corbaloc:ssliop:" + at);
  Norvsm::ProductSessionManager_var plain =
      client.get<Norvsm::ProductSessionManager>("corbaloc:iiop:1.2@" + at);
  EXPECT_EQ(outcome([&] { over_tls->checkToken(octets(sm_reference::valid_token)); }), "ok");
  EXPECT_EQ(relay.connections(), 1);
  // The idle TLS connection must not carry the plain reference's call: it
  // gets a connection of its own, on which the TLS server refuses it.
  EXPECT_NE(outcome([&] { plain->checkToken(octets(sm_reference::valid_token)); }), "ok");
  EXPECT_EQ(relay.connections(), 2);
  EXPECT_EQ(outcome([&] { over_tls->checkToken(octets(sm_reference::valid_token)); }), "ok");
  EXPECT_EQ(relay.connections(), 2);  // the TLS connection was reused
}

}  // namespace
