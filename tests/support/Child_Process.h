// A child process for a test: the one launcher behind the servers the
// suites start (the reference server, the emulator, omniNames, openssl
// s_server) and the programs they run to the end (smctl, nameclt, groff).
//
// The child gets exactly what the setup says: its arguments, its
// environment, its standard input (nothing, a text, or a pipe the test
// keeps writing to), where its output goes (nowhere, a log file, or pipes
// the test reads), extra descriptors holding a text, and optionally a new
// pseudo-terminal as its controlling terminal. No other descriptor of the
// test reaches it. On Linux it is killed when the thread that started it
// exits, so a crashed test leaves nothing running.
//
// Every wait is bounded: stop() sends SIGTERM, then SIGKILL if the child
// lingers, and reaps it; the destructor stops it.
//
// POSIX and the standard library only, so it builds without either ORB.
#ifndef SM_TEST_SUPPORT_CHILD_PROCESS_H
#define SM_TEST_SUPPORT_CHILD_PROCESS_H

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sm_test {

struct Child_Setup {
  // argv[0] is a path, or with search_path a name looked up in PATH.
  std::vector<std::string> argv;
  bool search_path = false;
  // The environment: exactly this list ("NAME=value") when set, else the
  // test's own; either way with set_env's entries replacing or adding.
  std::optional<std::vector<std::string>> environment;
  std::vector<std::string> set_env;

  // Standard input: /dev/null; `input`, through a pipe closed after it; or
  // with keep_input_open a pipe whose write end the test holds (input_fd()).
  std::string input;
  bool keep_input_open = false;

  enum class Output {
    Null,            // /dev/null
    Log_File,        // stdout and stderr into log_file (created, truncated)
    Capture,         // stdout and stderr through two pipes: out(), err()
    Capture_Merged,  // both through one pipe: out()
  };
  Output output = Output::Null;
  std::string log_file;

  // Descriptor number -> text it reads (through a pipe).
  std::map<int, std::string> extra_fds;
  // A session of its own without a controlling terminal (setsid).
  bool new_session = false;
  // A new pseudo-terminal as its controlling terminal and standard input,
  // output and error (terminal_fd() is the test's end); `input`,
  // keep_input_open and `output` do not apply then.
  bool terminal = false;
};

class Child_Process {
public:
  // Starts it; std::runtime_error if it cannot be (a program that cannot
  // be executed ends with status 127 and says so on its standard error).
  explicit Child_Process(Child_Setup setup);
  ~Child_Process();
  Child_Process(const Child_Process &) = delete;
  Child_Process &operator=(const Child_Process &) = delete;

  pid_t pid() const { return pid_; }  // -1 once reaped
  bool running();                     // reaps it, without waiting, if it has ended
  // Waits up to `limit` for it to end; true once it has.
  bool wait(std::chrono::milliseconds limit);
  // Wait status (as from waitpid) once ended, else -1.
  int status() const { return status_; }
  // Its exit code, or -1 if it was killed by a signal or has not ended.
  int exit_code() const;
  void signal(int sig) const;
  // SIGTERM, up to term_limit for it to end, then SIGKILL and up to
  // kill_limit (a process that outlives that is stuck in the kernel and
  // is given up). Idempotent.
  void stop(std::chrono::milliseconds term_limit = std::chrono::seconds(10),
            std::chrono::milliseconds kill_limit = std::chrono::seconds(5));

  // The test's ends of the pipes and of the terminal (-1 where none).
  int input_fd() const { return input_fd_; }
  int terminal_fd() const { return terminal_fd_; }
  void close_input();
  void close_terminal();  // the child's side hangs up

  // Captured output so far.
  const std::string &out() const { return out_; }
  const std::string &err() const { return err_; }
  // Reads the captured output until `text` appears in out() (true), the
  // output ends or `limit` passes (false).
  bool read_until(const std::string &text, std::chrono::milliseconds limit);
  // The same until `done(out())` holds.
  bool read_until(const std::function<bool(const std::string &)> &done, std::chrono::milliseconds limit);
  // Reads the captured output until it ends; SIGKILL if that takes longer
  // than `limit`. Then reaps the child (bounded). True if it ended by
  // itself within the limit.
  bool finish(std::chrono::milliseconds limit);

private:
  // One poll over the open capture pipes for at most `slice`.
  void read_some(std::chrono::milliseconds slice);

  pid_t pid_ = -1;
  int status_ = -1;
  int input_fd_ = -1, terminal_fd_ = -1;
  int out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
};

// What a program run to the end printed and how it ended.
struct Run_Result {
  int status = -1;     // wait status; -1 if not reaped
  int exit_code = -1;  // -1: killed by a signal, or not ended
  bool timed_out = false;  // killed at the limit
  std::string out, err;    // err is empty with Output::Capture_Merged
};
// Runs it with its output captured (Capture unless the setup says
// Capture_Merged); killed if it has not ended within `limit`.
Run_Result run(Child_Setup setup, std::chrono::milliseconds limit);

// The whole file (a child's log, what it wrote); "" if it cannot be read.
std::string read_file(const std::string &path);

// "exited with status N", "was killed by signal N".
std::string describe_status(int status);

}  // namespace sm_test

#endif
