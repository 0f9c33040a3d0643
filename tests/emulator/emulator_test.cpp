#include "emulator_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace sm_emulator_test {
namespace {

CORBA::ORB_var the_orb;

// One client ORB for the process. A call that hangs ends with
// CORBA::TRANSIENT after the timeout instead of hanging the suite.
class Orb_Environment : public ::testing::Environment {
public:
  void SetUp() override {
    int argc = 3;
    char a0[] = "emulator_tests", a1[] = "-ORBclientCallTimeOutPeriod", a2[] = "60000";
    char *argv[] = {a0, a1, a2, nullptr};
    the_orb = CORBA::ORB_init(argc, argv, "omniORB4");
  }
  void TearDown() override {
    if (!CORBA::is_nil(the_orb)) the_orb->destroy();
    the_orb = CORBA::ORB::_nil();
  }
};

const ::testing::Environment *const orb_environment =
    ::testing::AddGlobalTestEnvironment(new Orb_Environment);

template <class T>
typename T::_ptr_type narrowed(CORBA::Object_ptr obj, const char *what) {
  typename T::_var_type ref = T::_narrow(obj);
  CORBA::release(obj);
  if (CORBA::is_nil(ref)) throw std::runtime_error(std::string("no ") + what + " reference");
  return ref._retn();
}

}  // namespace

CORBA::ORB_ptr orb() { return the_orb.in(); }

std::string random_text(const std::string &prefix) {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s = prefix;
  for (int i = 0; i < 20; ++i) s += digits[gen() % 36];
  return s;
}

Temp_Dir::Temp_Dir() {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_emulator_test.XXXXXX";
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
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

Norvsm::UserName user(const std::string &name) {
  Norvsm::UserName n;
  CORBA::WChar *w = CORBA::wstring_alloc(static_cast<CORBA::ULong>(name.size()));
  for (std::size_t i = 0; i < name.size(); ++i) w[i] = static_cast<unsigned char>(name[i]);
  w[name.size()] = 0;
  n.name = w;
  return n;
}

Norvsm::UserGroupName group(const std::string &name) {
  Norvsm::UserGroupName g;
  g.name = CORBA::wstring_dup(user(name).name.in());
  return g;
}

Norvsm::UserNameSeq users(const std::vector<std::string> &names) {
  Norvsm::UserNameSeq seq;
  seq.length(static_cast<CORBA::ULong>(names.size()));
  for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = user(names[i]);
  return seq;
}

Norvsm::UserGroupNameSeq groups(const std::vector<std::string> &names) {
  Norvsm::UserGroupNameSeq seq;
  seq.length(static_cast<CORBA::ULong>(names.size()));
  for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = group(names[i]);
  return seq;
}

Norvsm::PasswordString password(const std::string &text) {
  Norvsm::PasswordString p;
  p.length(static_cast<CORBA::ULong>(text.size()));
  for (CORBA::ULong i = 0; i < p.length(); ++i) p[i] = static_cast<CORBA::Octet>(text[i]);
  return p;
}

std::string ascii(const CORBA::WChar *w) {
  std::string s;
  for (; w && *w; ++w) s += *w < 0x80 ? static_cast<char>(*w) : '?';
  return s;
}

std::vector<std::string> names_of(const Norvsm::UserNameSeq &seq) {
  std::vector<std::string> out;
  for (CORBA::ULong i = 0; i < seq.length(); ++i) out.push_back(ascii(seq[i].name.in()));
  return out;
}

std::vector<std::string> names_of(const Norvsm::UserGroupNameSeq &seq) {
  std::vector<std::string> out;
  for (CORBA::ULong i = 0; i < seq.length(); ++i) out.push_back(ascii(seq[i].name.in()));
  return out;
}

Norvsm::UserAccount account(const std::string &name, Norvsm::UserType type) {
  Norvsm::UserAccount a;
  a.userid = 0;
  a.user = user(name);
  a.UserFullName = CORBA::wstring_dup(L"Full Name");
  a.userDesc = CORBA::wstring_dup(L"a test account");
  a.usrType = type;
  a.accountValidity = true;
  a.pwdStatus = 0;
  a.igflag = false;
  a.lockflag = false;
  a.onLine = false;
  a.LoginTime = 0;
  a.TerminalID = CORBA::string_dup("");
  a.ChangePwdDate = 0;
  a.pwdMinValidDays = 0;
  a.pwdMinValidDate = 0;
  a.pwdMaxValidDays = 0;
  a.pwdMaxValidDate = 0;
  a.usingUserInactivePolicy = false;
  a.noLoginPolicy = 0;
  a.loginMaxInterval = 0;
  a.maxLoginNum = 0;
  a.userInactiveTime = 0;
  return a;
}

std::string outcome(const std::function<void()> &call) {
  try {
    call();
    return "normal";
  } catch (const CORBA::Exception &e) {
    return e._name();
  }
}

std::string emulator_binary() { return SM_EMULATOR; }

std::string env_password_file(const Temp_Dir &dir) { return dir.file("env-password"); }

std::string env_wrapper(const Temp_Dir &dir) {
  const std::string path = dir.file("with-env.sh");
  write_file(path, "#!/bin/sh\nSM_EMULATOR_ADMIN_PASSWORD=\"$(cat '" + env_password_file(dir) +
                       "')\" exec '" + emulator_binary() + "' \"$@\"\n");
  ::chmod(path.c_str(), 0700);
  return path;
}

Emulator::Emulator(const Temp_Dir &dir, std::string admin_password, std::vector<std::string> extra,
                   Password_Source source)
    : server_(source == Password_Source::Environment
                  ? env_wrapper(dir)
                  : emulator_binary()),
      admin_password_(std::move(admin_password)) {
  args_ = {"--pwhash-limits", "min"};
  if (source != Password_Source::None) {
    password_file_ = source == Password_Source::Environment ? env_password_file(dir)
                                                            : dir.file(random_text("admin-password-"));
    write_file(password_file_, admin_password_ + "\n");
    ::chmod(password_file_.c_str(), 0600);
    if (source == Password_Source::File) args_.insert(args_.end(), {"--admin-password-file", password_file_});
  }
  args_.insert(args_.end(), extra.begin(), extra.end());
}

Emulator::~Emulator() { stop(); }

void Emulator::start() {
  sessions_ = Norvsm::ProductSessionManager::_nil();
  users_ = Norvsm::ProductUserManager::_nil();
  groups_ = Norvsm::ProductUserGroupManager::_nil();
  access_ = Norvsm::AccessManager::_nil();
  domain_ = Norvsm::ProductDomainManager::_nil();
  static_types_ = Norvsm::StaticTypeManager::_nil();
  static_type_view_ = Norvsm::StaticTypeViewManager::_nil();
  session_common_ = Norvsm::SessionCommon::_nil();
  server_.start(0, args_);
}

void Emulator::stop() { server_.stop(); }

CORBA::Object_ptr Emulator::object(const std::string &interface) {
  return orb()->string_to_object(server_.ior(interface).c_str());
}

#define SM_EMULATOR_TEST_REF(member, Type, name)                                     \
  Norvsm::Type##_ptr Emulator::member() {                                            \
    if (CORBA::is_nil(member##_)) member##_ = narrowed<Norvsm::Type>(object(name), name); \
    return member##_.in();                                                           \
  }
SM_EMULATOR_TEST_REF(sessions, ProductSessionManager, "ProductSessionManager")
SM_EMULATOR_TEST_REF(users, ProductUserManager, "ProductUserManager")
SM_EMULATOR_TEST_REF(groups, ProductUserGroupManager, "ProductUserGroupManager")
SM_EMULATOR_TEST_REF(access, AccessManager, "AccessManager")
SM_EMULATOR_TEST_REF(domain, ProductDomainManager, "ProductDomainManager")
SM_EMULATOR_TEST_REF(static_types, StaticTypeManager, "StaticTypeManager")
SM_EMULATOR_TEST_REF(static_type_view, StaticTypeViewManager, "StaticTypeViewManager")
SM_EMULATOR_TEST_REF(session_common, SessionCommon, "SessionCommon")
#undef SM_EMULATOR_TEST_REF

Norvsm::SecurityToken Emulator::login(const std::string &name, const std::string &pw) {
  try {
    Norvsm::SecurityToken_var t = sessions()->login(user(name), password(pw), "127.0.0.1");
    return t.in();
  } catch (const CORBA::Exception &e) {
    ADD_FAILURE() << "login of " << name << " refused: " << e._name();
    return Norvsm::SecurityToken();
  }
}

void Emulator::create_user(const Norvsm::SecurityToken &admin, const std::string &name,
                           const std::string &pw, Norvsm::UserType type) {
  CORBA::Long id = 0;
  const std::string r = outcome([&] { users()->createUser(admin, account(name, type), password(pw), id); });
  ASSERT_EQ(r, "normal") << "createUser " << name;
}

pid_t spawn_logged(std::vector<std::string> args, const std::string &log) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fd);
  ::close(null_fd);
  return pid;
}

}  // namespace sm_emulator_test
