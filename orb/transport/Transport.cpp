#include "orb/transport/Transport.h"

#include <algorithm>
#include <sys/socket.h>

TAO_Transport::~TAO_Transport() = default;

TAO_Transport::IO_Status TAO_Transport::recv_exact(char *buf, size_t n,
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

namespace {
const std::string no_security;
thread_local std::string last_failure;
}  // namespace

const std::string &TAO_Transport::security_key() const { return no_security; }

TAO_Connector::~TAO_Connector() = default;

const std::string &TAO_Connector::security_key() const { return no_security; }

const std::string &TAO_Connector::last_failure_text() { return last_failure; }

void TAO_Connector::set_last_failure_text(std::string text) { last_failure = std::move(text); }

bool TAO_Connect_Abort::enter(ACE_HANDLE h) {
  std::lock_guard<std::mutex> g(lock_);
  if (aborted_) return false;
  handles_.push_back(h);
  return true;
}

void TAO_Connect_Abort::leave(ACE_HANDLE h) {
  std::lock_guard<std::mutex> g(lock_);
  handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
}

void TAO_Connect_Abort::abort_all() {
  std::lock_guard<std::mutex> g(lock_);
  aborted_ = true;
  // Shutting down a socket that is still connecting ends the connect and
  // wakes its poll; the owner closes the socket after leave().
  for (ACE_HANDLE h : handles_) ::shutdown(h, SHUT_RDWR);
}

bool TAO_Connect_Abort::aborted() const {
  std::lock_guard<std::mutex> g(lock_);
  return aborted_;
}

size_t TAO_Connect_Abort::count() const {
  std::lock_guard<std::mutex> g(lock_);
  return handles_.size();
}
