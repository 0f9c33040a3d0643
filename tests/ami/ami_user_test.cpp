// Asynchronous calls of ProductUserManager against the omniORB reference
// server, which sees ordinary requests: every operation through sendc_ and
// through its future, the result and the out values (createUser's user id,
// loadAllUsers' accounts, getAccountInfo's online flag and account, ...)
// checked against the interop table's values; every declared exception of
// createUser, and the last declared exception of each operation, with the
// members the server sends.
#include "Ami_Fixture.h"

#include "Idl_Operations.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace sm_test {
namespace {

using namespace Norvsm;
namespace ops = sm_idl::ProductUserManager;
typedef ProductUserManager P;
constexpr std::uint32_t U = sm_service::user_manager;
constexpr std::uint32_t R = sm_service::result_position;

// ---- what a reply must hold: one check per operation with values, shared
// by the handler's reply method and the future's value

std::string both(const std::string &a, const std::string &b) {
  return a.empty() || b.empty() ? a + b : a + "; " + b;
}

std::string no_values() { return ""; }

template <class Op>
struct Result_Is {
  template <class T>
  std::string operator()(const T &r) const {
    return Values(U, Op::index).same(R, "result", r);
  }
};
template <class Op>
constexpr Result_Is<Op> result_is{};

std::string password_is(const PasswordString &p) {
  return Values(U, ops::getUserEPassword::index).same(3, "password", p);
}
std::string created(CORBA::Long r, CORBA::Long user_id) {
  const Values v(U, ops::createUser::index);
  return both(v.same(R, "result", r), v.same(4, "userid", user_id));
}
std::string accounts_are(const UserAccountSeq &a) {
  return Values(U, ops::loadAllUsers::index).same(3, "accounts", a);
}
std::string account_info_is(CORBA::Boolean online, const UserAccount &a) {
  const Values v(U, ops::getAccountInfo::index);
  return both(v.same(4, "online", online), v.same(5, "account", a));
}
std::string objects_are(const Norvcommon::StringSeq &ids) {
  return Values(U, ops::getSOByUserAndOp::index).same(4, "soOIDs", ids);
}
std::string sub_resources_are(const Norvcommon::StringSeq &ids) {
  return Values(U, ops::queryUserSubRes::index).same(5, "subResOIDs", ids);
}

// The interop table's entry of an operation: its declared exceptions, each
// with the members the server sends.
const Operation_Case &table_entry(const std::string &op) {
  for (const Operation_Case &c : operation_cases())
    if (c.interface == U && op == c.name) return c;
  throw std::logic_error("no operation " + op);
}

// An exception as the ends state it: "raised NAME" for a declared user
// exception with the expected members (else what differs), otherwise the
// exception's own text.
std::string excepted(const char *op, const CORBA::Exception &e) {
  if (!dynamic_cast<const CORBA::UserException *>(&e)) return describe_call_exception(e);
  for (const Raise_Case &r : table_entry(op).raises) {
    if (std::string(r.name) != e._name()) continue;
    const std::string members = r.expect([&]() -> std::string {
      e._raise();
      return "";
    });
    return raised(e) + (members.empty() ? "" : " (" + members + ")");
  }
  return raised(e) + " (not declared)";
}

std::string held(const char *op, Messaging::ExceptionHolder *h) {
  try {
    h->raise_exception();
  } catch (const CORBA::Exception &e) {
    return excepted(op, e);
  }
  return "raise_exception() returned";
}

// A handler that writes each end into `ends`: "" for a reply as expected,
// else what differs or what raise_exception() raised.
#define USER_EXCEP(op) \
  void op##_excep(Messaging::ExceptionHolder *h) override { ends_.end(#op, held(#op, h)); }
#define USER_NO_VALUES(op)                   \
  void op() override { ends_.end(#op, ""); } \
  USER_EXCEP(op)

class User_Handler : public POA_Norvsm::AMI_ProductUserManagerHandler {
 public:
  explicit User_Handler(Ends &e) : ends_(e) {}

  void getUserEPassword(const PasswordString &p) override {
    ends_.end("getUserEPassword", password_is(p));
  }
  USER_EXCEP(getUserEPassword)
  void createUser(CORBA::Long r, CORBA::Long user_id) override {
    ends_.end("createUser", created(r, user_id));
  }
  USER_EXCEP(createUser)
  USER_NO_VALUES(deleteUser)
  USER_NO_VALUES(setUserDesc)
  USER_NO_VALUES(changePassword)
  USER_NO_VALUES(modifyPassword)
  USER_NO_VALUES(resetPassword)
  USER_NO_VALUES(setUserValidLoginDurations)
  USER_NO_VALUES(setAccountValidity)
  USER_NO_VALUES(setUserInactivePolicy)
  void loadAllUsers(const UserAccountSeq &a) override {
    ends_.end("loadAllUsers", accounts_are(a));
  }
  USER_EXCEP(loadAllUsers)
  USER_NO_VALUES(setPwdValidDays)
  USER_NO_VALUES(setPwdStatus)
  void getAllUsers(const UserNameSeq &r) override {
    ends_.end("getAllUsers", result_is<ops::getAllUsers>(r));
  }
  USER_EXCEP(getAllUsers)
  void getAllGroupsOfUser(const UserGroupNameSeq &r) override {
    ends_.end("getAllGroupsOfUser", result_is<ops::getAllGroupsOfUser>(r));
  }
  USER_EXCEP(getAllGroupsOfUser)
  USER_NO_VALUES(forceChangePassword)
  void getAllUserGroups(const UserGroupNameSeq &r) override {
    ends_.end("getAllUserGroups", result_is<ops::getAllUserGroups>(r));
  }
  USER_EXCEP(getAllUserGroups)
  void getAccountInfo(CORBA::Boolean online, const UserAccount &a) override {
    ends_.end("getAccountInfo", account_info_is(online, a));
  }
  USER_EXCEP(getAccountInfo)
  USER_NO_VALUES(allocateGroups)
  void isInAdmins(CORBA::Boolean r) override {
    ends_.end("isInAdmins", result_is<ops::isInAdmins>(r));
  }
  USER_EXCEP(isInAdmins)
  void getSOByUserAndOp(const Norvcommon::StringSeq &ids) override {
    ends_.end("getSOByUserAndOp", objects_are(ids));
  }
  USER_EXCEP(getSOByUserAndOp)
  void getUserCheckSum(CORBA::ULong r) override {
    ends_.end("getUserCheckSum", result_is<ops::getUserCheckSum>(r));
  }
  USER_EXCEP(getUserCheckSum)
  USER_NO_VALUES(allocateUserSubResAccess)
  USER_NO_VALUES(copySubResAccess)
  void queryUserSubRes(const Norvcommon::StringSeq &ids) override {
    ends_.end("queryUserSubRes", sub_resources_are(ids));
  }
  USER_EXCEP(queryUserSubRes)
  void isInAdminGroups(CORBA::Boolean r) override {
    ends_.end("isInAdminGroups", result_is<ops::isInAdminGroups>(r));
  }
  USER_EXCEP(isInAdminGroups)
  void getAdminID(CORBA::Long r) override {
    ends_.end("getAdminID", result_is<ops::getAdminID>(r));
  }
  USER_EXCEP(getAdminID)

 private:
  Ends &ends_;
};

#undef USER_NO_VALUES
#undef USER_EXCEP

template <class T>
struct is_tuple : std::false_type {};
template <class... T>
struct is_tuple<std::tuple<T...>> : std::true_type {};

// The future's end: its value (the one value, or the tuple of the result
// and the out values) judged by the operation's check, or its exception.
template <class T, class Check>
std::string judged(const char *op, TAO::Future<T> f, Check check) {
  try {
    if constexpr (std::is_void<T>::value) {
      f.get();
      return check();
    } else if constexpr (is_tuple<T>::value) {
      T v = f.get();
      return std::apply(check, v);
    } else {
      T v = f.get();
      return check(v);
    }
  } catch (const CORBA::Exception &e) {
    return excepted(op, e);
  }
}

// One of the two forms of a call: sendc_ to the handler (whose end arrives
// there; "" here), or the future, waited for and judged.
struct Form {
  P *users;
  AMI_ProductUserManagerHandler_ptr handler;  // null: the future form
  const char *op;

  template <class Sendc, class Async, class Check, class... V>
  std::string operator()(Sendc sendc, Async async, Check check, const V &...v) const {
    if (handler == nullptr) return judged(op, (users->*async)(v...), check);
    (users->*sendc)(handler, v...);
    return "";
  }
};

// One operation: its call in either form for an Ask (the answer, or a
// declared exception), with the values the server expects.
struct User_Case {
  const char *name;
  std::function<std::string(const Form &, const Ask &)> call;
};

// The entry of operation Op; `call` is given the operation's values.
template <class Op, class F>
User_Case entry(F call) {
  return {Op::name,
          [call](const Form &f, const Ask &k) { return call(f, Values(U, Op::index), k); }};
}

const std::vector<User_Case> &cases() {
  static const std::vector<User_Case> t = {
      entry<ops::getUserEPassword>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getUserEPassword, &P::getUserEPassword_async, password_is, token_for(k),
                 v.in<UserName>(2));
      }),
      entry<ops::createUser>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_createUser, &P::createUser_async, created, token_for(k),
                 v.in<UserAccount>(2), v.in<PasswordString>(3));
      }),
      entry<ops::deleteUser>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_deleteUser, &P::deleteUser_async, no_values, token_for(k),
                 v.in<UserNameSeq>(2));
      }),
      entry<ops::setUserDesc>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setUserDesc, &P::setUserDesc_async, no_values, token_for(k),
                 v.in<UserName>(2), v.wide(3));
      }),
      entry<ops::changePassword>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_changePassword, &P::changePassword_async, no_values, token_for(k),
                 v.in<UserName>(2), v.in<PasswordString>(3), v.in<PasswordString>(4));
      }),
      entry<ops::modifyPassword>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_modifyPassword, &P::modifyPassword_async, no_values, token_for(k),
                 v.text(2), v.in<UserName>(3), v.in<PasswordString>(4), v.in<PasswordString>(5));
      }),
      entry<ops::resetPassword>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_resetPassword, &P::resetPassword_async, no_values, token_for(k),
                 v.in<UserName>(2), v.in<PasswordString>(3), v.in<CORBA::Boolean>(4));
      }),
      entry<ops::setUserValidLoginDurations>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setUserValidLoginDurations, &P::setUserValidLoginDurations_async,
                 no_values, token_for(k), v.in<UserName>(2), v.in<LoginDurationSeq>(3),
                 v.in<CORBA::Boolean>(4));
      }),
      entry<ops::setAccountValidity>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setAccountValidity, &P::setAccountValidity_async, no_values,
                 token_for(k), v.in<UserName>(2), v.in<CORBA::Boolean>(3));
      }),
      entry<ops::setUserInactivePolicy>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setUserInactivePolicy, &P::setUserInactivePolicy_async, no_values,
                 token_for(k), v.in<UserName>(2), v.in<CORBA::Boolean>(3), v.in<CORBA::Long>(4));
      }),
      entry<ops::loadAllUsers>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_loadAllUsers, &P::loadAllUsers_async, accounts_are, token_for(k),
                 v.in<CORBA::Boolean>(2));
      }),
      entry<ops::setPwdValidDays>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setPwdValidDays, &P::setPwdValidDays_async, no_values, token_for(k),
                 v.in<UserName>(2), v.in<CORBA::Short>(3));
      }),
      entry<ops::setPwdStatus>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_setPwdStatus, &P::setPwdStatus_async, no_values, token_for(k),
                 v.in<UserName>(2), v.in<CORBA::Short>(3));
      }),
      entry<ops::getAllUsers>([](const Form &f, const Values &, const Ask &k) {
        return f(&P::sendc_getAllUsers, &P::getAllUsers_async, result_is<ops::getAllUsers>,
                 token_for(k));
      }),
      entry<ops::getAllGroupsOfUser>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getAllGroupsOfUser, &P::getAllGroupsOfUser_async,
                 result_is<ops::getAllGroupsOfUser>, token_for(k), v.in<UserName>(2));
      }),
      entry<ops::forceChangePassword>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_forceChangePassword, &P::forceChangePassword_async, no_values,
                 token_for(k), v.in<UserName>(2), v.in<PasswordString>(3), v.in<PasswordString>(4));
      }),
      entry<ops::getAllUserGroups>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getAllUserGroups, &P::getAllUserGroups_async,
                 result_is<ops::getAllUserGroups>, token_for(k), v.in<UserName>(2));
      }),
      entry<ops::getAccountInfo>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getAccountInfo, &P::getAccountInfo_async, account_info_is, token_for(k),
                 v.in<UserName>(2), v.in<CORBA::Boolean>(3));
      }),
      entry<ops::allocateGroups>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_allocateGroups, &P::allocateGroups_async, no_values, token_for(k),
                 v.in<CORBA::Long>(2), v.in<UserGroupNameSeq>(3), v.in<UserGroupNameSeq>(4));
      }),
      entry<ops::isInAdmins>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_isInAdmins, &P::isInAdmins_async, result_is<ops::isInAdmins>,
                 token_for(k), v.wide(2));
      }),
      entry<ops::getSOByUserAndOp>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getSOByUserAndOp, &P::getSOByUserAndOp_async, objects_are, token_for(k),
                 v.in<UserName>(2), v.in<SecurityStaticType>(3));
      }),
      entry<ops::getUserCheckSum>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_getUserCheckSum, &P::getUserCheckSum_async,
                 result_is<ops::getUserCheckSum>, token_for(k), v.in<UserName>(2));
      }),
      entry<ops::allocateUserSubResAccess>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_allocateUserSubResAccess, &P::allocateUserSubResAccess_async, no_values,
                 token_for(k), v.in<UserName>(2), v.text(3), v.in<SubResAccInfoSeq>(4),
                 v.in<SubResAccInfoSeq>(5));
      }),
      entry<ops::copySubResAccess>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_copySubResAccess, &P::copySubResAccess_async, no_values, token_for(k),
                 v.in<UserName>(2), v.in<CopySubResAccInfoSeq>(3));
      }),
      entry<ops::queryUserSubRes>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_queryUserSubRes, &P::queryUserSubRes_async, sub_resources_are,
                 token_for(k), v.in<UserName>(2), v.text(3), v.in<CORBA::Long>(4));
      }),
      entry<ops::isInAdminGroups>([](const Form &f, const Values &v, const Ask &k) {
        return f(&P::sendc_isInAdminGroups, &P::isInAdminGroups_async,
                 result_is<ops::isInAdminGroups>, token_for(k), v.in<UserName>(2));
      }),
      entry<ops::getAdminID>([](const Form &f, const Values &, const Ask &k) {
        return f(&P::sendc_getAdminID, &P::getAdminID_async, result_is<ops::getAdminID>,
                 token_for(k));
      }),
  };
  return t;
}

const User_Case &case_named(const std::string &name) {
  for (const User_Case &c : cases())
    if (name == c.name) return c;
  throw std::logic_error("no case " + name);
}

// The i-th declared exception of an operation, as an Ask.
Ask ask_for(const char *op, std::size_t i) {
  return Ask{static_cast<int>(i), table_entry(op).raises.at(i).name};
}

std::map<std::string, std::vector<std::string>> sorted_ends(const Ends &ends) {
  std::map<std::string, std::vector<std::string>> got = ends.by_operation();
  for (auto &e : got) std::sort(e.second.begin(), e.second.end());
  return got;
}

class User_Async_Test : public Ami_Fixture {
 protected:
  void SetUp() override {
    Ami_Fixture::SetUp();
    CORBA::Object_var o = orb_->string_to_object(server_->ior("ProductUserManager").c_str());
    users_ = ProductUserManager::_narrow(o.in());
    ASSERT_FALSE(CORBA::is_nil(users_.in()));
    PortableServer::ObjectId_var oid = root_poa()->activate_object(&servant_);
    CORBA::Object_var ref = poa_->id_to_reference(oid.in());
    handler_ = AMI_ProductUserManagerHandler::_narrow(ref.in());
  }
  void TearDown() override {
    if (!CORBA::is_nil(handler_.in())) deactivate(&servant_);
    Ami_Fixture::TearDown();
  }

  Form through_handler(const User_Case &c) const {
    return Form{users_.in(), handler_.in(), c.name};
  }
  Form through_future(const User_Case &c) const { return Form{users_.in(), nullptr, c.name}; }

  void drive_until_ends(size_t n) {
    while (ends_.count() < n) orb_->perform_work();
  }

  ProductUserManager_var users_;
  Ends ends_;
  User_Handler servant_{ends_};
  AMI_ProductUserManagerHandler_var handler_;
};

TEST_F(User_Async_Test, EveryOperationAnswersThroughItsHandlerWithTheExpectedValues) {
  std::map<std::string, std::vector<std::string>> expected;
  for (const User_Case &c : cases()) {
    EXPECT_EQ(c.call(through_handler(c), Ask{}), "") << c.name;
    expected[c.name].push_back("");
  }
  drive_until_ends(cases().size());
  EXPECT_EQ(sorted_ends(ends_), expected);
}

TEST_F(User_Async_Test, EveryOperationAnswersThroughItsFutureWithTheExpectedValues) {
  for (const User_Case &c : cases()) EXPECT_EQ(c.call(through_future(c), Ask{}), "") << c.name;
}

TEST_F(User_Async_Test, EachDeclaredExceptionOfCreateUserArrivesWithItsMembersInBothForms) {
  const User_Case &c = case_named("createUser");
  const std::vector<Raise_Case> &raises = table_entry("createUser").raises;
  ASSERT_FALSE(raises.empty());
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < raises.size(); ++i) {
    const Ask ask = ask_for("createUser", i);
    const std::string outcome = std::string("raised ") + raises[i].name;
    c.call(through_handler(c), ask);
    EXPECT_EQ(c.call(through_future(c), ask), outcome);
    expected.push_back(outcome);
  }
  drive_until_ends(raises.size());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted_ends(ends_),
            (std::map<std::string, std::vector<std::string>>{{"createUser", expected}}));
}

TEST_F(User_Async_Test, EachOperationsLastDeclaredExceptionReachesExcepAndTheFuture) {
  // The last of each raises clause tells one operation's exception table
  // from another's, as the first (SM_INVALID_TOKEN for most) would not.
  std::map<std::string, std::vector<std::string>> expected;
  for (const User_Case &c : cases()) {
    const std::size_t last = table_entry(c.name).raises.size() - 1;
    const Ask ask = ask_for(c.name, last);
    const std::string outcome = std::string("raised ") + ask.exception;
    c.call(through_handler(c), ask);
    EXPECT_EQ(c.call(through_future(c), ask), outcome) << c.name;
    expected[c.name].push_back(outcome);
  }
  drive_until_ends(cases().size());
  EXPECT_EQ(sorted_ends(ends_), expected);
}

}  // namespace
}  // namespace sm_test
