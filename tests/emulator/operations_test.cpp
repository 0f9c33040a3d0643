// The emulator as a process an operator runs: one emulator per run
// directory, a start-up that a silent Naming Service or a signal cannot
// hold, no core dumps, a way back in after strangers lock an account, a
// log that says when, from where and what was refused, and password checks
// that do not hold other clients up.
#include "emulator_test.h"
#include "tools/reference-server/Ior_Port.h"

#include <sqlite3.h>

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sm_emulator_test {
namespace {

// The `reason` that SM_LOGIN_FAILURE must carry when the account itself is locked. login_reason
// below returns 0 for an accepted login, so comparing with this value tells a lock from a success
// and from other refusals.
constexpr CORBA::Long locked = 2;

// The emulator started directly (not through the launcher), for starts that
// are meant to fail or to be interrupted. Output goes to a file.
class Child {
public:
  // The log gets a random name because several children share one Temp_Dir: in the first test
  // three emulators run from the same directory, and each needs a log that the others do not write
  // to.
  Child(const Temp_Dir &dir, std::vector<std::string> args) : log_(dir.file(random_text("child-") + ".log")) {
    // spawn_logged takes the program from args[0], so the binary goes in front and callers pass
    // options alone.
    args.insert(args.begin(), emulator_binary());
    pid_ = spawn_logged(args, log_);
  }
  ~Child() {
    // pid_ is positive just while the child has not been reaped. Once running() has collected the
    // exit status it sets pid_ to -1, so this block is skipped and SIGKILL cannot hit a process
    // that was given the same pid later.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Valid while the child has not been reaped; afterwards it is -1, and kill(-1, ...) would signal
  // every process the test may signal. Take the pid before wait_exit() or after a running() that
  // returned true.
  pid_t pid() const { return pid_; }

  // False once the process has ended (its exit code is then kept).
  bool running() {
    // Also the answer for a repeated call: after the first false, pid_ is -1, waitpid is not
    // called again, and code_ keeps the status collected then.
    if (pid_ <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child lives and its pid once it has ended and been
    // reaped. Anything but the pid counts as still running.
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    // A death by signal is mapped as a shell does it: SIGTERM (15) gives 143. A test that expects
    // 0 or 1 after a signal therefore also proves that the emulator caught it and left by itself.
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }

  // The exit code, or -1 if it was still running after a generous bound
  // (then it is killed): a hang, not a slow exit.
  int wait_exit() {
    // 6000 rounds of 10 ms make a bound of at least 60 seconds. The loop ends at the first round
    // that finds the child gone, so a quick exit costs next to nothing.
    for (int i = 0; i < 6000; ++i) {
      if (!running()) return code_;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is not touched here: pid_ is still set, so output() and pid() stay usable for the
    // failure message, and the destructor does the killing and reaping.
    return -1;
  }

  // Read anew at each call, so it holds what the child has written so far. It is complete only
  // after wait_exit() has seen the exit.
  std::string output() const { return read_file(log_); }

private:
  std::string log_;
  pid_t pid_ = -1;
  int code_ = -1;
};

// A TCP port on 127.0.0.1 that accepts connections (the kernel completes
// them) and never answers a byte.
class Silent_Server {
public:
  // The address is zeroed, so the port is 0 and the kernel picks a free one at bind; getsockname
  // then reads back which it was. Tests running side by side thus do not compete for a fixed port.
  // If a step fails the constructor throws, as the tests that use it would mean nothing without
  // the listener.
  Silent_Server() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
      throw std::runtime_error("cannot listen on the loopback address");
    port_ = ntohs(addr.sin_port);
  }
  ~Silent_Server() {
    for (int c : accepted_) ::close(c);
    ::close(fd_);
  }
  // The object key NameService and the IIOP version are part of the URL, so the emulator has all
  // it needs to connect and send a request; the silence begins after that.
  std::string url() const { return "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port_) + "/NameService"; }
  // True once a client connected (within a generous bound).
  bool wait_for_client() {
    // A pending connection makes the listening socket readable, so poll waits for it for up to 60
    // seconds. A result other than 1 is a timeout (0) or an error (-1), and both mean that no
    // client was seen.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1) return false;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return false;
    // The connection is kept open until the destructor. Closing it here would show the client an
    // end of file, and it would no longer be waiting for an answer, which is the state the tests
    // need.
    accepted_.push_back(c);
    return true;
  }

private:
  int fd_ = -1;
  unsigned short port_ = 0;
  std::vector<int> accepted_;
};

// The options that a direct start of the emulator needs. The caller must have made run_dir, with a
// mode that keeps group and others from writing; TheEmulatorsFilesAreItsOwn shows that other modes
// are refused. Options can be appended to the result, as the tests do with --naming and
// --log-file.
std::vector<std::string> base_args(const Temp_Dir &dir, const std::string &run_dir, const std::string &pw) {
  const std::string pw_file = dir.file(random_text("pw-"));
  // The password is followed by a newline, yet the tests log in with `pw` alone, so the emulator
  // has to leave the line end out. The mode is set to 0600 afterwards because a file that others
  // can read draws a warning and one that others can write stops the start.
  write_file(pw_file, pw + "\n");
  ::chmod(pw_file.c_str(), 0600);
  return {"--ior-dir", run_dir, "--pwhash-limits", "min", "--admin-password-file", pw_file};
}

// Takes a raw wait status, as Emulator::exit_status() and waitpid give it, whereas
// Child::wait_exit() has already decoded its own. A process ended by a signal gives -1 here, not
// 128 plus the signal number.
int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// "2026-01-31T12:00:00.123Z sm_emulator: ..."
bool log_line_form(const std::string &line) {
  // In this pattern `d` stands for one decimal digit and any other character for itself. This
  // works because the fixed part, "sm_emulator: ", has no d in it; a literal d would be taken for
  // a digit.
  const std::string form = "dddd-dd-ddTdd:dd:dd.dddZ sm_emulator: ";
  // A line of exactly the prefix is refused too: some event text has to follow. The check also
  // keeps the indexing of `line` below within bounds. Digits are checked by kind and not by range,
  // so the form is proved, not the date.
  if (line.size() <= form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != form[i]) return false;
  return true;
}

// "sm_emulator 1.2.3\n"
bool version_form(const std::string &text) {
  const std::string prefix = "sm_emulator ";
  // The prefix has 12 characters, so at least 14 are needed: the prefix, one character of the
  // version and the newline. The size is tested before back(), and the first comparison already
  // turns down an empty text.
  if (text.compare(0, prefix.size(), prefix) != 0 || text.size() < prefix.size() + 2 || text.back() != '\n')
    return false;
  int dots = 0;
  // The bound `i + 1 < size` leaves out the final newline, which was checked above. For
  // "sm_emulator 1.2.3\n" the loop sees "1.2.3" and counts two dots; "1.2" gives one and is
  // refused, as is a suffix such as "-rc".
  for (std::size_t i = prefix.size(); i + 1 < text.size(); ++i) {
    if (text[i] == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return dots == 2;
}

// The soft and hard limit of one line of /proc/PID/limits.
std::pair<std::string, std::string> limit_of(const std::string &limits, const std::string &name) {
  const std::size_t at = limits.find(name);
  // A missing line gives two empty strings, which differ from the expected "0" and "0", so the
  // test fails instead of passing for want of data.
  if (at == std::string::npos) return {};
  // Cuts out what follows the name up to the end of its line. From "Max core file size   0   0
  // bytes" the stream gets "   0   0   bytes"; reading with >> skips the padding and yields soft
  // "0" and hard "0". The name itself contains spaces, which is why it is cut off first and not
  // read as fields.
  std::istringstream line(limits.substr(at + name.size(), limits.find('\n', at) - at - name.size()));
  std::string soft, hard;
  line >> soft >> hard;
  return {soft, hard};
}

// GoogleTest makes a new fixture object for each test, so no directory, database or password is
// shared between tests. The fixture is destroyed after the test's local variables, so the
// emulators declared in a test are gone before Temp_Dir removes the files they use.
class Emulator_Operations : public ::testing::Test {
protected:
  Temp_Dir dir_;
  const std::string admin_pw_ = random_text("admin-pw-");
};

// ---- one emulator per run directory ----

TEST_F(Emulator_Operations, ARunDirectoryServesOneEmulatorAndIsClearedAtShutdown) {
  const std::string run = dir_.file("run");
  ::mkdir(run.c_str(), 0700);
  // Started as a Child with a run directory chosen by the test, since the point is to have two
  // emulators meet in the same directory.
  Child first(dir_, base_args(dir_, run, admin_pw_));
  for (int i = 0; i < 1500 && !file_exists(run + "/ready"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(file_exists(run + "/ready")) << first.output();
  // Both files are read before the second emulator starts. The comparisons further down are made
  // with these copies, so any rewriting by the second one would show.
  const std::string pid_text = read_file(run + "/pid");
  const std::string ior_text = read_file(run + "/ProductSessionManager.ior");
  // Child starts the binary itself with no wrapper in between, so the pid from the fork must be
  // the one the emulator writes, followed by a newline.
  EXPECT_EQ(pid_text, std::to_string(first.pid()) + "\n");

  // The second one is refused, names the first, and leaves its files alone.
  Child second(dir_, base_args(dir_, run, admin_pw_));
  // Exit status 1 is what this file expects for starts that fail on the state of things around the
  // emulator, as with the silent Naming Service and refused imports. Unsuitable files and
  // directories given as options end with 2.
  EXPECT_EQ(second.wait_exit(), 1);
  EXPECT_NE(second.output().find("in use by another sm_emulator (pid " + std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second.output();
  EXPECT_EQ(read_file(run + "/pid"), pid_text);
  EXPECT_EQ(read_file(run + "/ProductSessionManager.ior"), ior_text);
  EXPECT_TRUE(file_exists(run + "/ready"));
  // The first one still serves what the files name.
  std::string ior = ior_text.substr(0, ior_text.find('\n'));
  // The reference comes from the text saved before the second start. A login and a token check
  // through it prove that the first process still answers, which unchanged files alone would not
  // show.
  CORBA::Object_var obj = orb()->string_to_object(ior.c_str());
  Norvsm::ProductSessionManager_var sessions = Norvsm::ProductSessionManager::_narrow(obj);
  Norvsm::SecurityToken_var token = sessions->login(user("admin"), password(admin_pw_), "127.0.0.1");
  EXPECT_EQ(outcome([&] { sessions->checkToken(token.in()); }), "normal");

  // At shutdown the files that say "running here" go.
  ::kill(first.pid(), SIGTERM);
  // Status 0 and not 143: the emulator has to handle SIGTERM and shut down in order, because the
  // removal of the files checked next is part of that shutdown.
  EXPECT_EQ(first.wait_exit(), 0) << first.output();
  for (const char *name : {"ready", "pid", "port", "control"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(file_exists(run + "/" + name));
  }
  // Then the directory is free for the next one.
  Child third(dir_, base_args(dir_, run, admin_pw_));
  // The loop above has shown that the first emulator's "ready" is gone, so a file of that name
  // found now must come from the third. Without that check this wait could end at once on a stale
  // file.
  for (int i = 0; i < 1500 && !file_exists(run + "/ready"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(file_exists(run + "/ready")) << third.output();
  ::kill(third.pid(), SIGTERM);
  EXPECT_EQ(third.wait_exit(), 0);
}

// ---- start-up ----

TEST_F(Emulator_Operations, ANamingServiceThatNeverAnswersStopsTheStartInTime) {
  // Declared before the emulator so that it is destroyed after it: local objects go in reverse
  // order, and the port must stay open and silent for as long as the emulator may be waiting.
  Silent_Server silent;
  const std::string run = dir_.file("run");
  ::mkdir(run.c_str(), 0700);
  std::vector<std::string> args = base_args(dir_, run, admin_pw_);
  // One second of patience keeps the test short, and the number comes back in the message expected
  // below. wait_exit() allows 60 seconds, so a start that ignored the option and hung would give
  // -1 and not 1.
  args.insert(args.end(), {"--naming", silent.url(), "--naming-timeout", "1"});
  Child emu(dir_, args);
  EXPECT_EQ(emu.wait_exit(), 1) << emu.output();
  EXPECT_NE(emu.output().find("no answer from the Naming Service within 1 s"), std::string::npos)
      << emu.output();
  // A client that waits for "ready" must not be told that the emulator serves when its start was
  // given up.
  EXPECT_FALSE(file_exists(run + "/ready"));
}

TEST_F(Emulator_Operations, ASignalStopsTheStartWhateverItWaitsFor) {
  // Each signal gets its own listener, run directory and process, so the second round owes nothing
  // to what the first one left behind.
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    Silent_Server silent;
    const std::string run = dir_.file("run-" + std::to_string(sig));
    ::mkdir(run.c_str(), 0700);
    std::vector<std::string> args = base_args(dir_, run, admin_pw_);
    // An hour is far more than the 60 seconds that wait_exit() allows, so the Naming Service
    // timeout cannot be what ends the process within the test. The signal is the cause that
    // remains.
    args.insert(args.end(), {"--naming", silent.url(), "--naming-timeout", "3600"});
    Child emu(dir_, args);
    // Once it is connected to the Naming Service, it waits for an answer.
    ASSERT_TRUE(silent.wait_for_client()) << emu.output();
    ::kill(emu.pid(), sig);
    // The default action of the signals would give 143 for SIGTERM and 130 for SIGINT. Status 1
    // together with the message below shows that the emulator noticed the signal while it was
    // still waiting and ended the start itself.
    EXPECT_EQ(emu.wait_exit(), 1) << emu.output();
    EXPECT_NE(emu.output().find("during start-up"), std::string::npos) << emu.output();
    EXPECT_FALSE(file_exists(run + "/ready"));
  }
}

// ---- the process ----

TEST_F(Emulator_Operations, TheProcessMakesNoCoreDump) {
  Emulator emu(dir_, admin_pw_);
  emu.start();
  const std::string limits = read_file("/proc/" + std::to_string(emu.pid()) + "/limits");
  // Both values have to be 0: a process may raise its soft limit up to the hard one, so a soft
  // limit of 0 alone could be undone later.
  EXPECT_EQ(limit_of(limits, "Max core file size"), std::make_pair(std::string("0"), std::string("0"))) << limits;
  // Not dumpable: its /proc files belong to root, so other processes of
  // the same user cannot read its memory or environment.
  if (::geteuid() != 0) {
    // Skipped when the test runs as root, since the files would then belong to uid 0 whether the
    // process is dumpable or not and the check would prove nothing.
    struct stat st {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(emu.pid()) + "/environ").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
  }
}

TEST_F(Emulator_Operations, VersionAndUnsafeLogFiles) {
  {
    // No run directory and no password file are given, so the version has to be printed before any
    // of the usual options are asked for.
    Child version(dir_, {"--version"});
    EXPECT_EQ(version.wait_exit(), 0);
    EXPECT_TRUE(version_form(version.output())) << version.output();
  }
  const std::string target = dir_.file("target.log");
  // The target starts out empty and is read again at the end of the test. Anything written through
  // the symbolic link before the refusal would be found there.
  write_file(target, "");
  const std::string link = dir_.file("link.log");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string shared = dir_.file("shared.log");
  write_file(shared, "");
  ::chmod(shared.c_str(), 0666);
  const struct {
    // `path` is given to --log-file and `says` is the part of the message that names the reason.
    // The texts differ from case to case, so a refusal for the wrong reason fails the test.
    std::string path, says;
  } cases[] = {{link, "symbolic link"}, {shared, "writable by others"}, {dir_.path(), "not a regular file"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh directory with mode 0700 for each case, so that the log file is the one thing left
    // to object to.
    const std::string run = dir_.file(random_text("run-"));
    ::mkdir(run.c_str(), 0700);
    std::vector<std::string> args = base_args(dir_, run, admin_pw_);
    args.insert(args.end(), {"--log-file", c.path});
    Child emu(dir_, args);
    EXPECT_EQ(emu.wait_exit(), 2);
    EXPECT_NE(emu.output().find(c.says), std::string::npos) << emu.output();
  }
  EXPECT_EQ(read_file(target), "");
}

// A password file as an operator keeps it (0600).
std::string own_password_file(const Temp_Dir &dir, const std::string &pw) {
  const std::string path = dir.file(random_text("pw-"));
  write_file(path, pw + "\n");
  ::chmod(path.c_str(), 0600);
  return path;
}

// How a start with `args` ends: its exit code, or 0 once it served (then
// it is stopped), and what it said.
std::pair<int, std::string> start_outcome(const Temp_Dir &dir, const std::string &run,
                                          const std::vector<std::string> &args) {
  // The child's output goes to a file and not to the --ior-dir, so it can still be read and
  // returned when the run directory is refused.
  Child emu(dir, args);
  for (int i = 0; i < 1500 && !file_exists(run + "/ready"); ++i) {
    // Leaves the wait as soon as the process has ended. Most callers here expect a refusal, and
    // without this line each of those would cost the full 15 seconds of waiting for a "ready" that
    // does not come.
    if (!emu.running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The check is needed before pid() is used, since that is -1 once the process has been reaped. A
  // process that is not ready after the wait is signalled too; it then ends as an interrupted
  // start, with 1, and so is not mistaken for one that served.
  if (emu.running()) ::kill(emu.pid(), SIGTERM);
  const int code = emu.wait_exit();
  return {code, emu.output()};
}

TEST_F(Emulator_Operations, TheEmulatorsFilesAreItsOwn) {
  const std::string db = dir_.file("state.db");
  {
    // Makes a real database in a scope of its own, so that the object that runs the emulator is
    // gone before the bytes are read. The copies made from them are valid databases, and a refusal
    // must then come from the mode, the owner or the link.
    Emulator made(dir_, admin_pw_, {"--db", db});
    made.start();
  }
  const std::string db_bytes = read_file(db);
  // The mode is set with chmod after the file has been written, because the umask cuts down the
  // mode a file is created with but does not act on chmod.
  auto file_mode = [&](const std::string &name, mode_t mode, const std::string &content = "x\n") {
    const std::string p = dir_.file(name);
    write_file(p, content);
    ::chmod(p.c_str(), mode);
    return p;
  };
  auto link_to = [&](const std::string &name, const std::string &target) {
    const std::string p = dir_.file(name);
    EXPECT_EQ(::symlink(target.c_str(), p.c_str()), 0);
    return p;
  };
  // mkdir is subject to the umask as well: asking it for 0777 under a umask of 022 would give
  // 0755, and the case for a directory writable by everyone would test nothing. Hence the separate
  // chmod.
  auto dir_mode = [&](const std::string &name, mode_t mode) {
    const std::string p = dir_.file(name);
    ::mkdir(p.c_str(), 0700);
    ::chmod(p.c_str(), mode);
    return p;
  };
  const std::string shared_db = file_mode("shared.db", 0666, db_bytes);
  const std::string readable_db = file_mode("readable.db", 0644, db_bytes);
  const std::string open_pw = file_mode("open.pw", 0644, admin_pw_ + "\n");
  // 0622 lets group and others write but not read, so the refusal can be put down to writing
  // alone. open.pw with 0644 is the opposite: readable, not writable, and just good for a warning.
  const std::string shared_pw = file_mode("shared.pw", 0622, admin_pw_ + "\n");
  const std::string own_pw = file_mode("own.pw", 0600, admin_pw_ + "\n");
  // One row is one start. Modes that let others write, symbolic links and wrong kinds of file must
  // end with 2; files that others can merely read are accepted with a warning, so `says` is looked
  // for in those rows as well, although the emulator serves.
  const struct {
    const char *label;
    std::vector<std::string> args;  // after --ior-dir and --pwhash-limits min
    std::string run;                // "": a fresh run directory
    int exit;                       // 0: it serves
    const char *says;
  } cases[] = {
      {"--db, a symbolic link", {"--admin-password-file", own_pw, "--db", link_to("link.db", db)}, "", 2, "symbolic link"},
      {"--db, writable by others", {"--admin-password-file", own_pw, "--db", shared_db}, "", 2, "writable by others"},
      {"--db, readable by others", {"--admin-password-file", own_pw, "--db", readable_db}, "", 0, "warning: --db"},
      {"--admin-password-file, a symbolic link", {"--admin-password-file", link_to("link.pw", own_pw)}, "", 2, "symbolic link"},
      {"--admin-password-file, writable by others", {"--admin-password-file", shared_pw}, "", 2, "writable by others"},
      {"--admin-password-file, readable by others", {"--admin-password-file", open_pw}, "", 0,
       "warning: --admin-password-file"},
      {"--ior-dir, writable by everyone", {"--admin-password-file", own_pw}, dir_mode("open-run", 0777), 2,
       "writable by others"},
      {"--ior-dir, writable by the group", {"--admin-password-file", own_pw}, dir_mode("group-run", 0770), 2,
       "writable by others"},
      {"--ior-dir, a symbolic link", {"--admin-password-file", own_pw}, link_to("link-run", dir_mode("real-run", 0700)),
       2, "symbolic link"},
      {"--backup in a directory that is not there", {"--admin-password-file", own_pw, "--backup", dir_.file("no/b.db")},
       "", 2, "cannot be written"},
      {"--export, a symbolic link", {"--admin-password-file", own_pw, "--export", link_to("link.json", own_pw)}, "", 2,
       "symbolic link"},
      {"--export, a directory", {"--admin-password-file", own_pw, "--export", dir_.path()}, "", 2, "not a regular file"},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    // Rows that do not test --ior-dir get a new directory, run-1, run-2 and so on, with mode 0700.
    // This keeps the run directory from being the reason for a refusal, and a "ready" of an
    // earlier row from being taken for this one's.
    const std::string run = c.run.empty() ? dir_mode("run-" + std::to_string(++n), 0700) : c.run;
    std::vector<std::string> args = {"--ior-dir", run, "--pwhash-limits", "min"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto [code, out] = start_outcome(dir_, run, args);
    EXPECT_EQ(code, c.exit) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // Compared after all the starts have ended. readable.db is not compared, since its emulator was
  // allowed to open it and serve from it.
  EXPECT_EQ(read_file(db), db_bytes) << "the file behind the link was changed";
  EXPECT_EQ(read_file(shared_db), db_bytes);
  // Files of another user: only root can make one.
  if (::geteuid() == 0) {
    // Mode 0600 leaves the owner as the one thing that is wrong with the file, so the expected
    // message cannot be hidden by a complaint about the mode.
    const std::string foreign = file_mode("foreign.db", 0600, db_bytes);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    const std::string run = dir_mode("run-foreign", 0700);
    const auto [code, out] =
        start_outcome(dir_, run, {"--ior-dir", run, "--pwhash-limits", "min", "--admin-password-file", own_pw,
                                  "--db", foreign});
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("owned by another user"), std::string::npos) << out;
  }
}

// The manual page, installed with the binary, beside it in the build.
TEST_F(Emulator_Operations, TheManualPageHasTheSectionsAndEveryOption) {
  const std::string binary = emulator_binary();
  // The page is looked for in the binary's own directory: everything up to the last slash, then
  // the name of the page.
  const std::string page_path = binary.substr(0, binary.rfind('/')) + "/sm_emulator.1";
  std::string page = read_file(page_path);
  ASSERT_FALSE(page.empty()) << page_path;
  // The page's source writes a hyphen as a backslash and a hyphen, so "\-\-ior\-dir" becomes
  // "--ior-dir" and can be compared with the help text. Each round removes one backslash, so the
  // loop comes to an end. The headings below are searched with their newline, which keeps a longer
  // heading from matching.
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES"})
    EXPECT_NE(page.find(std::string(".SH ") + section + "\n"), std::string::npos) << section;
  Child help(dir_, {"--help"});
  ASSERT_EQ(help.wait_exit(), 0);
  std::istringstream lines(help.output());
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 can match just at the start of the line, so this keeps the lines that
    // introduce an option, two spaces and two hyphens, and skips their continuation lines.
    if (line.rfind("  --", 0) != 0) continue;
    // Takes the word after the two spaces: for "  --ior-dir DIR" the next space is at 11, which
    // gives nine characters, "--ior-dir". If no space follows, the length is huge and substr stops
    // at the end of the line.
    const std::string option = line.substr(2, line.find(' ', 2) - 2);
    ++options;
    EXPECT_NE(page.find(option), std::string::npos) << option << " is not in the manual page";
  }
  // Keeps the loop from passing without having checked anything. If the layout of the help text
  // changed, no line would match and not one option would be compared with the page.
  EXPECT_GT(options, 20) << help.output();
  for (const char *text : {"SM_EMULATOR_ADMIN_PASSWORD", "/control", "/ready", ".B 2"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
  // groff, where it is installed, renders it without a warning.
  if (file_exists("/usr/bin/groff")) {
    const std::string out = dir_.file("groff.out");
    // -z suppresses the formatted page and -ww turns the warnings on, so what reaches the log file
    // can only be a complaint. That is why the file has to be empty as well as the status 0.
    const pid_t pid = spawn_logged({"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-z", page_path}, out);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(exit_code(status), 0);
    EXPECT_EQ(read_file(out), "");
  }
}

// ---- a way back in ----

TEST_F(Emulator_Operations, StrangersCannotLockTheAdministratorOutForEver) {
  const std::string db = dir_.file("state.db");
  // The built-in administrator, made lockable.
  const std::vector<std::string> permanent = {"--db", db, "--lock-seconds", "0", "--lock-admin"};
  {
    // Three wrong guesses from a foreign terminal address are enough to lock the account, as the
    // next start shows. The scope ends before that start, so the two processes do not use the
    // database at the same time.
    Emulator emu(dir_, admin_pw_, permanent);
    emu.start();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(outcome([&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("admin"), password("guess"), "10.1.1.1"); }),
                "SM_LOGIN_FAILURE");
  }
  // Logs in with the right password, so a refusal is due to the state of the account and not to
  // the guess. Exceptions other than SM_LOGIN_FAILURE are let through and fail the test.
  auto login_reason = [&](Emulator &emu) -> CORBA::Long {
    try {
      Norvsm::SecurityToken_var t = emu.sessions()->login(user("admin"), password(admin_pw_), "127.0.0.1");
      return 0;
    } catch (const Norvsm::SM_LOGIN_FAILURE &e) {
      return e.reason;
    }
  };
  // The lock is lasting ...
  {
    Emulator emu(dir_, admin_pw_, permanent);
    emu.start();
    // The process is a new one and the password is right, so the lock has to come from the
    // database.
    EXPECT_EQ(login_reason(emu), locked);
  }
  // ... an unknown account to unlock stops the start ...
  {
    std::vector<std::string> args = permanent;
    args.insert(args.end(), {"--unlock", "nobody"});
    Emulator emu(dir_, admin_pw_, args);
    // start() throws when the emulator does not get ready; its output can still be read
    // afterwards, and has to name the account that was not found.
    EXPECT_THROW(emu.start(), std::runtime_error);
    EXPECT_NE(emu.output().find("--unlock nobody: no such account"), std::string::npos) << emu.output();
  }
  // ... and --unlock lifts it, for good.
  {
    std::vector<std::string> args = permanent;
    args.insert(args.end(), {"--unlock", "admin"});
    Emulator emu(dir_, admin_pw_, args);
    emu.start();
    EXPECT_EQ(login_reason(emu), 0);
    EXPECT_NE(emu.output().find("account admin unlocked at start"), std::string::npos) << emu.output();
  }
  // Started again without --unlock. That the login works here shows that the lifting was stored
  // and was not just in force for the run that had the option.
  Emulator emu(dir_, admin_pw_, permanent);
  emu.start();
  EXPECT_EQ(login_reason(emu), 0);
}

// ---- the log ----

TEST_F(Emulator_Operations, TheLogSaysWhenFromWhereAndWhatWasRefused) {
  const std::string log = dir_.file("emulator.log");
  Emulator emu(dir_, admin_pw_, {"--log-file", log});
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  const std::string carol_pw = random_text("carol-"), wrong = random_text("wrong-");
  emu.create_user(admin, "carol", carol_pw);
  const Norvsm::SecurityToken carol = emu.login("carol", carol_pw);
  Norvsm::ProductUserManager_ptr u = emu.users();
  // `expected` is what the client sees and `logged` what the operator sees. An unknown account and
  // a wrong password raise the same exception, but the log lines differ: the one for carol names
  // her, the one for the unknown account gives the addresses without the name that was tried.
  const struct {
    const char *label;
    std::function<void()> call;
    const char *expected;
    const char *logged;
  } refusals[] = {
      {"failed login", [&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("carol"), password(wrong), "10.9.9.9"); },
       "SM_LOGIN_FAILURE", "login refused: carol from 10.9.9.9 (peer 127.0.0.1:"},
      {"failed login, no such account",
       [&] { Norvsm::SecurityToken_var t = emu.sessions()->login(user("nobody"), password(wrong), "10.9.9.8"); },
       "SM_LOGIN_FAILURE", "login refused from 10.9.9.8 (peer 127.0.0.1:"},
      {"wrong old password", [&] { u->changePassword(carol, user("carol"), password(wrong), password(random_text("n-"))); },
       "SM_WRONG_PASSWORD", "password change of carol: wrong old password"},
      {"password policy", [&] { u->changePassword(carol, user("carol"), password(carol_pw), password("short")); },
       "SM_PWD_POLICY_CHECK_ERR", "breaks the password policy (minLength)"},
      {"administrators only", [&] { Norvsm::UserNameSeq_var x = u->getAllUsers(carol); },
       "SM_EXCEED_RIGHT", "refused: getAllUsers by carol (peer 127.0.0.1:"},
      {"wrong password check", [&] { emu.sessions()->validatePasswd(carol, user("carol"), password(wrong)); },
       "SM_LOGIN_FAILURE", "password check of carol: wrong password"},
      {"ended token", [&] {
         // 32 octets with the values 0 to 31 stand for a token that no login of this test has
         // handed out. They are set by hand because logging a real session out would add a further
         // step to the row.
         Norvsm::SecurityToken t;
         t.length(32);
         for (CORBA::ULong i = 0; i < 32; ++i) t[i] = static_cast<CORBA::Octet>(i);
         emu.sessions()->checkToken(t);
       },
       "SM_INVALID_TOKEN", "refused: checkToken with an unknown or ended token"},
  };
  // The log is read after each call while the emulator is still running, so a line has to be in
  // the file by the time the client has its answer, and not just at shutdown.
  for (const auto &r : refusals) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(outcome(r.call), r.expected);
    const std::string text = read_file(log);
    EXPECT_NE(text.find(r.logged), std::string::npos) << text;
  }
  // The emulator is stopped before the log is read for the last time, so the checks on form and on
  // secrets cover the lines written at shutdown too.
  emu.stop();
  const std::string text = read_file(log);
  // Every line: time (UTC, milliseconds), program, event.
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_TRUE(log_line_form(line)) << line;
  // Seven lines come from the refusals above, so more than eight means that starting, ready or
  // stopping lines are there as well. It also makes sure that the loop had lines to check.
  EXPECT_GT(count, 8);
  // The ready line names the corbaloc form that carries wide strings.
  EXPECT_NE(text.find("corbaloc:iiop:1.2@127.0.0.1:"), std::string::npos) << text;
  for (const std::string &secret : {admin_pw_, carol_pw, wrong}) EXPECT_EQ(text.find(secret), std::string::npos);
  // The log went to the file, not to stderr.
  EXPECT_EQ(emu.output().find("login refused"), std::string::npos) << emu.output();
}

// The rows build on one another and have to stay in order: one account is created, changed step by
// step and deleted at the end. Each row's log line has to name the account, what changed and who
// did it.
TEST_F(Emulator_Operations, EveryChangeIsLoggedWithActorAccountAndWhat) {
  const std::string log = dir_.file("audit.log");
  Emulator emu(dir_, admin_pw_, {"--log-file", log});
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  const std::string alice_pw = random_text("alice-"), alice_new = random_text("alice-new-"),
                    alice_reset = random_text("alice-reset-"), alice_third = random_text("alice-3-");
  Norvsm::ProductUserManager_ptr u = emu.users();
  Norvsm::ProductUserGroupManager_ptr g = emu.groups();
  CORBA::Long alice_id = 0;
  {
    // Done ahead of the table because later rows need the alice_id that this call fills in. The
    // createUser row therefore has an empty change and just looks for the line written here.
    Norvsm::UserAccount a = account("alice");
    u->createUser(admin, a, password(alice_pw), alice_id);
  }
  // Declared outside the table because two rows share it: the row for alice's own password change
  // fills it in by logging in, and the reset row ends that session.
  Norvsm::SecurityToken alice;
  // One grant and an empty list of revocations, which the log has to sum up as "1 granted, 0
  // revoked". The strings are duplicated because the members of the sequence take them over and
  // free them.
  Norvsm::SubResAccInfoSeq grants;
  grants.length(1);
  grants[0].subResOID = CORBA::string_dup("port-1");
  grants[0].subResType = 1;
  grants[0].accessName = CORBA::wstring_dup(L"view");
  // One group with one access right, so that the log line can be written out in full: object ne-1
  // and access 1, granted, read "+ne-1/1".
  Norvsm::AuthInfoSeqSeq accesses;
  accesses.length(1);
  accesses[0].length(1);
  accesses[0][0].so.soOID = CORBA::string_dup("ne-1");
  accesses[0][0].accessID = 1;
  accesses[0][0].granted = true;
  // The texts carry values that can be checked by hand. "night shift" has 11 characters, and the
  // log gives that length and not the text; going from no limit to 90 days reads "pwdMaxValidDays
  // 0 -> 90".
  const struct {
    const char *label;
    std::function<void()> change;
    const char *logged;  // followed by ", by <actor> (peer 127.0.0.1:"
    const char *actor;
  } changes[] = {
      {"createUser", [] {}, "account alice: created (id ", "admin"},
      {"setUserDesc", [&] { u->setUserDesc(admin, user("alice"), L"night shift"); }, "account alice: description set (11 characters)", "admin"},
      {"own password change",
       [&] {
         // The login uses the first password and the change sets alice_new. The next row hands
         // alice_new to modifyPassword, so these two rows cannot be swapped.
         alice = emu.login("alice", alice_pw);
         u->changePassword(alice, user("alice"), password(alice_pw), password(alice_new));
       },
       "account alice: own password changed", "alice"},
      {"password change by an administrator",
       [&] { u->modifyPassword(admin, "127.0.0.1", user("alice"), password(alice_new), password(alice_third)); },
       "account alice: password changed", "admin"},
      {"membership", [&] { u->allocateGroups(admin, alice_id, groups({"Operators", "Monitors"}), groups({})); },
       "account alice: groups: added to Operators, Monitors", "admin"},
      {"membership taken away", [&] { u->allocateGroups(admin, alice_id, groups({}), groups({"Monitors"})); },
       "account alice: groups: removed from Monitors", "admin"},
      {"disable", [&] { u->setAccountValidity(admin, user("alice"), false); }, "account alice: disabled", "admin"},
      {"enable", [&] { u->setAccountValidity(admin, user("alice"), true); }, "account alice: enabled", "admin"},
      {"login periods", [&] { u->setUserValidLoginDurations(admin, user("alice"), Norvsm::LoginDurationSeq(), false); },
       "account alice: login periods removed", "admin"},
      {"inactivity policy", [&] { u->setUserInactivePolicy(admin, user("alice"), true, 30); },
       "account alice: inactivity policy on, 30 days", "admin"},
      {"password validity", [&] { u->setPwdValidDays(admin, user("alice"), 90); },
       "account alice: pwdMaxValidDays 0 -> 90", "admin"},
      {"password status", [&] { u->setPwdStatus(admin, user("alice"), 2); }, "account alice: pwdStatus 0 -> 2", "admin"},
      {"sub-resources", [&] { u->allocateUserSubResAccess(admin, user("alice"), "ne-1", grants, Norvsm::SubResAccInfoSeq()); },
       "account alice: sub-resources of ne-1: 1 granted, 0 revoked", "admin"},
      {"group grants", [&] { g->grantAccess(admin, groups({"Operators"}), accesses); },
       "group Operators: grants: +ne-1/1", "admin"},
      {"password reset",
       [&] {
         emu.sessions()->logout(alice);
         u->resetPassword(admin, user("alice"), password(alice_reset), true);
       },
       "account alice: password reset (to be changed at next login)", "admin"},
      {"static filter", [&] { emu.access()->enableStaticFilter(admin); }, "static filter: enabled", "admin"},
      {"deleteUser", [&] { u->deleteUser(admin, users({"alice"})); }, "account alice: deleted", "admin"},
  };
  for (const auto &c : changes) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(c.change), "normal");
    const std::string text = read_file(log);
    const std::size_t at = text.find(c.logged);
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts the line from the match to its end before the actor is looked for. Searching the whole
    // log would accept ", by admin" from any other line.
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find(std::string(", by ") + c.actor + " (peer 127.0.0.1:"), std::string::npos) << line;
  }
  emu.stop();
  const std::string text = read_file(log);
  for (const std::string &secret : {admin_pw_, alice_pw, alice_new, alice_reset, alice_third})
    EXPECT_EQ(text.find(secret), std::string::npos) << "a password in the log";
}

// ---- names that deceive ----

Norvsm::UserAccount wide_account(const std::u16string &name) {
  // Starts from a complete record so that the name is the one unusual thing in it; the "x" is
  // replaced below.
  Norvsm::UserAccount a = account("x");
  // wstring_alloc reserves room for the terminating zero in addition to the length it is given, so
  // writing w[name.size()] stays within the buffer. The units are copied one by one, without the
  // ASCII helper, since these names are not ASCII.
  CORBA::WChar *w = CORBA::wstring_alloc(static_cast<CORBA::ULong>(name.size()));
  for (std::size_t i = 0; i < name.size(); ++i) w[i] = name[i];
  w[name.size()] = 0;
  // Assigning a non-const pointer hands the buffer over: the member frees its old string and will
  // free this one, so w must not be released here.
  a.user.name = w;
  return a;
}

TEST_F(Emulator_Operations, NamesThatCanPassForOthersAreRefused) {
  Emulator emu(dir_, admin_pw_);
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  // The table mixes names to refuse with names to accept, so that a rule made too strict fails as
  // well as one made too lax. The last letters matter in the pairs that look alike: "rn" passes
  // for m in "adrnin", and the digit 1 for l in "ca1m". The Cyrillic "ace" is of one script
  // throughout, so the rule against mixing cannot catch it.
  const struct {
    const char *label;
    std::u16string name;
    const char *says;  // in SM_INVALID_NAME's text; "" for an accepted name
  } cases[] = {
      {"zero-width space", u"adm\u200Bin", "U+200B"},
      {"zero-width joiner", u"ad\u200Dmin", "U+200D"},
      {"right-to-left override", u"\u202Enimda", "U+202E"},
      {"byte-order mark", u"\uFEFFadmin", "U+FEFF"},
      {"word joiner", u"admin\u2060", "U+2060"},
      {"soft hyphen", u"ad\u00ADmin", "U+00AD"},
      {"line separator", u"ad\u2028min", "U+2028"},
      {"control character", u"ad\u0007min", "U+0007"},
      {"C1 control", u"ad\u0085min", "U+0085"},
      {"no-break space", u"admin\u00A0", "U+00A0"},
      {"ideographic space", u"admin\u3000", "U+3000"},
      {"Hangul filler", u"admin\u3164", "U+3164"},
      {"combining grapheme joiner", u"adm\u034Fin", "U+034F"},
      {"variation selector", u"admin\uFE0F", "U+FE0F"},
      {"a Cyrillic letter among Latin ones", u"\u0430dmin", "Cyrillic and Latin"},
      {"a Greek letter among Latin ones", u"\u03BFps", "Greek and Latin"},
      {"digits of two number systems", u"ops1\u0661", "number systems"},
      {"Cyrillic letters that look like an account's Latin name", u"\u0430\u0441\u0435", "looks like that of the account ace"},
      {"letters that look like an account's", u"adrnin", "looks like that of the account admin"},
      {"a one for an account's l", u"ca1m", "looks like that of the account calm"},
      {"accented letters", u"Zo\u00EB", ""},
      {"CJK", u"\u7528\u6237", ""},
      {"Arabic, right to left by itself", u"\u0645\u062F\u064A\u0631", ""},
      {"Latin with Japanese", u"ops\u30C1\u30FC\u30E0", ""},
      {"ASCII punctuation", u"ops-team_2.night@site", ""},
      {"inner spaces", u"night shift", ""},
      {"another case of an account's name", u"Admin", ""},
  };
  // The look-alike rows compare with accounts that exist, so ace and calm have to be there before
  // the loop; admin is there from the start. Names that the loop has accepted become accounts too
  // and count for the rows after them.
  emu.create_user(admin, "ace", random_text("pw-"));
  emu.create_user(admin, "calm", random_text("pw-"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    CORBA::Long id = 0;
    try {
      emu.users()->createUser(admin, wide_account(c.name), password(random_text("pw-")), id);
      // Reached when the call did not throw. That is right only for rows with an empty `says`; for
      // the others this line reports the name as accepted.
      EXPECT_STREQ(c.says, "") << "accepted";
    } catch (const Norvsm::SM_INVALID_NAME &e) {
      const std::string text = ascii(e.description.in());
      // Needed beside the search below: find("") succeeds on any text, so without this line the
      // refusal of a name that should be accepted would go unnoticed.
      EXPECT_NE(std::string(c.says), "") << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
    } catch (const CORBA::Exception &e) {
      // Catches what is not SM_INVALID_NAME, its handler being the first and more special one.
      // Reporting here and not letting the exception out allows the remaining rows to run.
      ADD_FAILURE() << e._name();
    }
  }
}

// An export as the emulator writes it, of the given accounts (JSON
// objects without their braces) and groups.
std::string export_text(const std::vector<std::string> &users, std::int32_t next_id,
                        const std::vector<std::string> &group_names) {
  // Builds the text by hand and not through the emulator, so that it can hold values that
  // createUser would refuse.
  std::string out = "{\"format\":\"sm_emulator state\",\"version\":1,\"nextUserId\":" + std::to_string(next_id) +
                    ",\"staticFilterEnabled\":false,\"users\":[";
  for (std::size_t i = 0; i < users.size(); ++i) out += (i ? ",{" : "{") + users[i] + "}";
  out += "],\"groups\":[";
  // Groups are numbered from 1 in the order given, and the first has account 1 as its member. The
  // accounts passed in should therefore contain id 1, as those in this file do with admin.
  for (std::size_t i = 0; i < group_names.size(); ++i)
    out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + ",\"name\":\"" + group_names[i] +
           "\",\"members\":[" + (i == 0 ? "1" : "") + "],\"grants\":[],\"subResources\":[],\"policies\":[]}";
  return out + "],\"staticFilter\":[]}\n";
}

// One account of an export; `name` is JSON text, `extra` replaces fields.
std::string user_json(std::int32_t id, const std::string &name, const std::map<std::string, std::string> &extra = {}) {
  // Defaults for the fields of an account. The values are JSON text as well, so strings bring
  // their own quotes: "\"\"" is an empty string, "0" a number.
  std::map<std::string, std::string> f = {
      {"fullName", "\"\""}, {"description", "\"\""}, {"type", "0"}, {"accountValid", "true"}, {"pwdStatus", "0"},
      {"igflag", "false"}, {"failedLogins", "0"}, {"lockedAt", "0"}, {"lastLogin", "0"}, {"terminal", "\"\""},
      {"pwdChanged", "0"}, {"pwdMinDays", "0"}, {"pwdMaxDays", "0"}, {"inactivePolicy", "false"},
      {"noLoginPolicy", "0"}, {"loginMaxInterval", "0"}, {"maxLoginNum", "0"}, {"inactiveDays", "0"},
      {"created", "0"}, {"passwordHash", "\"$argon2id$v=19$m=8,t=1,p=1$DyOUW7LicW2+xRi+nPW1Zw$SMjgNX4Kle/W35tZhuMj0pJwlsFbHELpQI706ow25R8\""},
      {"passwordHistory", "[]"}, {"loginPeriods", "[]"}, {"subResources", "[]"}};
  // Replaces a default by key, so {"pwdMaxDays", "-5"} comes out as "pwdMaxDays":-5 and the other
  // fields stay valid. A key that is not in the list would be added as a new field, so spell them
  // as above.
  for (const auto &[k, v] : extra) f[k] = v;
  std::string out = "\"id\":" + std::to_string(id) + ",\"name\":" + name;
  for (const auto &[k, v] : f) out += ",\"" + k + "\":" + v;
  return out;
}

TEST_F(Emulator_Operations, AnImportMakesTheChecksCreateUserMakes) {
  const std::vector<std::string> seeded = {"Administrators", "Operators", "Monitors"};
  std::vector<std::string> many = {user_json(1, "\"admin\"")};
  // With admin as number 1 this gives the ids 1 to 10002, which is two accounts above the limit of
  // 10000 that the message names. nextUserId is 10003 in that row, so that it does not clash with
  // the ids.
  for (int i = 2; i <= 10002; ++i) many.push_back(user_json(i, "\"u" + std::to_string(i) + "\""));
  // 30 February 2026: month and day are each within their usual range, so a check of single fields
  // would let it pass and the calendar has to be consulted.
  const std::string bad_period =
      "[{\"startYear\":2026,\"startMonth\":2,\"startDay\":30,\"endYear\":0,\"endMonth\":0,\"endDay\":0,"
      "\"startHour\":0,\"startMinute\":0,\"startSecond\":0,\"endHour\":23,\"endMinute\":59,\"endSecond\":59,"
      "\"weekDays\":\"\"}]";
  // Each refused row departs from a valid export in one respect, and the first row proves that the
  // common parts are accepted. The control character is written as a JSON escape while the
  // no-break space stands in the file as it is, so names are checked after decoding.
  const struct {
    const char *label;
    std::string json;
    const char *says;  // "": imported
  } cases[] = {
      {"a valid export", export_text({user_json(1, "\"admin\""), user_json(2, "\"alice\"")}, 3, seeded), ""},
      {"a control character in a name", export_text({user_json(1, "\"admin\""), user_json(2, "\"al\\u0007ice\"")}, 3, seeded),
       "U+0007"},
      {"a no-break space in a name", export_text({user_json(1, "\"admin\""), user_json(2, "\"admin\u00a0\"")}, 3, seeded),
       "U+00A0"},
      {"two names alike",
       export_text({user_json(1, "\"admin\""), user_json(2, "\"ace\""), user_json(3, "\"\u0430\u0441\u0435\"")}, 4, seeded),
       "looks like the account ace"},
      {"a negative pwdMaxDays", export_text({user_json(1, "\"admin\"", {{"pwdMaxDays", "-5"}})}, 2, seeded),
       "pwdMaxValidDays is negative"},
      {"minimum days above maximum", export_text({user_json(1, "\"admin\"", {{"pwdMinDays", "9"}, {"pwdMaxDays", "3"}})}, 2, seeded),
       "above pwdMaxValidDays"},
      {"a negative session limit", export_text({user_json(1, "\"admin\"", {{"maxLoginNum", "-1"}})}, 2, seeded),
       "maxLoginNum is negative"},
      {"a date that does not exist", export_text({user_json(1, "\"admin\"", {{"loginPeriods", bad_period}})}, 2, seeded),
       "no such date"},
      {"10,002 accounts", export_text(many, 10003, seeded), "more than 10000 accounts"},
      {"a group name with an invisible character",
       export_text({user_json(1, "\"admin\"")}, 2, {"Administrators", "Oper\u200bators", "Monitors"}), "U+200B"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    const std::string json = dir_.file(random_text("import-") + ".json");
    write_file(json, c.json);
    // No password source is given, because the accounts in the import bring their password hashes
    // with them.
    Emulator emu(dir_, admin_pw_, {"--import", json}, Password_Source::None);
    // An empty `says` marks the import that must succeed. The continue skips the checks for a
    // refusal, and the emulator is ended as it goes out of scope.
    if (*c.says == '\0') {
      EXPECT_NO_THROW(emu.start()) << emu.output();
      continue;
    }
    EXPECT_THROW(emu.start(), std::runtime_error);
    EXPECT_EQ(exit_code(emu.exit_status()), 1);
    EXPECT_NE(emu.output().find(c.says), std::string::npos) << emu.output().substr(0, 4000);
    // The message promises that the import was given up as a whole, even though admin and other
    // accounts in the file were in order.
    EXPECT_NE(emu.output().find("nothing was changed"), std::string::npos);
  }
}

// ---- password checks and the others ----

// The stored hash of an account, read with a bound parameter.
std::string stored_hash(const std::string &db, const std::string &name) {
  // Any failure, be it opening, preparing or a name that is not there, leaves the result empty.
  // The caller notices because it cannot find the cost parameter in it.
  sqlite3 *h = nullptr;
  std::string hash;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT password_hash FROM users WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      // The text belongs to the statement and is valid until that is stepped again or finalized,
      // so it is copied into the string here, before sqlite3_finalize.
      if (sqlite3_step(s) == SQLITE_ROW) hash = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    }
    // Finalizing a null statement does nothing, so this is right after a failed prepare too. It
    // has to come before sqlite3_close, which refuses to close a connection with open statements.
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return hash;
}

bool store_hash(const std::string &db, const std::string &name, const std::string &hash) {
  sqlite3 *h = nullptr;
  bool done = false;
  if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, "UPDATE users SET password_hash = ?1 WHERE name = ?2", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      // An UPDATE that matches no row also ends with SQLITE_DONE. The count of changed rows is
      // what shows that the account was found and its hash replaced.
      done = sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(h) == 1;
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(h);
  return done;
}

// CPU time the process has used, in clock ticks.
long cpu_ticks(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // The second field of the line is the program name in parentheses, which may contain spaces and
  // parentheses. Searching for the last ')' and going two characters on lands on the third field,
  // whatever the name is.
  std::istringstream in(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Counts from 3 because the first two fields were cut off, so i is the field number as the proc
  // manual counts it: 14 is user time and 15 system time.
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(Emulator_Operations, APasswordCheckDoesNotHoldOtherClientsUp) {
  const std::string db = dir_.file("state.db");
  {
    // Creates the account while hashing is cheap, then ends this emulator, so that the database is
    // not in use while the test edits it.
    Emulator emu(dir_, admin_pw_, {"--db", db});
    emu.start();
    emu.create_user(emu.login("admin", admin_pw_), "slow", random_text("slow-"));
  }
  // A hash whose check takes seconds of CPU: the cost is part of the stored
  // form, so one made with a huge iteration count stands for a slow check.
  std::string hash = stored_hash(db, "slow");
  const std::size_t t = hash.find(",t=1,");
  ASSERT_NE(t, std::string::npos) << hash;
  // Replaces the five characters ",t=1," and so raises the iteration count from 1 to 3,000,000
  // while the rest of the hash stays as it is. The check reads its cost from the stored form, so
  // the low limits this emulator is started with do not shorten it.
  hash.replace(t, 5, ",t=3000000,");
  ASSERT_TRUE(store_hash(db, "slow", hash));

  Emulator emu(dir_, admin_pw_, {"--db", db});
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  // Taken after the admin login so that its CPU time is not counted. The wait below looks for 30
  // ticks more than this, which is 0.3 seconds at the usual 100 ticks a second.
  const long before = cpu_ticks(emu.pid());
  std::atomic<bool> slow_done{false};
  std::string slow_outcome;
  std::thread slow([&] {
    // The outcome is written before slow_done is set. Since slow_done is atomic, a thread that
    // reads true from it may also read the string.
    slow_outcome = outcome([&] { Norvsm::SecurityToken_var x = emu.sessions()->login(user("slow"), password("guess"), ""); });
    slow_done = true;
  });
  // The check is running once the emulator burns CPU for it.
  for (int i = 0; i < 6000 && cpu_ticks(emu.pid()) < before + 30 && !slow_done; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(slow_done) << "the slow check was not slow: " << slow_outcome;
  // Meanwhile every other client is served, logins included.
  EXPECT_EQ(outcome([&] { emu.sessions()->checkToken(admin); }), "normal");
  EXPECT_EQ(outcome([&] { Norvsm::UserNameSeq_var x = emu.users()->getAllUsers(admin); }), "normal");
  // A second login is the strictest of these calls, because it needs a password check of its own
  // while the slow one is still running.
  const Norvsm::SecurityToken second = emu.login("admin", admin_pw_);
  EXPECT_EQ(outcome([&] { emu.sessions()->logout(second); }), "normal");
  // Has to stand before join(), which waits for the slow login to finish. The calls above prove
  // something only if that login is still under way after the last of them.
  EXPECT_FALSE(slow_done) << "the other calls waited for the slow check";
  slow.join();
  EXPECT_EQ(slow_outcome, "SM_LOGIN_FAILURE");
}

// A field of /proc/PID/status in kB ("VmHWM": the peak resident size).
long status_kb(pid_t pid, const std::string &field) {
  const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find(field + ":");
  // From "VmHWM:     5120 kB" stol skips the blanks and stops at the unit, which gives 5120. A
  // missing field gives -1, which the caller's check for a positive value turns into a failure.
  return at == std::string::npos ? -1 : std::stol(status.substr(at + field.size() + 1));
}

TEST_F(Emulator_Operations, ParallelFailedLoginsStayWithinTheCheckMemory) {
  // Real Argon2 costs (64 MiB a check), two checks at a time.
  Emulator emu(dir_, admin_pw_, {"--pwhash-limits", "interactive", "--max-password-checks", "2"});
  emu.start();
  const long check_kb = 64 * 1024;
  // The peak never falls while the process runs, so one reading before and one after are enough;
  // the memory may have been given back long before the second.
  const long before = status_kb(emu.pid(), "VmHWM");
  ASSERT_GT(before, 0);
  Norvsm::ProductSessionManager_ptr sessions = emu.sessions();  // made once, before the threads
  std::vector<std::thread> strangers;
  std::atomic<int> refused{0};
  for (int i = 0; i < 16; ++i)
    strangers.emplace_back([&, i] {
      // The names differ and belong to no account, so no lock can cut the checks short. Just
      // SM_LOGIN_FAILURE counts: a login turned away in another way, for want of a free check for
      // instance, would leave the count below 16.
      if (outcome([&] {
            Norvsm::SecurityToken_var t =
                sessions->login(user("nobody-" + std::to_string(i)), password("guess"), "");
          }) == "SM_LOGIN_FAILURE")
        ++refused;
    });
  for (std::thread &t : strangers) t.join();
  EXPECT_EQ(refused.load(), 16);
  // The start made one check's worth already (the decoy hash); at most two
  // run at once, so the peak grows by about one more, never by sixteen.
  const long after = status_kb(emu.pid(), "VmHWM");
  // The bound is 65536 * 5 / 2 = 163840 kB, or 160 MiB: room for two checks and some overhead.
  // Sixteen checks at once would need 1 GiB and miss it by far.
  EXPECT_LT(after - before, check_kb * 5 / 2) << "peak before " << before << " kB, after " << after << " kB";
  // The administrator still logs in.
  EXPECT_EQ(outcome([&] { emu.sessions()->logout(emu.login("admin", admin_pw_)); }), "normal");
}

TEST_F(Emulator_Operations, DeletingAVeryLongListOfNames) {
  Emulator emu(dir_, admin_pw_);
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  for (int i = 0; i < 50; ++i) emu.create_user(admin, "u" + std::to_string(i), random_text("pw-"));
  // 95,000 names (short ones: a request stays within omniORB's message
  // size): the 50 accounts over and over, and names of no account.
  std::vector<std::string> names;
  // Even numbers give names of no account, each one different: g0, g2, g4 and so on, 47,500 in
  // all. Odd numbers give existing accounts with repeats, so i = 51 yields u1.
  for (int i = 0; i < 95000; ++i) names.push_back(i % 2 ? "u" + std::to_string(i % 50) : "g" + std::to_string(i));
  try {
    emu.users()->deleteUser(admin, users(names));
    ADD_FAILURE() << "names of no account were accepted";
  } catch (const Norvsm::SM_UNKNOWN_USER &e) {
    EXPECT_EQ(e.name.length(), 47500u);  // each unknown name once
  } catch (const CORBA::Exception &e) {
    ADD_FAILURE() << e._name();
  }
  Norvsm::UserNameSeq_var all = emu.users()->getAllUsers(admin);
  // The 50 accounts and admin. One unknown name in the list has to stop the whole deletion, known
  // names included.
  EXPECT_EQ(all->length(), 51u) << "all or nothing";
  // Without them, the 50 accounts go, each once, whatever the repeats.
  std::vector<std::string> known;
  // Here every name is known: u0 to u49 in turn, each 1,900 times. A deletion that looked each
  // entry up afresh would fail at the 51st, whose account is already gone.
  for (int i = 0; i < 95000; ++i) known.push_back("u" + std::to_string(i % 50));
  EXPECT_EQ(outcome([&] { emu.users()->deleteUser(admin, users(known)); }), "normal");
  all = emu.users()->getAllUsers(admin);
  EXPECT_EQ(names_of(all.in()), std::vector<std::string>{"admin"});
}


// ---- copies of the state, and the connection limit ----

// Waits (within a generous bound) until the emulator's output holds `text`.
bool output_shows(const Emulator &emu, const std::string &text) {
  // At least 30 seconds in steps of 10 ms. Needed because the events asked about happen in the
  // emulator after a signal or a connection, with no reply that the test could wait for.
  for (int i = 0; i < 3000; ++i) {
    if (emu.output().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(Emulator_Operations, ARunningStateIsCopiedExportedAndImported) {
  const std::string db = dir_.file("state.db"), backup = dir_.file("backup.db"), json = dir_.file("state.json");
  const std::string alice_pw = random_text("alice-");
  // The two rounds create different accounts, alice with a database and bob in memory, with the
  // same password. The files of the first round are deleted before the second, so what is found
  // belongs to the current round.
  for (const bool with_db : {true, false}) {
    SCOPED_TRACE(with_db ? "--db" : "in memory");
    ::unlink(backup.c_str());
    ::unlink(json.c_str());
    std::vector<std::string> args = {"--backup", backup, "--export", json};
    if (with_db) args.insert(args.end(), {"--db", db});
    Emulator emu(dir_, admin_pw_, args);
    emu.start();
    const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
    emu.create_user(admin, with_db ? "alice" : "bob", alice_pw);
    ::kill(emu.pid(), SIGUSR1);
    // The signal returns at once and the copies are made some time later, so both messages have to
    // be seen before the files are opened.
    ASSERT_TRUE(output_shows(emu, "state copied to")) << emu.output();
    ASSERT_TRUE(output_shows(emu, "state exported to")) << emu.output();
    // It goes on serving.
    EXPECT_EQ(outcome([&] { emu.sessions()->checkToken(admin); }), "normal");
    struct stat st {};
    for (const std::string &f : {backup, json}) {
      // The mode is compared after masking with 0777, which removes the bits for the type of file.
      // 0600 is expected exactly.
      ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << f << ": holds password hashes";
    }
    const std::string exported = read_file(json);
    EXPECT_NE(exported.find(with_db ? "\"alice\"" : "\"bob\""), std::string::npos) << exported;
    EXPECT_EQ(exported.find(alice_pw), std::string::npos);
    EXPECT_EQ(exported.find(admin_pw_), std::string::npos);
    emu.stop();
    // The copy opens as a database, with the accounts and their passwords.
    Emulator copy(dir_, admin_pw_, {"--db", backup}, Password_Source::None);
    // Started without a password source: the copy has to bring the administrator along with the
    // other accounts, and the login shows that the hashes in it are usable.
    copy.start();
    EXPECT_EQ(outcome([&] { copy.sessions()->logout(copy.login(with_db ? "alice" : "bob", alice_pw)); }), "normal");
  }
  // The export (bob's, the last run's) imports into a new state, in
  // memory or in a new database.
  const std::string imported_db = dir_.file("imported.db");
  // The second start also prepares the refusals below, since it fills imported_db, and a database
  // that holds a state is what the first of them needs.
  const std::vector<std::vector<std::string>> starts = {{"--import", json}, {"--import", json, "--db", imported_db}};
  for (const auto &start : starts) {
    SCOPED_TRACE(start.front() + " " + start.back());
    Emulator emu(dir_, admin_pw_, start, Password_Source::None);
    emu.start();
    EXPECT_EQ(outcome([&] { emu.sessions()->logout(emu.login("bob", alice_pw)); }), "normal");
    EXPECT_EQ(outcome([&] { emu.sessions()->logout(emu.login("admin", admin_pw_)); }), "normal");
  }
  // A database that holds a state takes no import; what is no export is
  // refused with its place. Neither start changes anything.
  const std::string broken = dir_.file("broken.json");
  // Valid JSON with a string where a number belongs, so the message must come from the check of
  // the field and give its place, not from the parser.
  write_file(broken, "{\"format\": \"sm_emulator state\", \"version\": 1, \"nextUserId\": \"x\"}");
  const struct {
    std::vector<std::string> args;
    const char *says;
  } refused[] = {
      {{"--import", json, "--db", imported_db}, "already holds a state"},
      {{"--import", broken}, "export.nextUserId: an integer"},
      {{"--import", dir_.file("missing.json")}, "No such file"},
  };
  for (const auto &r : refused) {
    SCOPED_TRACE(r.says);
    Emulator emu(dir_, admin_pw_, r.args);
    EXPECT_THROW(emu.start(), std::runtime_error);
    EXPECT_EQ(exit_code(emu.exit_status()), 1);
    EXPECT_NE(emu.output().find(r.says), std::string::npos) << emu.output();
  }
}

// The run directory of a started emulator.
std::string run_dir_of(const Emulator &emu) {
  // The launcher chooses the directory, so it is derived from the path of a file known to be in
  // it, by cutting off the last slash and the name.
  const std::string ior = emu.ior_file("SessionCommon");
  return ior.substr(0, ior.rfind('/'));
}

TEST_F(Emulator_Operations, ABackupAskedForIsReportedToTheAsker) {
  const std::string gone = dir_.file("gone");
  ::mkdir(gone.c_str(), 0700);
  // `after_start` changes the surroundings once the emulator runs, and `says` lists what the asker
  // must be told. Its first entry is looked for in the emulator's own output too, so put the line
  // that matters most there.
  const struct {
    const char *label;
    std::vector<std::string> args;
    std::function<void()> after_start;
    int exit;
    std::vector<std::string> says;
  } cases[] = {
      {"both copies", {"--backup", dir_.file("b1.db"), "--export", dir_.file("e1.json"), "--db", dir_.file("s1.db")}, [] {},
       0, {"state exported to " + dir_.file("e1.json"), "state copied to " + dir_.file("b1.db")}},
      {"in memory", {"--backup", dir_.file("b2.db")}, [] {}, 0, {"state copied to " + dir_.file("b2.db")}},
      {"a directory gone since the start", {"--export", gone + "/e.json", "--backup", dir_.file("b3.db")},
       [&] { ::rmdir(gone.c_str()); }, 1,
       {"export to " + gone + "/e.json failed: No such file or directory", "state copied to " + dir_.file("b3.db")}},
      {"nothing to write", {}, [] {}, 1, {"neither --backup nor --export was given"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Emulator emu(dir_, admin_pw_, c.args);
    emu.start();
    const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
    emu.create_user(admin, "alice", random_text("alice-"));
    // The directory is removed only now because a start with a missing directory is refused. The
    // failure has to occur when the copy is written, with the emulator already serving.
    c.after_start();
    // The same binary in its other role: with --backup-now it asks the emulator of that run
    // directory for a copy and prints the report. If one of two copies fails the status is 1,
    // although the other was written and is reported.
    Child ask(dir_, {"--backup-now", "--ior-dir", run_dir_of(emu)});
    EXPECT_EQ(ask.wait_exit(), c.exit) << ask.output();
    for (const std::string &line : c.says) EXPECT_NE(ask.output().find(line), std::string::npos) << ask.output();
    // The emulator logged the same, and serves on.
    EXPECT_NE(emu.output().find("backup asked for on the control socket"), std::string::npos) << emu.output();
    EXPECT_NE(emu.output().find(c.says.front()), std::string::npos) << emu.output();
    EXPECT_EQ(outcome([&] { emu.sessions()->checkToken(admin); }), "normal");
  }
  // A copy asked for holds the state at that moment.
  {
    // b2.db comes from the row without --db, so this also shows that a state held in memory
    // becomes a database that can be started from.
    const std::string path = dir_.file("b2.db");
    Emulator copy(dir_, admin_pw_, {"--db", path}, Password_Source::None);
    copy.start();
    Norvsm::UserNameSeq_var all = copy.users()->getAllUsers(copy.login("admin", admin_pw_));
    EXPECT_EQ(names_of(all.in()), (std::vector<std::string>{"admin", "alice"}));
  }
  // A run directory whose socket path would be too long: the emulator
  // serves all the same and says that --backup-now cannot reach it.
  const std::string deep = dir_.file(std::string(120, 'd'));
  ::mkdir(deep.c_str(), 0700);
  // On Linux the path of a local socket has to fit into 108 bytes. The directory's name alone has
  // 120 characters, so the path of the control socket cannot fit, while the ordinary files in the
  // directory can still be made.
  const auto [code, out] = start_outcome(dir_, deep, {"--ior-dir", deep, "--pwhash-limits", "min",
                                                      "--admin-password-file", own_password_file(dir_, admin_pw_)});
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("no control socket"), std::string::npos) << out;
  // Without an emulator there, the asker hears so.
  const std::string empty = dir_.file("empty-run");
  ::mkdir(empty.c_str(), 0700);
  Child ask(dir_, {"--backup-now", "--ior-dir", empty});
  // The directory exists and is empty, so the refusal is due to nobody answering and not to a bad
  // path.
  EXPECT_EQ(ask.wait_exit(), 1);
  EXPECT_NE(ask.output().find("no sm_emulator answers on " + empty + "/control"), std::string::npos) << ask.output();
}

TEST_F(Emulator_Operations, ConnectionsAreLimitedByDefault) {
  Emulator emu(dir_, admin_pw_);
  emu.start();
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  const std::optional<unsigned short> port = sm_reference::iiop_port(emu.ior("ProductSessionManager"));
  ASSERT_TRUE(port);
  std::vector<int> fds;
  for (int i = 0; i < 70; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(*port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This succeeds for all 70, those over the limit included, because the kernel completes a
    // connection before the program accepts it. The refusal is therefore looked for in the log and
    // not here.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    fds.push_back(fd);
  }
  // 70 is more than the 64 of the message even without the client's own connection. The sockets
  // are closed only after this line, so that the connections are all open at once and the limit is
  // reached.
  EXPECT_TRUE(output_shows(emu, "refused: 64 connections are open (--max-connections)")) << emu.output();
  for (int fd : fds) ::close(fd);
}

TEST_F(Emulator_Operations, ConnectionsBeyondTheLimitAreRefused) {
  Emulator emu(dir_, admin_pw_, {"--max-connections", "1"});
  emu.start();
  // The test's own connection is the one allowed.
  const Norvsm::SecurityToken admin = emu.login("admin", admin_pw_);
  // The login above comes first on purpose: it takes up the single place, so that the plain socket
  // opened below is the one over the limit.
  const std::optional<unsigned short> port = sm_reference::iiop_port(emu.ior("ProductSessionManager"));
  ASSERT_TRUE(port);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(*port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  // The second one is closed without a word.
  pollfd p{fd, POLLIN, 0};
  // poll reports a socket as readable when the other side has closed it as well as when data has
  // come; recv below tells the two apart. A timeout would give 0 and fail here.
  ASSERT_EQ(::poll(&p, 1, 60000), 1);
  char byte = 0;
  // 0 means that the peer closed the connection in order. Data sent as an explanation would give
  // 1, and a reset -1.
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
  ::close(fd);
  EXPECT_TRUE(output_shows(emu, "refused: 1 connections are open (--max-connections)")) << emu.output();
  // The allowed one goes on.
  EXPECT_EQ(outcome([&] { emu.sessions()->checkToken(admin); }), "normal");
}

}  // namespace
}  // namespace sm_emulator_test
