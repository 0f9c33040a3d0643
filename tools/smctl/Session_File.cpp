#include "Session_File.h"

#include "Failure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace smctl {
namespace {

const char magic[] = "smctl session 1";
constexpr std::size_t max_file_size = 64 * 1024;

std::string octal_mode(mode_t m) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m & 07777));
  return buf;
}

// Values are written as printable ASCII: other bytes, space and '%' as %XX.
std::string encode(const std::string &s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}

int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool decode(const std::string &s, std::string &out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const int hi = nibble(s[i + 1]), lo = nibble(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

void write_all(int fd, const std::string &s, const std::string &what) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) local_error("cannot write " + what + ": " + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

bool valid_name(const std::string &n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-' || c == '.'))
      return false;
  return true;
}

}  // namespace

Session_Store::Session_Store(const std::string &name) : name_(name) {
  if (!valid_name(name))
    usage_error("--session takes a name of letters, digits, '_', '-' and '.' (at most 64, not "
                "starting with '.')");
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    const std::string base = runtime;
    if (base[0] != '/') local_error("XDG_RUNTIME_DIR is not an absolute path; the session file is not kept there");
    struct stat st {};
    if (::stat(base.c_str(), &st) != 0)
      local_error("XDG_RUNTIME_DIR " + base + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      local_error("XDG_RUNTIME_DIR " + base + " is not a directory of yours that only you can write to "
                  "(owner uid " + std::to_string(st.st_uid) + ", mode " + octal_mode(st.st_mode) +
                  "); the session file is not kept there");
    dir_path_ = base + "/sm_stub";
  } else {
    dir_path_ = "/tmp/sm_stub-" + std::to_string(::geteuid());
  }
}

Session_Store::~Session_Store() {
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

std::string Session_Store::path() const { return dir_path_ + "/" + name_ + ".session"; }

int Session_Store::directory(bool create) {
  if (dir_fd_ >= 0) return dir_fd_;
  bool made = false;
  if (create) {
    if (::mkdir(dir_path_.c_str(), 0700) == 0)
      made = true;
    else if (errno != EEXIST)
      local_error("cannot create the session directory " + dir_path_ + ": " + std::strerror(errno));
  }
  const int fd = ::open(dir_path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT && !create) return -1;
    local_error("cannot open the session directory " + dir_path_ + ": " + std::strerror(errno) +
                (errno == ELOOP || errno == ENOTDIR ? " (it must be a real directory, not a link)" : ""));
  }
  // The umask may have taken bits that the owner needs.
  if (made) ::fchmod(fd, 0700);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int saved = errno;
    ::close(fd);
    local_error("cannot examine the session directory " + dir_path_ + ": " + std::strerror(saved));
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    local_error("the session directory " + dir_path_ + " is not private (owner uid " +
                std::to_string(st.st_uid) + ", mode " + octal_mode(st.st_mode) +
                "): it must be yours with mode 0700; it is not used");
  }
  dir_fd_ = fd;
  return fd;
}

std::optional<Session_Data> Session_Store::load() {
  const int dfd = directory(false);
  if (dfd < 0) return std::nullopt;
  const std::string file = name_ + ".session";
  const int fd = ::openat(dfd, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    local_error("cannot open the session file " + path() + ": " + std::strerror(errno) +
                (errno == ELOOP ? " (it is a symbolic link)" : ""));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int saved = errno;
    ::close(fd);
    local_error("cannot examine the session file " + path() + ": " + std::strerror(saved));
  }
  const auto refuse = [&](const std::string &why) {
    ::close(fd);
    local_error("the session file " + path() + " " + why +
                ": it is not used; remove it (smctl logout --forget) and log in again");
  };
  if (!S_ISREG(st.st_mode)) refuse("is not a regular file");
  if (st.st_uid != ::geteuid()) refuse("belongs to uid " + std::to_string(st.st_uid) + ", not to you");
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    refuse("can be read or written by others (mode " + octal_mode(st.st_mode) + ")");
  if (static_cast<std::size_t>(st.st_size) > max_file_size) refuse("is too large to be a session file");

  Secret content;
  content.reserve(max_file_size + 1);
  unsigned char buf[512];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      wipe_bytes(buf, sizeof buf);
      local_error("cannot read the session file " + path() + ": " + std::strerror(saved));
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n && content.size() <= max_file_size; ++i) content.push_back(buf[i]);
    if (content.size() > max_file_size) break;
  }
  wipe_bytes(buf, sizeof buf);
  ::close(fd);

  Session_Data data;
  bool have_magic = false, have_user = false, have_locator = false, have_token = false;
  std::size_t start = 0;
  const char *text = reinterpret_cast<const char *>(content.data());
  for (std::size_t i = 0; i <= content.size(); ++i) {
    if (i < content.size() && text[i] != '\n') continue;
    std::string line(text + start, i - start);
    start = i + 1;
    if (line.empty()) continue;
    const std::size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp);
    std::string value = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (!have_magic) {
      have_magic = line == magic;
      if (!have_magic) break;
    } else if (key == "user") {
      have_user = decode(value, data.user);
    } else if (key == "locator") {
      const std::size_t sp2 = value.find(' ');
      data.locator_kind = value.substr(0, sp2);
      have_locator = (data.locator_kind == "ior" || data.locator_kind == "url" || data.locator_kind == "none") &&
                     decode(sp2 == std::string::npos ? "" : value.substr(sp2 + 1), data.locator);
    } else if (key == "ca" || key == "cert" || key == "key") {
      std::string path;
      if (!decode(value, path) || path.empty()) break;  // not smctl's: refused below
      (key == "ca" ? data.ca : key == "cert" ? data.cert : data.key) = path;
    } else if (key == "tls") {
      data.tls = value == "on";
    } else if (key == "token") {
      have_token = bytes_of_hex(value, data.token) && !data.token.empty();
    }
    // The token line held the token in hex.
    wipe_bytes(&line[0], line.size());
    wipe_bytes(&value[0], value.size());
  }
  if (!(have_magic && have_user && have_locator && have_token))
    local_error("the session file " + path() + " is not one that smctl wrote: it is not used; "
                "remove it (smctl logout --forget) and log in again");
  return data;
}

void Session_Store::save(const Session_Data &data) {
  const int dfd = directory(true);
  unsigned char rnd[8] = {};
  if (::getrandom(rnd, sizeof rnd, 0) != static_cast<ssize_t>(sizeof rnd))
    local_error(std::string("cannot draw random bytes for a file name: ") + std::strerror(errno));
  const std::string temp = "." + name_ + ".session." + std::to_string(::getpid()) + "." + hex_of(rnd, sizeof rnd);
  const std::string file = name_ + ".session";
  const int fd = ::openat(dfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) local_error("cannot create a session file in " + dir_path_ + ": " + std::strerror(errno));
  std::string tls;
  for (const auto &[key, value] : {std::pair{"ca", &data.ca}, {"cert", &data.cert}, {"key", &data.key}})
    if (*value) tls += std::string(key) + " " + encode(**value) + "\n";
  if (data.tls) tls += "tls on\n";
  std::string content = std::string(magic) + "\nuser " + encode(data.user) + "\nlocator " + data.locator_kind +
                        " " + encode(data.locator) + "\n" + tls + "token " +
                        hex_of(data.token.data(), data.token.size()) + "\n";
  try {
    if (::fchmod(fd, 0600) != 0) local_error("cannot set the session file's mode: " + std::string(std::strerror(errno)));
    write_all(fd, content, "the session file");
    if (::fsync(fd) != 0) local_error("cannot write the session file: " + std::string(std::strerror(errno)));
  } catch (...) {
    wipe_bytes(&content[0], content.size());
    ::close(fd);
    ::unlinkat(dfd, temp.c_str(), 0);
    throw;
  }
  wipe_bytes(&content[0], content.size());
  ::close(fd);
  if (::renameat(dfd, temp.c_str(), dfd, file.c_str()) != 0) {
    const int saved = errno;
    ::unlinkat(dfd, temp.c_str(), 0);
    local_error("cannot put the session file in place at " + path() + ": " + std::strerror(saved));
  }
}

bool Session_Store::remove() {
  const int dfd = directory(false);
  if (dfd < 0) return false;
  const std::string file = name_ + ".session";
  if (::unlinkat(dfd, file.c_str(), 0) == 0) return true;
  if (errno == ENOENT) return false;
  local_error("cannot remove the session file " + path() + ": " + std::strerror(errno));
}

Session_Store::Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

Session_Store::Lock Session_Store::lock() {
  const int dfd = directory(true);
  const std::string file = name_ + ".lock";
  const int fd = ::openat(dfd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) local_error("cannot open the lock file " + dir_path_ + "/" + file + ": " + std::strerror(errno));
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int saved = errno;
    ::close(fd);
    local_error("cannot lock " + dir_path_ + "/" + file + ": " + std::strerror(saved));
  }
  return Lock(fd);
}

}  // namespace smctl
