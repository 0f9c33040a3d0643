#include "smctl_test.h"

#include "support/Child_Process.h"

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
#include <random>
#include <sstream>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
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

sm_test::Child_Setup child_setup(const std::vector<std::string> &args, const Run_Setup &setup) {
  sm_test::Child_Setup c;
  c.argv = {SM_SMCTL};
  c.argv.insert(c.argv.end(), args.begin(), args.end());
  c.environment = environment_of(setup);
  return c;
}

Outcome smctl(const std::vector<std::string> &args, const Run_Setup &setup) {
  ::signal(SIGPIPE, SIG_IGN);
  sm_test::Child_Setup c = child_setup(args, setup);
  c.input = setup.stdin_text;
  c.extra_fds = setup.extra_fds;
  c.new_session = true;  // no controlling terminal
  const sm_test::Run_Result run = sm_test::run(std::move(c), run_limit);
  Outcome r;
  r.exit_code = run.exit_code;
  r.out = run.out;
  r.err = run.err;
  const std::lock_guard<std::mutex> g(record_lock());
  record(r.out);
  record(r.err);
  harvest_tokens(setup.runtime_dir);
  return r;
}

Tty_Run smctl_on_tty(const std::vector<std::string> &args, const Run_Setup &setup,
                     const std::vector<Tty_Step> &steps) {
  sm_test::Child_Setup c = child_setup(args, setup);
  c.terminal = true;
  sm_test::Child_Process child(std::move(c));
  const int master = child.terminal_fd();

  Tty_Run r;
  const auto deadline = Clock::now() + run_limit;
  std::size_t step = 0, searched_from = 0;
  bool killed = false;
  for (;;) {
    if (Clock::now() >= deadline && !killed) {
      child.signal(SIGKILL);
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
  child.close_terminal();
  child.finish(run_limit);
  r.exit_code = child.exit_code();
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

Json parse_json(const std::string &text) { return sm_tools::read_json(text); }

}  // namespace smctl_test
