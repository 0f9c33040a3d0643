// What a hostile or broken environment does to smctl: a service that never
// answers, an IOR directory others can write, logins racing on one session
// file, a password prompt that gets no password, numbers in odd forms.
#include "smctl_test.h"

#include <arpa/inet.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace smctl_test {
namespace {

// A TCP port on 127.0.0.1 that the kernel accepts connections on but that
// never answers a byte: nothing calls accept(). With `fill`, the listen
// queue is taken by one connection of its own first, so that a further
// connect does not complete either.
class Silent_Port {
public:
  explicit Silent_Port(bool fill) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      throw std::runtime_error("cannot open a listening socket");
    port_ = ntohs(a.sin_port);
    if (fill)
      for (int &c : filler_) {
        c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
      }
  }
  ~Silent_Port() {
    for (int c : filler_)
      if (c >= 0) ::close(c);
    ::close(fd_);
  }
  std::string url() const { return "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port_); }

private:
  int fd_ = -1;
  int filler_[2] = {-1, -1};
  unsigned short port_ = 0;
};

TEST(Hardening, SilentServiceTimesOutWithExitFour) {
  struct Case {
    const char *what;
    bool fill;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string sentence;
  };
  const Case cases[] = {
      {"no answer, --timeout", false, {"--timeout", "1", "status"}, {}, "no answer from the service within 1 s"},
      {"no answer, SMCTL_TIMEOUT", false, {"status"}, {"SMCTL_TIMEOUT=1"}, "no answer from the service within 1 s"},
      {"no connection, --timeout", true, {"--timeout", "1", "status"}, {}, "no answer from the service within 1 s"},
      {"no answer, -ORB options", false, {"-ORBRequestTimeout", "500", "status"}, {},
       "no answer from the service within the time-out (-ORBConnectTimeout 30000 ms, -ORBRequestTimeout 500 ms)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Silent_Port silent(c.fill);
    Temp_Dir runtime;
    Run_Setup setup;
    setup.runtime_dir = runtime.path();
    setup.extra_env = c.env;
    std::vector<std::string> args = {"--url", silent.url()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = smctl(args, setup);
    EXPECT_EQ(r.exit_code, 4) << r.err;
    EXPECT_EQ(r.err.rfind("smctl: " + c.sentence + " (ProductSessionManager at --url " + silent.url(), 0), 0u)
        << r.err;
  }
  // For scripts: the kind of failure, by name.
  const Silent_Port silent(false);
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  const Outcome json = smctl({"--json", "--timeout", "1", "--url", silent.url(), "status"}, setup);
  EXPECT_EQ(json.exit_code, 4);
  const Json e = parse_json(json.out)["error"];
  EXPECT_EQ(e["kind"].s, "timeout");
  EXPECT_EQ(e["interface"].s, "ProductSessionManager");
}

// A copy of the emulator's IOR directory, for spoiling.
std::string copy_ior_dir(const Emulator &emu, const Temp_Dir &into) {
  const std::string dir = into.file("ior");
  std::filesystem::create_directory(dir);
  ::chmod(dir.c_str(), 0700);
  for (const auto &e : std::filesystem::directory_iterator(emu.ior_dir()))
    if (e.path().extension() == ".ior") write_file(dir + "/" + e.path().filename().string(), read_file(e.path().string()));
  return dir;
}

TEST(Hardening, IorDirectoryOthersCanWriteIsRefused) {
  Emulator &emu = shared_emulator();
  struct Case {
    const char *what;
    std::function<void(const std::string &)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"directory writable by all", [](const std::string &d) { ::chmod(d.c_str(), 0777); },
       "the IOR directory DIR can be written by others (mode 0777)"},
      {"directory writable by the group", [](const std::string &d) { ::chmod(d.c_str(), 0770); },
       "the IOR directory DIR can be written by others (mode 0770)"},
      {"file writable by all",
       [](const std::string &d) { ::chmod((d + "/ProductSessionManager.ior").c_str(), 0666); },
       "the IOR file DIR/ProductSessionManager.ior can be written by others (mode 0666)"},
      {"file is a link",
       [](const std::string &d) {
         const std::string f = d + "/ProductSessionManager.ior";
         std::filesystem::rename(f, d + "/elsewhere");
         std::filesystem::create_symlink(d + "/elsewhere", f);
       },
       "cannot read DIR/ProductSessionManager.ior: Too many levels of symbolic links (a symbolic link; "
       "--insecure-ior follows it)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Dir scratch;
    const std::string dir = copy_ior_dir(emu, scratch);
    c.spoil(dir);
    std::string message = c.message;
    message.replace(message.find("DIR"), 3, dir);
    const Client admin(emu);
    const std::string pw = admin.password_file(emu.admin_password() + "\n");
    const Outcome refused = admin.run({"--ior", dir, "login", "--password-file", pw});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err.rfind("smctl: " + message, 0), 0u) << refused.err;
    EXPECT_FALSE(exists(admin.session_file())) << "the password went out all the same";
    // Overridden, with a warning.
    const Outcome insecure = admin.run({"--ior", dir, "--insecure-ior", "login", "--password-file", pw});
    EXPECT_EQ(insecure.exit_code, 0) << insecure.err;
    if (std::string(c.what) != "file is a link") {
      EXPECT_NE(insecure.err.find("smctl: warning: using "), std::string::npos) << insecure.err;
    }
    // Later commands check the remembered directory the same way.
    EXPECT_EQ(admin.run({"whoami"}).exit_code, 1);
    EXPECT_EQ(admin.run({"--insecure-ior", "logout"}).exit_code, 0);
  }
}

TEST(Hardening, PasswordToAnotherHostNeedsInsecure) {
  // 192.0.2.1 is TEST-NET-1: nothing answers there. Without --insecure the
  // login is refused before the password is read; with it, smctl warns
  // first, and the login then fails on its time-out.
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  const std::string pw = secret("far");
  write_file(runtime.file("pw"), pw + "\n");
  const std::vector<std::string> far_login = {"--timeout", "1", "--url", "corbaloc:iiop:1.2@192.0.2.1:2809", "login",
                                              "--password-file", runtime.file("pw")};
  const Outcome refused = smctl(far_login, setup);
  EXPECT_EQ(refused.exit_code, 1) << refused.err;
  EXPECT_EQ(refused.err.rfind("smctl: refused to send the password to 192.0.2.1:2809 unencrypted", 0), 0u)
      << refused.err;
  std::vector<std::string> insecure = far_login;
  insecure.insert(insecure.begin(), "--insecure");
  const Outcome far = smctl(insecure, setup);
  EXPECT_EQ(far.exit_code, 4) << far.err;
  EXPECT_NE(far.err.find("smctl: warning: the password goes to 192.0.2.1:2809 unencrypted"), std::string::npos)
      << far.err;
  // Not for this machine.
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  const Outcome near = admin.run({"--ior", emu.ior_dir(), "login", "--password-file",
                                  admin.password_file(emu.admin_password() + "\n")});
  EXPECT_EQ(near.exit_code, 0) << near.err;
  EXPECT_EQ(near.err, "");
}

TEST(Hardening, ParallelLoginsLeaveOneSession) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string name = unique_name("race"), pw = secret("race");
  create_user(admin, name, pw);
  const Client user(emu, name);
  constexpr int runs = 8;
  std::vector<std::string> files;
  for (int i = 0; i < runs; ++i) files.push_back(user.password_file(pw + "\n"));
  std::vector<int> codes(runs, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < runs; ++i)
    threads.emplace_back([&, i] {
      codes[static_cast<std::size_t>(i)] =
          user.run({"--ior", emu.ior_dir(), "login", "--password-file", files[static_cast<std::size_t>(i)]}).exit_code;
    });
  for (std::thread &t : threads) t.join();
  for (int c : codes) EXPECT_EQ(c, 0);
  // Each login ended the one before it: one live session, the saved one.
  const Json list = parse_json(admin.run({"--json", "sessions", name}).out);
  EXPECT_EQ(list.items.size(), 1u) << "orphaned sessions left by racing logins";
  const Json mine = parse_json(user.run({"--json", "whoami"}).out);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list[0]["sessionID"].n, mine["sessionID"].n);
}

TEST(Hardening, PromptWithoutAPasswordSendsNothing) {
  Emulator &emu = shared_emulator();
  const Client admin(emu);
  admin.login(emu.admin_password());
  const std::string name = unique_name("eof"), pw = secret("eof");
  create_user(admin, name, pw);
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = name;
  // Three of them would lock the account if any reached the service.
  struct Case {
    const char *what;
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"Ctrl-D", "\x04", "no password given (end of input); nothing was sent"},
      {"empty line", "", "no password given (an empty line); nothing was sent"},
      {"over-long line", std::string(2000, 'x'), "the password is longer than 1024 bytes; nothing was sent"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Tty_Run r = smctl_on_tty({"--ior", emu.ior_dir(), "login"}, setup, {{"Password for " + name + ": ", c.typed}});
    EXPECT_EQ(r.exit_code, 1) << r.screen;
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_TRUE(r.echo_after);
  }
  const Outcome ok = Client(emu, name).run({"--ior", emu.ior_dir(), "login", "--password-file",
                                            admin.password_file(pw + "\n")});
  EXPECT_EQ(ok.exit_code, 0) << "the aborted prompts counted towards the lock: " << ok.err;
}

TEST(Hardening, NumbersFollowOneStrictRule) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  // Accepted numbers get past the command line (and stop at the missing
  // session, exit 1); all others are usage errors.
  struct Case {
    std::string value;
    int exit_code;
  };
  const Case cases[] = {{"5", 1},  {"0", 1},   {"32767", 1}, {" 5", 2}, {"5 ", 2},  {"+5", 2},
                        {"010", 2}, {"00", 2}, {"-1", 2},    {"5x", 2}, {"32768", 2}, {"", 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE("'" + c.value + "'");
    const Outcome r = smctl({"user", "create", "x", "--max-sessions", c.value}, setup);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    if (c.exit_code == 2) {
      EXPECT_NE(r.err.find("--max-sessions takes a whole number from 0 to 32767"), std::string::npos) << r.err;
    }
  }
  // The same rule for the access id of check-access and for --timeout.
  for (const char *bad : {"ne-1:+1", "ne-1:01", "ne-1: 1"}) {
    const Outcome r = smctl({"check-access", bad}, setup);
    EXPECT_EQ(r.exit_code, 2) << bad;
  }
  EXPECT_EQ(smctl({"--timeout", "+3", "status"}, setup).exit_code, 2);
  EXPECT_EQ(smctl({"status"}, [&] {
              Run_Setup s = setup;
              s.extra_env = {"SMCTL_TIMEOUT= 3"};
              return s;
            }())
                .exit_code,
            2);
}

}  // namespace
}  // namespace smctl_test
