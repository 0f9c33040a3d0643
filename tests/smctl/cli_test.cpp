// The command line itself: usage errors, passwords that may not come from
// it, the terminal prompt, exit codes for refusals and unreachable services.
#include "smctl_test.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace smctl_test {
namespace {

TEST(Cli, UsageErrorsExitTwo) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate' (smctl help lists the commands)"},
      {{"lgoin"}, "unknown command 'lgoin', did you mean 'login'?"},
      {{"user"}, "user takes a sub-command: show, create, edit, delete"},
      {{"user", "frob", "x"}, "unknown sub-command 'frob' of user (user takes show"},
      {{"user", "shwo", "x"}, "unknown sub-command 'shwo' of user, did you mean 'user show'?"},
      {{"help", "lgout"}, "unknown command 'lgout', did you mean 'logout'?"},
      {{"whoami", "--bogus"}, "unknown option --bogus"},
      {{"whoami", "--full-name", "x"}, "--full-name is not an option of whoami"},
      {{"logout", "--password-file", "f"}, "--password-file is not an option of logout"},
      {{"--json=yes", "whoami"}, "--json takes no value"},
      {{"whoami", "--session"}, "--session needs a value"},
      {{"--session", "../escape", "whoami"}, "--session takes a name"},
      {{"--ior", "/x", "--url", "corbaloc:iiop:1.2@127.0.0.1:1", "whoami"}, "give one"},
      {{"--url", "http://127.0.0.1/", "login"}, "--url takes a corbaloc: or corbaname: URL"},
      {{"--url", "corbaloc:iiop:1.2@127.0.0.1:1/ProductUserManager", "login"}, "names the service's address only"},
      {{"-ORBNoSuchOption", "1", "whoami"}, "the option -ORBNoSuchOption is unknown"},
      {{"-ORBInitRef", "x=corbaloc::h:1/k", "-ORBConnectTimeout", "soon", "whoami"},
       "the option -ORBConnectTimeout is unknown or its value is malformed"},
      {{"-o", "xml", "users"}, "--output (-o) is table, json, yaml or wide, not 'xml'"},
      {{"--timeout", "0", "users"}, "--timeout takes a whole number from 1 to 86400"},
      {{"completion", "fish"}, "completion knows bash and zsh, not 'fish'"},
      {{"user", "edit", "x"}, "user edit needs a setting to change"},
      {{"user", "edit", "x", "--full-name", "y"}, "user edit cannot change --full-name: the service has no operation"},
      {{"user", "edit", "x", "--any-time", "--login-period", "08:00-09:00"}, "--any-time and --login-period"},
      {{"--password-fd", "three", "login"}, "--password-fd takes a whole number"},
      {{"--password-file", "a", "--password-fd", "0", "login"}, "--password-file and --password-fd"},
      {{"login", "extra"}, "login takes no arguments"},
      {{"user", "show"}, "user show takes one account NAME"},
      {{"user", "create", "x", "--type", "root"}, "--type is common, admin or ne"},
      {{"user", "create", "x", "--login-period", "25:00-26:00"}, "--login-period: no such time 25:00"},
      {{"user", "create", "x", "--login-period", "2024-13-01../08:00-09:00"}, "--login-period: no such date"},
      {{"user", "create", "x", "--login-period", "08:00-09:00/moon"}, "--login-period: unknown day"},
      {{"user", "create", "x", "--max-sessions", "-1"}, "--max-sessions takes a whole number from 0"},
      {{"check-access", "no-colon"}, "check-access items are OID:ACCESS"},
      {{"check-access", "ne-1:view"}, "the access after ':' is a number"},
      {{"check-access", "--all", "--user", "bob", "ne-1:1"}, "--all and --user"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Outcome r = smctl(c.args, setup);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.rfind("smctl: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Usage errors reach scripts too.
  const Outcome json = smctl({"--json", "whoami", "--bogus"}, setup);
  EXPECT_EQ(json.exit_code, 2);
  const Json e = parse_json(json.out);
  EXPECT_EQ(e["error"]["kind"].s, "usage");
  EXPECT_EQ(e["exitCode"].n, 2);
  // Without --user and without USER there is no account to log in.
  Run_Setup no_user = setup;
  no_user.user.clear();
  const Outcome login = smctl({"--ior", "/nonexistent", "login", "--password-file", "/dev/null"}, no_user);
  EXPECT_EQ(login.exit_code, 2);
  EXPECT_NE(login.err.find("which account? Give --user NAME"), std::string::npos) << login.err;
}

TEST(Cli, PasswordOnTheCommandLineIsRefusedWithoutEcho) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  const std::string pw = secret("cmdline");
  const std::vector<std::vector<std::string>> cases = {
      {"login", "--password", pw},   {"login", "--password=" + pw}, {"--password", pw, "login"},
      {"passwd", "--passwd=" + pw},  {"login", "--pw=" + pw},       {"login", "-p", pw},
      {"user", "create", "x", "--new-password=" + pw},             {"login", "--PASSWORD=" + pw},
  };
  for (const auto &args : cases) {
    const Outcome r = smctl(args, setup);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("is not accepted: a password on the command line"), std::string::npos) << r.err;
    EXPECT_EQ(r.all().find(pw), std::string::npos) << "the refused password was echoed";
    EXPECT_FALSE(exists(runtime.path() + "/sm_stub")) << "a refused command left a session directory";
  }
  // Unknown options are named without their value either.
  const Outcome r = smctl({"login", "--secret-thing=" + pw}, setup);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("unknown option --secret-thing"), std::string::npos) << r.err;
  EXPECT_EQ(r.all().find(pw), std::string::npos);
}

TEST(Cli, WrongPasswordIsARefusal) {
  Emulator &emu = shared_emulator();
  const std::string name = unique_name("wr"), pw = secret("wr");
  const Client admin(emu);
  admin.login(emu.admin_password());
  create_user(admin, name, pw);
  const Client user(emu, name);
  const Outcome r = user.run({"--ior", emu.ior_dir(), "login", "--password-file", user.password_file(secret("bad") + "\n")});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "smctl: login refused: wrong user name or password (reason 1)\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(exists(user.session_file())) << "a refused login left a session file";

  const Outcome json = user.run({"--json", "--ior", emu.ior_dir(), "login", "--password-file",
                             user.password_file(secret("bad") + "\n")});
  EXPECT_EQ(json.exit_code, 3);
  const Json e = parse_json(json.out)["error"];
  EXPECT_EQ(e["exception"].s, "SM_LOGIN_FAILURE");
  EXPECT_EQ(e["members"]["reason"].n, 1);
  EXPECT_EQ(e["members"]["description"].s, "wrong user name or password");
}

TEST(Cli, UnreachableServiceExitsFour) {
  Emulator emu;  // its own: this test stops it
  const Client admin(emu);
  admin.login(emu.admin_password());
  emu.stop();

  const Outcome who = admin.run({"whoami"});
  EXPECT_EQ(who.exit_code, 4);
  EXPECT_EQ(who.err.rfind("smctl: cannot reach the service (ProductSessionManager at --ior " + emu.ior_dir() +
                          "): CORBA::TRANSIENT",
                          0),
            0u)
      << who.err;
  const Outcome json = admin.run({"--json", "mode"});
  EXPECT_EQ(json.exit_code, 4);
  const Json e = parse_json(json.out)["error"];
  EXPECT_EQ(e["kind"].s, "unreachable");
  EXPECT_EQ(e["exception"].s, "TRANSIENT");

  // logout keeps the file for a retry; --forget removes it.
  const Outcome out = admin.run({"logout"});
  EXPECT_EQ(out.exit_code, 4);
  EXPECT_NE(out.err.find("the session file is kept"), std::string::npos) << out.err;
  EXPECT_TRUE(exists(admin.session_file()));
  EXPECT_EQ(admin.run({"logout", "--forget"}).exit_code, 0);
  EXPECT_FALSE(exists(admin.session_file()));
}

TEST(Cli, LocalProblemsExitOne) {
  Temp_Dir runtime, empty;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"whoami"}, "not logged in (no session file " + runtime.path() + "/sm_stub/default.session)"},
      {{"--ior", empty.path(), "login", "--password-file", "/dev/null"}, "cannot read " + empty.path() +
                                                                             "/ProductSessionManager.ior"},
      {{"--ior", "/nonexistent", "login", "--password-file", "/nonexistent/pw"}, "cannot read --ior /nonexistent"},
  };
  for (const Case &c : cases) {
    const Outcome r = smctl(c.args, setup);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A runtime directory others may write to is not used for the session.
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0777), 0);
  const Outcome open_dir = smctl({"whoami"}, setup);
  EXPECT_EQ(open_dir.exit_code, 1);
  EXPECT_NE(open_dir.err.find("is not a directory of yours that only you can write to"), std::string::npos)
      << open_dir.err;
}

TEST(Cli, PasswordFromTheTerminalIsNotEchoed) {
  Emulator &emu = shared_emulator();
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  const Tty_Run login = smctl_on_tty({"--ior", emu.ior_dir(), "login"}, setup,
                                     {{"Password for admin: ", emu.admin_password()}});
  EXPECT_EQ(login.prompts_seen, 1u) << login.screen;
  EXPECT_EQ(login.exit_code, 0) << login.screen;
  EXPECT_NE(login.screen.find("Logged in as admin"), std::string::npos) << login.screen;
  EXPECT_EQ(login.screen.find(emu.admin_password()), std::string::npos) << "the password was echoed";
  EXPECT_TRUE(login.echo_after) << "the terminal's echo was not restored";

  // A new password is asked twice; entries that differ change nothing.
  const std::string name = unique_name("tty");
  const Tty_Run differ = smctl_on_tty({"user", "create", name}, setup,
                                      {{"Password for the new account " + name + ": ", secret("one")},
                                       {"Repeat the password for the new account " + name + ": ", secret("two")}});
  EXPECT_EQ(differ.prompts_seen, 2u) << differ.screen;
  EXPECT_EQ(differ.exit_code, 1) << differ.screen;
  EXPECT_NE(differ.screen.find("the two entries of the password for the new account " + name + " differ"),
            std::string::npos)
      << differ.screen;
  EXPECT_TRUE(differ.echo_after);
  EXPECT_EQ(smctl({"user", "show", name}, setup).exit_code, 3) << "the account was created anyway";

  // A descriptor that is the terminal would echo: refused.
  const Tty_Run fd_tty = smctl_on_tty({"--ior", emu.ior_dir(), "login", "--password-fd", "0"}, setup, {});
  EXPECT_EQ(fd_tty.exit_code, 2) << fd_tty.screen;
  EXPECT_NE(fd_tty.screen.find("descriptor 0 is a terminal, which would show the password"), std::string::npos)
      << fd_tty.screen;

  // Without a terminal and without --password-file/--password-fd there is no way to ask.
  const Outcome no_tty = smctl({"--ior", emu.ior_dir(), "login"}, setup);
  EXPECT_EQ(no_tty.exit_code, 2);
  EXPECT_NE(no_tty.err.find("no terminal to read the password from"), std::string::npos) << no_tty.err;
}

TEST(Cli, CtrlZAtThePromptAsksAgain) {
  // Ctrl-Z stops smctl (here, in a process group without a shell, the
  // stop is dropped); what was typed before it is discarded and the prompt
  // comes again, so no line meant for the shell is taken as the password.
  Emulator &emu = shared_emulator();
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  setup.user = "admin";
  const Tty_Run login = smctl_on_tty({"--ior", emu.ior_dir(), "login"}, setup,
                                     {{"Password for admin: ", "stray\x1a", false},
                                      {"Password for admin: ", emu.admin_password()}});
  EXPECT_EQ(login.prompts_seen, 2u) << login.screen;
  EXPECT_EQ(login.exit_code, 0) << login.screen;
  EXPECT_NE(login.screen.find("Logged in as admin"), std::string::npos) << login.screen;
  EXPECT_TRUE(login.echo_after);
}

// The state letter of /proc/PID/stat ('T' when stopped), or 0.
char process_state(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

TEST(Cli, CtrlZStopsWithTheTerminalsEchoBackOn) {
  // As under a shell: smctl in a foreground process group of its own,
  // whose parent (here the terminal's session leader) is in another, so
  // that a stop is not dropped.
  Emulator &emu = shared_emulator();
  Temp_Dir runtime;
  std::vector<std::string> argv_s = {SM_SMCTL, "--ior", emu.ior_dir(), "login"};
  std::vector<std::string> env_s = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=UTC", "USER=admin",
                                    "XDG_RUNTIME_DIR=" + runtime.path()};
  std::vector<char *> argv, envp;
  for (std::string &a : argv_s) argv.push_back(&a[0]);
  for (std::string &e : env_s) envp.push_back(&e[0]);
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  int pids[2];
  ASSERT_EQ(::pipe(pids), 0);
  int master = -1;
  const pid_t leader = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(leader, 0);
  if (leader == 0) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGTTOU, SIG_IGN);
      ::setpgid(0, 0);
      ::tcsetpgrp(0, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::write(pids[1], &child, sizeof child);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }
  ::close(pids[1]);
  pid_t smctl_pid = 0;
  const bool have_pid = ::read(pids[0], &smctl_pid, sizeof smctl_pid) == static_cast<ssize_t>(sizeof smctl_pid);
  ::close(pids[0]);
  // Whatever happens below, nothing is left running.
  struct Reaper {
    pid_t leader, smctl;
    int master;
    bool done = false;
    ~Reaper() {
      if (done) return;
      if (smctl > 0) ::kill(smctl, SIGKILL);
      ::kill(leader, SIGKILL);
      ::waitpid(leader, nullptr, 0);
      ::close(master);
    }
  } reaper{leader, smctl_pid, master};
  ASSERT_TRUE(have_pid);

  std::string screen;
  // Reads what the terminal shows until `text` appears after `from`, or the
  // bound (not a timing check) runs out.
  const auto wait_for = [&](const std::string &text, std::size_t from) {
    for (int i = 0; i < 300 && screen.find(text, from) == std::string::npos; ++i) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 200) > 0) {
        char buf[4096];
        const ssize_t got = ::read(master, buf, sizeof buf);
        if (got > 0) screen.append(buf, static_cast<std::size_t>(got));
      }
    }
    return screen.find(text, from);
  };
  const std::string prompt = "Password for admin: ";
  const std::size_t first = wait_for(prompt, 0);
  ASSERT_NE(first, std::string::npos) << screen;
  ASSERT_EQ(::write(master, "stray\x1a", 6), 6);
  for (int i = 0; i < 300 && process_state(smctl_pid) != 'T'; ++i) ::usleep(20000);
  EXPECT_EQ(process_state(smctl_pid), 'T') << "Ctrl-Z did not stop smctl";
  struct termios t {};
  ASSERT_EQ(::tcgetattr(master, &t), 0);
  EXPECT_NE(t.c_lflag & ECHO, 0u) << "stopped with the echo off: the shell would take lines unseen";
  ::kill(smctl_pid, SIGCONT);
  const std::size_t again = wait_for(prompt, first + prompt.size());
  ASSERT_NE(again, std::string::npos) << screen;
  ASSERT_EQ(::tcgetattr(master, &t), 0);
  EXPECT_EQ(t.c_lflag & ECHO, 0u) << "the prompt came again with the echo on";
  const std::string line = emu.admin_password() + "\n";
  ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ASSERT_NE(wait_for("smctl logout ends it.", again), std::string::npos) << screen;
  EXPECT_NE(screen.find("Logged in as admin"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(emu.admin_password()), std::string::npos) << "the password was echoed";
  // The terminal stays open until the leader has ended: closing it first
  // would hang it up.
  int status = 0;
  while (::waitpid(leader, &status, 0) < 0 && errno == EINTR) {
  }
  reaper.done = true;
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Cli, SuggestionsAreSpellingSlipsNeverTheOpposite) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  struct Case {
    std::vector<std::string> args;
    std::string says;
    std::string never;  // a suggestion that must not be made
  };
  const Case cases[] = {
      {{"user", "lock", "alice"},
       "unknown sub-command 'lock' of user: the service has no operation that locks an account; user disable "
       "keeps it from logging in (user enable lets it in again); did you mean 'user disable'?",
       "'user unlock'"},
      {{"user", "unenable", "alice"}, "unknown sub-command 'unenable' of user (user takes", "'user enable'"},
      {{"filter", "unset", "2:1"}, "unknown sub-command 'unset' of filter (filter takes", "'filter set'"},
      {{"group", "revok", "Operators", "ne-1:1"}, "did you mean 'group revoke'?", "'group grant'"},
      {{"user", "enabel", "alice"}, "did you mean 'user enable'?", "'user disable'"},
      {{"users", "--pasword-file", "f"}, "unknown option --pasword-file, did you mean --password-file?", ""},
      {{"users", "--jsn"}, "unknown option --jsn, did you mean --json?", ""},
      {{"group", "remove-member", "G", "a", "--froce"}, "unknown option --froce, did you mean --force?", ""},
      {{"login", "--passwrd-file", "f"}, "--passwrd-file is not accepted: a password on the command line",
       "'--passwrd-file'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome r = smctl(c.args, setup);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (!c.never.empty()) {
      EXPECT_EQ(r.err.find(c.never), std::string::npos) << r.err;
    }
  }
  EXPECT_NE(smctl({"login", "--passwrd-file", "f"}, setup).err.find("(did you mean --password-file?)"),
            std::string::npos);
}

TEST(Cli, HugeInputIsNotEchoedWhole) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  const std::string huge(100000, 'x');
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  const Case cases[] = {
      {{huge}, 2},
      {{"user", huge}, 2},
      {{"users", "--" + huge}, 2},
      {{"-o", huge, "users"}, 2},
      {{"check-access", huge}, 2},
      {{"user", "create", "a", "--type", huge}, 2},
      {{"completion", huge}, 2},
      {{"filter", "set", huge}, 2},
      {{"--ior", "/" + huge, "status"}, 1},
      {{"--context", huge, "status"}, 1},
      {{"--ca", "/" + huge, "status"}, 1},
  };
  for (const Case &c : cases) {
    const Outcome r = smctl(c.args, setup);
    SCOPED_TRACE(r.err.substr(0, 80));
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_LT(r.err.size(), 400u) << "the input came back whole";
    EXPECT_NE(r.err.find("x\xE2\x80\xA6 (10000"), std::string::npos) << r.err.substr(0, 400);
  }
  // The same for a name the service sends back in its refusal.
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  const Outcome unknown = admin.run({"user", "show", std::string(5000, 'n')});
  EXPECT_EQ(unknown.exit_code, 3);
  EXPECT_LT(unknown.err.size(), 400u) << unknown.err.substr(0, 400);
  EXPECT_NE(unknown.err.find("no such user: nnn"), std::string::npos) << unknown.err.substr(0, 400);
}

TEST(Cli, HelpOfACommandGroupListsItsSubCommands) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  struct Case {
    std::string group;
    std::vector<std::string> lists;
  };
  const Case cases[] = {
      {"user", {"usage: smctl [options] user SUB-COMMAND", "  user show NAME", "  user unlock NAME",
                "  user reset-password NAME [--must-change]",
                "There is no user lock: the service has no operation that locks an account"}},
      {"group", {"  group add-member GROUP NAME...", "  group remove-member GROUP NAME... [--force]",
                 "  group grant GROUP OID:ACCESS...", "  group revoke GROUP OID:ACCESS..."}},
      {"filter", {"  filter enable", "  filter disable", "  filter set TYPE:ACCESS[:NAME]... [--mode N]",
                  "  filter clear", "There is no filter show"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.group);
    const Outcome help = smctl({"help", c.group}, setup);
    EXPECT_EQ(help.exit_code, 0) << help.err;
    for (const std::string &line : c.lists) EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
    EXPECT_EQ(smctl({c.group, "--help"}, setup).out, help.out);
    EXPECT_EQ(smctl({"-h", c.group}, setup).out, help.out);
  }
  for (const char *command : {"group grant", "group revoke", "password-policy", "filter set"}) {
    const std::string name = command;
    const std::size_t sp = name.find(' ');
    const std::vector<std::string> words =
        sp == std::string::npos ? std::vector<std::string>{"help", name}
                                : std::vector<std::string>{"help", name.substr(0, sp), name.substr(sp + 1)};
    const Outcome own = smctl(words, setup);
    EXPECT_EQ(own.exit_code, 0) << command;
    EXPECT_EQ(own.out.rfind("usage: smctl [options] " + name, 0), 0u) << own.out;
    EXPECT_NE(own.out.find("Examples:\n  smctl " + name), std::string::npos) << own.out;
  }
}

TEST(Cli, HelpListsCommandsAndExitCodes) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  const Outcome r = smctl({"--help"}, setup);
  EXPECT_EQ(r.exit_code, 0);
  for (const char *text : {"login [--user NAME]", "user create NAME", "check-access OID:ACCESS", "Exit status:",
                           "  2  usage error", "  3  the service refused", "  4  the service could not be reached"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  EXPECT_EQ(smctl({"help"}, setup).out, r.out);
  // A command's own help, with examples, the same every way it is asked for.
  const Outcome own = smctl({"help", "user", "create"}, setup);
  EXPECT_EQ(own.exit_code, 0);
  EXPECT_EQ(own.out.rfind("usage: smctl [options] user create NAME", 0), 0u) << own.out;
  EXPECT_NE(own.out.find("Examples:\n  smctl user create alice"), std::string::npos) << own.out;
  EXPECT_EQ(smctl({"user", "create", "--help"}, setup).out, own.out);
  EXPECT_EQ(smctl({"-h", "user", "create"}, setup).out, own.out);
  EXPECT_NE(smctl({"whoami", "-h"}, setup).out.find("usage: smctl [options] whoami\n"), std::string::npos);
  // The manual page the build installs, and the completion scripts.
  const Outcome man = smctl({"--man"}, setup);
  EXPECT_EQ(man.exit_code, 0);
  EXPECT_EQ(man.out.rfind(".TH SMCTL 1", 0), 0u);
  EXPECT_NE(man.out.find("user reset\\-password NAME"), std::string::npos);
  const Outcome bash = smctl({"completion", "bash"}, setup);
  EXPECT_EQ(bash.exit_code, 0);
  EXPECT_NE(bash.out.find("complete -F _smctl smctl"), std::string::npos) << bash.out;
  EXPECT_NE(bash.out.find("user) ((n == 1)) && list=$'show\\ncreate\\nedit\\ndelete"), std::string::npos) << bash.out;
  EXPECT_NE(smctl({"completion", "zsh"}, setup).out.find("#compdef smctl"), std::string::npos);
}

TEST(Cli, ManualPageHasTheUsualSections) {
  Temp_Dir runtime;
  Run_Setup setup;
  setup.runtime_dir = runtime.path();
  const std::string man = smctl({"--man"}, setup).out;
  std::vector<std::size_t> at;
  for (const char *section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH COMMANDS", ".SH OPTIONS",
                              ".SH EXIT STATUS", ".SH ENVIRONMENT", ".SH FILES"}) {
    at.push_back(man.find(std::string("\n") + section + "\n"));
    EXPECT_NE(at.back(), std::string::npos) << section;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "sections out of order";
  // Every option smctl takes is described under OPTIONS; every exit code
  // under EXIT STATUS.
  const std::size_t options = man.find("\n.SH OPTIONS\n"), exits = man.find("\n.SH EXIT STATUS\n");
  ASSERT_LT(options, exits);
  const std::string described = man.substr(options, exits - options);
  // The options are those the completion offers: every --word in it.
  const std::string bash = smctl({"completion", "bash"}, setup).out;
  for (std::size_t at = bash.find("--"); at != std::string::npos; at = bash.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < bash.size() && (std::islower(static_cast<unsigned char>(bash[end])) || bash[end] == '-')) ++end;
    const std::string option = bash.substr(at, end - at);
    if (option.size() <= 3 || option == "--man") continue;
    std::string escaped;
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(described.find(escaped), std::string::npos) << option << " is not described";
    at = end - 2;
  }
  for (const char *code : {"0", "1", "2", "3", "4", "5"})
    EXPECT_NE(man.find(std::string(".TP\n.B ") + code + "\n", exits), std::string::npos) << code;
  for (const char *variable : {"SMCTL_URL", "SMCTL_SESSION", "SMCTL_CONFIG", "XDG_RUNTIME_DIR"})
    EXPECT_NE(man.find(variable, man.find("\n.SH ENVIRONMENT\n")), std::string::npos) << variable;
  // groff, where it is installed, reads it without a warning.
  if (std::system("command -v groff >/dev/null 2>&1") == 0) {
    const std::string page = runtime.file("smctl.1"), out = runtime.file("groff.out");
    write_file(page, man);
    EXPECT_EQ(std::system(("groff -man -Tutf8 -ww -z '" + page + "' 2>'" + out + "'").c_str()), 0);
    EXPECT_EQ(read_file(out), "");
  }
}

// Runs the bash completion for the words (the last one being completed)
// and returns what it offers, one per line.
std::string complete(const Client &c, const std::vector<std::string> &words) {
  Temp_Dir dir;
  const std::string script = dir.file("run.bash"), out = dir.file("out");
  std::string line = "COMP_WORDS=('" SM_SMCTL "'";
  for (const std::string &w : words) line += " '" + w + "'";
  line += ")\nCOMP_CWORD=" + std::to_string(words.size()) + "\n";
  write_file(script, c.run({"completion", "bash"}).out + line + "_smctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n");
  const std::string cmd = "env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR='" + c.runtime_dir() + "' bash '" + script +
                          "' >'" + out + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return read_file(out);
}

TEST(Cli, BashCompletionAfterGlobalOptionsAndForNames) {
  Emulator &emu = shared_emulator();
  Client admin(emu);
  admin.login(emu.admin_password());
  const std::string name = unique_name("cmp");
  create_user(admin, name, secret("cmp"));
  struct Case {
    std::vector<std::string> words;
    std::string offers;  // lines that must be among the offers
    std::string not_offered;
  };
  const Case cases[] = {
      {{"--session", "default", "-o", "json", "us"}, "users\nuser\n", "json"},
      {{"--timeout", "5", "user", "sh"}, "show\n", ""},
      {{"--output", ""}, "table\njson\nyaml\nwide\n", ""},
      {{"user", "show", ""}, "admin\n", "show"},
      {{"user", "show", name.substr(0, 5)}, name + "\n", "admin"},
      {{"--session", "default", "group", "add-member", ""}, "Administrators\nOperators\nMonitors\n", ""},
      {{"group", "add-member", "Operators", ""}, name + "\n", "Operators"},
      {{"check-access", "--user", ""}, "admin\n", ""},
      {{"help", "filter", ""}, "enable\ndisable\nset\nclear\n", ""},
      {{"users", "--fo"}, "--force\n", ""},
  };
  for (const Case &c : cases) {
    const std::string offered = complete(admin, c.words);
    SCOPED_TRACE(c.words.back() + " after " + c.words.front());
    std::size_t from = 0;
    for (std::size_t nl = c.offers.find('\n'); nl != std::string::npos; nl = c.offers.find('\n', from)) {
      const std::string one = c.offers.substr(from, nl - from);
      EXPECT_NE(("\n" + offered).find("\n" + one + "\n"), std::string::npos) << one << " not in:\n" << offered;
      from = nl + 1;
    }
    if (!c.not_offered.empty()) {
      EXPECT_EQ(("\n" + offered).find("\n" + c.not_offered + "\n"), std::string::npos) << offered;
    }
  }
}

}  // namespace
}  // namespace smctl_test
