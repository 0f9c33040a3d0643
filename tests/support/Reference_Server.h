// Starts and stops the omniORB reference server (tools/reference-server) for
// a test: a child process on 127.0.0.1, an ephemeral port unless one is
// asked for, its references read from the fresh directory it writes them to.
//
// Every wait is bounded. start() throws std::runtime_error, with the tail of
// the server's output, if the server exits or is not ready in time; stop()
// sends SIGTERM, then SIGKILL if the server lingers, and reaps it. The
// destructor stops the server and removes the directory.
//
// The server is a Child_Process: on Linux it is also killed if the thread
// that started it exits, so a crashed test leaves no server behind; start it
// from a thread that outlives it (the test's own thread).
//
// POSIX and the standard library only, so it builds without either ORB.
#ifndef SM_TEST_SUPPORT_REFERENCE_SERVER_H
#define SM_TEST_SUPPORT_REFERENCE_SERVER_H

#include "support/Child_Process.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sm_test {

class Reference_Server {
public:
  explicit Reference_Server(std::string binary_path);
  ~Reference_Server();
  Reference_Server(const Reference_Server &) = delete;
  Reference_Server &operator=(const Reference_Server &) = delete;

  // Starts the server with a fresh --ior-dir and waits for its ready file.
  // extra_args go to the server as they are (for example -ORB options).
  // Throws std::logic_error if it is already running.
  void start(unsigned short port = 0, std::vector<std::string> extra_args = {});

  // Idempotent. The run directory stays (for output()) until the next
  // start() or destruction.
  void stop();

  bool running() const;
  pid_t pid() const { return child_ ? child_->pid() : -1; }  // -1 when not started or reaped
  unsigned short port() const { return port_; }

  // Contents of <dir>/<name>.ior without the line end, e.g. ior("StaticTypeViewManager").
  std::string ior(const std::string &name) const;
  // Path of that file, for file:// URLs.
  std::string ior_file(const std::string &name) const;
  // "corbaloc:iiop:<version>@127.0.0.1:<port>/<name>"
  std::string corbaloc(const std::string &name, const std::string &version = "1.2") const;

  // Everything the server wrote to stdout and stderr so far.
  std::string output() const;
  // Wait status of the last server that ended (as from waitpid), -1 if none.
  int exit_status() const { return child_ ? child_->status() : -1; }

private:
  void remove_run_dir();
  [[noreturn]] void fail_start(const std::string &why);

  std::string binary_;
  std::string dir_;
  unsigned short port_ = 0;
  std::unique_ptr<Child_Process> child_;  // mutable through the pointer: running() reaps
};

}  // namespace sm_test

#endif
