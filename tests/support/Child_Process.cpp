/*
 * Runs a program as a child of the test, with chosen arguments, environment and descriptors, and
 * collects what it prints. The constructor prepares everything, forks and executes; afterwards the
 * object holds the child's process id and the test's ends of its pipes or terminal. A positive
 * process id means a child not yet reaped, and a descriptor of -1 means a closed one; the methods
 * rely on both. Reading and waiting both work against deadlines, so a child that hangs cannot hold
 * up the test for good. run() does it all in one call: start, read to the end, reap and return the
 * result.
 */
#include "support/Child_Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

extern char **environ;

namespace sm_test {
namespace {

using Clock = std::chrono::steady_clock;

// How long finish() waits after a SIGKILL, first for the pipes to close and then for the child to
// be reaped.
constexpr auto kill_timeout = std::chrono::seconds(5);
constexpr unsigned close_range_cloexec = 1U << 2;  // CLOSE_RANGE_CLOEXEC

// The result points into the strings of v, which must outlive it and stay unchanged. The null at
// the end is what the exec calls need to find the end of the array.
std::vector<char *> pointers(std::vector<std::string> &v) {
  std::vector<char *> p;
  for (std::string &s : v) p.push_back(&s[0]);
  p.push_back(nullptr);
  return p;
}

// A given environment replaces the test's own; without one the child inherits a copy. The single
// settings are then applied on top of either.
std::vector<std::string> environment_of(const Child_Setup &setup) {
  std::vector<std::string> env;
  if (setup.environment) {
    env = *setup.environment;
  } else {
    for (char **e = environ; e && *e; ++e) env.emplace_back(*e);
  }
  for (const std::string &entry : setup.set_env) {
    // The name keeps its equals sign, so that setting "A=1" removes "A=0" but not "AB=2". Of two
    // settings for one name the later wins.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (auto it = env.begin(); it != env.end();)
      it = it->compare(0, name.size(), name) == 0 ? env.erase(it) : it + 1;
    env.push_back(entry);
  }
  return env;
}

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void fail(const std::string &what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A pipe whose read end holds `content` (small: it fits the pipe buffer)
// and whose write end is closed; the read end is moved above the
// descriptors a child is given.
int pipe_with(const std::string &content) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) fail("pipe");
  if (!content.empty() && ::write(p[1], content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    fail("writing a child's input");
  ::close(p[1]);
  // Gives the lowest free descriptor from 100 up. The child later copies it to a small number such
  // as 3 or 5, and a source down there could be overwritten by an earlier copy.
  const int high = ::fcntl(p[0], F_DUPFD_CLOEXEC, 100);
  ::close(p[0]);
  if (high < 0) fail("fcntl");
  return high;
}

// The upper bound for closing descriptors one by one: a limit of 1024 gives 1024, while an
// unlimited, unreadable or larger one gives 65536.
int descriptor_limit() {
  struct rlimit rl {};
  return ::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < 65536
             ? static_cast<int>(rl.rlim_cur)
             : 65536;
}

// Setting the variable to -1 makes a second call do nothing, so that the same number, by then
// perhaps in use for another file, is not closed.
void close_fd(int &fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// A file that cannot be opened gives an empty string, just like an empty file.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes the raw status from waitpid, not an exit code: a child ended by SIGKILL gives "was killed
// by signal 9".
std::string describe_status(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "stopped";
}

// Throws if a descriptor cannot be prepared or the fork fails. A failed exec does not throw: it
// shows as status 127 with a message on the child's stderr.
Child_Process::Child_Process(Child_Setup setup) {
  if (setup.argv.empty()) throw std::logic_error("Child_Process: no program");
  // Everything the child needs is prepared here: after fork it may only
  // make async-signal-safe calls (the test process may have threads).
  std::vector<std::string> env_s = environment_of(setup);
  // Both arrays point into strings owned by this function, which live until the exec has copied
  // them.
  std::vector<char *> argv = pointers(setup.argv), envp = pointers(env_s);
  const std::string exec_failed = "cannot execute " + setup.argv[0] + "\n";
  const int fd_limit = descriptor_limit();

  // The child's ends (-1: none) and the test's.
  int child_in = -1, child_out = -1, child_err = -1;
  std::vector<std::pair<int, int>> extra;  // (target, source)
  const auto close_child_ends = [&] {
    for (int fd : {child_in, child_out, child_err})
      if (fd >= 0) ::close(fd);
    for (const auto &[target, source] : extra) ::close(source);
  };
  // The destructor does not run for an object whose constructor throws, so what was opened up to
  // then is closed by hand.
  try {
    for (const auto &[fd, content] : setup.extra_fds) extra.emplace_back(fd, pipe_with(content));
    if (!setup.terminal) {
      // An input to be kept open comes first, and setup.input is then not used. With neither, the
      // child reads from /dev/null and sees the end at once, instead of sharing the test's stdin.
      if (setup.keep_input_open) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) fail("pipe");
        child_in = p[0];
        input_fd_ = p[1];
      } else if (!setup.input.empty()) {
        child_in = pipe_with(setup.input);
      } else if ((child_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0) {
        fail("/dev/null");
      }
      using Output = Child_Setup::Output;
      if (setup.output == Output::Capture || setup.output == Output::Capture_Merged) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0) fail("pipe");
        out_fd_ = p[0];
        child_out = p[1];
        if (setup.output == Output::Capture) {
          if (::pipe2(p, O_CLOEXEC) != 0) fail("pipe");
          err_fd_ = p[0];
          child_err = p[1];
        } else if ((child_err = ::fcntl(child_out, F_DUPFD_CLOEXEC, 0)) < 0) {
          fail("fcntl");
        }
      } else {
        const bool log = setup.output == Output::Log_File;
        const char *path = log ? setup.log_file.c_str() : "/dev/null";
        if ((child_out = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) < 0)
          fail(std::string("cannot open ") + path);
        // A duplicate shares the file position with stdout. Opening the file a second time would
        // let the two streams overwrite each other.
        if ((child_err = ::fcntl(child_out, F_DUPFD_CLOEXEC, 0)) < 0) fail("fcntl");
      }
    }
  } catch (...) {
    close_child_ends();
    close_fd(input_fd_);
    close_fd(out_fd_);
    close_fd(err_fd_);
    throw;
  }

  const pid_t parent = ::getpid();
  // forkpty gives the child a terminal as its stdin, stdout and stderr, so no ends are set up for
  // it above. Both calls return 0 in the child.
  const pid_t child = setup.terminal ? ::forkpty(&terminal_fd_, nullptr, nullptr, nullptr) : ::fork();
  if (child == 0) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die between the fork and the prctl above, and then no signal would come.
    // Checking after the prctl covers that gap.
    if (::getppid() != parent) ::_exit(127);  // the parent is already gone
#endif
    if (!setup.terminal) {
      if (setup.new_session) ::setsid();
      ::dup2(child_in, STDIN_FILENO);
      ::dup2(child_out, STDOUT_FILENO);
      ::dup2(child_err, STDERR_FILENO);
    }
    // No descriptor of the test survives the exec but those given.
#if defined(__linux__) && defined(SYS_close_range)
    if (::syscall(SYS_close_range, 3U, ~0U, close_range_cloexec) != 0)
#endif
      for (int fd = 3; fd < fd_limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Must follow the marking above: dup2 leaves the copy without the close-on-exec flag, so the
    // targets stay open in the new program while their sources close.
    for (const auto &[target, source] : extra) ::dup2(source, target);
    // The signal mask survives an exec. Without this a signal blocked in the test's thread,
    // SIGTERM for instance, would stay blocked in the child.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setup.search_path) {
      ::execvpe(argv[0], argv.data(), envp.data());
    } else {
      ::execve(argv[0], argv.data(), envp.data());
    }
    // Reached only if the exec failed. _exit skips the exit handlers and stream buffers copied
    // from the test, which would otherwise run or be written twice.
    ssize_t ignored = ::write(STDERR_FILENO, exec_failed.data(), exec_failed.size());
    (void)ignored;
    ::_exit(127);
  }
  // The closes that follow may change errno, so it is kept here and put back for the message.
  const int fork_errno = errno;
  // The parent must give up its copies of the child's ends: while it held a write end, reading the
  // output would not come to an end.
  close_child_ends();
  (void)parent;
  if (child < 0) {
    close_fd(input_fd_);
    close_fd(out_fd_);
    close_fd(err_fd_);
    errno = fork_errno;
    fail("cannot start " + setup.argv[0]);
  }
  pid_ = child;
}

// Stops the child before closing its pipes, so it gets SIGTERM first and not a broken pipe.
Child_Process::~Child_Process() {
  stop();
  close_fd(input_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
  close_fd(terminal_fd_);
}

// Asking also reaps: once the child has ended, its status is stored and pid_ becomes -1. The
// system may then reuse the number, so no later signal can reach a stranger.
bool Child_Process::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    status_ = status;
    pid_ = -1;
  } else if (r < 0) {
    pid_ = -1;  // not our child any more (reaped elsewhere)
  }
  return pid_ > 0;
}

bool Child_Process::wait(std::chrono::milliseconds limit) {
  // Short naps first: most children waited for have just ended.
  auto nap = std::chrono::milliseconds(1);
  // The state is checked before the deadline, so even a limit of 0 notices a child that has ended.
  // The naps last 1, 2, 4, 8 and then 10 ms.
  for (const auto deadline = Clock::now() + limit; running();) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(nap);
    nap = std::min(nap * 2, std::chrono::milliseconds(10));
  }
  return true;
}

// Gives -1 for a child killed by a signal, and while the stored status is negative.
int Child_Process::exit_code() const { return status_ >= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

void Child_Process::signal(int sig) const {
  // The guard matters: kill with -1 would signal every process the test is allowed to reach.
  if (pid_ > 0) ::kill(pid_, sig);
}

// Asks with SIGTERM first, so that the child can clean up, and uses SIGKILL once term_limit is
// over.
void Child_Process::stop(std::chrono::milliseconds term_limit, std::chrono::milliseconds kill_limit) {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  if (wait(term_limit)) return;
  ::kill(pid_, SIGKILL);
  if (!wait(kill_limit)) pid_ = -1;  // stuck in the kernel: give up on it
}

// A child that reads its stdin to the end sees that end only after this, if the input was kept
// open.
void Child_Process::close_input() { close_fd(input_fd_); }

void Child_Process::close_terminal() { close_fd(terminal_fd_); }

// Waits up to one slice and makes at most one read from each stream, so callers loop. poll skips
// negative descriptors, so a closed stream needs no special case.
void Child_Process::read_some(std::chrono::milliseconds slice) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  const int n = ::poll(fds, 2, static_cast<int>(slice.count()));
  if (n <= 0) return;
  int *open_fds[2] = {&out_fd_, &err_fd_};
  std::string *sinks[2] = {&out_, &err_};
  for (int i = 0; i < 2; ++i) {
    // A pipe whose writer has gone may report only POLLHUP. Without that flag the read that finds
    // the end, and so closes the stream, would not happen.
    if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buf[4096];
    const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
    if (got > 0) {
      sinks[i]->append(buf, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      close_fd(*open_fds[i]);
    }
  }
}

bool Child_Process::read_until(const std::string &text, std::chrono::milliseconds limit) {
  return read_until([&text](const std::string &out) { return out.find(text) != std::string::npos; }, limit);
}

// Tests all stdout collected so far, so text from an earlier read counts. Stderr is drained
// meanwhile, or a child filling that pipe would block.
bool Child_Process::read_until(const std::function<bool(const std::string &)> &done,
                               std::chrono::milliseconds limit) {
  for (const auto deadline = Clock::now() + limit; !done(out_);) {
    // With both streams closed nothing more can arrive, so it gives up before the deadline.
    if ((out_fd_ < 0 && err_fd_ < 0) || Clock::now() >= deadline) return false;
    read_some(std::chrono::milliseconds(200));
  }
  return true;
}

// Reads to the end before waiting, because a child blocked on a full pipe would not exit. Returns
// false if the child had to be killed.
bool Child_Process::finish(std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  bool killed = false;
  while (out_fd_ >= 0 || err_fd_ >= 0) {
    if (Clock::now() >= deadline) {
      if (killed) break;  // a grandchild holds the pipes: stop reading
      signal(SIGKILL);
      killed = true;
      deadline = Clock::now() + kill_timeout;
    }
    read_some(std::chrono::milliseconds(200));
  }
  // The child may close its output and run on, so it gets the rest of the time limit, and 0 if
  // that is already used up.
  if (!killed && !wait(std::max(std::chrono::milliseconds(0),
                                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())))) {
    signal(SIGKILL);
    killed = true;
  }
  if (killed && !wait(kill_timeout)) pid_ = -1;
  return !killed;
}

Run_Result run(Child_Setup setup, std::chrono::milliseconds limit) {
  // The result needs the output, so a setup that would discard it or log it to a file is changed
  // to capture it.
  if (setup.output != Child_Setup::Output::Capture_Merged) setup.output = Child_Setup::Output::Capture;
  Child_Process child(std::move(setup));
  // Must come before the results are read: it fills in the output and the status. A false here
  // becomes the result's third value.
  const bool ended = child.finish(limit);
  return Run_Result{child.status(), child.exit_code(), !ended, child.out(), child.err()};
}

}  // namespace sm_test
