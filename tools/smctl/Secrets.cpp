#include "Secrets.h"

#include "Failure.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace smctl {
namespace {

// ---- the terminal's echo, restored even if a signal ends the process ----
int echo_fd = -1;
struct termios echo_saved;
const int restored_signals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction previous_actions[sizeof restored_signals / sizeof restored_signals[0]];
struct sigaction previous_tstp;
struct termios echo_quiet;
// Set when a stop (Ctrl-Z) interrupted the prompt: the prompt is shown again.
volatile sig_atomic_t stopped_at_prompt = 0;

extern "C" void restore_echo_and_reraise(int sig) {
  if (echo_fd >= 0) ::tcsetattr(echo_fd, TCSAFLUSH, &echo_saved);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void catch_stop();

// Ctrl-Z at the prompt stops smctl for real, with the terminal's echo back
// on, so that what is typed at the shell meanwhile is the shell's; when it
// goes on, echo is off again, anything typed in between is discarded and
// the prompt comes again. (A stop is dropped for an orphaned process
// group: then the prompt only comes again.)
extern "C" void stop_at_prompt(int) {
  const int saved_errno = errno;
  if (echo_fd >= 0) ::tcsetattr(echo_fd, TCSAFLUSH, &echo_saved);
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  catch_stop();
  if (echo_fd >= 0) ::tcsetattr(echo_fd, TCSAFLUSH, &echo_quiet);
  stopped_at_prompt = 1;
  errno = saved_errno;
}

// Without SA_RESTART: the read at the prompt ends with EINTR.
void catch_stop() {
  struct sigaction sa {};
  sa.sa_handler = stop_at_prompt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
}

// The prompt was stopped: the caller shows it again.
struct Prompt_Stopped {};

// Waits until the prompt's terminal has input; false if a stop came first.
// SIGTSTP is let in only while ppoll waits, so that a stop between the
// look at the flag and the wait is not missed (a read would not see it
// and would wait for the line typed after the resume).
bool wait_for_input(int fd) {
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &tstp, &old);
  sigset_t during = old;
  sigdelset(&during, SIGTSTP);
  bool stopped = stopped_at_prompt != 0;
  while (!stopped) {
    pollfd p{fd, POLLIN, 0};
    const int n = ::ppoll(&p, 1, nullptr, &during);
    stopped = stopped_at_prompt != 0;
    if (n > 0 || (n < 0 && errno != EINTR)) break;
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return !stopped;
}

class Echo_Off {
public:
  explicit Echo_Off(int fd) {
    if (::tcgetattr(fd, &echo_saved) != 0) local_error(std::string("cannot use the terminal: ") + std::strerror(errno));
    struct sigaction sa {};
    sa.sa_handler = restore_echo_and_reraise;
    sigemptyset(&sa.sa_mask);
    echo_fd = fd;
    for (std::size_t i = 0; i < sizeof restored_signals / sizeof restored_signals[0]; ++i)
      ::sigaction(restored_signals[i], &sa, &previous_actions[i]);
    // A stop while echo is off would leave the shell without echo.
    ::sigaction(SIGTSTP, nullptr, &previous_tstp);
    echo_quiet = echo_saved;
    echo_quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    echo_quiet.c_lflag |= ICANON;
    stopped_at_prompt = 0;
    catch_stop();
    if (::tcsetattr(fd, TCSAFLUSH, &echo_quiet) != 0) {
      const int saved = errno;
      restore();
      local_error(std::string("cannot switch off the terminal's echo: ") + std::strerror(saved));
    }
  }
  ~Echo_Off() { restore(); }
  Echo_Off(const Echo_Off &) = delete;
  Echo_Off &operator=(const Echo_Off &) = delete;

private:
  void restore() {
    if (echo_fd < 0) return;
    ::tcsetattr(echo_fd, TCSAFLUSH, &echo_saved);
    echo_fd = -1;
    for (std::size_t i = 0; i < sizeof restored_signals / sizeof restored_signals[0]; ++i)
      ::sigaction(restored_signals[i], &previous_actions[i], nullptr);
    ::sigaction(SIGTSTP, &previous_tstp, nullptr);
  }
};

void write_all(int fd, const std::string &s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads one line from fd byte by byte (so that nothing after it is taken
// from a shared descriptor). Returns false at end of input before any byte.
// The line end ("\n", "\r\n") is not part of the value.
bool read_line(int fd, Secret &out, const std::string &what) {
  bool any = false;
  out.reserve(max_password_bytes);
  for (;;) {
    unsigned char c = 0;
    if (fd == echo_fd && !wait_for_input(fd)) {
      out.wipe();
      throw Prompt_Stopped();
    }
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR && stopped_at_prompt) {
      out.wipe();
      throw Prompt_Stopped();
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.wipe();
      local_error("cannot read the " + what + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    any = true;
    if (c == '\n') break;
    if (out.size() >= max_password_bytes) {
      out.wipe();
      local_error("the " + what + " is longer than " + std::to_string(max_password_bytes) +
                  " bytes; nothing was sent");
    }
    out.push_back(c);
  }
  if (!out.empty() && out.data()[out.size() - 1] == '\r') {
    Secret trimmed(out.data(), out.size() - 1);
    out = std::move(trimmed);
  }
  return any;
}

// "new password for alice" -> "New password for alice: "
std::string prompt_of(const std::string &what) {
  std::string p = what;
  if (!p.empty() && p[0] >= 'a' && p[0] <= 'z') p[0] = static_cast<char>(p[0] - 'a' + 'A');
  return p + ": ";
}

}  // namespace

// ---- Secret ----

void wipe_bytes(void *p, std::size_t n) {
  volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
  while (n--) *v++ = 0;
}

Secret::Secret(const unsigned char *data, std::size_t size) : bytes_(data, data + size) {}

Secret::Secret(Secret &&o) noexcept : bytes_(std::move(o.bytes_)) { o.bytes_.clear(); }

Secret &Secret::operator=(Secret &&o) noexcept {
  if (this != &o) {
    wipe();
    bytes_ = std::move(o.bytes_);
    o.bytes_.clear();
  }
  return *this;
}

bool Secret::operator==(const Secret &o) const {
  if (bytes_.size() != o.bytes_.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < bytes_.size(); ++i) diff |= bytes_[i] ^ o.bytes_[i];
  return diff == 0;
}

void Secret::wipe() {
  if (!bytes_.empty()) wipe_bytes(bytes_.data(), bytes_.size());
  bytes_.clear();
  bytes_.shrink_to_fit();
}

// ---- hexadecimal ----

std::string hex_of(const unsigned char *data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xF];
  }
  return out;
}

bool bytes_of_hex(const std::string &hex, Secret &out) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  Secret s;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    s.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  out = std::move(s);
  return true;
}

// ---- Password_Reader ----

Password_Reader::~Password_Reader() {
  if (own_fd_ && fd_ >= 0) ::close(fd_);
}

Secret Password_Reader::from_terminal(const std::string &prompt) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    usage_error("no terminal to read the password from: name a file with --password-file FILE "
                "or a descriptor with --password-fd N");
  // Closed last, after the echo is back on.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  Secret s;
  // Echo goes off before the prompt appears, so nothing typed after the
  // prompt is shown.
  Echo_Off quiet(fd);
  write_all(fd, prompt);
  try {
    // End of input (Ctrl-D) or nothing typed: no password to send.
    bool line = false;
    for (;;) {
      try {
        line = read_line(fd, s, "password");
        break;
      } catch (const Prompt_Stopped &) {
        stopped_at_prompt = 0;
        write_all(fd, "\n" + prompt);
      }
    }
    if (!line) local_error("no password given (end of input); nothing was sent");
    if (s.empty()) local_error("no password given (an empty line); nothing was sent");
  } catch (...) {
    write_all(fd, "\n");
    throw;
  }
  write_all(fd, "\n");
  return s;
}

Secret Password_Reader::from_lines(const std::string &what, const std::string &hint) {
  std::string where;
  if (source_.file) {
    where = brief(*source_.file);
    if (fd_ < 0) {
      fd_ = ::open(source_.file->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) local_error("cannot open --password-file " + where + ": " + std::strerror(errno));
      own_fd_ = true;
      struct stat st {};
      if (::fstat(fd_, &st) != 0) local_error("cannot examine --password-file " + where + ": " + std::strerror(errno));
      if (S_ISDIR(st.st_mode)) local_error("--password-file " + where + " is a directory");
      if (S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        std::fprintf(stderr, "smctl: warning: --password-file %s can be read by other users "
                             "(chmod 600 it)\n", where.c_str());
    }
  } else {
    where = "descriptor " + std::to_string(*source_.fd);
    if (fd_ < 0) {
      if (::fcntl(*source_.fd, F_GETFD) < 0) usage_error("--password-fd " + std::to_string(*source_.fd) + " is not open");
      fd_ = *source_.fd;
      own_fd_ = false;
    }
  }
  // Read from a terminal this way, the password would be echoed.
  if (lines_read_ == 0 && ::isatty(fd_))
    usage_error(where + " is a terminal, which would show the password: leave out --password-file and "
                        "--password-fd to be asked without echo");
  Secret s;
  if (!read_line(fd_, s, what))
    local_error(where + " ends before the " + what + " (one password per line, " + std::to_string(lines_read_ + 1) +
                (lines_read_ == 0 ? " line needed" : " lines needed") + hint + ")");
  ++lines_read_;
  if (s.empty()) local_error("the " + what + " in " + where + " is an empty line; nothing was sent");
  return s;
}

Secret Password_Reader::read(const std::string &what) {
  return source_.file || source_.fd ? from_lines(what) : from_terminal(prompt_of(what));
}

Secret Password_Reader::read_new(const std::string &what) {
  if (source_.file || source_.fd) {
    // Twice, as on the terminal: a file with the line once is a mistake
    // more often than a choice, and a typing slip in it stays unnoticed.
    const std::string where = source_.file ? "--password-file " + brief(*source_.file) : "--password-fd";
    Secret first = from_lines(what, "");
    Secret second = from_lines("repetition of the " + what,
                               ": a new password is given twice, on two lines, as the terminal asks for it");
    if (!(first == second))
      local_error("the two lines of the " + what + " in " + where + " differ; nothing was changed");
    return first;
  }
  Secret first = from_terminal(prompt_of(what));
  Secret second = from_terminal("Repeat the " + what + ": ");
  if (!(first == second)) local_error("the two entries of the " + what + " differ; nothing was changed");
  return first;
}

}  // namespace smctl
