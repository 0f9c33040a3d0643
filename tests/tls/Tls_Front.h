// A TLS front for the scripted GIOP peer: listens on 127.0.0.1 (ephemeral
// port), completes the server side of a TLS handshake on each connection
// with a certificate of make_certs.sh, and relays the bytes in clear to a
// target port (a Giop_Peer's), so that a test can script what a server
// with TLS answers. One thread per connection; the destructor stops and
// joins them all.
#ifndef SM_TESTS_TLS_TLS_FRONT_H
#define SM_TESTS_TLS_TLS_FRONT_H

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

namespace sm_tls_test {

class Tls_Front {
 public:
  // The certificate <name>.pem and key <name>.key of the test's directory.
  explicit Tls_Front(unsigned short target_port, const std::string &name = "server");
  ~Tls_Front();
  Tls_Front(const Tls_Front &) = delete;
  Tls_Front &operator=(const Tls_Front &) = delete;

  unsigned short port() const { return port_; }
  // Handshakes completed so far.
  int handshakes() const { return handshakes_.load(); }

 private:
  void accept_loop();
  void serve(int client);

  SSL_CTX *context_ = nullptr;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  unsigned short port_ = 0;
  unsigned short target_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> handshakes_{0};
  std::mutex lock_;
  std::list<int> clients_;  // open client sockets, shut down by the destructor
  std::list<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace sm_tls_test

#endif
