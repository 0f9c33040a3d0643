// No secret in the trace: every operation of the service against the
// reference server (each to its answer and to each declared exception),
// and calls that send a known password and token, with every category on
// (-ORBDebugLevel 10 turns every one on, so this is every level's output
// too) and the trace context sent, as text and as JSON, to a file and to a
// sink. The token the table sends ("valid-token", and "raise:<name>"
// tokens) and the known password and token are found 0 times in all that
// was written, in any encoding a dump could use. The same run with the
// tests' switch that shows octet sequences (orb/core/Trace_Reveal.h) must
// find them, so that the search is known to work.
#include "service_calls.h"

#include "orb/core/Trace.h"
#include "orb/core/Trace_Reveal.h"
#include "support/Secret_Search.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace sm_test {
namespace {

const std::string known_password = "pw-canary-Q7x9Zt2K";
const std::string known_token = "tk-canary-M4v8Rw1J";

template <class Seq = Norvsm::PasswordString>
Seq octets_of(const std::string &s) {
  Seq p;
  p.length(static_cast<CORBA::ULong>(s.size()));
  for (CORBA::ULong i = 0; i < p.length(); ++i) p[i] = static_cast<CORBA::Octet>(s[i]);
  return p;
}

struct Secret {
  const char *what;
  std::string value;
};

// Where and in which form the trace went.
struct Destination {
  const char *name;
  TAO::Trace::Format format;
  bool file;  // else a sink
};

class Trace_Secrets : public Shared_Server<Trace_Secrets> {
 protected:
  void TearDown() override {
    if (!CORBA::is_nil(orb_.in())) orb_->destroy();
    orb_ = CORBA::ORB::_nil();
    TAO::Trace::testing::reveal_octets(false);
    TAO::Trace::set_sink({});
    TAO::Trace::set_file(nullptr);
    TAO::Trace::set_categories(0);
    TAO::Trace::set_format(TAO::Trace::Format::text);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Every operation of the table to its answer and to each declared
  // exception, then the calls with the known password and token, all
  // traced as `d` says; what the trace wrote (and stderr), and the
  // outcomes that differed from the table's.
  std::string traced_run(const Destination &d, std::string &differences) {
    std::vector<std::string> options = {"-ORBDebugLevel", "10", "-ORBTrace", "all",
                                        "-ORBTraceContext", "1"};
    std::vector<std::string> lines;
    if (d.file) {
      char tmpl[] = "/tmp/sm-trace-secrets-XXXXXX";
      const int fd = ::mkstemp(tmpl);
      if (fd >= 0) ::close(fd);
      path_ = tmpl;
      options.insert(options.end(), {"-ORBLogFile", path_, "-ORBTraceFormat",
                                     d.format == TAO::Trace::Format::json ? "json" : "text"});
    }
    ::testing::internal::CaptureStderr();
    init_orb(options);
    if (!d.file) {
      TAO::Trace::set_format(d.format);
      TAO::Trace::set_sink([&lines](const TAO::Trace::Event &e) { lines.push_back(e.line); });
    }
    Service_Objects objects;
    differences = objects.resolve(orb_.in(), server());
    if (differences.empty()) {
      for (const Operation_Case &op : operation_cases()) {
        for (int i = -1; i < static_cast<int>(op.raises.size()); ++i) {
          const std::string outcome = run(op, objects, i);
          if (!outcome.empty()) differences += op.label() + ": " + outcome + "\n";
        }
      }
      known_secret_calls(objects);
    }
    orb_->destroy();  // the connections' close events too
    orb_ = CORBA::ORB::_nil();
    std::string out = ::testing::internal::GetCapturedStderr();
    TAO::Trace::set_sink({});
    TAO::Trace::set_file(nullptr);
    for (const std::string &l : lines) out += l + "\n";
    if (d.file) {
      std::ifstream in(path_);
      std::stringstream s;
      s << in.rdbuf();
      out += s.str();
      ::unlink(path_.c_str());
      path_.clear();
    }
    return out;
  }

  // Calls that send the known password and token: the server refuses them
  // (they are not the values it expects); only what they sent matters.
  static void known_secret_calls(Service_Objects &o) {
    const Norvsm::PasswordString password = octets_of(known_password);
    const Norvsm::SecurityToken token = octets_of<Norvsm::SecurityToken>(known_token);
    Norvsm::UserName user;
    user.name = L"alice";
    auto attempt = [](auto &&f) {
      try {
        f();
      } catch (const CORBA::Exception &) {
      }
    };
    attempt([&] { Norvsm::SecurityToken_var t = o.session->login(user, password, "127.0.0.1"); });
    attempt([&] { o.session->validatePasswd(token, user, password); });
    attempt([&] { o.session->unlockTerminal(token, user, password); });
    attempt([&] { o.users->changePassword(token, user, password, password); });
    attempt([&] { o.session->logout(token); });
  }

  std::string path_;
};

std::vector<Secret> secrets() {
  std::vector<Secret> s = {{"the known password", known_password},
                           {"the known token", known_token},
                           {"the table's valid token", std::string(sm_reference::valid_token)},
                           {"a raise request as a token",
                            sm_service::raise_request("SM_INVALID_TOKEN")}};
  return s;
}

std::size_t occurrences(const std::string &out, const std::string &secret) {
  return secret_occurrences(out, secret);
}

const Destination destinations[] = {
    {"text to a file", TAO::Trace::Format::text, true},
    {"JSON to a file", TAO::Trace::Format::json, true},
    {"text to a sink", TAO::Trace::Format::text, false},
    {"JSON to a sink", TAO::Trace::Format::json, false},
};

TEST_F(Trace_Secrets, NoTokenOrPasswordAppearsInAnyFormOrDestination) {
  for (const Destination &d : destinations) {
    SCOPED_TRACE(d.name);
    std::string differences;
    const std::string out = traced_run(d, differences);
    // Tracing changed no outcome of the table.
    EXPECT_EQ(differences, "");
    // The trace saw the calls: every operation's request and a message
    // dump, the connection and the spans.
    for (const Operation_Case &op : operation_cases())
      EXPECT_NE(out.find(op.name), std::string::npos) << op.label() << " not in the trace";
    for (const char *event : {"giop", "connection", "invocation", "span", "connect", "sent",
                              "received", "object_key"})
      EXPECT_NE(out.find(event), std::string::npos) << event << " not in the trace";
    for (const Secret &s : secrets())
      EXPECT_EQ(occurrences(out, s.value), 0u) << s.what << " is in the trace";
  }
}

TEST_F(Trace_Secrets, TheSearchFindsThemWhenTheTestsSwitchShowsOctets) {
  TAO::Trace::testing::reveal_octets(true);
  for (const Destination &d : {destinations[0], destinations[3]}) {
    SCOPED_TRACE(d.name);
    std::string differences;
    const std::string out = traced_run(d, differences);
    EXPECT_EQ(differences, "");
    for (const Secret &s : secrets())
      EXPECT_GT(occurrences(out, s.value), 0u) << s.what << " not found";
  }
}

}  // namespace
}  // namespace sm_test
