#include "tls/Relay.h"

#include "tls/tls_test.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace sm_tls_test {

Relay::Relay(unsigned short target_port) : target_(target_port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("relay: cannot listen");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
  const char c = 0;
  if (::write(wake_[1], &c, 1) != 1) std::perror("relay: wake");
  thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) ::close(fd);
}

std::string Relay::bytes() const {
  std::lock_guard<std::mutex> g(lock_);
  return bytes_;
}

void Relay::run() {
  // Pairs of sockets: pairs[i] and pairs[i ^ 1] are the two ends of one
  // relayed connection; -1 once closed.
  std::vector<int> ends;
  for (;;) {
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (int fd : ends) fds.push_back({fd, static_cast<short>(fd >= 0 ? POLLIN : 0), 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    const size_t polled = ends.size();  // a connection accepted now is polled next time
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        ++connections_;
        const int server = connect_loopback(target_);
        if (server < 0) {
          ::close(client);
        } else {
          ends.push_back(client);
          ends.push_back(server);
        }
      }
    }
    for (size_t i = 0; i < polled; ++i) {
      if (ends[i] < 0 || !(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[16384];
      const ssize_t n = ::recv(ends[i], buf, sizeof buf, 0);
      const int other = ends[i ^ 1];
      if (n > 0) {
        {
          std::lock_guard<std::mutex> g(lock_);
          bytes_.append(buf, static_cast<size_t>(n));
        }
        for (ssize_t off = 0; off < n && other >= 0;) {
          const ssize_t w = ::send(other, buf + off, static_cast<size_t>(n - off), MSG_NOSIGNAL);
          if (w <= 0) break;
          off += w;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // One end closed: close both.
      ::close(ends[i]);
      if (other >= 0) ::close(other);
      ends[i] = ends[i ^ 1] = -1;
    }
  }
  for (int fd : ends)
    if (fd >= 0) ::close(fd);
}

}  // namespace sm_tls_test
