#include "naming/Naming_Server.h"

#include "support/Loopback_Port.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sm_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto ready_timeout = std::chrono::seconds(15);
constexpr auto poll_interval = std::chrono::milliseconds(10);
constexpr int start_attempts = 5;
constexpr std::size_t output_tail = 2000;

std::string tail(std::string s) {
  if (s.size() > output_tail) s = "..." + s.substr(s.size() - output_tail);
  return s.empty() ? "(none)\n" : s;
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

}  // namespace

Naming_Server::Naming_Server(std::string omninames_path) : binary_(std::move(omninames_path)) {}

Naming_Server::~Naming_Server() {
  stop();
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
    if (try_start(free_loopback_port(), why)) return;
  throw std::runtime_error(why);
}

bool Naming_Server::try_start(unsigned short port, std::string &why) {
  // A fresh data directory each time: -start refuses to reuse one.
  const std::string data = dir_ + "/data" + std::to_string(port);
  std::filesystem::create_directories(data);
  const std::string p = std::to_string(port);
  Child_Setup setup = tool_setup({binary_, "-start", p, "-always", "-datadir", data, "-ORBendPoint",
                                  "giop:tcp:127.0.0.1:" + p});
  setup.output = Child_Setup::Output::Log_File;
  setup.log_file = dir_ + "/omniNames.log";
  child_ = std::make_unique<Child_Process>(std::move(setup));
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

// The test's environment with OMNIORB_CONFIG replaced.
Child_Setup Naming_Server::tool_setup(std::vector<std::string> argv) const {
  Child_Setup setup;
  setup.argv = std::move(argv);
  setup.set_env = {"OMNIORB_CONFIG=" + config_};
  return setup;
}

bool Naming_Server::running() const { return child_ && child_->running(); }

void Naming_Server::stop() {
  if (child_) child_->stop();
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
  Child_Setup setup = tool_setup(std::move(argv));
  setup.output = Child_Setup::Output::Capture_Merged;
  const Run_Result run_result = run(std::move(setup), limit);
  Tool_Result r;
  r.output = run_result.out;
  if (run_result.timed_out) {
    r.output += "\n(killed: not finished in time)";
    return r;
  }
  r.status = run_result.exit_code;
  return r;
}

}  // namespace sm_test
