#include "orb/transport/Transport.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

Byte_Transport::~Byte_Transport() = default;

Byte_Transport::IO_Status Byte_Transport::recv_exact(char *buf, size_t n,
                                                   const Clock::time_point *deadline) {
  size_t done = 0;
  while (done < n) {
    size_t got = 0;
    const IO_Status s = recv_some(buf + done, n - done, deadline, got);
    if (s != IO_Status::OK) return s;
    done += got;
  }
  return IO_Status::OK;
}

bool Byte_Transport::request_unread(const Clock::time_point *) { return false; }

bool Byte_Transport::socket_reset(int fd, int last_error, const Clock::time_point *deadline) {
  auto is_reset = [](int e) { return e == EPIPE; };
  if (is_reset(last_error)) return true;
  if (fd < 0) return false;
  auto pending = [fd, &is_reset] {
    int e = 0;
    socklen_t len = sizeof e;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) == 0 && is_reset(e);
  };
  if (pending()) return true;
  // The peer's FIN came first; its reset of our request follows a round
  // trip later. A socket that saw the FIN only shows POLLERR/POLLHUP once
  // the reset arrives (nothing else is asked for).
  tcp_info info{};
  socklen_t len = sizeof info;
  std::chrono::microseconds wait(2000);
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0)
    wait += std::chrono::microseconds(2 * static_cast<long>(info.tcpi_rtt));
  wait = std::min<std::chrono::microseconds>(wait, std::chrono::milliseconds(200));
  const Clock::time_point until = Clock::now() + wait;
  const Clock::time_point end = deadline ? std::min(until, *deadline) : until;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd p{fd, 0, 0};
    const int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (r > 0) return pending();
    if (r == 0 || errno != EINTR) return false;
  }
}

namespace {
const std::string no_security;
thread_local std::string last_failure;
}  // namespace

const std::string &Byte_Transport::security_key() const { return no_security; }

Byte_Connector::~Byte_Connector() = default;

const std::string &Byte_Connector::security_key() const { return no_security; }

const std::string &Byte_Connector::last_failure_text() { return last_failure; }

void Byte_Connector::set_last_failure_text(std::string text) { last_failure = std::move(text); }

bool Connect_Abort::enter(ACE_HANDLE h) {
  std::lock_guard<std::mutex> g(lock_);
  if (aborted_) return false;
  handles_.push_back(h);
  return true;
}

void Connect_Abort::leave(ACE_HANDLE h) {
  std::lock_guard<std::mutex> g(lock_);
  handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
}

bool Connect_Abort::enter(Waiter *w) {
  std::lock_guard<std::mutex> g(lock_);
  if (aborted_) return false;
  waiters_.push_back(w);
  return true;
}

void Connect_Abort::leave(Waiter *w) {
  std::lock_guard<std::mutex> g(lock_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

void Connect_Abort::abort_all() {
  std::lock_guard<std::mutex> g(lock_);
  aborted_ = true;
  // Shutting down a socket that is still connecting ends the connect and
  // wakes its poll; the owner closes the socket after leave().
  for (ACE_HANDLE h : handles_) ::shutdown(h, SHUT_RDWR);
  for (Waiter *w : waiters_) w->wake();
}

bool Connect_Abort::aborted() const {
  std::lock_guard<std::mutex> g(lock_);
  return aborted_;
}

size_t Connect_Abort::count() const {
  std::lock_guard<std::mutex> g(lock_);
  return handles_.size() + waiters_.size();
}
