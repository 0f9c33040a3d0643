#include "support/Reference_Server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace sm_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto ready_timeout = std::chrono::seconds(15);
constexpr auto kill_timeout = std::chrono::seconds(5);
constexpr auto poll_interval = std::chrono::milliseconds(10);
constexpr std::size_t output_tail = 2000;

const char log_name[] = "server.log";

bool exists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string trim_line_end(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

Reference_Server::Reference_Server(std::string binary_path) : binary_(std::move(binary_path)) {}

Reference_Server::~Reference_Server() {
  stop();
  remove_run_dir();
}

void Reference_Server::remove_run_dir() {
  if (dir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  dir_.clear();
}

void Reference_Server::start(unsigned short port, std::vector<std::string> extra_args) {
  if (running()) throw std::logic_error("reference server already running (pid " + std::to_string(pid()) + ")");
  remove_run_dir();
  port_ = 0;
  child_.reset();

  if (::access(binary_.c_str(), X_OK) != 0)
    throw std::runtime_error("reference server binary '" + binary_ + "' is not executable: " +
                             std::strerror(errno));

  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_reference_server.XXXXXX";
  if (!::mkdtemp(&pattern[0]))
    throw std::runtime_error("cannot create a run directory for the reference server: " +
                             std::string(std::strerror(errno)));
  dir_ = pattern;

  Child_Setup setup;
  setup.argv = {binary_, "--ior-dir", dir_, "--port", std::to_string(port)};
  setup.argv.insert(setup.argv.end(), extra_args.begin(), extra_args.end());
  setup.output = Child_Setup::Output::Log_File;
  setup.log_file = dir_ + "/" + log_name;
  child_ = std::make_unique<Child_Process>(std::move(setup));

  const auto deadline = Clock::now() + ready_timeout;
  const std::string ready = dir_ + "/ready";
  while (!exists(ready)) {
    if (!running()) fail_start("reference server " + describe_status(exit_status()) + " before it was ready");
    if (Clock::now() >= deadline) {
      child_->signal(SIGKILL);
      child_->wait(kill_timeout);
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

bool Reference_Server::running() const { return child_ && child_->running(); }

void Reference_Server::stop() {
  if (child_) child_->stop();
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
