// Shared pieces of the emulator's tests: an omniORB client (one ORB for
// the whole test process) against tools/sm-emulator started as a child
// process on 127.0.0.1 with an ephemeral port, through the reference
// server's launcher (the emulator takes the same --ior-dir and --port and
// writes the same run files). Passwords are fresh random text per test, so
// that a search of output or files for them cannot match by chance.
#ifndef SM_TESTS_EMULATOR_EMULATOR_TEST_H
#define SM_TESTS_EMULATOR_EMULATOR_TEST_H

#include "Norvsm.hh"
#include "support/Reference_Server.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

namespace sm_emulator_test {

CORBA::ORB_ptr orb();

// Random printable text, `prefix` first.
std::string random_text(const std::string &prefix);

// A directory for the test's files, removed with everything in it.
class Temp_Dir {
public:
  Temp_Dir();
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir &) = delete;
  Temp_Dir &operator=(const Temp_Dir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);
bool file_exists(const std::string &path);

// ---- values of the contract ----
Norvsm::UserName user(const std::string &ascii_name);
Norvsm::UserGroupName group(const std::string &ascii_name);
Norvsm::UserNameSeq users(const std::vector<std::string> &names);
Norvsm::UserGroupNameSeq groups(const std::vector<std::string> &names);
Norvsm::PasswordString password(const std::string &text);
std::string ascii(const CORBA::WChar *w);
std::vector<std::string> names_of(const Norvsm::UserNameSeq &seq);
std::vector<std::string> names_of(const Norvsm::UserGroupNameSeq &seq);
// A common account record as a client fills it for createUser.
Norvsm::UserAccount account(const std::string &name, Norvsm::UserType type = Norvsm::COMMON_USER);

// "normal", or the name of the exception the call raised
// ("SM_LOGIN_FAILURE", "NO_PERMISSION", ...).
std::string outcome(const std::function<void()> &call);

// ---- the emulator process ----
// Where the emulator gets the first administrator's password from.
enum class Password_Source { File, Environment, None };

class Emulator {
public:
  // Starts with cheap hashing and the admin password from `source`;
  // `extra` options follow.
  Emulator(const Temp_Dir &dir, std::string admin_password, std::vector<std::string> extra = {},
           Password_Source source = Password_Source::File);
  ~Emulator();

  void start();  // throws std::runtime_error (with the emulator's output) if it does not get ready
  void stop();   // SIGTERM by pid, waits for the exit
  int exit_status() const { return server_.exit_status(); }
  std::string output() const { return server_.output(); }
  pid_t pid() const { return server_.pid(); }
  std::string ior(const std::string &interface) const { return server_.ior(interface); }
  std::string ior_file(const std::string &interface) const { return server_.ior_file(interface); }

  Norvsm::ProductSessionManager_ptr sessions();
  Norvsm::ProductUserManager_ptr users();
  Norvsm::ProductUserGroupManager_ptr groups();
  Norvsm::AccessManager_ptr access();
  Norvsm::ProductDomainManager_ptr domain();
  Norvsm::StaticTypeManager_ptr static_types();
  Norvsm::StaticTypeViewManager_ptr static_type_view();
  Norvsm::SessionCommon_ptr session_common();

  // A token of a fresh session; fails the test if the login is refused.
  Norvsm::SecurityToken login(const std::string &name, const std::string &pw);
  // Creates an account with the admin token; fails the test if refused.
  void create_user(const Norvsm::SecurityToken &admin, const std::string &name, const std::string &pw,
                   Norvsm::UserType type = Norvsm::COMMON_USER);

  const std::string &admin_password() const { return admin_password_; }

private:
  CORBA::Object_ptr object(const std::string &interface);

  sm_test::Reference_Server server_;
  std::string admin_password_;
  std::string password_file_;
  std::vector<std::string> args_;
  Norvsm::ProductSessionManager_var sessions_;
  Norvsm::ProductUserManager_var users_;
  Norvsm::ProductUserGroupManager_var groups_;
  Norvsm::AccessManager_var access_;
  Norvsm::ProductDomainManager_var domain_;
  Norvsm::StaticTypeManager_var static_types_;
  Norvsm::StaticTypeViewManager_var static_type_view_;
  Norvsm::SessionCommon_var session_common_;
};

// The file the tests start the emulator from, and a wrapper script around
// it that sets the environment variable SM_EMULATOR_ADMIN_PASSWORD from
// env_password_file() (the launcher passes no environment of its own).
std::string emulator_binary();
std::string env_password_file(const Temp_Dir &dir);
std::string env_wrapper(const Temp_Dir &dir);

// Starts args[0] with args, stdin from /dev/null and stdout and stderr into
// the file `log`; the child dies with the test. The child's pid (-1 if fork
// failed).
pid_t spawn_logged(std::vector<std::string> args, const std::string &log);

}  // namespace sm_emulator_test

#endif
