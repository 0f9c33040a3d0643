#include "Control.h"

#include "Convert.h"
#include "Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sm_emulator {
namespace {

constexpr std::size_t max_request = 256;
// A client that says nothing is dropped after this long.
constexpr int request_timeout_ms = 10000;
// A backup of a large state takes a while; the client waits this long.
constexpr int answer_timeout_ms = 600000;

bool address_of(const std::string &path, sockaddr_un &addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void send_all(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string Control_Socket::start(const std::string &dir, Handler handler) {
  path_ = dir + "/control";
  sockaddr_un addr;
  if (!address_of(path_, addr)) {
    path_.clear();
    return "the path " + dir + "/control is too long for a Unix socket";
  }
  handler_ = std::move(handler);
  ::unlink(path_.c_str());
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return std::strerror(errno);
  // Owner-only from the first moment: no one else may even connect.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(listen_fd_, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
  const int saved = errno;
  ::umask(old_mask);
  if (bound != 0 || ::listen(listen_fd_, 4) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    const std::string why = std::strerror(bound != 0 ? saved : errno);
    stop();
    return why;
  }
  thread_ = std::thread([this] { run(); });
  return {};
}

void Control_Socket::stop() {
  if (thread_.joinable()) {
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    thread_.join();
  }
  for (int *fd : {&listen_fd_, &wake_[0], &wake_[1]})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

void Control_Socket::run() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void Control_Socket::answer(int client) {
  ucred peer {};
  socklen_t len = sizeof peer;
  if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 ||
      (peer.uid != ::geteuid() && peer.uid != 0)) {
    log_event("control socket: request of uid %ld refused (only the emulator's user)", static_cast<long>(peer.uid));
    send_all(client, "refused: only the emulator's user may ask\nfailed\n");
    return;
  }
  std::string request;
  while (request.find('\n') == std::string::npos && request.size() <= max_request) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, request_timeout_ms) != 1) return;
    char buffer[128];
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  request = request.substr(0, request.find('\n'));
  if (!request.empty() && request.back() == '\r') request.pop_back();
  const Control_Answer a = handler_(request);
  send_all(client, a.text + (a.ok ? "ok\n" : "failed\n"));
}

int ask_emulator(const std::string &dir, const std::string &request) {
  const std::string path = dir + "/control";
  sockaddr_un addr;
  if (!address_of(path, addr)) {
    std::fprintf(stderr, "sm_emulator: %s: the path is too long for a Unix socket\n", path.c_str());
    return 1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
    std::fprintf(stderr, "sm_emulator: no sm_emulator answers on %s (%s)\n", path.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return 1;
  }
  send_all(fd, request + "\n");
  ::shutdown(fd, SHUT_WR);
  std::string reply;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, answer_timeout_ms) != 1) {
      ::close(fd);
      std::fprintf(stderr, "sm_emulator: no answer from %s within %d s\n", path.c_str(), answer_timeout_ms / 1000);
      return 1;
    }
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The last line is the verdict; the others say what was done.
  if (!reply.empty() && reply.back() == '\n') reply.pop_back();
  const std::size_t last = reply.rfind('\n');
  const std::string verdict = last == std::string::npos ? reply : reply.substr(last + 1);
  const std::string lines = last == std::string::npos ? std::string() : reply.substr(0, last + 1);
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    std::fprintf(verdict == "ok" ? stdout : stderr, "%s\n", printable(lines.substr(at, end - at)).c_str());
    at = end + 1;
  }
  if (verdict == "ok") return 0;
  if (verdict != "failed") std::fprintf(stderr, "sm_emulator: %s gave no answer\n", path.c_str());
  return 1;
}

}  // namespace sm_emulator
