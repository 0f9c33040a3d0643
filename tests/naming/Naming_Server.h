// omniNames for a test: a child process on 127.0.0.1 with an ephemeral port
// and its data in a fresh directory, and omniORB's own tools (nameclt) run
// against it.
//
// omniORB reads no configuration file of the machine: each process gets
// OMNIORB_CONFIG pointing at an empty file of the run directory, so that a
// system-wide InitRef (a NameService on 2809, say) cannot leak in.
//
// Every wait is bounded. start() throws std::runtime_error with the tail of
// omniNames' output if it does not come up; a port taken meanwhile by
// someone else is retried with a new one. stop() sends SIGTERM, then SIGKILL
// if needed, and reaps the child; the destructor stops it and removes the
// directory. On Linux the child is killed if the starting thread exits.
#ifndef SM_TESTS_NAMING_NAMING_SERVER_H
#define SM_TESTS_NAMING_NAMING_SERVER_H

#include "support/Child_Process.h"

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sm_test {

// What a finished tool run printed (stdout and stderr together) and how it
// ended.
struct Tool_Result {
  int status = -1;  // exit status; -1 if killed or not run
  std::string output;
};

class Naming_Server {
 public:
  explicit Naming_Server(std::string omninames_path);
  ~Naming_Server();
  Naming_Server(const Naming_Server &) = delete;
  Naming_Server &operator=(const Naming_Server &) = delete;

  void start();
  void stop();  // idempotent
  bool running() const;
  pid_t pid() const { return child_ ? child_->pid() : -1; }
  unsigned short port() const { return port_; }

  // "corbaloc::127.0.0.1:<port>/NameService"
  std::string corbaloc() const;
  // The output of omniNames so far.
  std::string output() const;

  // Runs an omniORB tool (argv[0] a path) with this server as its
  // NameService; ends it if it has not finished within `limit`.
  Tool_Result run_tool(std::vector<std::string> argv,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

 private:
  bool try_start(unsigned short port, std::string &why);
  Child_Setup tool_setup(std::vector<std::string> argv) const;

  std::string binary_;
  std::string dir_;
  std::string config_;  // the empty omniORB configuration file
  unsigned short port_ = 0;
  std::unique_ptr<Child_Process> child_;
};

}  // namespace sm_test

#endif
