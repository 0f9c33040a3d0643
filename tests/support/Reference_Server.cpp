#include "support/Reference_Server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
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

namespace sm_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto ready_timeout = std::chrono::seconds(15);
constexpr auto term_timeout = std::chrono::seconds(10);
constexpr auto kill_timeout = std::chrono::seconds(5);
constexpr auto poll_interval = std::chrono::milliseconds(10);
constexpr std::size_t output_tail = 2000;

const char log_name[] = "server.log";

bool exists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string trim_line_end(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "stopped";
}

// Closes every descriptor above stderr in the child, so that the test's
// sockets do not stay open in the server. Only async-signal-safe calls.
void close_inherited_descriptors(int limit) {
#if defined(__linux__) && defined(SYS_close_range)
  if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
#endif
  for (int fd = 3; fd < limit; ++fd) ::close(fd);
}

}  // namespace

Reference_Server::Reference_Server(std::string binary_path) : binary_(std::move(binary_path)) {}

Reference_Server::~Reference_Server() {
  try {
    stop();
  } catch (...) {
  }
  remove_run_dir();
}

void Reference_Server::remove_run_dir() {
  if (dir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  dir_.clear();
}

void Reference_Server::start(unsigned short port, std::vector<std::string> extra_args) {
  if (running()) throw std::logic_error("reference server already running (pid " + std::to_string(pid_) + ")");
  remove_run_dir();
  port_ = 0;
  exit_status_ = -1;

  if (::access(binary_.c_str(), X_OK) != 0)
    throw std::runtime_error("reference server binary '" + binary_ + "' is not executable: " +
                             std::strerror(errno));

  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_reference_server.XXXXXX";
  if (!::mkdtemp(&pattern[0]))
    throw std::runtime_error("cannot create a run directory for the reference server: " +
                             std::string(std::strerror(errno)));
  dir_ = pattern;

  // Everything the child needs is prepared here: after fork it may only
  // make async-signal-safe calls (the test process may have threads).
  std::vector<std::string> args = {binary_, "--ior-dir", dir_, "--port", std::to_string(port)};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const std::string exec_failed = "cannot execute " + binary_ + "\n";
  const std::string log_path = dir_ + "/" + log_name;
  const int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log_fd < 0 || null_fd < 0) {
    const int saved = errno;
    if (log_fd >= 0) ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    throw std::runtime_error("cannot open the reference server's log: " + std::string(std::strerror(saved)));
  }
  struct rlimit rl {};
  const int fd_limit =
      ::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < 65536
          ? static_cast<int>(rl.rlim_cur)
          : 65536;
  const pid_t parent = ::getpid();

  const pid_t child = ::fork();
  if (child == 0) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent is already gone
#endif
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(log_fd, STDOUT_FILENO);
    ::dup2(log_fd, STDERR_FILENO);
    close_inherited_descriptors(fd_limit);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    ssize_t ignored = ::write(STDERR_FILENO, exec_failed.data(), exec_failed.size());
    (void)ignored;
    ::_exit(127);
  }
  const int fork_errno = errno;
  ::close(log_fd);
  ::close(null_fd);
  (void)parent;
  if (child < 0) throw std::runtime_error("cannot fork the reference server: " + std::string(std::strerror(fork_errno)));
  pid_ = child;

  const auto deadline = Clock::now() + ready_timeout;
  const std::string ready = dir_ + "/ready";
  while (!exists(ready)) {
    if (!running()) fail_start("reference server " + describe(exit_status_) + " before it was ready");
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      wait_exit(kill_timeout);
      fail_start("reference server not ready within " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(ready_timeout).count()) +
                 " s; killed it");
    }
    std::this_thread::sleep_for(poll_interval);
  }

  const std::string text = trim_line_end(read_file(dir_ + "/port"));
  char *end = nullptr;
  const long p = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || p <= 0 || p > 65535) {
    stop();
    fail_start("reference server wrote an unusable port file ('" + text + "')");
  }
  port_ = static_cast<unsigned short>(p);
}

void Reference_Server::fail_start(const std::string &why) {
  std::string out = output();
  if (out.size() > output_tail) out = "..." + out.substr(out.size() - output_tail);
  throw std::runtime_error(why + "; its output:\n" + (out.empty() ? "(none)\n" : out));
}

void Reference_Server::reap() const {
  if (pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    exit_status_ = status;
    pid_ = -1;
  } else if (r < 0) {
    pid_ = -1;  // not our child any more (reaped elsewhere)
  }
}

bool Reference_Server::running() const {
  reap();
  return pid_ > 0;
}

bool Reference_Server::wait_exit(std::chrono::milliseconds limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (!running()) return true;
    std::this_thread::sleep_for(poll_interval);
  }
  return !running();
}

void Reference_Server::stop() {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  if (wait_exit(term_timeout)) return;
  ::kill(pid_, SIGKILL);
  // A process that outlives SIGKILL this long is stuck in the kernel; give
  // up on it rather than hang the test.
  if (!wait_exit(kill_timeout)) pid_ = -1;
}

std::string Reference_Server::ior_file(const std::string &name) const {
  return dir_ + "/" + name + ".ior";
}

std::string Reference_Server::ior(const std::string &name) const {
  const std::string path = ior_file(name);
  if (dir_.empty() || !exists(path))
    throw std::runtime_error("reference server has no reference named '" + name + "' (" + path + ")");
  return trim_line_end(read_file(path));
}

std::string Reference_Server::corbaloc(const std::string &name, const std::string &version) const {
  return "corbaloc:iiop:" + version + "@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::string Reference_Server::output() const {
  return dir_.empty() ? std::string() : read_file(dir_ + "/" + log_name);
}

}  // namespace sm_test
