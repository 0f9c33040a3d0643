#include "tls/tls_test.h"

#include "orb/core/Minor_Codes.h"
#include "support/Child_Process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sm_tls_test {
namespace {

std::string make_cert_dir() {
  char tmpl[] = "/tmp/sm_tls_certs.XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  const std::string dir = tmpl;
  const std::string cmd = std::string("bash '") + SM_MAKE_CERTS + "' '" + dir + "' >/dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_certs.sh failed");
  return dir;
}

struct Cert_Dir {
  std::string path = make_cert_dir();
  ~Cert_Dir() {
    const std::string cmd = "rm -rf '" + path + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path.c_str());
  }
};

const std::string &cert_dir() {
  static const Cert_Dir dir;
  return dir.path;
}

std::uint32_t get_ulong(const std::vector<char> &b, size_t at, bool little) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.data() + at);
  return little ? p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24
                : std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace

std::string cert(const std::string &name) { return cert_dir() + "/" + name; }

int connect_loopback(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::unique_ptr<TAO_SSL_Transport> open_tls(const TAO_SSL_Config &config, unsigned short port,
                                            TAO_SSL_Failure &failure, const std::string &host) {
  auto context = TAO_SSL_Context::create(config, failure);
  if (!context) return nullptr;
  const int fd = connect_loopback(port);
  if (fd < 0) {
    failure.minor = TAO::Minor::CONNECT_FAILED;
    failure.text = "test: connect failed";
    return nullptr;
  }
  const auto deadline = TAO_SSL_Transport::Clock::now() + std::chrono::seconds(20);
  return TAO_SSL_Transport::handshake(context, fd, host, &deadline, failure);
}

TAO_SSL_Config trusting_test_ca() {
  TAO_SSL_Config c;
  c.ca_file = cert("ca.pem");
  return c;
}

void start_tls_server(sm_test::Reference_Server &server, const std::string &name,
                      std::vector<std::string> extra) {
  std::vector<std::string> args = {"--tls-cert", cert(name + ".pem"), "--tls-key",
                                   cert(name + ".key")};
  args.insert(args.end(), extra.begin(), extra.end());
  server.start(0, args);
}

int locate(TAO_SSL_Transport &t, const std::string &key, std::uint32_t request_id) {
  using namespace sm_test;
  const Bytes msg = Giop_Builder::message(1, 2, giop::LocateRequest, [&](Cdr_Out &o) {
    o.write_ulong(request_id);
    o.write_short(0);  // KeyAddr
    o.write_octet_seq(Bytes(key.begin(), key.end()));
  });
  iovec pieces[2] = {{const_cast<std::uint8_t *>(msg.data()), giop::header_size},
                     {const_cast<std::uint8_t *>(msg.data()) + giop::header_size,
                      msg.size() - giop::header_size}};
  const auto deadline = TAO_SSL_Transport::Clock::now() + std::chrono::seconds(20);
  size_t sent = 0;
  EXPECT_EQ(t.send(pieces, 2, &deadline, sent), TAO_SSL_Transport::IO_Status::OK);
  EXPECT_EQ(sent, msg.size());

  std::vector<char> header(giop::header_size);
  if (t.recv_exact(header.data(), header.size(), &deadline) != TAO_SSL_Transport::IO_Status::OK) {
    ADD_FAILURE() << "no LocateReply header";
    return -1;
  }
  EXPECT_EQ(std::string(header.data(), 4), "GIOP");
  EXPECT_EQ(header[7], static_cast<char>(giop::LocateReply));
  const bool little = header[6] & 1;
  const std::uint32_t size = get_ulong(header, 8, little);
  if (size < 8 || size > 4096) {
    ADD_FAILURE() << "LocateReply of size " << size;
    return -1;
  }
  std::vector<char> body(size);
  if (t.recv_exact(body.data(), body.size(), &deadline) != TAO_SSL_Transport::IO_Status::OK) {
    ADD_FAILURE() << "no LocateReply body";
    return -1;
  }
  EXPECT_EQ(get_ulong(body, 0, little), request_id);
  return static_cast<int>(get_ulong(body, 4, little));
}

Openssl_Server::Openssl_Server(const std::vector<std::string> &options) {
  // s_server drops its connection when its input ends: it gets a pipe that
  // stays open while it runs. Its diagnostics stay out of the test log.
  sm_test::Child_Setup setup;
  setup.argv = {"openssl", "s_server", "-accept", "127.0.0.1:0"};
  setup.argv.insert(setup.argv.end(), options.begin(), options.end());
  setup.search_path = true;
  setup.keep_input_open = true;
  setup.output = sm_test::Child_Setup::Output::Capture_Merged;
  process_ = std::make_unique<sm_test::Child_Process>(std::move(setup));
  // It names its port on a line "ACCEPT 127.0.0.1:<port>".
  const std::string accept = "ACCEPT 127.0.0.1:";
  const auto port_line = [&accept](const std::string &out) {
    const std::size_t at = out.find(accept);
    return at != std::string::npos && out.find('\n', at) != std::string::npos;
  };
  if (process_->read_until(port_line, std::chrono::seconds(20))) {
    const std::string &seen = process_->out();
    port_ = static_cast<unsigned short>(std::atoi(seen.c_str() + seen.find(accept) + accept.size()));
  }
  if (port_ == 0) throw std::runtime_error("openssl s_server did not start: " + process_->out());
}

// Stopped by its pid (SIGTERM, bounded waits) when process_ goes; the
// output pipe stays open until then, since s_server reports each connection
// on it.
Openssl_Server::~Openssl_Server() = default;

}  // namespace sm_tls_test
