#include "naming/Naming_Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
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

constexpr auto ready_timeout = std::chrono::seconds(15);
constexpr auto term_timeout = std::chrono::seconds(10);
constexpr auto kill_timeout = std::chrono::seconds(5);
constexpr auto poll_interval = std::chrono::milliseconds(10);
constexpr int start_attempts = 5;
constexpr std::size_t output_tail = 2000;

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string tail(std::string s) {
  if (s.size() > output_tail) s = "..." + s.substr(s.size() - output_tail);
  return s.empty() ? "(none)\n" : s;
}

// A port on loopback that was free a moment ago (bound to 0, then released).
unsigned short free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot find a free loopback port");
  return ntohs(addr.sin_port);
}

bool accepts_connections(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// The environment with OMNIORB_CONFIG replaced.
std::vector<std::string> environment(const std::string &config) {
  std::vector<std::string> env;
  for (char **e = environ; e && *e; ++e)
    if (std::strncmp(*e, "OMNIORB_CONFIG=", 15) != 0) env.emplace_back(*e);
  env.push_back("OMNIORB_CONFIG=" + config);
  return env;
}

std::vector<char *> pointers(std::vector<std::string> &v) {
  std::vector<char *> p;
  for (std::string &s : v) p.push_back(&s[0]);
  p.push_back(nullptr);
  return p;
}

// Starts argv with env, stdin from /dev/null, stdout and stderr to log_path.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env,
            const std::string &log_path) {
  std::vector<char *> av = pointers(argv), ev = pointers(env);
  const int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log_fd < 0 || null_fd < 0) {
    const int saved = errno;
    if (log_fd >= 0) ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    throw std::runtime_error("cannot open " + log_path + ": " + std::strerror(saved));
  }
  const std::string exec_failed = "cannot execute " + argv[0] + "\n";
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls from here: the test may have threads.
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
#endif
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(log_fd, STDOUT_FILENO);
    ::dup2(log_fd, STDERR_FILENO);
#if defined(__linux__) && defined(SYS_close_range)
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
#endif
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(av[0], av.data(), ev.data());
    ssize_t ignored = ::write(STDERR_FILENO, exec_failed.data(), exec_failed.size());
    (void)ignored;
    ::_exit(127);
  }
  const int fork_errno = errno;
  (void)parent;
  ::close(log_fd);
  ::close(null_fd);
  if (child < 0) throw std::runtime_error("fork: " + std::string(std::strerror(fork_errno)));
  return child;
}

// waitpid without blocking: true once `pid` has ended (status set).
bool ended(pid_t pid, int &status) {
  pid_t r;
  do {
    r = ::waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  return r == pid || r < 0;
}

}  // namespace

Naming_Server::Naming_Server(std::string omninames_path) : binary_(std::move(omninames_path)) {}

Naming_Server::~Naming_Server() {
  try {
    stop();
  } catch (...) {
  }
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

void Naming_Server::start() {
  if (running()) throw std::logic_error("omniNames already running");
  if (::access(binary_.c_str(), X_OK) != 0)
    throw std::runtime_error("omniNames '" + binary_ + "' is not executable: " + std::strerror(errno));
  if (dir_.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_omninames.XXXXXX";
    if (!::mkdtemp(&pattern[0]))
      throw std::runtime_error("cannot create a directory for omniNames: " +
                               std::string(std::strerror(errno)));
    dir_ = pattern;
    config_ = dir_ + "/omniORB.cfg";
    std::ofstream(config_).flush();
  }
  std::string why;
  for (int attempt = 0; attempt < start_attempts; ++attempt)
    if (try_start(free_port(), why)) return;
  throw std::runtime_error(why);
}

bool Naming_Server::try_start(unsigned short port, std::string &why) {
  // A fresh data directory each time: -start refuses to reuse one.
  const std::string data = dir_ + "/data" + std::to_string(port);
  std::filesystem::create_directories(data);
  const std::string log = dir_ + "/omniNames.log";
  const std::string p = std::to_string(port);
  pid_ = spawn({binary_, "-start", p, "-always", "-datadir", data, "-ORBendPoint",
                "giop:tcp:127.0.0.1:" + p},
               environment(config_), log);
  port_ = port;
  // Ready once it has announced its root context and accepts connections;
  // both are needed, since a port taken by someone else also accepts.
  for (const auto deadline = Clock::now() + ready_timeout;;) {
    if (!running()) {
      const std::string out = output();
      port_ = 0;
      if (out.find("Address in use") != std::string::npos) {
        why = "omniNames found port " + p + " taken; output:\n" + tail(out);
        return false;
      }
      throw std::runtime_error("omniNames ended before it was ready; output:\n" + tail(out));
    }
    if (output().find("Root context is") != std::string::npos && accepts_connections(port))
      return true;
    if (Clock::now() >= deadline) {
      stop();
      throw std::runtime_error("omniNames not ready within 15 s; output:\n" + tail(output()));
    }
    std::this_thread::sleep_for(poll_interval);
  }
}

void Naming_Server::reap() const {
  int status = 0;
  if (pid_ > 0 && ended(pid_, status)) pid_ = -1;
}

bool Naming_Server::running() const {
  reap();
  return pid_ > 0;
}

bool Naming_Server::wait_exit(std::chrono::milliseconds limit) {
  for (const auto deadline = Clock::now() + limit; Clock::now() < deadline;) {
    if (!running()) return true;
    std::this_thread::sleep_for(poll_interval);
  }
  return !running();
}

void Naming_Server::stop() {
  if (!running()) return;
  ::kill(pid_, SIGTERM);
  if (wait_exit(term_timeout)) return;
  ::kill(pid_, SIGKILL);
  if (!wait_exit(kill_timeout)) pid_ = -1;  // stuck in the kernel: give up on it
}

std::string Naming_Server::corbaloc() const {
  return "corbaloc::127.0.0.1:" + std::to_string(port_) + "/NameService";
}

std::string Naming_Server::output() const {
  return dir_.empty() ? std::string() : read_file(dir_ + "/omniNames.log");
}

Tool_Result Naming_Server::run_tool(std::vector<std::string> argv,
                                    std::chrono::milliseconds limit) const {
  if (argv.empty() || dir_.empty()) throw std::logic_error("run_tool: no tool or no server");
  argv.insert(argv.begin() + 1, {"-ORBInitRef", "NameService=" + corbaloc()});
  static int runs = 0;
  const std::string log = dir_ + "/tool" + std::to_string(runs++) + ".log";
  const pid_t child = spawn(argv, environment(config_), log);
  Tool_Result r;
  int status = 0;
  bool done = false;
  for (const auto deadline = Clock::now() + limit; !(done = ended(child, status)) &&
                                                    Clock::now() < deadline;)
    std::this_thread::sleep_for(poll_interval);
  if (!done) {
    ::kill(child, SIGKILL);
    for (const auto deadline = Clock::now() + kill_timeout;
         !ended(child, status) && Clock::now() < deadline;)
      std::this_thread::sleep_for(poll_interval);
    r.output = read_file(log) + "\n(killed: not finished in time)";
    return r;
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.output = read_file(log);
  return r;
}

}  // namespace sm_test
