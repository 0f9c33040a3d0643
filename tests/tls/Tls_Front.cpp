#include "tls/Tls_Front.h"

#include "tls/tls_test.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace sm_tls_test {

Tls_Front::Tls_Front(unsigned short target_port, const std::string &name) : target_(target_port) {
  // The front writes through OpenSSL's own socket BIO, which raises SIGPIPE
  // when the client has gone; the client under test never does (its BIO
  // sends with MSG_NOSIGNAL), so the test process ignores it.
  std::signal(SIGPIPE, SIG_IGN);
  context_ = SSL_CTX_new(TLS_server_method());
  if (context_ == nullptr ||
      SSL_CTX_use_certificate_chain_file(context_, cert(name + ".pem").c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context_, cert(name + ".key").c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(context_);
    throw std::runtime_error("tls front: cannot load " + name + ".pem/.key");
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    SSL_CTX_free(context_);
    throw std::runtime_error("tls front: cannot listen");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

Tls_Front::~Tls_Front() {
  stopping_ = true;
  const char c = 0;
  if (::write(wake_[1], &c, 1) != 1) std::perror("tls front: wake");
  acceptor_.join();
  {
    // A thread blocked in a read returns at once.
    std::lock_guard<std::mutex> g(lock_);
    for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
  }
  for (std::thread &t : threads_) t.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) ::close(fd);
  SSL_CTX_free(context_);
}

void Tls_Front::accept_loop() {
  for (;;) {
    pollfd fds[] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Every read is bounded, so that a client that stops mid-record
    // cannot hold the thread.
    const timeval limit{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::lock_guard<std::mutex> g(lock_);
    clients_.push_back(client);
    threads_.emplace_back([this, client] { serve(client); });
  }
}

void Tls_Front::serve(int client) {
  // OpenSSL writes to the client through write(2) (the handshake,
  // SSL_write, the close_notify of SSL_shutdown): a client that has gone
  // would raise SIGPIPE and end the test process. Blocked in this thread
  // only, the write fails with EPIPE instead; the library's own sockets
  // must still never raise it, which the other threads would show.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  SSL *ssl = SSL_new(context_);
  int server = -1;
  if (ssl != nullptr && SSL_set_fd(ssl, client) == 1 && SSL_accept(ssl) == 1) {
    ++handshakes_;
    server = connect_loopback(target_);
  }
  char buf[16384];
  while (server >= 0 && !stopping_) {
    // What OpenSSL has already decrypted is not seen by poll.
    pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (SSL_pending(ssl) == 0 && ::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents) break;
    if (SSL_pending(ssl) > 0 || fds[0].revents) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) break;
      bool sent = true;
      for (int off = 0; off < n && sent;) {
        const ssize_t w = ::send(server, buf + off, static_cast<size_t>(n - off), MSG_NOSIGNAL);
        sent = w > 0;
        off += sent ? static_cast<int>(w) : 0;
      }
      if (!sent) break;
    }
    if (fds[1].revents) {
      const ssize_t n = ::recv(server, buf, sizeof buf, 0);
      if (n <= 0 || SSL_write(ssl, buf, static_cast<int>(n)) != n) break;
    }
  }
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  if (server >= 0) ::close(server);
  std::lock_guard<std::mutex> g(lock_);
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
  clients_.remove(client);
}

}  // namespace sm_tls_test
