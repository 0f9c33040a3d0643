// Asynchronous calls of ProductSessionManager against the omniORB reference
// server: every operation through sendc_ and through its future, each
// answer checked as the synchronous interop table checks it, and every
// declared user exception with its members, through the handler's
// <op>_excep and through the future.
#include "ami_fixture.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace sm_test {
namespace {

using namespace Norvsm;
constexpr std::uint32_t R = sm_service::result_position;
constexpr std::uint32_t I = sm_service::session_manager;

// The synchronous table's entry of the operation: its position, its
// declared exceptions and their expected members.
const Operation_Case &session_op(const std::string &name) {
  for (const Operation_Case &c : operation_cases())
    if (c.interface == I && name == c.name) return c;
  throw std::logic_error("no operation " + name);
}

Values values_of(const char *op) { return Values(I, session_op(op).operation); }

template <class T>
struct sm_tuple : std::false_type {};
template <class... T>
struct sm_tuple<std::tuple<T...>> : std::true_type {};

// How a call that raised ended: "raised NAME" for one of the operation's
// declared exceptions with the expected members, else what differed.
// `raise` throws the call's exception, as often as it is called.
std::string judged(const char *op, const std::function<void()> &raise) {
  std::string name;
  try {
    raise();
    return "raised nothing";
  } catch (const CORBA::UserException &e) {
    name = e._name();
  } catch (const CORBA::Exception &e) {
    return raised(e);
  }
  for (const Raise_Case &r : session_op(op).raises) {
    if (name != r.name) continue;
    const std::string d = r.expect([&] {
      raise();
      return std::string();
    });
    return "raised " + name + (d.empty() ? "" : " (" + d + ")");
  }
  return "raised undeclared " + name;
}

// ---- what each answer must hold, for the handler and the future alike:
// the synchronous table's checks, "" when all hold

struct Answers {
  static std::string login(const SecurityToken &r) {
    return sm_judge::first_difference(valid(), r, "result");  // the valid token, not a drawn one
  }
  static std::string checkToken() { return std::string(); }
};

// The outcome of a future: its value checked by `check` (a tuple's
// elements as its arguments), else its exception judged.
template <class T, class Check>
std::string ended(const char *op, TAO::Future<T> f, Check check) {
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void<T>::value) {
      f.get();
      return check();
    } else if constexpr (sm_tuple<T>::value) {
      return std::apply(check, f.get());
    } else {
      return check(f.get());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  return judged(op, [failure] { std::rethrow_exception(failure); });
}

// A handler that records each end by operation: the answer's check, or
// the exception judged.
#define SM_EXCEP(op) \
  void op##_excep(Messaging::ExceptionHolder *h) override { excep(#op, h); }

class Session_Handler : public POA_Norvsm::AMI_ProductSessionManagerHandler {
 public:
  explicit Session_Handler(Ends &e) : ends_(e) {}

  void login(const SecurityToken &r) override { ends_.end("login", Answers::login(r)); }
  SM_EXCEP(login)
  void checkToken() override { ends_.end("checkToken", Answers::checkToken()); }
  SM_EXCEP(checkToken)

 private:
  void excep(const char *op, Messaging::ExceptionHolder *h) {
    ends_.end(op, judged(op, [h] { h->raise_exception(); }));
  }
  Ends &ends_;
};

#undef SM_EXCEP

// One way of making a call: through sendc_ with a handler, or through the
// future, whose outcome it returns.
class Form {
 public:
  Form(const char *op, ProductSessionManager_ptr s, AMI_ProductSessionManagerHandler_ptr h)
      : op_(op), session_(s), handler_(h) {}

  template <class Sendc, class Async, class Check, class... A>
  std::string operator()(Sendc sendc, Async async, Check check, const A &...args) const {
    if (handler_ != nullptr) {
      (session_->*sendc)(handler_, args...);
      return std::string();
    }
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
  std::function<std::string(const Form &, const Values &, const Ask &)> call;
};

typedef ProductSessionManager M;

const std::vector<Session_Case> &cases() {
  static const std::vector<Session_Case> t = {
      {"login",
       [](const Form &f, const Values &v, const Ask &k) {
         return f(&M::sendc_login, &M::login_async, Answers::login, user_for(v, 1, k),
                  v.in<PasswordString>(2), v.text(3));
       }},
      {"checkToken",
       [](const Form &f, const Values &, const Ask &k) {
         return f(&M::sendc_checkToken, &M::checkToken_async, Answers::checkToken, token_for(k));
       }},
  };
  return t;
}

// The session manager's reference and a handler servant active in the
// RootPOA.
class Session_Test : public Ami_Test {
 protected:
  void TearDown() override {
    if (!CORBA::is_nil(handler_ref_.in())) {
      deactivate(&servant_);
      handler_ref_ = AMI_ProductSessionManagerHandler::_nil();
    }
    Ami_Test::TearDown();
  }

  ProductSessionManager_ptr session() {
    if (CORBA::is_nil(session_.in())) {
      CORBA::Object_var obj = orb_->string_to_object(server_->ior("ProductSessionManager").c_str());
      session_ = ProductSessionManager::_narrow(obj.in());
    }
    return session_.in();
  }

  AMI_ProductSessionManagerHandler_ptr handler() {
    if (CORBA::is_nil(handler_ref_.in())) {
      root_poa();
      handler_ref_ = servant_._this();
    }
    return handler_ref_.in();
  }

  // Calls the case's operation through sendc_ (with the handler) or
  // through its future (without), asking for `ask`.
  std::string call(const Session_Case &c, bool with_handler, const Ask &ask) {
    const Form form(c.name, session(), with_handler ? handler() : nullptr);
    return c.call(form, values_of(c.name), ask);
  }

  // Drives the ORB until the handler has recorded `n` ends; then the ends,
  // each operation's sorted (replies come in any order).
  std::map<std::string, std::vector<std::string>> ends_after(size_t n) {
    while (ends_.count() < n) orb_->perform_work();
    std::map<std::string, std::vector<std::string>> got = ends_.by_operation();
    for (auto &e : got) std::sort(e.second.begin(), e.second.end());
    return got;
  }

  ProductSessionManager_var session_;
  Ends ends_;
  Session_Handler servant_{ends_};
  AMI_ProductSessionManagerHandler_var handler_ref_;
};

TEST_F(Session_Test, EveryOperationAnswersThroughItsHandlerWithTheExpectedValues) {
  std::map<std::string, std::vector<std::string>> expected;
  for (const Session_Case &c : cases()) {
    call(c, true, Ask{});
    expected[c.name].push_back("");
  }
  EXPECT_EQ(ends_after(cases().size()), expected);
}

TEST_F(Session_Test, EveryOperationAnswersThroughItsFutureWithTheExpectedValues) {
  for (const Session_Case &c : cases()) EXPECT_EQ(call(c, false, Ask{}), "") << c.name;
}

TEST_F(Session_Test, EveryDeclaredExceptionReachesExcepAndTheFutureWithItsMembers) {
  std::map<std::string, std::vector<std::string>> expected;
  size_t sent = 0;
  for (const Session_Case &c : cases()) {
    const std::vector<Raise_Case> &raises = session_op(c.name).raises;
    for (size_t i = 0; i < raises.size(); ++i) {
      const Ask ask{static_cast<int>(i), raises[i].name};
      const std::string outcome = std::string("raised ") + raises[i].name;
      call(c, true, ask);
      ++sent;
      expected[c.name].push_back(outcome);
      EXPECT_EQ(call(c, false, ask), outcome) << c.name;
    }
  }
  for (auto &e : expected) std::sort(e.second.begin(), e.second.end());
  EXPECT_EQ(ends_after(sent), expected);
}

}  // namespace
}  // namespace sm_test
