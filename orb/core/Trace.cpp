#include "orb/core/Trace.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace TAO {
namespace Trace {

namespace detail {
std::atomic<unsigned> mask{0};
}

namespace {

struct Destination {
  std::mutex lock;
  int fd = STDERR_FILENO;  // owned when not stderr
  Sink sink;
  std::atomic<Format> format{Format::text};
};

Destination &destination() {
  static Destination *d = new Destination;  // lives to the end: reports may come from exit handlers
  return *d;
}

const struct {
  Category category;
  const char *name;
} names[] = {{connection, "connection"}, {tls, "tls"},   {invocation, "invocation"},
             {retry, "retry"},           {timeout, "timeout"}, {giop, "giop"},
             {span, "span"}};

std::uint64_t thread_id() {
  thread_local const std::uint64_t id = static_cast<std::uint64_t>(::syscall(SYS_gettid));
  return id;
}

// 2027-01-02T16:20:00.123456Z
std::string iso_time(std::int64_t us) {
  const std::time_t s = static_cast<std::time_t>(us / 1000000);
  std::tm tm{};
  ::gmtime_r(&s, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06uZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<unsigned>(us % 1000000));
  return buf;
}

void write_all(int fd, const std::string &line) {
  const char *p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the trace never fails a call
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

unsigned categories_for_level(int level) {
  unsigned m = 0;
  if (level >= 1) m |= connection | tls;
  if (level >= 3) m |= retry | timeout;
  if (level >= 5) m |= invocation | span;
  if (level >= 10) m |= giop;
  return m;
}

bool parse_categories(const char *list, unsigned &mask) {
  if (!list) return false;
  unsigned m = 0;
  const char *p = list;
  while (true) {
    const char *end = std::strchr(p, ',');
    const std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    const std::string word(p, n);
    if (strcasecmp(word.c_str(), "all") == 0) {
      m |= all;
    } else if (strcasecmp(word.c_str(), "none") != 0) {
      bool known = false;
      for (const auto &c : names)
        if (strcasecmp(word.c_str(), c.name) == 0) {
          m |= c.category;
          known = true;
        }
      if (!known) return false;
    }
    if (!end) break;
    p = end + 1;
  }
  mask = m;
  return true;
}

const char *category_name(Category c) {
  for (const auto &n : names)
    if (n.category == c) return n.name;
  return "trace";
}

void set_categories(unsigned m) { detail::mask.store(m & all, std::memory_order_relaxed); }
unsigned categories() { return detail::mask.load(std::memory_order_relaxed); }
void set_format(Format f) { destination().format.store(f); }
Format format() { return destination().format.load(); }

bool set_file(const char *path) {
  int fd = STDERR_FILENO;
  if (path && *path) {
    fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
  }
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  if (d.fd != STDERR_FILENO) ::close(d.fd);
  d.fd = fd;
  return true;
}

void set_sink(Sink sink) {
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  d.sink = std::move(sink);
}

Record::Record(Category c, const char *name)
    : category_(c), name_(name), json_(format() == Format::json) {}

Record::~Record() {
  if (!enabled(category_)) return;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::uint64_t thread = thread_id();
  std::string line;
  line.reserve(64 + fields_.size());
  if (json_) {
    line += "{\"time\":\"" + iso_time(now) + "\",\"thread\":" + std::to_string(thread) +
            ",\"category\":\"" + category_name(category_) + "\",\"event\":\"" + name_ + "\"" +
            fields_ + "}";
  } else {
    line += iso_time(now) + " [" + std::to_string(thread) + "] " + category_name(category_) +
            " " + name_ + fields_;
  }
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  if (d.sink) {
    try {
      d.sink(Event{now, thread, category_, name_, line});
    } catch (...) {
      // A sink's failure is not the call's.
    }
    return;
  }
  line += '\n';
  write_all(d.fd, line);
}

void Record::key(const char *k) {
  if (json_) {
    fields_ += ",\"";
    fields_ += k;
    fields_ += "\":";
  } else {
    fields_ += ' ';
    fields_ += k;
    fields_ += '=';
  }
}

Record &Record::field(const char *k, long long v) {
  key(k);
  fields_ += std::to_string(v);
  return *this;
}

Record &Record::field(const char *k, unsigned long long v) {
  key(k);
  fields_ += std::to_string(v);
  return *this;
}

Record &Record::flag(const char *k, bool v) {
  key(k);
  fields_ += v ? "true" : "false";
  return *this;
}

// Quoted and escaped as JSON in both forms, so that no text can forge a
// line or a field; cut at max_text_length.
void Record::text(const char *t) {
  fields_ += '"';
  std::size_t n = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(t); *p; ++p, ++n) {
    if (n == max_text_length) {
      fields_ += "...";
      break;
    }
    const unsigned char c = *p;
    if (c == '"' || c == '\\') {
      fields_ += '\\';
      fields_ += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      fields_ += buf;
    } else {
      fields_ += static_cast<char>(c);
    }
  }
  fields_ += '"';
}

Record &Record::field(const char *k, const char *t) {
  key(k);
  text(t ? t : "");
  return *this;
}

Record &Record::octets(const char *k, std::size_t length) {
  key(k);
  if (json_) {
    fields_ += "{\"octets\":" + std::to_string(length) + "}";
  } else {
    fields_ += "<" + std::to_string(length) + " octets>";
  }
  return *this;
}

}  // namespace Trace
}  // namespace TAO
