// Asynchronous calls of ProductDomainManager against the omniORB reference
// server: every operation through sendc_ and through its future, the result,
// inout and out values checked against the interop table's; every declared
// exception of getSecurityObjectsNew, members included, through the
// handler's _excep and through the future.
#include "Ami_Fixture.h"
#include "Idl_Operations.h"
#include "service_calls.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace sm_test {
namespace {

using namespace Norvsm;
namespace idl = sm_idl::ProductDomainManager;
constexpr std::uint32_t R = sm_service::result_position;
constexpr std::uint32_t D = sm_service::domain_manager;

template <class Op>
Values values_of() {
  return Values(D, Op::index);
}

// The differences found, joined; empty when there are none.
std::string all(std::initializer_list<std::string> differences) {
  std::string joined;
  for (const std::string &d : differences)
    if (!d.empty()) joined += (joined.empty() ? "" : "; ") + d;
  return joined;
}

// What each operation's answer must hold, as the interop table checks it,
// given as the handler receives it (the result, then the inout and out
// values): "" when as expected.
struct Expect {
  static std::string getManagedSONew(CORBA::Long r, CORBA::Long cursor, CORBA::LongLong total) {
    const Values v = values_of<idl::getManagedSONew>();
    return all({v.same(R, "result", r),
                v.same(sm_service::inout_reply_position(2), "cursor", cursor),
                v.same(3, "total", total)});
  }
  static std::string getIterNextSOIDs(const SOIDSeq &ids) {
    return values_of<idl::getIterNextSOIDs>().same(4, "soOIDs", ids);
  }
  static std::string getSecurityObjectsNew(CORBA::Long r, CORBA::LongLong iterator) {
    const Values v = values_of<idl::getSecurityObjectsNew>();
    return all({v.same(R, "result", r), v.same(4, "iterator", iterator)});
  }
  static std::string getAllMOs(const SecurityOjbectRelSeq &relations) {
    return values_of<idl::getAllMOs>().same(2, "relations", relations);
  }
  static std::string queryNEUserType(const NEUserTypeInfoSeq &r) {
    return values_of<idl::queryNEUserType>().same(R, "result", r);
  }
  static std::string queryNEUserPolicy(CORBA::Boolean same_as_user, CORBA::Boolean one_to_one) {
    const Values v = values_of<idl::queryNEUserPolicy>();
    return all({v.same(2, "sameAsUser", same_as_user), v.same(3, "oneToOne", one_to_one)});
  }
  static std::string getAccessBySO(const AuthInfoSeq &r) {
    return values_of<idl::getAccessBySO>().same(R, "result", r);
  }
  static std::string getAccessAndGroupRel(const AuthInfoSeq &relations) {
    return values_of<idl::getAccessAndGroupRel>().same(2, "relations", relations);
  }
  static std::string getDefUserandGroup(const defUserandGroup &defaults) {
    return values_of<idl::getDefUserandGroup>().same(2, "defaults", defaults);
  }
  static std::string deleteAllNEUserUnderNEEx() { return ""; }
  static std::string deleteAllNEUserOfNE() { return ""; }
  static std::string getTipOfPwdWillExpire(CORBA::Short r) {
    return values_of<idl::getTipOfPwdWillExpire>().same(R, "result", r);
  }
  static std::string getPwdPolicy(const PolicyPairSeq &policies) {
    return values_of<idl::getPwdPolicy>().same(2, "policies", policies);
  }
  static std::string updateNEVersion(CORBA::Short r) {
    return values_of<idl::updateNEVersion>().same(R, "result", r);
  }
  static std::string deleteSubRes() { return ""; }
};

// A handler that writes each end by operation: Expect's verdict on a
// reply, or what raise_exception() raised (kept too, for its members).
class Domain_Handler : public POA_Norvsm::AMI_ProductDomainManagerHandler {
 public:
  std::map<std::string, std::vector<std::string>> ends() const {
    std::lock_guard<std::mutex> g(lock_);
    return ends_;
  }
  size_t count() const {
    std::lock_guard<std::mutex> g(lock_);
    return count_;
  }
  std::exception_ptr last_exception() const {
    std::lock_guard<std::mutex> g(lock_);
    return last_exception_;
  }

// The reply method of `op`, judged by Expect::op, and its _excep.
#define SM_DOMAIN_ENDS(op, params, args)                                             \
  void op params override { end(#op, Expect::op args); }                            \
  void op##_excep(Messaging::ExceptionHolder *h) override { excep(#op, h); }

  SM_DOMAIN_ENDS(getManagedSONew, (CORBA::Long r, CORBA::Long c, CORBA::LongLong t), (r, c, t))
  SM_DOMAIN_ENDS(getIterNextSOIDs, (const SOIDSeq &ids), (ids))
  SM_DOMAIN_ENDS(getSecurityObjectsNew, (CORBA::Long r, CORBA::LongLong it), (r, it))
  SM_DOMAIN_ENDS(getAllMOs, (const SecurityOjbectRelSeq &rel), (rel))
  SM_DOMAIN_ENDS(queryNEUserType, (const NEUserTypeInfoSeq &r), (r))
  SM_DOMAIN_ENDS(queryNEUserPolicy, (CORBA::Boolean a, CORBA::Boolean b), (a, b))
  SM_DOMAIN_ENDS(getAccessBySO, (const AuthInfoSeq &r), (r))
  SM_DOMAIN_ENDS(getAccessAndGroupRel, (const AuthInfoSeq &rel), (rel))
  SM_DOMAIN_ENDS(getDefUserandGroup, (const defUserandGroup &d), (d))
  SM_DOMAIN_ENDS(deleteAllNEUserUnderNEEx, (), ())
  SM_DOMAIN_ENDS(deleteAllNEUserOfNE, (), ())
  SM_DOMAIN_ENDS(getTipOfPwdWillExpire, (CORBA::Short r), (r))
  SM_DOMAIN_ENDS(getPwdPolicy, (const PolicyPairSeq &p), (p))
  SM_DOMAIN_ENDS(updateNEVersion, (CORBA::Short r), (r))
  SM_DOMAIN_ENDS(deleteSubRes, (), ())
#undef SM_DOMAIN_ENDS

 private:
  void end(const char *op, std::string outcome, std::exception_ptr ex = nullptr) {
    std::lock_guard<std::mutex> g(lock_);
    ends_[op].push_back(std::move(outcome));
    if (ex) last_exception_ = ex;
    ++count_;
  }
  void excep(const char *op, Messaging::ExceptionHolder *h) {
    try {
      h->raise_exception();
    } catch (const CORBA::Exception &e) {
      end(op, raised(e), std::current_exception());
      return;
    }
    end(op, "raise_exception() returned");
  }

  mutable std::mutex lock_;
  std::map<std::string, std::vector<std::string>> ends_;
  size_t count_ = 0;
  std::exception_ptr last_exception_;
};

template <class T>
struct is_tuple : std::false_type {};
template <class... V>
struct is_tuple<std::tuple<V...>> : std::true_type {};

// A future's value handed to Expect: one value, a tuple spread, or none.
template <class T, class Check>
std::string judged(TAO::Future<T> f, Check check) {
  if constexpr (std::is_void<T>::value) {
    f.get();
    return check();
  } else {
    T v = f.get();
    if constexpr (is_tuple<T>::value)
      return std::apply(check, v);
    else
      return check(v);
  }
}

// One operation: its sendc_ and its future called with the same arguments
// (the values the server expects, the token as the Ask says); the future
// form returns Expect's verdict and lets an exception pass.
struct Domain_Case {
  const char *name;
  std::function<void(ProductDomainManager_ptr, AMI_ProductDomainManagerHandler_ptr, const Ask &)>
      sendc;
  std::function<std::string(ProductDomainManager_ptr, const Ask &)> future;
};

#define SM_BOTH_FORMS(op, ...)                                                          \
  Domain_Case {                                                                         \
    #op,                                                                                \
        [](ProductDomainManager_ptr d, AMI_ProductDomainManagerHandler_ptr h,           \
           const Ask &k) {                                                              \
          [[maybe_unused]] const Values v = values_of<idl::op>();                       \
          d->sendc_##op(h, __VA_ARGS__);                                                \
        },                                                                              \
        [](ProductDomainManager_ptr d, const Ask &k) {                                  \
          [[maybe_unused]] const Values v = values_of<idl::op>();                       \
          return judged(d->op##_async(__VA_ARGS__), &Expect::op);                       \
        }                                                                               \
  }

const std::vector<Domain_Case> &cases() {
  static const std::vector<Domain_Case> t = {
      SM_BOTH_FORMS(getManagedSONew, token_for(k), v.in<CORBA::Long>(2)),
      SM_BOTH_FORMS(getIterNextSOIDs, token_for(k), v.in<CORBA::LongLong>(2),
                    v.in<CORBA::Long>(3)),
      SM_BOTH_FORMS(getSecurityObjectsNew, token_for(k), v.in<SOSeq>(2),
                    v.in<SecurityObject>(3)),
      SM_BOTH_FORMS(getAllMOs, token_for(k)),
      SM_BOTH_FORMS(queryNEUserType, token_for(k)),
      SM_BOTH_FORMS(queryNEUserPolicy, token_for(k)),
      SM_BOTH_FORMS(getAccessBySO, token_for(k), v.in<SOSeq>(2)),
      SM_BOTH_FORMS(getAccessAndGroupRel, token_for(k)),
      SM_BOTH_FORMS(getDefUserandGroup, token_for(k)),
      SM_BOTH_FORMS(deleteAllNEUserUnderNEEx, token_for(k), v.in<SecurityObject>(2)),
      SM_BOTH_FORMS(deleteAllNEUserOfNE, token_for(k), v.in<SecurityObject>(2)),
      SM_BOTH_FORMS(getTipOfPwdWillExpire, token_for(k)),
      SM_BOTH_FORMS(getPwdPolicy, token_for(k)),
      SM_BOTH_FORMS(updateNEVersion, token_for(k), v.text(2), v.in<SecurityStaticType>(3)),
      SM_BOTH_FORMS(deleteSubRes, token_for(k), v.text(2), v.in<Norvcommon::StringSeq>(3)),
  };
  return t;
}
#undef SM_BOTH_FORMS

const Domain_Case &case_named(const std::string &name) {
  for (const Domain_Case &c : cases())
    if (name == c.name) return c;
  throw std::logic_error("no case " + name);
}

// The interop table's entry of a ProductDomainManager operation: its
// declared exceptions with their expected members.
template <class Op>
const Operation_Case &interop_case() {
  for (const Operation_Case &c : operation_cases())
    if (c.interface == D && c.operation == Op::index) return c;
  throw std::logic_error(std::string("no interop case ") + Op::name);
}

class Domain_Async_Test : public Ami_Fixture {
 protected:
  void TearDown() override {
    if (!CORBA::is_nil(handler_ref_.in())) {
      deactivate(&handler_);
      handler_ref_ = AMI_ProductDomainManagerHandler::_nil();
    }
    Ami_Fixture::TearDown();
  }

  ProductDomainManager_ptr domain() {
    if (CORBA::is_nil(domain_.in())) {
      CORBA::Object_var obj = orb_->string_to_object(server_->ior("ProductDomainManager").c_str());
      domain_ = ProductDomainManager::_narrow(obj.in());
    }
    return domain_.in();
  }

  AMI_ProductDomainManagerHandler_ptr handler() {
    if (CORBA::is_nil(handler_ref_.in())) {
      root_poa();
      handler_ref_ = handler_._this();
    }
    return handler_ref_.in();
  }

  void drive_until_ends(size_t n) {
    while (handler_.count() < n) orb_->perform_work();
  }

  ProductDomainManager_var domain_;
  Domain_Handler handler_;
  AMI_ProductDomainManagerHandler_var handler_ref_;
};

TEST_F(Domain_Async_Test, EveryOperationAnswersThroughItsHandlerWithTheExpectedValues) {
  for (const Domain_Case &c : cases()) c.sendc(domain(), handler(), Ask{});
  drive_until_ends(cases().size());
  std::map<std::string, std::vector<std::string>> expected;
  for (const Domain_Case &c : cases()) expected[c.name] = {""};
  EXPECT_EQ(handler_.ends(), expected);
}

TEST_F(Domain_Async_Test, EveryOperationAnswersThroughItsFutureWithTheExpectedValues) {
  for (const Domain_Case &c : cases()) {
    try {
      EXPECT_EQ(c.future(domain(), Ask{}), "") << c.name;
    } catch (const CORBA::Exception &e) {
      ADD_FAILURE() << c.name << ": " << raised(e);
    }
  }
}

TEST_F(Domain_Async_Test, EveryDeclaredExceptionOfAnOperationReachesExcepAndTheFuture) {
  const Operation_Case &op = interop_case<idl::getSecurityObjectsNew>();
  const Domain_Case &c = case_named(op.name);
  ASSERT_EQ(op.raises.size(), 5u);
  for (size_t i = 0; i < op.raises.size(); ++i) {
    const Raise_Case &raise = op.raises[i];
    SCOPED_TRACE(raise.name);
    const Ask ask{static_cast<int>(i), raise.name};
    c.sendc(domain(), handler(), ask);
    EXPECT_EQ(raise.expect([&] { return c.future(domain(), ask); }), "");
    drive_until_ends(i + 1);
    const std::exception_ptr ex = handler_.last_exception();
    EXPECT_EQ(raise.expect([&]() -> std::string {
                if (ex) std::rethrow_exception(ex);
                return "no exception reached the handler";
              }),
              "");
  }
  // Each call ended once, all through _excep.
  std::vector<std::string> expected;
  for (const Raise_Case &raise : op.raises) expected.push_back(std::string("raised ") + raise.name);
  std::map<std::string, std::vector<std::string>> ends = handler_.ends();
  EXPECT_EQ(handler_.count(), op.raises.size());
  EXPECT_EQ(ends[op.name], expected);
}

}  // namespace
}  // namespace sm_test
