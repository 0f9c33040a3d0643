// The trace: off unless asked, the categories of each debug level, the
// text and JSON forms of a line, texts that cannot forge a line, octet
// sequences by length only, the application's sink and the log file, and
// the ORB options that set it all.
#include "orb/core/SystemException.h"
#include "orb/core/Trace.h"
#include "orb/orb/ORB.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TAO::Trace;

// Each test starts and ends with the process's defaults.
class Trace_Test : public ::testing::Test {
 protected:
  // The trace settings belong to the process and not to the fixture, so whatever ran before could
  // otherwise show up in a test.
  void SetUp() override { reset(); }
  // Needed as well as the reset at the start: a sink may hold a pointer to this fixture or to a
  // test's local variables, and must be gone before they are.
  void TearDown() override { reset(); }
  static void reset() {
    set_categories(0);
    set_format(Format::text);
    set_sink({});
    set_file(nullptr);
  }
  // Lines that reach a sink from now on.
  void capture() {
    set_sink([this](const Event &e) { lines.push_back(e.line); });
  }
  std::vector<std::string> lines;
};

TEST_F(Trace_Test, IsOffByDefaultAndCostsNothingWhileOff) {
  EXPECT_EQ(categories(), 0u);
  // The sink is in place while the categories are still zero, so an empty list shows that the
  // category check holds the line back and not the lack of a receiver.
  capture();
  Record(invocation, "reply").field("request_id", 1);
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(enabled(invocation));
}

TEST_F(Trace_Test, DebugLevelsTurnOnTheirCategories) {
  const struct {
    int level;
    unsigned expected;
  } cases[] = {
      {0, 0u},
      {1, connection | tls},
      {2, connection | tls},
      {3, connection | tls | retry | timeout},
      {5, connection | tls | retry | timeout | invocation | span},
      {9, connection | tls | retry | timeout | invocation | span},
      {10, all},
      {20, all},
  };
  // The levels build on each other: 3 adds retry and timeout to what 1 gives, 5 adds invocation
  // and span, and 10 turns on everything. A level between two steps, such as 9, keeps the lower
  // step's set.
  for (const auto &c : cases) EXPECT_EQ(categories_for_level(c.level), c.expected) << c.level;
}

TEST_F(Trace_Test, CategoryListsByName) {
  const struct {
    const char *list;
    bool ok;
    unsigned expected;
  } cases[] = {
      {"connection", true, connection},
      {"TLS,invocation", true, tls | invocation},
      {"retry,timeout,giop,span", true, retry | timeout | giop | span},
      {"all", true, all},
      {"none", true, 0u},
      {"invocation,bogus", false, 0xdeadu},
      {"", false, 0xdeadu},
  };
  for (const auto &c : cases) {
    // The start value shows whether a refused list left the result alone. In "invocation,bogus"
    // the first name is good, yet m must still be 0xdead afterwards.
    unsigned m = 0xdead;
    EXPECT_EQ(parse_categories(c.list, m), c.ok) << c.list;
    EXPECT_EQ(m, c.expected) << c.list;
  }
}

TEST_F(Trace_Test, TextLineHasTimeThreadCategoryEventAndFields) {
  set_categories(invocation);
  capture();
  Record(invocation, "reply")
      .field("request_id", 7u)
      .field("operation", "login")
      .field("delta", -3)
      .flag("tls", true)
      .octets("token", 24);
  ASSERT_EQ(lines.size(), 1u);
  const std::string &l = lines[0];
  // 2027-01-02T16:20:00.123456Z [tid] invocation reply ...
  ASSERT_GT(l.size(), 28u);
  // The date takes positions 0 to 9, T is at 10, the time with its six decimals runs from 11 to 25
  // and Z is at 26. A space follows, then the bracket of the thread id at 28.
  EXPECT_EQ(l[4], '-');
  EXPECT_EQ(l[10], 'T');
  EXPECT_EQ(l[26], 'Z');
  EXPECT_EQ(l[28], '[');
  // The search begins at the closing bracket because the thread id before it varies. Fields keep
  // the order of the calls; texts are quoted, numbers and flags are not, and octets show only
  // their count.
  EXPECT_NE(l.find("] invocation reply request_id=7 operation=\"login\" delta=-3 tls=true "
                   "token=<24 octets>"),
            std::string::npos)
      << l;
}

TEST_F(Trace_Test, ALinesTimeIsItsEventsTimeInUtcToTheMicrosecond) {
  set_categories(invocation);
  std::vector<std::pair<std::int64_t, std::string>> seen;
  // The event carries its time as a number beside the finished line, so the two can be compared
  // without reading a clock again.
  set_sink([&seen](const Event &e) { seen.emplace_back(e.time_us, e.line); });
  for (int i = 0; i < 200; ++i) Record(invocation, "reply").field("request_id", i);
  ASSERT_EQ(seen.size(), 200u);
  for (const auto &[us, line] : seen) {
    // Splits microseconds since the epoch into whole seconds and the rest: 1000042 gives second 1
    // and the decimals 000042, where the zero padding matters.
    const std::time_t s = static_cast<std::time_t>(us / 1000000);
    std::tm tm{};
    ::gmtime_r(&s, &tm);
    char want[96];
    std::snprintf(want, sizeof want, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(us % 1000000));
    // 28 characters are the 27 of the time stamp and the space after it.
    ASSERT_EQ(line.substr(0, 28), want) << line;
  }
}

TEST_F(Trace_Test, JsonLineIsOneObject) {
  set_categories(all);
  set_format(Format::json);
  capture();
  Record(giop, "sent").field("type", "Request").field("size", 120u).octets("body", 108);
  ASSERT_EQ(lines.size(), 1u);
  const std::string &l = lines[0];
  EXPECT_EQ(l.front(), '{');
  // The line handed to a sink ends with the brace; the newline is found only in the file.
  EXPECT_EQ(l.back(), '}');
  EXPECT_NE(l.find("\"thread\":"), std::string::npos);
  EXPECT_NE(l.find("\"category\":\"giop\",\"event\":\"sent\",\"type\":\"Request\",\"size\":120,"
                   "\"body\":{\"octets\":108}"),
            std::string::npos)
      << l;
}

TEST_F(Trace_Test, TextsCannotForgeALineAndAreCut) {
  set_categories(connection);
  capture();
  Record(connection, "close").field("why", "a\"b\\c\nfake line\x01");
  Record(connection, "close").field("peer", std::string(1000, 'x'));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("why=\"a\\\"b\\\\c\\u000afake line\\u0001\""), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].find('\n'), std::string::npos);
  EXPECT_NE(lines[1].find(std::string(max_text_length, 'x') + "...\""), std::string::npos);
  // A run longer by one x must not occur, so together with the check before it the cut is exactly
  // at max_text_length.
  EXPECT_EQ(lines[1].find(std::string(max_text_length + 1, 'x')), std::string::npos);
}

TEST_F(Trace_Test, CategoriesChangeWhileRunning) {
  // The sink is set once and stays while the categories change, so of the four records only the
  // first and the last reach it.
  capture();
  set_categories(retry);
  Record(retry, "forward");
  Record(timeout, "expired");
  set_categories(timeout);
  Record(retry, "forward");
  Record(timeout, "expired");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("retry forward"), std::string::npos);
  EXPECT_NE(lines[1].find("timeout expired"), std::string::npos);
}

TEST_F(Trace_Test, ASinkMayChangeTheCategoriesAndTheFormat) {
  set_categories(all);
  int seen = 0;
  // The sink calls back into the trace while its own line is being delivered. This would hang if
  // the trace called it while holding a lock that these functions also take.
  set_sink([&seen](const Event &) {
    ++seen;
    set_format(Format::json);
    set_categories(0);
    flush();
  });
  Record(invocation, "reply");
  Record(invocation, "reply");  // off now
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(format(), Format::json);
}

TEST_F(Trace_Test, ASinkThatThrowsDoesNotReachTheReporter) {
  set_categories(all);
  // What a sink throws has to stop inside the trace, since the code that reports an event does not
  // expect its trace line to fail.
  set_sink([](const Event &) { throw std::runtime_error("sink down"); });
  EXPECT_NO_THROW(Record(connection, "connect"));
}

// A file that cannot be opened reads as an empty text, so a count of zero also holds for one that
// does not exist.
std::string file_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Trace_Test, OrbOptionsSetCategoriesFormatAndAnOwnerOnlyFile) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/sm_trace_XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/trace.log";
  std::vector<std::string> store = {"app",         "-ORBTrace",  "retry",   "-ORBDebugLevel",
                                    "1",           "-ORBTraceFormat", "json", "-ORBLogFile",
                                    path,          "kept"};
  std::vector<char *> argv;
  for (std::string &s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(store.size());
  CORBA::ORB_var orb = CORBA::ORB_init(argc, argv.data(), "orb_core_trace_test");
  // ORB_init takes its own options out of argc and argv; "app" and "kept" remain.
  EXPECT_EQ(argc, 2);
  // The options add up: retry comes from the list, connection and tls from debug level 1.
  EXPECT_EQ(categories(), retry | connection | tls);
  EXPECT_EQ(format(), Format::json);
  Record(retry, "forward").field("to", "host:1");
  Record(giop, "sent");  // not asked for
  orb->destroy();
  const std::string text = file_text(path);
  EXPECT_NE(text.find("\"event\":\"forward\",\"to\":\"host:1\"}\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"giop\""), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must be read and write for
  // the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Sends the trace back to stderr before the file and its directory are removed.
  set_file(nullptr);
  ::unlink(path.c_str());
  ::rmdir(dir);
}

// A file of its own in a directory of its own, removed at the end.
class Trace_File {
 public:
  Trace_File() {
    char dir[] = "/tmp/sm_trace_XXXXXX";
    if (::mkdtemp(dir) != nullptr) dir_ = dir;
    path_ = dir_ + "/trace.log";
  }
  // The file goes first because rmdir removes only an empty directory.
  ~Trace_File() {
    ::unlink(path_.c_str());
    ::rmdir(dir_.c_str());
  }
  const std::string &path() const { return path_; }
  // Reads the file anew on each call, so the result shows what has been written out up to that
  // moment.
  size_t count(const std::string &what) const {
    const std::string text = file_text(path_);
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

 private:
  std::string dir_, path_;
};

// Lines to a file wait and leave together; each of these writes what waits.
TEST_F(Trace_Test, LinesWaitingForAFileAreWrittenAtEachPointTheBatchRuleNames) {
  // Each action must write the two waiting lines by itself. Setting a format counts even when it
  // is the one already in force, as in the "format changed" row.
  const struct {
    const char *what;
    std::function<void()> write;
  } cases[] = {
      {"flush()", [] { flush(); }},
      {"before a wait", [] { before_wait(); }},
      {"a connection event", [] { Record(connection, "close").field("why", "test"); }},
      {"a timeout event", [] { Record(timeout, "expired"); }},
      {"a retry event", [] { Record(retry, "forward"); }},
      {"categories changed", [] { set_categories(all & ~giop); }},
      {"format changed", [] { set_format(Format::text); }},
      {"a sink instead", [] { set_sink([](const Event &) {}); }},
      {"back to stderr", [] { set_file(nullptr); }},
      {"8 KiB waiting", [] {
         const std::string text(200, 'x');
         // 60 lines with 200 characters of filler are at least 12000 bytes, more than the 8192 of
         // the limit, so the batch has to be written before the loop ends.
         for (int i = 0; i < 60; ++i) Record(invocation, "reply").field("filler", text);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Trace_File file;
    ASSERT_TRUE(set_file(file.path().c_str()));
    set_categories(all);
    // Invocation and giop lines are used here because they may wait; a connection, timeout or
    // retry line would write the batch at once.
    Record(invocation, "request").field("request_id", 7);
    Record(giop, "sent").field("request_id", 7);
    EXPECT_EQ(file.count("request_id=7"), 0u);  // waiting
    c.write();
    EXPECT_EQ(file.count("request_id=7"), 2u);
    // Lets go of the file before the Trace_File of this turn deletes it.
    reset();
  }
}

TEST_F(Trace_Test, TheLinesWaitingAreWrittenAtExitAndOnceOnlyAcrossAFork) {
  Trace_File file;
  // A child of fork() leaves what waits to its parent, which writes it once.
  ASSERT_TRUE(set_file(file.path().c_str()));
  set_categories(invocation);
  // Still waiting in memory at the fork, so the child gets a copy of it.
  Record(invocation, "request").field("request_id", 1);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Record(invocation, "reply").field("request_id", 2);  // the child's own
    // std::exit runs the exit handlers, which _exit would skip, and it keeps the child from going
    // on with the test program.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(file.count("request_id=2"), 1u);  // the child's exit wrote its own line
  // Zero here shows that the child dropped its copy of the parent's line and that the parent has
  // not written its own yet.
  EXPECT_EQ(file.count("request_id=1"), 0u);
  flush();
  EXPECT_EQ(file.count("request_id=1"), 1u);
  // A program that ends by exit() writes what waits.
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Record(invocation, "reply").field("request_id", 3);
    std::exit(0);
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(file.count("request_id=3"), 1u);
  // Still one after a second child, so a line written before the fork is not written again.
  EXPECT_EQ(file.count("request_id=1"), 1u);
}

TEST_F(Trace_Test, SslTraceIsTheTlsCategoryAndItsZeroLeavesTheTraceAlone) {
  struct Case {
    std::vector<std::string> options;
    unsigned before, after;
  } cases[] = {
      {{"-ORBSSLTrace", "1"}, 0, tls},
      {{"-ORBSSLTrace", "1", "-ORBTrace", "giop"}, 0, tls | giop},
      // Off is no trace option: what the program set stays.
      {{"-ORBSSLTrace", "0"}, invocation, invocation},
  };
  int n = 0;
  for (const Case &c : cases) {
    set_categories(c.before);
    std::vector<std::string> store = {"app"};
    store.insert(store.end(), c.options.begin(), c.options.end());
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(store.size());
    const std::string id = "orb_core_trace_test.ssl" + std::to_string(n++);
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv.data(), id.c_str());
    // The options join with each other, as tls and giop do in the second row. ORB_init changes
    // argc and argv but not the strings in store, so the message can still name the option.
    EXPECT_EQ(categories(), c.after) << store[1] << " " << store[2];
    orb->destroy();
  }
}

TEST_F(Trace_Test, BadTraceOptionsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"app", "-ORBTrace", "everything"},
      {"app", "-ORBDebugLevel", "x"},
      {"app", "-ORBTraceFormat", "xml"},
      {"app", "-ORBLogFile", ""},
  };
  // Copied by value because the list is const and argv needs writable characters.
  for (auto store : cases) {
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(store.size());
    EXPECT_THROW(CORBA::ORB_var o = CORBA::ORB_init(argc, argv.data(), "orb_core_trace_test.bad"),
                 CORBA::BAD_PARAM)
        << store[1] << " " << store[2];
  }
  // No refused option may leave a category switched on.
  EXPECT_EQ(categories(), 0u);
}

TEST_F(Trace_Test, ALogFileThatCannotBeOpenedFailsOrbInit) {
  std::vector<std::string> store = {"app", "-ORBLogFile", "/nonexistent-dir/trace.log"};
  std::vector<char *> argv;
  for (std::string &s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(store.size());
  // The option itself is well formed and only opening the file fails, so the error is INITIALIZE
  // and not BAD_PARAM.
  EXPECT_THROW(CORBA::ORB_var o = CORBA::ORB_init(argc, argv.data(), "orb_core_trace_test.file"),
               CORBA::INITIALIZE);
}

}  // namespace
