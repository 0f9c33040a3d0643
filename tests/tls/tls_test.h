// Shared pieces of the TLS suite: the certificates (made once per run by
// make_certs.sh into a fresh directory), servers with TLS (omniORB's SSL
// transport through the reference server, and `openssl s_server` for what
// omniORB cannot be made to do) and a raw TCP connect.
#ifndef SM_TESTS_TLS_TLS_TEST_H
#define SM_TESTS_TLS_TLS_TEST_H

#include "support/Giop_Builder.h"
#include "support/Child_Process.h"
#include "support/Reference_Server.h"

#include "orb/transport/SSL_Transport.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sm_tls_test {

// <dir>/<name>, the directory holding make_certs.sh's output.
std::string cert(const std::string &name);

// A blocking TCP connection to 127.0.0.1:port; -1 on failure.
int connect_loopback(unsigned short port);

// TLS to 127.0.0.1:port (or `host`, which must resolve to loopback), with a
// generous deadline. Null on failure, with `failure` set.
std::unique_ptr<TAO_SSL_Transport> open_tls(const TAO_SSL_Config &config, unsigned short port,
                                            TAO_SSL_Failure &failure,
                                            const std::string &host = "127.0.0.1");

// The settings that trust the test CA and nothing else.
TAO_SSL_Config trusting_test_ca();

// The reference server listening with TLS: certificate <name>.pem and key
// <name>.key, plus the extra options.
void start_tls_server(sm_test::Reference_Server &server, const std::string &name,
                      std::vector<std::string> extra = {});

// A GIOP 1.2 LocateRequest for `key` over the transport, sent as two pieces
// (header and body, so that the gathered send is exercised); returns the
// LocateReply's status (1: OBJECT_HERE), or -1 with a test failure.
int locate(TAO_SSL_Transport &t, const std::string &key, std::uint32_t request_id);

// `openssl s_server` on 127.0.0.1 with an ephemeral port and the given
// options; stopped by its pid on destruction.
class Openssl_Server {
 public:
  explicit Openssl_Server(const std::vector<std::string> &options);
  ~Openssl_Server();
  unsigned short port() const { return port_; }

 private:
  std::unique_ptr<sm_test::Child_Process> process_;
  unsigned short port_ = 0;
};

}  // namespace sm_tls_test

#endif
