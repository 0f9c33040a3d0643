// Asynchronous calls of ProductSessionManager, and of the logout it inherits
// from SessionCommon, against the omniORB reference server: every operation
// through sendc_ and through its future, each answer checked as the
// synchronous interop table checks it, and every declared user exception
// with its members, through the handler's <op>_excep and through the
// future; the session manager's handler as a SessionCommon handler.
#include "Ami_Fixture.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace sm_test {
namespace {

using namespace Norvsm;
// Values and Answers address a call's data by position: an argument by its place in the signature
// counted from 1, the return value by R. So getServiceToken, with three inputs, has its out
// parameter `token` at 4.
constexpr std::uint32_t R = sm_service::result_position;
constexpr std::uint32_t I = sm_service::session_manager;

// The synchronous table's entry of the operation: its position, its
// declared exceptions and their expected members.
const Operation_Case &session_op(const std::string &name) {
  // A linear search by interface and then by name; `name == c.name` compares text because `name`
  // is a std::string.
  for (const Operation_Case &c : operation_cases())
    if (c.interface == I && name == c.name) return c;
  // A misspelt name ends the test with an exception instead of judging the call against another
  // operation's values.
  throw std::logic_error("no operation " + name);
}

// Maps an operation's name to the table's values for it, so the cases below can be written by name
// and not by number.
Values values_of(const char *op) { return Values(I, session_op(op).operation); }

// A future of several values holds them as a tuple.
template <class T>
struct is_tuple : std::false_type {};
// The partial specialization matches a std::tuple of any length. ended() uses it to choose between
// passing the future's value whole and spreading it over the check's parameters.
template <class... T>
struct is_tuple<std::tuple<T...>> : std::true_type {};

// How a call that raised ended: "raised NAME" for one of the operation's
// declared exceptions with the expected members, else what differed.
// `raise` throws the call's exception, as often as it is called.
std::string judged(const char *op, const std::function<void()> &raise) {
  // The name is copied out because the exception object may be gone once its catch block is left,
  // and the search below needs it after that.
  std::string name;
  try {
    raise();
    // An outcome that equals no expected string, so a holder or future that raises nothing cannot
    // pass for a good end.
    return "raised nothing";
  } catch (const CORBA::UserException &e) {
    // UserException derives from Exception, so this clause has to stand first; otherwise each user
    // exception would be recorded as a system one.
    name = e._name();
  } catch (const CORBA::Exception &e) {
    // A system exception has no entry among the operation's declared ones, so its text is the
    // whole outcome.
    return raised(e);
  }
  // With matching members the outcome is, for example, "raised SM_INVALID_TOKEN", which is what
  // the tests compare with. A wrong member appends the difference in parentheses and so breaks the
  // equality.
  for (const Raise_Case &r : session_op(op).raises) {
    if (name != r.name) continue;
    // The exception is raised a second time here, inside expect(), which checks the members of the
    // concrete type. That is why `raise` must be repeatable. The empty string is returned only if
    // this second raise returns normally.
    const std::string d = r.expect([&] {
      raise();
      return std::string();
    });
    return "raised " + name + (d.empty() ? "" : " (" + d + ")");
  }
  // The server raised a user exception that the table does not list for this operation; it is
  // reported by name and matches no expected outcome.
  return "raised undeclared " + name;
}

// ---- what each answer must hold, for the handler and the future alike:
// the synchronous table's checks, "" when all hold

template <class T>
std::string result(const char *op, const T &r) {
  // For the operations whose whole answer is the return value; those with out parameters compare
  // each part at its own position.
  return values_of(op).same(R, "result", r);
}

// One check per operation that answers something, taking the parameters of the handler's method of
// that name. The handler calls them directly and the future form receives them as `check`, so both
// ways of calling are judged by the same code.
struct Answers {
  static std::string login(const SecurityToken &r) {
    return sm_judge::first_difference(valid(), r, "result");  // the valid token, not a drawn one
  }
  static std::string loginByClientType(const SecurityToken &r) {
    return result("loginByClientType", r);
  }
  static std::string getAllLoginSessions(const LoginSessionsSeq &r) {
    return result("getAllLoginSessions", r);
  }
  static std::string getUserLoginSessions(const LoginSessionsSeq &r) {
    return result("getUserLoginSessions", r);
  }
  static std::string getSession(const SecuritySession &r) { return result("getSession", r); }
  static std::string getSystemMode(SystemMode r) { return result("getSystemMode", r); }
  static std::string getSessionMode(SessionMode r) { return result("getSessionMode", r); }
  static std::string getSessionByRemoteIP(const LoginSessionsSeq &r) {
    return result("getSessionByRemoteIP", r);
  }
  static std::string getLoginRec(const LoginRecSeq &r) { return result("getLoginRec", r); }
  static std::string getServiceToken(CORBA::Short r, const SecurityToken &token) {
    // One Values serves both comparisons. Both are evaluated before all() runs, because they are
    // elements of its argument list.
    const Values v = values_of("getServiceToken");
    return all({v.same(R, "result", r), v.same(4, "token", token)});
  }
  static std::string isServiceToken(CORBA::Short type) {
    // There is no return value to check here: the answer is the out parameter at position 2, just
    // after the token.
    return values_of("isServiceToken").same(2, "serviceType", type);
  }
  static std::string neLogin(const SecurityToken &r, const UserAccount &account) {
    const Values v = values_of("neLogin");
    return all({v.same(R, "result", r), v.same(4, "account", account)});
  }
  static std::string neLoginByClientType(const SecurityToken &r, const UserAccount &account) {
    // The client type is a fourth input, which moves `account` to position 5, where neLogin has it
    // at 4.
    const Values v = values_of("neLoginByClientType");
    return all({v.same(R, "result", r), v.same(5, "account", account)});
  }
  static std::string assignedLogin(const SecurityToken &r) { return result("assignedLogin", r); }
  static std::string neLoginBySRan(const SecurityToken &r, const UserAccount &account,
                                   const char *info) {
    // Two out parameters follow the four inputs, at 5 and 6. The session info is a character
    // string and goes through same_text.
    const Values v = values_of("neLoginBySRan");
    return all({v.same(R, "result", r), v.same(5, "account", account),
                v.same_text(6, "sessionInfo", info)});
  }
  // The operations that answer nothing.
  static std::string none() { return std::string(); }
};

// The outcome of a future: its value checked by `check` (a tuple's
// elements as its arguments), else its exception judged.
template <class T, class Check>
std::string ended(const char *op, TAO::Future<T> f, Check check) {
  // The exception is kept so that judged() can rethrow it more than once while get() is called a
  // single time.
  std::exception_ptr failure;
  try {
    // The branches need `if constexpr`: check() takes a different number of arguments in each, so
    // the branches not meant for T would not compile.
    if constexpr (std::is_void<T>::value) {
      f.get();
      return check();
    } else if constexpr (is_tuple<T>::value) {
      // For neLoginBySRan the three elements become the check's `r`, `account` and `info`, in that
      // order.
      return std::apply(check, f.get());
    } else {
      return check(f.get());
    }
  } catch (...) {
    // Catches everything, but judged() handles CORBA exceptions alone; one of another type passes
    // through it and fails the test.
    failure = std::current_exception();
  }
  return judged(op, [failure] { std::rethrow_exception(failure); });
}

// A handler that records each end by operation: the answer's check, or
// the exception judged.
#define SM_EXCEP(op) \
  void op##_excep(Messaging::ExceptionHolder *h) override { excep(#op, h); }

// The ORB ends a call in one of a pair of methods, the answer's or the _excep one. Both record
// under the same operation name, so a test sees from the text which of them ran.
class Session_Handler : public POA_Norvsm::AMI_ProductSessionManagerHandler {
 public:
  // The handler keeps a reference to the Ends, which must outlive it.
  explicit Session_Handler(Ends &e) : ends_(e) {}

  void logout() override { ends_.end("logout", Answers::none()); }  // SessionCommon's
  // Expands to logout_excep(), which calls excep("logout", h); the macro takes the key from the
  // method's name, so the two cannot differ.
  SM_EXCEP(logout)
  void login(const SecurityToken &r) override { ends_.end("login", Answers::login(r)); }
  SM_EXCEP(login)
  void loginByClientType(const SecurityToken &r) override {
    ends_.end("loginByClientType", Answers::loginByClientType(r));
  }
  SM_EXCEP(loginByClientType)
  void getAllLoginSessions(const LoginSessionsSeq &r) override {
    ends_.end("getAllLoginSessions", Answers::getAllLoginSessions(r));
  }
  SM_EXCEP(getAllLoginSessions)
  void getUserLoginSessions(const LoginSessionsSeq &r) override {
    ends_.end("getUserLoginSessions", Answers::getUserLoginSessions(r));
  }
  SM_EXCEP(getUserLoginSessions)
  void getSession(const SecuritySession &r) override {
    ends_.end("getSession", Answers::getSession(r));
  }
  SM_EXCEP(getSession)
  void getSystemMode(SystemMode r) override {
    ends_.end("getSystemMode", Answers::getSystemMode(r));
  }
  SM_EXCEP(getSystemMode)
  void getSessionMode(SessionMode r) override {
    ends_.end("getSessionMode", Answers::getSessionMode(r));
  }
  SM_EXCEP(getSessionMode)
  void getSessionByRemoteIP(const LoginSessionsSeq &r) override {
    ends_.end("getSessionByRemoteIP", Answers::getSessionByRemoteIP(r));
  }
  SM_EXCEP(getSessionByRemoteIP)
  void validatePasswd() override { ends_.end("validatePasswd", Answers::none()); }
  SM_EXCEP(validatePasswd)
  void unlockTerminal() override { ends_.end("unlockTerminal", Answers::none()); }
  SM_EXCEP(unlockTerminal)
  void getLoginRec(const LoginRecSeq &r) override {
    ends_.end("getLoginRec", Answers::getLoginRec(r));
  }
  SM_EXCEP(getLoginRec)
  void checkToken() override { ends_.end("checkToken", Answers::none()); }
  SM_EXCEP(checkToken)
  void getServiceToken(CORBA::Short r, const SecurityToken &token) override {
    // The return value comes first and the out parameters follow in signature order. The arguments
    // are checked during the call and only the resulting text is kept, so no reference to them
    // outlives it.
    ends_.end("getServiceToken", Answers::getServiceToken(r, token));
  }
  SM_EXCEP(getServiceToken)
  void isServiceToken(CORBA::Short type) override {
    ends_.end("isServiceToken", Answers::isServiceToken(type));
  }
  SM_EXCEP(isServiceToken)
  void neLogin(const SecurityToken &r, const UserAccount &account) override {
    ends_.end("neLogin", Answers::neLogin(r, account));
  }
  SM_EXCEP(neLogin)
  void neLoginByClientType(const SecurityToken &r, const UserAccount &account) override {
    ends_.end("neLoginByClientType", Answers::neLoginByClientType(r, account));
  }
  SM_EXCEP(neLoginByClientType)
  void neLogout() override { ends_.end("neLogout", Answers::none()); }
  SM_EXCEP(neLogout)
  void assignedLogin(const SecurityToken &r) override {
    ends_.end("assignedLogin", Answers::assignedLogin(r));
  }
  SM_EXCEP(assignedLogin)
  void assignedLogout() override { ends_.end("assignedLogout", Answers::none()); }
  SM_EXCEP(assignedLogout)
  void neLoginBySRan(const SecurityToken &r, const UserAccount &account,
                     const char *info) override {
    ends_.end("neLoginBySRan", Answers::neLoginBySRan(r, account, info));
  }
  SM_EXCEP(neLoginBySRan)

 private:
  void excep(const char *op, Messaging::ExceptionHolder *h) {
    // judged() may run this lambda twice, once for the name and once for the members, both while
    // the holder's call is still in progress.
    ends_.end(op, judged(op, [h] { h->raise_exception(); }));
  }
  Ends &ends_;
};

#undef SM_EXCEP

// One way of making a call: through sendc_ with a handler, or through the
// future, whose outcome it returns.
class Form {
 public:
  // A null `h` selects the future form. The pointers are borrowed: the fixture's _var members own
  // the references for as long as the Form is used.
  Form(const char *op, ProductSessionManager_ptr s, AMI_ProductSessionManagerHandler_ptr h)
      : op_(op), session_(s), handler_(h) {}

  // Both member pointers are passed in every call and one of them is used. They are template
  // parameters because each operation's signature differs, and because a pointer to an inherited
  // member such as logout's has the base class in its type.
  template <class Sendc, class Async, class Check, class... A>
  std::string operator()(Sendc sendc, Async async, Check check, const A &...args) const {
    // The handler form returns "" as soon as the request is sent, which says nothing about its
    // outcome; that arrives later in Ends. The future form waits for the reply and returns the
    // outcome itself.
    if (handler_ != nullptr) {
      (session_->*sendc)(handler_, args...);
      return std::string();
    }
    // Temporaries among the arguments live until the caller's whole expression ends, so they are
    // still there while this waits for the reply.
    return ended(op_, (session_->*async)(args...), check);
  }

 private:
  const char *op_;
  ProductSessionManager_ptr session_;
  AMI_ProductSessionManagerHandler_ptr handler_;
};

// One operation: its asynchronous forms and its answer's check, called
// with the table's values for an Ask (the answer, or a declared exception).
struct Session_Case {
  const char *name;
  // The Ask is worked into the first argument, which tells the server whether to answer or to
  // raise. The other arguments are the table's values.
  std::function<std::string(const Form &, const Values &, const Ask &)> call;
};

typedef ProductSessionManager M;

// The table all three sweeps below run over. An operation added here also needs its pair in
// Session_Handler and an entry in the synchronous table, which session_op() searches by the same
// name.
const std::vector<Session_Case> &cases() {
  static const std::vector<Session_Case> t = {
      {"logout",  // inherited from SessionCommon, with its handler's pair
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_logout, &M::logout_async, Answers::none, token_for(k));
       }},
      {"login",
       [](const Form &f, const Values &v, const Ask &k) {
         // Without a token argument, the Ask travels in the user, the first argument. The table
         // supplies the password at 2 and the text at 3.
         return f(&M::sendc_login, &M::login_async, Answers::login, user_for(v, 1, k),
                  v.in<PasswordString>(2), v.text(3));
       }},
      {"loginByClientType",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_loginByClientType, &M::loginByClientType_async,
                  Answers::loginByClientType, user_for(v, 1, k), v.in<PasswordString>(2),
                  v.text(3), v.in<CORBA::Short>(4));
       }},
      {"getAllLoginSessions",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_getAllLoginSessions, &M::getAllLoginSessions_async,
                  Answers::getAllLoginSessions, token_for(k));
       }},
      {"getUserLoginSessions",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_getUserLoginSessions, &M::getUserLoginSessions_async,
                  Answers::getUserLoginSessions, token_for(k), v.in<UserName>(2));
       }},
      {"getSession",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_getSession, &M::getSession_async, Answers::getSession, token_for(k));
       }},
      {"getSystemMode",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_getSystemMode, &M::getSystemMode_async, Answers::getSystemMode,
                  token_for(k));
       }},
      {"getSessionMode",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_getSessionMode, &M::getSessionMode_async, Answers::getSessionMode,
                  token_for(k));
       }},
      {"getSessionByRemoteIP",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_getSessionByRemoteIP, &M::getSessionByRemoteIP_async,
                  Answers::getSessionByRemoteIP, token_for(k), v.text(2));
       }},
      {"validatePasswd",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_validatePasswd, &M::validatePasswd_async, Answers::none, token_for(k),
                  v.in<UserName>(2), v.in<PasswordString>(3));
       }},
      {"unlockTerminal",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_unlockTerminal, &M::unlockTerminal_async, Answers::none, token_for(k),
                  v.in<UserName>(2), v.in<PasswordString>(3));
       }},
      {"getLoginRec",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_getLoginRec, &M::getLoginRec_async, Answers::getLoginRec,
                  token_for(k));
       }},
      {"checkToken",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_checkToken, &M::checkToken_async, Answers::none, token_for(k));
       }},
      {"getServiceToken",
       [](const Form &f, const Values &v, const Ask &k) {
         // The first argument is text here, not a token. The string from text_for() is a
         // temporary; its c_str() stays valid until this call of f returns.
         return f(&M::sendc_getServiceToken, &M::getServiceToken_async, Answers::getServiceToken,
                  text_for(v, 1, k).c_str(), v.text(2), v.text(3));
       }},
      {"isServiceToken",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_isServiceToken, &M::isServiceToken_async, Answers::isServiceToken,
                  token_for(k));
       }},
      {"neLogin",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_neLogin, &M::neLogin_async, Answers::neLogin, user_for(v, 1, k),
                  v.in<PasswordString>(2), v.text(3));
       }},
      {"neLoginByClientType",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_neLoginByClientType, &M::neLoginByClientType_async,
                  Answers::neLoginByClientType, user_for(v, 1, k), v.in<PasswordString>(2),
                  v.text(3), v.in<CORBA::Short>(4));
       }},
      {"neLogout",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_neLogout, &M::neLogout_async, Answers::none, token_for(k));
       }},
      {"assignedLogin",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_assignedLogin, &M::assignedLogin_async, Answers::assignedLogin,
                  user_for(v, 1, k), v.in<PasswordString>(2), v.text(3));
       }},
      {"assignedLogout",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_assignedLogout, &M::assignedLogout_async, Answers::none,
                  token_for(k));
       }},
      {"neLoginBySRan",
       [](const Form &f, const Values &v, const Ask &k) {
         // Unlike the other logins, this one takes plain text in all three positions after the
         // user.
         return f(&M::sendc_neLoginBySRan, &M::neLoginBySRan_async, Answers::neLoginBySRan,
                  user_for(v, 1, k), v.text(2), v.text(3), v.text(4));
       }},
  };
  return t;
}

// The session manager's reference and a handler servant active in the
// RootPOA.
class Session_Test : public Ami_Fixture {
 protected:
  void TearDown() override {
    // A test that used futures alone has activated no servant, and may have no POA to ask, so a
    // nil reference skips the deactivation.
    if (!CORBA::is_nil(handler_ref_.in())) {
      deactivate(&servant_);
      handler_ref_ = AMI_ProductSessionManagerHandler::_nil();
    }
    // Comes last because it destroys the ORB; the servant is a member of the fixture and has to
    // leave the POA while the POA still works.
    Ami_Fixture::TearDown();
  }

  ProductSessionManager_ptr session() {
    // Narrowed once per test and then reused; the caller borrows the pointer, which session_ owns.
    if (CORBA::is_nil(session_.in())) {
      CORBA::Object_var obj = orb_->string_to_object(server_->ior("ProductSessionManager").c_str());
      session_ = ProductSessionManager::_narrow(obj.in());
    }
    return session_.in();
  }

  AMI_ProductSessionManagerHandler_ptr handler() {
    if (CORBA::is_nil(handler_ref_.in())) {
      // Must come before _this(): it activates the POA manager and sets poa_, which deactivate()
      // uses later. _this() then activates the servant implicitly in the RootPOA.
      root_poa();
      handler_ref_ = servant_._this();
    }
    return handler_ref_.in();
  }

  // Calls the case's operation through sendc_ (with the handler) or
  // through its future (without), asking for `ask`.
  std::string call(const Session_Case &c, bool with_handler, const Ask &ask) {
    // handler() is evaluated only when it is wanted, so the future form leaves the servant
    // inactive.
    const Form form(c.name, session(), with_handler ? handler() : nullptr);
    return c.call(form, values_of(c.name), ask);
  }

  // Drives the ORB until the handler has recorded `n` ends; then the ends,
  // each operation's sorted (replies come in any order).
  std::map<std::string, std::vector<std::string>> ends_after(size_t n) {
    while (ends_.count() < n) orb_->perform_work();
    // A copy taken under the lock, so the sorting leaves the recorded order alone. Ends beyond `n`
    // that have already arrived are in it too and would break a comparison.
    std::map<std::string, std::vector<std::string>> got = ends_.by_operation();
    // The empty string of an expected answer sorts before any "raised ..." text.
    for (auto &e : got) std::sort(e.second.begin(), e.second.end());
    return got;
  }

  ProductSessionManager_var session_;
  Ends ends_;
  // Built from ends_, so ends_ has to stay declared above it: members are initialized in the order
  // of their declaration.
  Session_Handler servant_{ends_};
  // Nil until handler() is first called; TearDown() reads it as the sign that the servant is
  // active.
  AMI_ProductSessionManagerHandler_var handler_ref_;
};

TEST_F(Session_Test, EveryOperationAnswersThroughItsHandlerWithTheExpectedValues) {
  std::map<std::string, std::vector<std::string>> expected;
  for (const Session_Case &c : cases()) {
    // The returned "" is dropped on purpose, as the handler form has no outcome yet. The calls are
    // all sent before the test starts to wait for their ends.
    call(c, true, Ask{});
    expected[c.name].push_back("");
  }
  // Compares whole maps, so a reply delivered to another operation's method shows up twice: one
  // key has an end too many and one too few.
  EXPECT_EQ(ends_after(cases().size()), expected);
}

TEST_F(Session_Test, EveryOperationAnswersThroughItsFutureWithTheExpectedValues) {
  // One call at a time: each waits for its own reply before the next is made.
  for (const Session_Case &c : cases()) EXPECT_EQ(call(c, false, Ask{}), "") << c.name;
}

TEST_F(Session_Test, EveryDeclaredExceptionReachesExcepAndTheFutureWithItsMembers) {
  std::map<std::string, std::vector<std::string>> expected;
  size_t sent = 0;
  for (const Session_Case &c : cases()) {
    const std::vector<Raise_Case> &raises = session_op(c.name).raises;
    for (size_t i = 0; i < raises.size(); ++i) {
      // The index is the exception's place in the operation's list; together with the name it
      // tells the argument helpers which refusal to provoke.
      const Ask ask{static_cast<int>(i), raises[i].name};
      const std::string outcome = std::string("raised ") + raises[i].name;
      call(c, true, ask);
      // Counts the handler calls alone, since the future's outcome comes back directly and is not
      // in ends_.
      ++sent;
      expected[c.name].push_back(outcome);
      EXPECT_EQ(call(c, false, ask), outcome) << c.name;
    }
  }
  // The table's order need not be alphabetical, while ends_after() returns sorted lists, so the
  // expected ones are sorted as well.
  for (auto &e : expected) std::sort(e.second.begin(), e.second.end());
  EXPECT_EQ(ends_after(sent), expected);
}

// A SessionCommon handler of its own, for logout alone.
class Logout_Handler : public POA_Norvsm::AMI_SessionCommonHandler {
 public:
  explicit Logout_Handler(Ends &e) : ends_(e) {}
  void logout() override { ends_.end("logout", ""); }
  // Uses the fixture's raised(), which records the exception's name without checking its members
  // as judged() does.
  void logout_excep(Messaging::ExceptionHolder *h) override { ends_.end("logout", raised(h)); }

 private:
  Ends &ends_;
};

TEST_F(Session_Test, TheSessionManagersHandlerIsASessionCommonHandler) {
  // Narrowed and asked by id as either interface's handler...
  AMI_ProductSessionManagerHandler_ptr h = handler();
  EXPECT_TRUE(h->_is_a("IDL:Norvsm/AMI_ProductSessionManagerHandler:1.0"));
  EXPECT_TRUE(h->_is_a("IDL:Norvsm/AMI_SessionCommonHandler:1.0"));
  EXPECT_TRUE(h->_is_a("IDL:omg.org/Messaging/ReplyHandler:1.0"));
  // An unrelated interface must be denied, or the three positive answers above would prove little.
  EXPECT_FALSE(h->_is_a("IDL:Norvsm/AMI_AccessManagerHandler:1.0"));
  AMI_SessionCommonHandler_var common = AMI_SessionCommonHandler::_narrow(h);
  ASSERT_FALSE(CORBA::is_nil(common.in()));
  AMI_ProductSessionManagerHandler_var back = AMI_ProductSessionManagerHandler::_narrow(common.in());
  // Compares addresses: narrowing down to the base and back has to give the same object reference,
  // not merely an equivalent one.
  EXPECT_EQ(back.in(), h);

  // ...so logout's end reaches the session manager's servant through either
  // reference, and a servant of SessionCommon's handler alone gets it too.
  Ends own;
  // A servant on the stack, so it has to be deactivated before the test returns. The one ASSERT
  // stands above its activation and cannot skip that step.
  Logout_Handler logout_only(own);
  AMI_SessionCommonHandler_var only = logout_only._this();
  const SecurityToken refused = token_for(Ask{0, "SM_INVALID_TOKEN"});
  // Two calls go to the fixture's servant, through `common` and `h`, and two to logout_only. Each
  // servant gets one answer and one refusal, which is why both sides wait for 2 ends.
  session()->sendc_logout(common.in(), valid());
  session()->sendc_logout(h, refused);
  session()->sendc_logout(only.in(), valid());
  session()->sendc_logout(only.in(), refused);
  while (own.count() < 2) orb_->perform_work();
  // The loop above also delivers replies meant for ends_, so this may find its two ends already
  // there and return at once.
  EXPECT_EQ(ends_after(2), (std::map<std::string, std::vector<std::string>>{
                               {"logout", {"", "raised SM_INVALID_TOKEN"}}}));
  std::map<std::string, std::vector<std::string>> got = own.by_operation();
  std::sort(got["logout"].begin(), got["logout"].end());
  EXPECT_EQ(got["logout"], (std::vector<std::string>{"", "raised SM_INVALID_TOKEN"}));
  deactivate(&logout_only);
}

}  // namespace
}  // namespace sm_test
