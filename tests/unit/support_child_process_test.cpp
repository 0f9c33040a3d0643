// The suites' one launcher (tests/support/Child_Process): what a child is
// given, what is captured, and that every wait ends.
#include "support/Child_Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using sm_test::Child_Process;
using sm_test::Child_Setup;
using sm_test::run;

Child_Setup shell(const std::string &script) {
  Child_Setup s;
  s.argv = {"/bin/sh", "-c", script};
  return s;
}

TEST(ChildProcess, RunCapturesOutputErrorAndExitCodeApart) {
  const auto r = run(shell("echo out; echo err >&2; exit 3"), 60s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");

  Child_Setup merged = shell("echo one; echo two >&2");
  merged.output = Child_Setup::Output::Capture_Merged;
  const auto m = run(merged, 60s);
  EXPECT_EQ(m.out, "one\ntwo\n");
  EXPECT_EQ(m.err, "");
}

TEST(ChildProcess, GivesExactlyTheEnvironmentInputAndDescriptorsAsked) {
  // A descriptor of the test without close-on-exec must not reach the child.
  const int stray = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  Child_Setup s = shell("echo \"$A $B ${HOME-unset}\"; cat; echo; cat <&5; echo; [ -e /proc/self/fd/" +
                        std::to_string(stray) + " ] && echo leaked || echo closed");
  s.environment = std::vector<std::string>{"PATH=/usr/bin:/bin", "A=1"};
  s.set_env = {"A=2", "B=3"};
  s.input = "typed";
  s.extra_fds = {{5, "five"}};
  const auto r = run(s, 60s);
  ::close(stray);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "2 3 unset\ntyped\nfive\nclosed\n");
}

TEST(ChildProcess, AnInputPipeStaysOpenUntilClosed) {
  Child_Setup s;
  s.argv = {"cat"};
  s.search_path = true;
  s.keep_input_open = true;
  s.output = Child_Setup::Output::Capture;
  Child_Process cat(s);
  ASSERT_EQ(::write(cat.input_fd(), "ping\n", 5), 5);
  EXPECT_TRUE(cat.read_until("ping\n", 60s));
  EXPECT_TRUE(cat.running());
  cat.close_input();
  EXPECT_TRUE(cat.finish(60s));
  EXPECT_EQ(cat.exit_code(), 0);
}

TEST(ChildProcess, EveryWaitEnds) {
  // A child that ignores SIGTERM is killed by stop().
  Child_Setup s = shell("trap '' TERM; echo ready; exec sleep 300");
  s.output = Child_Setup::Output::Capture;
  Child_Process stubborn(s);
  ASSERT_TRUE(stubborn.read_until("ready", 60s));
  stubborn.stop(100ms, 60s);
  EXPECT_FALSE(stubborn.running());
  EXPECT_TRUE(WIFSIGNALED(stubborn.status()) && WTERMSIG(stubborn.status()) == SIGKILL) << stubborn.status();

  // A run that does not end is killed at its limit.
  const auto r = run(shell("exec sleep 300"), 100ms);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_TRUE(WIFSIGNALED(r.status));
}

TEST(ChildProcess, AProgramThatCannotRunEndsWith127AndSaysSo) {
  Child_Setup s;
  s.argv = {"/nonexistent/program"};
  const auto r = run(s, 60s);
  EXPECT_EQ(r.exit_code, 127);
  EXPECT_NE(r.err.find("cannot execute /nonexistent/program"), std::string::npos) << r.err;
}

}  // namespace
