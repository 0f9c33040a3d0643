// A TCP relay for the TLS tests: listens on 127.0.0.1 (ephemeral port) and
// passes every connection on to a target port, recording the bytes that go
// each way and counting the connections, so that a test can say what went
// over the wire, and whether anything went at all.
#ifndef SM_TESTS_TLS_RELAY_H
#define SM_TESTS_TLS_RELAY_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace sm_tls_test {

class Relay {
 public:
  explicit Relay(unsigned short target_port);
  ~Relay();  // stops the relay thread and closes every socket
  Relay(const Relay &) = delete;
  Relay &operator=(const Relay &) = delete;

  unsigned short port() const { return port_; }
  // Connections accepted so far.
  int connections() const { return connections_.load(); }
  // Everything relayed so far, both directions together.
  std::string bytes() const;

 private:
  void run();

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  unsigned short port_ = 0;
  unsigned short target_;
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  std::string bytes_;
  std::thread thread_;
};

// True if `needle` occurs in `haystack` (binary-safe).
inline bool contains(const std::string &haystack, const std::string &needle) {
  return !needle.empty() && haystack.find(needle) != std::string::npos;
}

}  // namespace sm_tls_test

#endif
