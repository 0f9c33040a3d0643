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
#include <new>

#include <pthread.h>

namespace TAO {
namespace Trace {

namespace detail {
std::atomic<unsigned> mask{0};
}

namespace {

// Trace_Reveal.h: off unless a test turns it on.
std::atomic<bool> reveal{false};

// Lines for a file wait in `waiting` and leave in one write (see Trace.h,
// "Batches"): a write(2) per line cost more than formatting the line.
constexpr std::size_t batch_bytes = 8192;
constexpr std::int64_t batch_age_us = 100000;

struct Destination {
  std::mutex lock;
  int fd = STDERR_FILENO;  // owned when not stderr
  Sink sink;
  std::atomic<Format> format{Format::text};
  std::string waiting;              // whole lines, for fd
  std::int64_t waiting_since = 0;   // the first waiting line's time
  bool exiting = false;             // after the exit handler: no batches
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

// The events that are written at once, with what waits before them: they
// are rare and tell why a call failed.
constexpr unsigned written_at_once = connection | tls | retry | timeout;

// The kernel's thread id, as text, formatted once per thread.
struct Thread_Name {
  std::uint64_t id;
  char text[24];
  std::size_t length;
};
const Thread_Name &thread_name() {
  thread_local const Thread_Name t = [] {
    Thread_Name n{static_cast<std::uint64_t>(::syscall(SYS_gettid)), {}, 0};
    const int len = std::snprintf(n.text, sizeof n.text, "%llu", static_cast<unsigned long long>(n.id));
    n.length = len > 0 && len < static_cast<int>(sizeof n.text) ? static_cast<std::size_t>(len) : 0;
    return n;
  }();
  return t;
}

void append_number(std::string &out, unsigned long long v) {
  char buf[24];
  char *end = buf + sizeof buf, *p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  out.append(p, static_cast<std::size_t>(end - p));
}

void append_number(std::string &out, long long v) {
  if (v < 0) {
    out += '-';
    append_number(out, 0ull - static_cast<unsigned long long>(v));
  } else {
    append_number(out, static_cast<unsigned long long>(v));
  }
}

// 2027-01-02T16:20:00.123456Z. The part to the second is formatted once
// per second and thread: formatting it for every line cost more than the
// rest of an invocation's record.
void append_time(std::string &out, std::int64_t us) {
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
  out.append(head, static_cast<std::size_t>(head_len));
  out.append(tail, sizeof tail);
}

void write_all(int fd, const char *p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the trace never fails a call
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Set while this thread runs the sink (under the lock): what the sink
// calls must not take the lock again.
thread_local bool in_sink = false;

// Under d.lock.
void write_waiting(Destination &d) {
  if (d.waiting.empty()) return;
  write_all(d.fd, d.waiting.data(), d.waiting.size());
  d.waiting.clear();
  detail::lines_waiting.store(false, std::memory_order_relaxed);
}

// One string per thread that records build their lines in, so that a
// record allocates nothing once the thread made its first. Plain pointers
// (no destructor) stay readable while the thread's other thread-local
// objects are destroyed: a record made then allocates its own.
thread_local std::string *spare = nullptr;
thread_local bool spare_gone = false;
struct Spare_Owner {
  ~Spare_Owner() {
    delete spare;
    spare = nullptr;
    spare_gone = true;
  }
};
thread_local Spare_Owner spare_owner;

void take_spare(std::string &s) {
  if (spare != nullptr) s.swap(*spare);
  s.clear();
}

void give_spare(std::string &s) {
  if (spare == nullptr) {
    if (spare_gone) return;
    (void)&spare_owner;  // made now, so that it frees the spare at thread exit
    spare = new (std::nothrow) std::string;
    if (spare == nullptr) return;
  }
  if (s.capacity() > spare->capacity()) spare->swap(s);
}

void flush_at_exit() {
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  write_waiting(d);
  d.exiting = true;
}

// A child of fork() leaves the lines waiting to its parent, which writes
// them: the child would write them a second time.
void forget_in_child() {
  Destination &d = destination();
  d.waiting.clear();
  detail::lines_waiting.store(false, std::memory_order_relaxed);
}

void install_handlers() {
  static const bool done = [] {
    std::atexit(flush_at_exit);
    ::pthread_atfork(nullptr, nullptr, forget_in_child);
    return true;
  }();
  (void)done;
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

namespace detail {
std::atomic<bool> lines_waiting{false};
}

void flush() {
  if (in_sink) return;  // a sink's destination holds nothing back
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  write_waiting(d);
}

// A change of the settings writes what waits first, to where it was meant.
void set_categories(unsigned m) {
  flush();
  detail::mask.store(m & all, std::memory_order_relaxed);
}
unsigned categories() { return detail::mask.load(std::memory_order_relaxed); }
void set_format(Format f) {
  flush();
  destination().format.store(f);
}
Format format() { return destination().format.load(); }

bool set_file(const char *path) {
  int fd = STDERR_FILENO;
  if (path && *path) {
    fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    install_handlers();
  }
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  write_waiting(d);
  if (d.fd != STDERR_FILENO) ::close(d.fd);
  d.fd = fd;
  return true;
}

void set_sink(Sink sink) {
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  write_waiting(d);
  d.sink = std::move(sink);
}

// The line is built in fields_ from the start: time, thread, category and
// event now, the fields as they come, the end in the destructor.
Record::Record(Category c, const char *name)
    : category_(c), name_(name), json_(false), on_(enabled(c)), time_us_(0) {
  if (!on_) return;
  json_ = format() == Format::json;
  time_us_ = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  take_spare(fields_);
  fields_.reserve(256);  // an invocation's line, without growing
  const Thread_Name &t = thread_name();
  if (json_) {
    fields_ += "{\"time\":\"";
    append_time(fields_, time_us_);
    fields_ += "\",\"thread\":";
    fields_.append(t.text, t.length);
    fields_ += ",\"category\":\"";
    fields_ += category_name(c);
    fields_ += "\",\"event\":\"";
    fields_ += name;
    fields_ += '"';
  } else {
    append_time(fields_, time_us_);
    fields_ += " [";
    fields_.append(t.text, t.length);
    fields_ += "] ";
    fields_ += category_name(c);
    fields_ += ' ';
    fields_ += name;
  }
}

Record::~Record() {
  if (!on_) return;
  if (enabled(category_)) deliver();
  fields_.clear();
  give_spare(fields_);
}

void Record::deliver() {
  if (json_) fields_ += '}';
  Destination &d = destination();
  std::lock_guard<std::mutex> g(d.lock);
  if (d.sink) {
    in_sink = true;
    try {
      d.sink(Event{time_us_, thread_name().id, category_, name_, fields_});
    } catch (...) {
      // A sink's failure is not the call's.
    }
    in_sink = false;
    return;
  }
  fields_ += '\n';
  if (d.fd == STDERR_FILENO || d.exiting) {
    write_all(d.fd, fields_.data(), fields_.size());
    return;
  }
  // Batched: see Trace.h.
  if (d.waiting.empty()) {
    d.waiting_since = time_us_;
  } else if (time_us_ - d.waiting_since >= batch_age_us) {
    write_waiting(d);
    d.waiting_since = time_us_;
  }
  d.waiting += fields_;
  if (d.waiting.size() >= batch_bytes || (category_ & written_at_once) != 0)
    write_waiting(d);
  else
    detail::lines_waiting.store(true, std::memory_order_relaxed);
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
  if (!on_) return *this;
  key(k);
  append_number(fields_, v);
  return *this;
}

Record &Record::field(const char *k, unsigned long long v) {
  if (!on_) return *this;
  key(k);
  append_number(fields_, v);
  return *this;
}

Record &Record::flag(const char *k, bool v) {
  if (!on_) return *this;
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
  if (!on_) return *this;
  key(k);
  text(t ? t : "");
  return *this;
}

Record &Record::octets(const char *k, std::size_t length) {
  if (!on_) return *this;
  key(k);
  if (json_) {
    fields_ += "{\"octets\":";
    append_number(fields_, static_cast<unsigned long long>(length));
    fields_ += '}';
  } else {
    fields_ += '<';
    append_number(fields_, static_cast<unsigned long long>(length));
    fields_ += " octets>";
  }
  return *this;
}

Record &Record::octets(const char *k, const void *data, std::size_t length) {
  if (!on_) return *this;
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
