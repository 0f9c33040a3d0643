// Shared pieces of the smctl tests: smctl runs as a child process (its
// output, error output and exit code captured), against tools/sm-emulator
// started by the suite on 127.0.0.1 with an ephemeral port through the
// reference server's launcher.
//
// Every password a test uses comes from secret(), and every token smctl
// writes to a session file is picked up after each run; all output of all
// runs is kept, and the suite checks at its end that no secret is in it.
#ifndef SM_TESTS_SMCTL_SMCTL_TEST_H
#define SM_TESTS_SMCTL_SMCTL_TEST_H

#include "support/Reference_Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace smctl_test {

// A fresh random password ("<prefix>-<random>"), registered as a secret.
std::string secret(const std::string &prefix);

// Random name, safe for account names.
std::string unique_name(const std::string &prefix);

class Temp_Dir {
public:
  Temp_Dir();  // mode 0700
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir &) = delete;
  Temp_Dir &operator=(const Temp_Dir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string read_file(const std::string &path);
// A new password as a file or descriptor gives it: the line twice.
inline std::string twice(const std::string &password) { return password + "\n" + password + "\n"; }
// Written with mode 0600.
void write_file(const std::string &path, const std::string &content);
bool exists(const std::string &path);

// ---- running smctl ----
struct Outcome {
  int exit_code = -1;  // -1: killed by a signal
  std::string out, err;
  std::string all() const { return out + err; }
};

// What a run gets besides its arguments. The environment is only what is
// listed here (no variable of the test's own leaks in); the child has no
// controlling terminal, so nothing can prompt on the developer's.
struct Run_Setup {
  std::string runtime_dir;                 // XDG_RUNTIME_DIR; empty: not set
  std::string user;                        // USER; empty: not set
  std::string stdin_text;                  // fed on fd 0 (else /dev/null)
  std::map<int, std::string> extra_fds;    // fd number -> content through a pipe
  std::vector<std::string> extra_env;      // "NAME=value"
};

Outcome smctl(const std::vector<std::string> &args, const Run_Setup &setup);

// Runs smctl on a new pseudo-terminal as its controlling terminal: for
// each step, waits (bounded) until the terminal shows the prompt, then
// types the line. Returns everything the terminal showed, the exit code,
// and whether the terminal echoes again once smctl has ended.
struct Tty_Step {
  std::string prompt;
  std::string typed;
  bool enter = true;  // Enter after what is typed
};
struct Tty_Run {
  int exit_code = -1;
  std::string screen;
  std::size_t prompts_seen = 0;
  bool echo_after = false;
};
Tty_Run smctl_on_tty(const std::vector<std::string> &args, const Run_Setup &setup,
                     const std::vector<Tty_Step> &steps);

// Everything every run printed so far (out and err of all runs).
const std::vector<std::string> &all_output();
// The secrets found in it: empty if none.
std::vector<std::string> leaked_secrets();
// How many distinct tokens were read from session files so far.
std::size_t tokens_seen();

// ---- the emulator ----
class Emulator {
public:
  // Starts it with a fresh administrator password and the extra options
  // (for example --tls-cert FILE --tls-key FILE).
  explicit Emulator(const std::vector<std::string> &extra_args = {});
  ~Emulator();
  Emulator(const Emulator &) = delete;
  Emulator &operator=(const Emulator &) = delete;

  void stop();
  pid_t pid() const { return server_.pid(); }
  unsigned short port() const { return server_.port(); }
  // The directory of <Interface>.ior files.
  std::string ior_dir() const;
  const std::string &admin_password() const { return admin_password_; }
  std::string admin_password_file() const { return dir_.file("admin.pw"); }

private:
  Temp_Dir dir_;
  std::string admin_password_;
  sm_test::Reference_Server server_;
};

// One emulator for the tests that do not stop it; started on first use,
// stopped when the suite ends.
Emulator &shared_emulator();

// ---- a client with its own session directory ----
// Runs smctl as one person would: own XDG_RUNTIME_DIR, --ior of the given
// emulator.
class Client {
public:
  explicit Client(const Emulator &emu, std::string user = "admin");
  Outcome run(const std::vector<std::string> &args, Run_Setup setup = {}) const;
  // login with the password through --password-file; fails the test if refused.
  void login(const std::string &password) const;
  // Writes the password to a fresh file of mode 0600 and returns its path.
  std::string password_file(const std::string &content) const;
  std::string session_file(const std::string &name = "default") const;
  const std::string &runtime_dir() const { return dir_->path(); }
  const std::string &ior_dir() const { return ior_dir_; }
  const std::string &user() const { return user_; }

private:
  std::shared_ptr<Temp_Dir> dir_;
  std::string ior_dir_;
  std::string user_;
};

// Creates an account through an administrator client; fails the test if refused.
void create_user(const Client &admin, const std::string &name, const std::string &password,
                 const std::vector<std::string> &options = {});

// ---- JSON as the tests read it ----
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json &operator[](const std::string &key) const;  // Null if absent
  const Json &operator[](std::size_t i) const;
  bool has(const std::string &key) const;
};
// Throws std::runtime_error for text that is not exactly one JSON value.
Json parse_json(const std::string &text);

}  // namespace smctl_test

#endif
