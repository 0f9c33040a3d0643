// Shared pieces of the interop tests: our client ORB against the omniORB
// reference server. A fresh ORB per test (its own id, so no connection
// outlives the test), a server per test suite where the suite does not stop
// it, tokens by the server's conventions, and the outcome of a call as text
// so that a table can state it and a failure shows what came back instead.
#ifndef SM_TESTS_INTEROP_INTEROP_TEST_H
#define SM_TESTS_INTEROP_INTEROP_TEST_H

#include "support/Reference_Server.h"
#include "tools/reference-server/tokens.h"

#include "sm_stub/sm_stub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace sm_test {

constexpr const char manager_name[] = "StaticTypeViewManager";
constexpr const char manager_type_id[] = "IDL:Norvsm/StaticTypeViewManager:1.0";

// What a call can come back with, as outcome() names it.
constexpr const char normal[] = "normal";
constexpr const char exceed_right[] = "SM_EXCEED_RIGHT";
constexpr const char invalid_token[] = "SM_INVALID_TOKEN";

inline Norvsm::SecurityToken token(std::string_view octets) {
  Norvsm::SecurityToken t;
  t.length(static_cast<CORBA::ULong>(octets.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = static_cast<CORBA::Octet>(octets[i]);
  return t;
}

inline Norvsm::SecurityToken valid() { return token(sm_reference::valid_token); }
inline Norvsm::SecurityToken exceed() { return token(sm_reference::exceed_token); }

// The server's answer for each kind of token, as outcome() gives it.
struct Token_Case {
  const char *label;
  std::string octets;
  const char *expected;
};

inline std::vector<Token_Case> token_cases() {
  return {{"valid", std::string(sm_reference::valid_token), normal},
          {"exceed", std::string(sm_reference::exceed_token), exceed_right},
          {"unknown", "not-a-token", invalid_token},
          {"empty", "", invalid_token},
          {"valid with a trailing octet", std::string(sm_reference::valid_token) + '\0',
           invalid_token}};
}

// The text of an exception: the user exceptions of the operation by name,
// anything else with all it says (class, minor code, completion).
inline std::string describe(const CORBA::Exception &e) {
  if (Norvsm::SM_EXCEED_RIGHT::_downcast(&e)) return exceed_right;
  if (Norvsm::SM_INVALID_TOKEN::_downcast(&e)) return invalid_token;
  return e._info().c_str();
}

// Calls refreshStaticTypeViewCache; "normal", an exception's name, or the
// whole text of an unexpected system exception.
inline std::string outcome(Norvsm::StaticTypeViewManager_ptr m, const Norvsm::SecurityToken &t) {
  try {
    m->refreshStaticTypeViewCache(t);
    return normal;
  } catch (const CORBA::Exception &e) {
    return describe(e);
  }
}

struct Caught {
  std::unique_ptr<CORBA::Exception> exception;  // null: nothing was thrown
  std::type_index type = typeid(void);

  const CORBA::SystemException *system() const {
    return CORBA::SystemException::_downcast(exception.get());
  }
  std::string text() const { return exception ? describe(*exception) : "nothing thrown"; }
};

// Runs f and keeps a copy of the CORBA exception it throws.
template <typename F>
Caught catch_corba(F &&f) {
  Caught c;
  try {
    f();
  } catch (const CORBA::Exception &e) {
    c.exception.reset(e._tao_duplicate());
    c.type = typeid(e);
  }
  return c;
}

// The class and completion of a system exception (minor codes are the
// thrower's: omniORB's or ours).
inline ::testing::AssertionResult is_system(const Caught &c, std::type_index type,
                                            CORBA::CompletionStatus completed) {
  const CORBA::SystemException *s = c.system();
  if (!s) return ::testing::AssertionFailure() << "expected a system exception, got: " << c.text();
  if (c.type != type || s->completed() != completed)
    return ::testing::AssertionFailure() << "expected " << type.name() << " completed "
                                         << completed << ", got: " << c.text();
  return ::testing::AssertionSuccess();
}

// A fresh ORB for each test, with time-outs so that a call that gets no
// answer fails the test instead of hanging it.
class Orb_Test : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  }

  // Replaces the test's ORB; extra options go to ORB_init as they are
  // (e.g. -ORBInitRef).
  void init_orb(const std::vector<std::string> &extra = {}) {
    if (!CORBA::is_nil(orb_.in())) orb_->destroy();
    static std::atomic<int> next{0};
    std::vector<std::string> options = {"interop_tests",      "-ORBId",
                                        "interop" + std::to_string(next++),
                                        "-ORBConnectTimeout", "5000",
                                        "-ORBRequestTimeout", "30000"};
    options.insert(options.end(), extra.begin(), extra.end());
    std::vector<char *> argv;
    for (auto &o : options) argv.push_back(&o[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    orb_ = CORBA::ORB_init(argc, argv.data());
  }

  CORBA::Object_ptr object(const std::string &url) { return orb_->string_to_object(url.c_str()); }

  // A proxy from a URL, narrowed by asking the server.
  Norvsm::StaticTypeViewManager_ptr manager(const std::string &url) {
    CORBA::Object_var obj = object(url);
    return Norvsm::StaticTypeViewManager::_narrow(obj.in());
  }

  CORBA::ORB_var orb_;
};

// The path of the server binary, from the build.
inline std::string server_binary() { return SM_REFERENCE_SERVER; }

// One reference server for every test of a suite (Suite derives from
// Shared_Server<Suite>, optionally with a static server_options()). It starts
// in the main thread, which outlives it; a failure to start fails each test
// of the suite with the server's output.
template <class Suite>
class Shared_Server : public Orb_Test {
 public:
  static std::vector<std::string> server_options() { return {}; }

  static void SetUpTestSuite() {
    state().server.reset(new Reference_Server(server_binary()));
    try {
      state().server->start(0, Suite::server_options());
    } catch (const std::exception &e) {
      state().error = e.what();
    }
  }

  static void TearDownTestSuite() {
    state().server.reset();
    state().error.clear();
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(state().server && state().server->running())
        << "reference server not running: " << state().error;
    init_orb();
  }

  static Reference_Server &server() { return *state().server; }

 private:
  struct State {
    std::unique_ptr<Reference_Server> server;
    std::string error;
  };
  static State &state() {
    static State s;
    return s;
  }
};

}  // namespace sm_test

#endif
