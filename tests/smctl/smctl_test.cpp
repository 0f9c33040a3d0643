#include "smctl_test.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sstream>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace smctl_test {
namespace {

using Clock = std::chrono::steady_clock;

// A bound on any one smctl run, so that a hang ends the run instead of the
// suite; not a timing assertion.
constexpr auto run_limit = std::chrono::seconds(60);

struct Known_Secret {
  std::string value;
  std::string label;  // what to call it in a failure message (never the value)
};

// Runs may come from several threads at once (the concurrency tests).
std::mutex &record_lock() {
  static std::mutex m;
  return m;
}

std::vector<Known_Secret> &secrets() {
  static std::vector<Known_Secret> s;
  return s;
}

std::vector<std::string> &outputs() {
  static std::vector<std::string> o;
  return o;
}

void add_secret(const std::string &value, const std::string &label) {
  for (const Known_Secret &k : secrets())
    if (k.value == value) return;
  secrets().push_back({value, label});
}

std::mt19937_64 &random_engine() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

std::string random_suffix(std::size_t n) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += digits[random_engine()() % 36];
  return s;
}

// Tokens that smctl wrote to the session files under `runtime_dir`, in raw
// and hexadecimal form, become secrets too.
void harvest_tokens(const std::string &runtime_dir) {
  if (runtime_dir.empty()) return;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(runtime_dir) / "sm_stub";
  if (!std::filesystem::is_directory(dir, ec)) return;
  for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
    std::istringstream in(read_file(entry.path().string()));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("token ", 0) != 0) continue;
      const std::string hex = line.substr(6);
      // What smctl writes is a service's token; shorter text is some test's stand-in.
      if (hex.size() < 32) continue;
      std::string raw, upper = hex;
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
      for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      add_secret(hex, "a token (hex)");
      add_secret(upper, "a token (upper-case hex)");
      add_secret(raw, "a token (raw bytes)");
    }
  }
}

std::vector<std::string> environment_of(const Run_Setup &setup) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=UTC"};
  if (!setup.runtime_dir.empty()) env.push_back("XDG_RUNTIME_DIR=" + setup.runtime_dir);
  if (!setup.user.empty()) env.push_back("USER=" + setup.user);
  env.insert(env.end(), setup.extra_env.begin(), setup.extra_env.end());
  return env;
}

std::vector<char *> pointers(std::vector<std::string> &v) {
  std::vector<char *> p;
  for (std::string &s : v) p.push_back(&s[0]);
  p.push_back(nullptr);
  return p;
}

// A pipe whose read end holds `content` (small: it fits the pipe buffer)
// and whose write end is closed; the read end is moved above the
// descriptors the child uses.
int pipe_with(const std::string &content) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (!content.empty() && ::write(p[1], content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    throw std::runtime_error("pipe write failed");
  ::close(p[1]);
  const int high = ::fcntl(p[0], F_DUPFD_CLOEXEC, 100);
  ::close(p[0]);
  return high;
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

void record(const std::string &text) { outputs().push_back(text); }

}  // namespace

std::string secret(const std::string &prefix) {
  const std::lock_guard<std::mutex> g(record_lock());
  const std::string s = prefix + "-" + random_suffix(16);
  add_secret(s, "a password made as '" + prefix + "-...'");
  return s;
}

std::string unique_name(const std::string &prefix) { return prefix + random_suffix(8); }

Temp_Dir::Temp_Dir() {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/smctl_test.XXXXXX";
  if (!::mkdtemp(&pattern[0])) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

Temp_Dir::~Temp_Dir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    throw std::runtime_error("cannot write " + path);
  ::close(fd);
}

bool exists(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

Outcome smctl(const std::vector<std::string> &args, const Run_Setup &setup) {
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argv_s = {SM_SMCTL};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s = environment_of(setup);
  std::vector<char *> argv = pointers(argv_s), envp = pointers(env_s);

  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int in = pipe_with(setup.stdin_text);
  std::vector<std::pair<int, int>> extra;  // (target, source)
  for (const auto &[fd, content] : setup.extra_fds) extra.emplace_back(fd, pipe_with(content));

  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (const auto &[target, source] : extra) ::dup2(source, target);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::close(in);
  for (const auto &[target, source] : extra) ::close(source);
  if (child < 0) throw std::runtime_error("fork failed");

  Outcome r;
  const auto deadline = Clock::now() + run_limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string *sinks[2] = {&r.out, &r.err};
  int open_count = 2;
  bool killed = false;
  while (open_count > 0) {
    if (Clock::now() >= deadline && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    const int n = ::poll(fds, 2, 200);
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buf[4096];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  r.exit_code = exit_code_of(status);
  const std::lock_guard<std::mutex> g(record_lock());
  record(r.out);
  record(r.err);
  harvest_tokens(setup.runtime_dir);
  return r;
}

Tty_Run smctl_on_tty(const std::vector<std::string> &args, const Run_Setup &setup,
                     const std::vector<Tty_Step> &steps) {
  std::vector<std::string> argv_s = {SM_SMCTL};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s = environment_of(setup);
  std::vector<char *> argv = pointers(argv_s), envp = pointers(env_s);

  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (child < 0) throw std::runtime_error("forkpty failed");

  Tty_Run r;
  const auto deadline = Clock::now() + run_limit;
  std::size_t step = 0, searched_from = 0;
  bool killed = false;
  for (;;) {
    if (Clock::now() >= deadline && !killed) {
      ::kill(child, SIGKILL);
      killed = true;
    }
    pollfd p{master, POLLIN, 0};
    const int n = ::poll(&p, 1, 200);
    if (n < 0 && errno != EINTR) break;
    if (n > 0) {
      char buf[4096];
      const ssize_t got = ::read(master, buf, sizeof buf);
      if (got <= 0 && errno != EINTR) break;  // EIO: the child side is closed
      if (got > 0) r.screen.append(buf, static_cast<std::size_t>(got));
    }
    if (step < steps.size()) {
      const std::size_t at = r.screen.find(steps[step].prompt, searched_from);
      if (at != std::string::npos) {
        // The prompt is shown once echo is off, so what is typed now is not echoed.
        const std::string line = steps[step].typed + (steps[step].enter ? "\n" : "");
        if (::write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
        searched_from = at + steps[step].prompt.size();
        ++step;
        ++r.prompts_seen;
      }
    }
  }
  struct termios t {};
  r.echo_after = ::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) != 0;
  ::close(master);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  r.exit_code = exit_code_of(status);
  const std::lock_guard<std::mutex> g(record_lock());
  record(r.screen);
  harvest_tokens(setup.runtime_dir);
  return r;
}

const std::vector<std::string> &all_output() { return outputs(); }

std::size_t tokens_seen() {
  std::size_t n = 0;
  for (const Known_Secret &k : secrets()) n += k.label == "a token (hex)";
  return n;
}

std::vector<std::string> leaked_secrets() {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < outputs().size(); ++i)
    for (const Known_Secret &k : secrets())
      if (outputs()[i].find(k.value) != std::string::npos)
        found.push_back(k.label + " appears in captured output #" + std::to_string(i));
  return found;
}

// ---- Emulator ----

Emulator::Emulator(const std::vector<std::string> &extra_args)
    : admin_password_(secret("admin")), server_(SM_EMULATOR) {
  write_file(admin_password_file(), admin_password_ + "\n");
  // Cheap hashing: the suite logs in often.
  std::vector<std::string> args = {"--admin-password-file", admin_password_file(), "--pwhash-limits", "min"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  server_.start(0, args);
}

Emulator::~Emulator() { stop(); }

void Emulator::stop() { server_.stop(); }

std::string Emulator::ior_dir() const {
  const std::string f = server_.ior_file("ProductSessionManager");
  return f.substr(0, f.rfind('/'));
}

namespace {

std::unique_ptr<Emulator> &shared_slot() {
  static std::unique_ptr<Emulator> e;
  return e;
}

// Stops the shared emulator and checks, over everything the suite
// captured, that no password and no token was ever printed.
class Suite_Environment : public ::testing::Environment {
public:
  void TearDown() override {
    shared_slot().reset();
    for (const std::string &leak : leaked_secrets()) ADD_FAILURE() << leak;
  }
};

const ::testing::Environment *const suite_environment =
    ::testing::AddGlobalTestEnvironment(new Suite_Environment);

}  // namespace

Emulator &shared_emulator() {
  if (!shared_slot()) shared_slot() = std::make_unique<Emulator>();
  return *shared_slot();
}

// ---- Client ----

Client::Client(const Emulator &emu, std::string user)
    : dir_(std::make_shared<Temp_Dir>()), ior_dir_(emu.ior_dir()), user_(std::move(user)) {}

Outcome Client::run(const std::vector<std::string> &args, Run_Setup setup) const {
  if (setup.runtime_dir.empty()) setup.runtime_dir = dir_->path();
  if (setup.user.empty()) setup.user = user_;
  return smctl(args, setup);
}

std::string Client::password_file(const std::string &content) const {
  const std::string path = dir_->file("pw-" + random_suffix(8));
  write_file(path, content);
  return path;
}

void Client::login(const std::string &password) const {
  const Outcome r = run({"--ior", ior_dir_, "login", "--user", user_, "--password-file", password_file(password + "\n")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

std::string Client::session_file(const std::string &name) const {
  return dir_->path() + "/sm_stub/" + name + ".session";
}

void create_user(const Client &admin, const std::string &name, const std::string &password,
                 const std::vector<std::string> &options) {
  std::vector<std::string> args = {"user", "create", name, "--password-file", admin.password_file(twice(password))};
  args.insert(args.end(), options.begin(), options.end());
  const Outcome r = admin.run(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

// ---- JSON ----

namespace {

class Json_Parser {
public:
  explicit Json_Parser(const std::string &t) : t_(t) {}

  Json document() {
    Json v = value();
    space();
    if (i_ != t_.size()) fail("text after the value");
    return v;
  }

private:
  [[noreturn]] void fail(const std::string &why) {
    throw std::runtime_error("malformed JSON at offset " + std::to_string(i_) + ": " + why);
  }
  void space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
  }
  bool take(const char *word) {
    const std::size_t n = std::strlen(word);
    if (t_.compare(i_, n, word) != 0) return false;
    i_ += n;
    return true;
  }
  void append_utf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  unsigned hex4() {
    if (i_ + 4 > t_.size()) fail("short \\u escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = t_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else fail("bad \\u escape");
    }
    return v;
  }
  std::string string() {
    if (t_[i_] != '"') fail("expected a string");
    ++i_;
    std::string out;
    for (;;) {
      if (i_ >= t_.size()) fail("unterminated string");
      const unsigned char c = static_cast<unsigned char>(t_[i_++]);
      if (c == '"') return out;
      if (c < 0x20) fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= t_.size()) fail("unterminated escape");
      const char e = t_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!take("\\u")) fail("lone high surrogate");
            const unsigned lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail("bad low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("lone low surrogate");
          }
          append_utf8(out, cp);
          break;
        }
        default: fail("unknown escape");
      }
    }
  }
  Json value() {
    space();
    if (i_ >= t_.size()) fail("expected a value");
    Json v;
    const char c = t_[i_];
    if (c == '{') {
      v.kind = Json::Kind::Object;
      ++i_;
      space();
      if (i_ < t_.size() && t_[i_] == '}') {
        ++i_;
        return v;
      }
      for (;;) {
        space();
        std::string key = string();
        space();
        if (i_ >= t_.size() || t_[i_++] != ':') fail("expected ':'");
        v.members.emplace_back(std::move(key), value());
        space();
        if (i_ >= t_.size()) fail("unterminated object");
        if (t_[i_] == ',') {
          ++i_;
          continue;
        }
        if (t_[i_++] != '}') fail("expected ',' or '}'");
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::Kind::Array;
      ++i_;
      space();
      if (i_ < t_.size() && t_[i_] == ']') {
        ++i_;
        return v;
      }
      for (;;) {
        v.items.push_back(value());
        space();
        if (i_ >= t_.size()) fail("unterminated array");
        if (t_[i_] == ',') {
          ++i_;
          continue;
        }
        if (t_[i_++] != ']') fail("expected ',' or ']'");
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::String;
      v.s = string();
      return v;
    }
    if (take("true")) {
      v.kind = Json::Kind::Bool;
      v.b = true;
      return v;
    }
    if (take("false")) {
      v.kind = Json::Kind::Bool;
      return v;
    }
    if (take("null")) return v;
    const std::size_t start = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    while (i_ < t_.size() && ((t_[i_] >= '0' && t_[i_] <= '9') || t_[i_] == '.' || t_[i_] == 'e' ||
                              t_[i_] == 'E' || t_[i_] == '+' || t_[i_] == '-'))
      ++i_;
    if (start == i_ || (i_ == start + 1 && t_[start] == '-')) fail("expected a value");
    v.kind = Json::Kind::Number;
    v.n = std::stod(t_.substr(start, i_ - start));
    return v;
  }

  const std::string &t_;
  std::size_t i_ = 0;
};

const Json &null_json() {
  static const Json n;
  return n;
}

}  // namespace

const Json &Json::operator[](const std::string &key) const {
  for (const auto &[k, v] : members)
    if (k == key) return v;
  return null_json();
}

const Json &Json::operator[](std::size_t i) const { return i < items.size() ? items[i] : null_json(); }

bool Json::has(const std::string &key) const {
  for (const auto &m : members)
    if (m.first == key) return true;
  return false;
}

Json parse_json(const std::string &text) { return Json_Parser(text).document(); }

}  // namespace smctl_test
