#include "orb/core/Trace.h"
#include "orb/core/Trace_Reveal.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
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

// Trace_Reveal.h: off unless a test turns it on.
std::atomic<bool> reveal{false};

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

// 2027-01-02T16:20:00.123456Z. The part to the second is formatted once
// per second and thread: formatting it for every line cost more than the
// rest of an invocation's record.
std::string iso_time(std::int64_t us) {
  std::int64_t sec = us / 1000000, frac = us % 1000000;
  if (frac < 0) frac += 1000000, --sec;
  thread_local std::int64_t cached_sec = INT64_MIN;
  thread_local char head[48];
  thread_local int head_len = 0;
  if (sec != cached_sec) {
    const std::time_t t = static_cast<std::time_t>(sec);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    head_len = std::snprintf(head, sizeof head, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                             tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (head_len < 0 || head_len >= static_cast<int>(sizeof head)) head_len = 0;
    cached_sec = sec;
  }
  char tail[8] = {'.', '0', '0', '0', '0', '0', '0', 'Z'};
  for (int i = 6; i >= 1; --i, frac /= 10) tail[i] = static_cast<char>('0' + frac % 10);
  std::string out;
  out.reserve(static_cast<std::size_t>(head_len) + sizeof tail);
  out.append(head, static_cast<std::size_t>(head_len));
  out.append(tail, sizeof tail);
  return out;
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
    : category_(c), name_(name), json_(format() == Format::json) {
  if (enabled(c)) fields_.reserve(192);  // an invocation's fields, without growing
}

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
  // Runs of plain characters go in whole; the others one by one.
  const char *run = t;
  const char *p = t;
  for (std::size_t n = 0; *p; ++p, ++n) {
    if (n == max_text_length) {
      fields_.append(run, static_cast<std::size_t>(p - run));
      fields_ += "...";
      run = nullptr;
      break;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c != '"' && c != '\\' && c >= 0x20 && c != 0x7F) continue;
    fields_.append(run, static_cast<std::size_t>(p - run));
    run = p + 1;
    if (c == '"' || c == '\\') {
      fields_ += '\\';
      fields_ += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      fields_ += buf;
    }
  }
  if (run) fields_.append(run, static_cast<std::size_t>(p - run));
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

Record &Record::octets(const char *k, const void *data, std::size_t length) {
  if (!reveal.load(std::memory_order_relaxed) || data == nullptr) return octets(k, length);
  static const char digits[] = "0123456789abcdef";
  key(k);
  fields_ += json_ ? "{\"octets\":" + std::to_string(length) + ",\"hex\":\"" : "<hex ";
  const unsigned char *p = static_cast<const unsigned char *>(data);
  for (std::size_t i = 0; i < length; ++i) {
    fields_ += digits[p[i] >> 4];
    fields_ += digits[p[i] & 0xF];
  }
  fields_ += json_ ? "\"}" : ">";
  return *this;
}

namespace testing {
void reveal_octets(bool on) { reveal.store(on, std::memory_order_relaxed); }
bool revealing_octets() { return reveal.load(std::memory_order_relaxed); }
}  // namespace testing

}  // namespace Trace
}  // namespace TAO
