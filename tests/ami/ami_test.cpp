// Asynchronous calls of AccessManager against the omniORB reference server,
// which sees ordinary requests: every operation through sendc_ and through
// its future, values checked against the interop table's; the declared user
// exceptions; 10,000 calls outstanding on one connection; the ends a call
// may have when the server never answers, dies, or cannot be reached, and
// when the ORB is destroyed; handlers that call the ORB again.
#include "Ami_Fixture.h"

#include "orb/core/Figures.h"
#include "orb/giop/Channel_Cache.h"
#include "orb/interceptor/Client_Interceptors.h"
#include "orb/object/ORB_Core_Access.h"
#include "orb/orb/ORB_Core.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sm_test {
namespace {

using namespace Norvsm;
// Position of the return value in Values; inputs and out parameters are numbered from 1. The
// operation numbers 1 to 7 written out below are AccessManager's in the same table.
constexpr std::uint32_t R = sm_service::result_position;
constexpr std::uint32_t I = sm_service::access_manager;

// A handler that writes each end into `ends` by operation.
class Recorder : public POA_Norvsm::AMI_AccessManagerHandler {
 public:
  // Public so that tests can compare and clear it, but unguarded when used that way: touch it
  // directly only when no other thread can still record, that is after the driving threads are
  // joined or when the test's own thread is the one driving.
  std::map<std::string, std::vector<std::string>> ends;
  size_t count() const {
    std::lock_guard<std::mutex> g(lock_);
    size_t n = 0;
    for (const auto &e : ends) n += e.second.size();
    return n;
  }
  // Runs on whichever thread ends the call, with lock_ released. It may call count(), the ORB or
  // throw. Set it before the first call is sent, since reading it is not guarded.
  std::function<void(const char *op)> also;  // runs after each end is written

  void checkAccess(const CheckingResults &r) override {
    // Compares the reply with the table and records "" when it is as expected, otherwise a
    // description of the difference.
    end("checkAccess", Values(I, 1).same(R, "result", r));
  }
  void checkAccess_excep(Messaging::ExceptionHolder *h) override { end("checkAccess", raised(h)); }
  void checkCombinedAccess(CORBA::Boolean r) override {
    end("checkCombinedAccess", Values(I, 2).same(R, "result", r));
  }
  void checkCombinedAccess_excep(Messaging::ExceptionHolder *h) override {
    end("checkCombinedAccess", raised(h));
  }
  void enableStaticFilter(CORBA::Short r) override {
    end("enableStaticFilter", Values(I, 3).same(R, "result", r));
  }
  void enableStaticFilter_excep(Messaging::ExceptionHolder *h) override {
    end("enableStaticFilter", raised(h));
  }
  void disableStaticFilter(CORBA::Short r) override {
    end("disableStaticFilter", Values(I, 4).same(R, "result", r));
  }
  void disableStaticFilter_excep(Messaging::ExceptionHolder *h) override {
    end("disableStaticFilter", raised(h));
  }
  void checkUserAccess(const CheckingResults &r) override {
    end("checkUserAccess", Values(I, 5).same(R, "result", r));
  }
  void checkUserAccess_excep(Messaging::ExceptionHolder *h) override {
    end("checkUserAccess", raised(h));
  }
  void checkSubResAccess(const CheckingResults &r) override {
    end("checkSubResAccess", Values(I, 6).same(R, "result", r));
  }
  void checkSubResAccess_excep(Messaging::ExceptionHolder *h) override {
    end("checkSubResAccess", raised(h));
  }
  void checkAccessByUserID(const CheckingResults &r) override {
    end("checkAccessByUserID", Values(I, 7).same(R, "result", r));
  }
  void checkAccessByUserID_excep(Messaging::ExceptionHolder *h) override {
    end("checkAccessByUserID", raised(h));
  }

 private:
  void end(const char *op, std::string outcome) {
    {
      // The lock covers the write alone. If it were still held while `also` runs, a hook that
      // calls count() would lock the same non-recursive mutex twice, and so would a nested call
      // that ends another operation on this thread.
      std::lock_guard<std::mutex> g(lock_);
      ends[op].push_back(std::move(outcome));
    }
    // Runs after the write, so the hook already sees its own end: at the fifth end count() gives
    // 5, which the shutdown test relies on.
    if (also) also(op);
  }
  mutable std::mutex lock_;
};

// Both operations answer without a value, so reaching the answer method at all is the success and
// is recorded as "".
class Static_Types_Handler : public POA_Norvsm::AMI_StaticTypeManagerHandler {
 public:
  explicit Static_Types_Handler(Ends &e) : ends_(e) {}
  void updateFilter() override { ends_.end("updateFilter", ""); }
  void updateFilter_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("updateFilter", raised(h));
  }
  void updateFilterEx() override { ends_.end("updateFilterEx", ""); }
  void updateFilterEx_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("updateFilterEx", raised(h));
  }

 private:
  Ends &ends_;
};

class Static_Type_Views_Handler : public POA_Norvsm::AMI_StaticTypeViewManagerHandler {
 public:
  // Takes the Ends from outside so that it can share one with Static_Types_Handler; the operation
  // names differ, so the keys do not collide.
  explicit Static_Type_Views_Handler(Ends &e) : ends_(e) {}
  void refreshStaticTypeViewCache() override { ends_.end("refreshStaticTypeViewCache", ""); }
  void refreshStaticTypeViewCache_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("refreshStaticTypeViewCache", raised(h));
  }

 private:
  Ends &ends_;
};

// A handler of ProductUserGroupManager's calls: each reply's values
// checked against the table's ("" when as expected), or what
// raise_exception() raised, by operation.
class Groups_Handler : public POA_Norvsm::AMI_ProductUserGroupManagerHandler {
 public:
  // Keeps a reference, so the Ends has to be declared before the servant in a test and outlive it.
  explicit Groups_Handler(Ends &e) : ends_(e) {}
  static constexpr std::uint32_t G = sm_service::user_group_manager;

  void getUserGroupsBy(const UserGroupNameSeq &r) override {
    ends_.end("getUserGroupsBy", Values(G, 1).same(R, "result", r));
  }
  void getUserGroupsBy_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("getUserGroupsBy", raised(h));
  }
  void grantAccess() override { ends_.end("grantAccess", ""); }
  void grantAccess_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("grantAccess", raised(h));
  }
  void registerPolicy() override { ends_.end("registerPolicy", ""); }
  void registerPolicy_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("registerPolicy", raised(h));
  }
  void getAllUserGroups(const UserGroupNameSeq &r) override {
    ends_.end("getAllUserGroups", Values(G, 4).same(R, "result", r));
  }
  void getAllUserGroups_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("getAllUserGroups", raised(h));
  }
  void allocateGroupSubResAccess() override { ends_.end("allocateGroupSubResAccess", ""); }
  void allocateGroupSubResAccess_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("allocateGroupSubResAccess", raised(h));
  }
  void queryGroupSubRes(const Norvcommon::StringSeq &ids) override {
    // The operation has no return value: its answer is the out parameter at position 5, after four
    // inputs.
    ends_.end("queryGroupSubRes", Values(G, 6).same(5, "subResOIDs", ids));
  }
  void queryGroupSubRes_excep(Messaging::ExceptionHolder *h) override {
    ends_.end("queryGroupSubRes", raised(h));
  }

 private:
  Ends &ends_;
};

// A client request interceptor that logs each point an attempt reaches,
// "send_request OP", "receive_reply", "receive_exception ID" or
// "receive_other STATUS", from whichever thread reaches it; at
// send_request it may raise NO_PERMISSION once.
class Point_Log : public virtual PortableInterceptor::ClientRequestInterceptor,
                  public virtual CORBA::LocalObject {
 public:
  // Cleared by the interceptor when it raises, so it must be set again for each refusal. It is a
  // plain bool outside the lock: set it on the thread that makes the next call.
  bool raise_once = false;
  std::vector<std::string> points() const {
    std::lock_guard<std::mutex> g(lock_);
    // Returns a copy made under the lock, so a test can sort and compare it while other threads go
    // on logging.
    return points_;
  }
  void clear() {
    std::lock_guard<std::mutex> g(lock_);
    points_.clear();
  }

  // The caller frees the returned string, as the C++ mapping has it for string attributes, hence
  // the string_dup().
  char *name() override { return CORBA::string_dup("point log"); }
  void send_request(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    CORBA::String_var op = ri->operation();
    // Logged before the possible raise, so a refused attempt still leaves its "send_request" and
    // the test can see that no ending follows it.
    add(std::string("send_request ") + op.in());
    if (raise_once) {
      // Reset before throwing, or every later call would be refused as well.
      raise_once = false;
      throw CORBA::NO_PERMISSION(9, CORBA::COMPLETED_NO);
    }
  }
  void send_poll(PortableInterceptor::ClientRequestInfo_ptr) override { add("send_poll"); }
  void receive_reply(PortableInterceptor::ClientRequestInfo_ptr) override { add("receive_reply"); }
  void receive_exception(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    // The _var takes ownership of the returned string and frees it.
    CORBA::String_var id = ri->received_exception_id();
    add(std::string("receive_exception ") + id.in());
  }
  void receive_other(PortableInterceptor::ClientRequestInfo_ptr ri) override {
    // The reply status is logged as its number, so an unexpected ending of this kind is visible in
    // the failed comparison.
    add("receive_other " + std::to_string(ri->reply_status()));
  }

 private:
  void add(std::string point) {
    std::lock_guard<std::mutex> g(lock_);
    points_.push_back(std::move(point));
  }
  mutable std::mutex lock_;
  std::vector<std::string> points_;
};

// `calls` calls of `op`, each its start and then `ending`, in any order
// between calls.
std::vector<std::string> each_start_then(const std::string &op, const std::string &ending,
                                         size_t calls) {
  // For 2 calls ending in "receive_reply" the result is that text twice, then "send_request OP"
  // twice, as 'r' sorts before 's'.
  std::vector<std::string> v;
  for (size_t i = 0; i < calls; ++i) {
    v.push_back("send_request " + op);
    v.push_back(ending);
  }
  // With several calls outstanding the points interleave differently from run to run. Sorting both
  // sides leaves how often each point occurs, which is what is compared.
  std::sort(v.begin(), v.end());
  return v;
}

// Takes its argument by value and so sorts a copy.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// One operation: how sendc_ and the future form call it for an Ask (the
// answer, or a declared exception), and the future's outcome.
struct Async_Case {
  const char *name;
  std::uint32_t op;
  // Returns once the request is sent; the outcome arrives later at the handler.
  std::function<void(AccessManager_ptr, AMI_AccessManagerHandler_ptr, const Ask &)> sendc;
  // Waits for the reply and returns its outcome: "" or what was raised or differed.
  std::function<std::string(AccessManager_ptr, const Ask &)> future;
};

// Fits futures of a single value, which is what each AccessManager operation returns; `op` picks
// the table entry that the value is compared with.
template <class T>
std::string outcome_of(TAO::Future<T> f, std::uint32_t op) {
  try {
    T v = f.get();
    return Values(I, op).same(R, "result", v);
  } catch (const CORBA::Exception &e) {
    // Catches CORBA exceptions from the wait; the text has the same form that Recorder writes, so
    // both ways can be compared with the same strings.
    return raised(e);
  }
}

// Every row has the two ways of calling one operation, with the same arguments. The Ask goes into
// the first argument, whatever its type: a token, a wide string or a number.
const std::vector<Async_Case> &cases() {
  static const std::vector<Async_Case> t = {
      {"checkAccess", 1,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         // The Values is a temporary that lives until the sendc_ call returns.
         a->sendc_checkAccess(h, token_for(k), Values(I, 1).in<AccessInfoSeq>(2));
       },
       [](AccessManager_ptr a, const Ask &k) {
         return outcome_of(a->checkAccess_async(token_for(k), Values(I, 1).in<AccessInfoSeq>(2)),
                           1);
       }},
      {"checkCombinedAccess", 2,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         a->sendc_checkCombinedAccess(h, token_for(k), Values(I, 2).in<AccessInfoSeq>(2));
       },
       [](AccessManager_ptr a, const Ask &k) {
         return outcome_of(
             a->checkCombinedAccess_async(token_for(k), Values(I, 2).in<AccessInfoSeq>(2)), 2);
       }},
      {"enableStaticFilter", 3,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         a->sendc_enableStaticFilter(h, token_for(k));
       },
       [](AccessManager_ptr a, const Ask &k) {
         return outcome_of(a->enableStaticFilter_async(token_for(k)), 3);
       }},
      {"disableStaticFilter", 4,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         a->sendc_disableStaticFilter(h, token_for(k));
       },
       [](AccessManager_ptr a, const Ask &k) {
         return outcome_of(a->disableStaticFilter_async(token_for(k)), 4);
       }},
      {"checkUserAccess", 5,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         const Values v(I, 5);
         // The wide string is a temporary as well, so c_str() has to be used within this one
         // expression and not kept.
         a->sendc_checkUserAccess(h, wide_for(v, 1, k).c_str(), v.in<AccessInfoSeq>(2));
       },
       [](AccessManager_ptr a, const Ask &k) {
         const Values v(I, 5);
         return outcome_of(a->checkUserAccess_async(wide_for(v, 1, k).c_str(),
                                                    v.in<AccessInfoSeq>(2)),
                           5);
       }},
      {"checkSubResAccess", 6,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         const Values v(I, 6);
         // Position 2 is a narrow string and 3 a wide one, hence text() and wide().
         a->sendc_checkSubResAccess(h, token_for(k), v.text(2), v.wide(3),
                                    v.in<SubResAccInfoSeq>(4));
       },
       [](AccessManager_ptr a, const Ask &k) {
         const Values v(I, 6);
         return outcome_of(a->checkSubResAccess_async(token_for(k), v.text(2), v.wide(3),
                                                      v.in<SubResAccInfoSeq>(4)),
                           6);
       }},
      {"checkAccessByUserID", 7,
       [](AccessManager_ptr a, AMI_AccessManagerHandler_ptr h, const Ask &k) {
         const Values v(I, 7);
         // This operation identifies its user by number, so the Ask is carried by number_for().
         a->sendc_checkAccessByUserID(h, number_for(v, 1, k), v.in<AccessInfoSeq>(2));
       },
       [](AccessManager_ptr a, const Ask &k) {
         const Values v(I, 7);
         return outcome_of(a->checkAccessByUserID_async(number_for(v, 1, k),
                                                        v.in<AccessInfoSeq>(2)),
                           7);
       }},
  };
  return t;
}

const Async_Case &case_named(const std::string &name) {
  for (const Async_Case &c : cases())
    if (name == c.name) return c;
  // A misspelt name in a test ends it here with an exception.
  throw std::logic_error("no case " + name);
}

// The user exceptions AccessManager declares, per operation.
const std::vector<std::pair<const char *, const char *>> &declared_exceptions() {
  // The rows of one operation must stay adjacent and in the order of its raises: the test numbers
  // them by counting within a run of equal names. The two rows of checkAccess thus get 0 and 1.
  static const std::vector<std::pair<const char *, const char *>> t = {
      {"checkAccess", "SM_INVALID_TOKEN"},         {"checkAccess", "SM_USER_LOCKED"},
      {"checkCombinedAccess", "SM_INVALID_TOKEN"}, {"checkCombinedAccess", "SM_USER_LOCKED"},
      {"enableStaticFilter", "SM_INVALID_TOKEN"},  {"enableStaticFilter", "SM_EXCEED_RIGHT"},
      {"disableStaticFilter", "SM_INVALID_TOKEN"}, {"disableStaticFilter", "SM_EXCEED_RIGHT"},
      {"checkUserAccess", "SM_UNKNOWN_USER"},      {"checkSubResAccess", "SM_INVALID_TOKEN"},
      {"checkSubResAccess", "SM_USER_LOCKED"},     {"checkAccessByUserID", "SM_UNKNOWN_USER"},
  };
  return t;
}

// A handler servant activated in the RootPOA on demand.
class Async_Test : public Ami_Fixture {
 protected:
  void TearDown() override {
    if (!CORBA::is_nil(handler_ref_.in())) {
      deactivate(&recorder_);
      handler_ref_ = AMI_AccessManagerHandler::_nil();
    }
    Ami_Fixture::TearDown();
  }

  AccessManager_ptr access(const Reference_Server &server = *server_) {
    // The first call in a test decides the server; later ones return the cached reference and
    // ignore the argument. Stopped_Server_Test relies on this by passing its own server first, in
    // SetUp().
    if (CORBA::is_nil(access_.in())) {
      CORBA::Object_var obj = orb_->string_to_object(server.ior("AccessManager").c_str());
      access_ = AccessManager::_narrow(obj.in());
    }
    return access_.in();
  }

  AMI_AccessManagerHandler_ptr handler() {
    if (CORBA::is_nil(handler_ref_.in())) {
      // Explicit activation in the RootPOA. root_poa() has to come first, because it sets poa_,
      // which the next line uses, and activates the manager.
      PortableServer::ObjectId_var oid = root_poa()->activate_object(&recorder_);
      CORBA::Object_var ref = poa_->id_to_reference(oid.in());
      handler_ref_ = AMI_AccessManagerHandler::_narrow(ref.in());
    }
    // Borrowed from handler_ref_. Once cached it needs no further ORB call, so it can still be
    // passed as an argument after the ORB is destroyed.
    return handler_ref_.in();
  }

  // A Point_Log among the ORB's interceptors, for the calls made from now.
  Point_Log &log_points() {
    // Registers one log per ORB however often it is called; a second one would be a separate
    // object whose points nobody reads.
    if (points_.in() == nullptr) {
      points_ = new Point_Log;
      // Calls made before this line leave no points, which is why the call in
      // Stopped_Server_Test::SetUp() does not show up.
      orb_->orb_core()->client_interceptors().add(points_.in());
    }
    // Point_Log inherits the interceptor class virtually, so a static_cast down to it would not
    // compile.
    return *dynamic_cast<Point_Log *>(points_.in());
  }

  // orb->run() for a thread of the test's: a run that only starts once
  // the ORB is shut down is refused with BAD_INV_ORDER, as TAO refuses it.
  void run_orb() {
    // An exception that left a thread's function would terminate the whole process, so the one
    // expected here is caught.
    try {
      orb_->run();
    } catch (const CORBA::BAD_INV_ORDER &) {
    }
  }

  // Drives the ORB until the recorder has `n` ends.
  void drive_until_ends(size_t n) {
    while (recorder_.count() < n) orb_->perform_work();
  }

  AccessManager_var access_;
  Recorder recorder_;
  AMI_AccessManagerHandler_var handler_ref_;
  // Null until log_points() is called; it is held by the base interface, as the ORB's list takes
  // it.
  PortableInterceptor::ClientRequestInterceptor_var points_;
};

TEST_F(Async_Test, EveryOperationAnswersThroughItsHandlerWithTheExpectedValues) {
  // All the operations are outstanding together on one handler before the first end is waited for.
  for (const Async_Case &c : cases()) c.sendc(access(), handler(), Ask{});
  drive_until_ends(cases().size());
  // Exactly one "" per operation: a difference, an exception or a second end would each break the
  // equality. Reading `ends` directly is fine since this thread is the one that drove the ORB.
  for (const Async_Case &c : cases())
    EXPECT_EQ(recorder_.ends[c.name], std::vector<std::string>{""}) << c.name;
}

TEST_F(Async_Test, EveryOperationAnswersThroughItsFutureWithTheExpectedValues) {
  // The waits happen inside future(), so the calls run one after another.
  for (const Async_Case &c : cases()) EXPECT_EQ(c.future(access(), Ask{}), "") << c.name;
}

TEST_F(Async_Test, DeclaredUserExceptionsReachExcepAndTheFutureAsTheirClass) {
  int index = 0;
  std::string last;
  size_t sent = 0;
  for (const auto &e : declared_exceptions()) {
    // Counts up within one operation and starts again at 0 when the name changes: checkAccess
    // gives 0 and 1, and checkCombinedAccess begins at 0 again. `last` is a std::string, so this
    // compares text.
    index = last == e.first ? index + 1 : 0;
    last = e.first;
    const Async_Case &c = case_named(e.first);
    const Ask ask{index, e.second};
    c.sendc(access(), handler(), ask);
    ++sent;
    // The handler call just sent is still unanswered or may be delivered during this wait; either
    // way it is counted in `sent` and not here.
    EXPECT_EQ(c.future(access(), ask), std::string("raised ") + e.second) << e.first;
  }
  drive_until_ends(sent);
  // Replies come in any order; each call's end once.
  std::map<std::string, std::vector<std::string>> expected;
  // Built from the same list as the calls, so an operation with two declared exceptions must have
  // two ends.
  for (const auto &e : declared_exceptions())
    expected[e.first].push_back(std::string("raised ") + e.second);
  // Sorts both maps in place, which drops the order of arrival and leaves the number of ends to
  // compare.
  for (auto *m : {&expected, &recorder_.ends})
    for (auto &e : *m) std::sort(e.second.begin(), e.second.end());
  EXPECT_EQ(recorder_.ends, expected);
}

TEST_F(Async_Test, InterceptorsSeeEachAsynchronousCallStartAndEndOnce) {
  const std::string reply = "receive_reply";
  const std::string invalid = "receive_exception IDL:Norvsm/SM_INVALID_TOKEN:1.0";
  struct Case {
    const char *what;
    // Both calls are started before either is waited for, so their points can interleave.
    std::function<void()> call;  // makes two calls
    std::string ending;
  } cases[] = {
      {"sendc_, reply",
       [this] {
         access()->sendc_enableStaticFilter(handler(), valid());
         access()->sendc_enableStaticFilter(handler(), valid());
         drive_until_ends(2);
       },
       reply},
      {"future, reply",
       [this] {
         TAO::Future<CORBA::Short> a = access()->enableStaticFilter_async(valid());
         TAO::Future<CORBA::Short> b = access()->enableStaticFilter_async(valid());
         // Comparing the two results also waits for both, so both endings are logged before the
         // points are read.
         EXPECT_EQ(a.get(), b.get());
       },
       reply},
      {"sendc_, user exception",
       [this] {
         // The server refuses this token with SM_INVALID_TOKEN, an answer like any other to the
         // interceptors except that it ends in receive_exception.
         access()->sendc_enableStaticFilter(handler(), token("not-a-token"));
         access()->sendc_enableStaticFilter(handler(), token("not-a-token"));
         drive_until_ends(2);
       },
       invalid},
      {"future, user exception",
       [this] {
         TAO::Future<CORBA::Short> a = access()->enableStaticFilter_async(token("not-a-token"));
         TAO::Future<CORBA::Short> b = access()->enableStaticFilter_async(token("not-a-token"));
         EXPECT_THROW(a.get(), SM_INVALID_TOKEN);
         EXPECT_THROW(b.get(), SM_INVALID_TOKEN);
       },
       invalid},
  };
  Point_Log &points = log_points();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    points.clear();
    // Needed for drive_until_ends(2): with the ends of an earlier case still there it would return
    // at once, before the new replies are in.
    recorder_.ends.clear();
    c.call();
    // Two starts and two endings exactly, so an ending reported twice or missed is caught.
    EXPECT_EQ(sorted(points.points()), each_start_then("enableStaticFilter", c.ending, 2));
  }
}

// The ORB's figures of one AccessManager operation, or null.
const TAO::Figures::Operation *figures_of(const TAO::Figures::Snapshot &s, const char *op) {
  // The result points into `s`, so the snapshot must outlive it, and the pointer is to be fetched
  // again whenever the snapshot is assigned anew. Interface and operation are both compared.
  for (const TAO::Figures::Operation &o : s.operations)
    if (o.interface_id == "IDL:Norvsm/AccessManager:1.0" && o.operation == op) return &o;
  return nullptr;
}

// Each asynchronous call counts once, when it ends, by how it ended, in the
// same row as the synchronous calls of the operation; the multiplexed
// connection counts its messages.
TEST_F(Async_Test, TheFiguresCountEachAsynchronousCallOnceByHowItEnded) {
  TAO::Figures::enable(orb_.in());
  struct Case {
    const char *what;
    std::function<void()> call;
    const char *operation;
    // What one run of `call` must add: ended calls in all, then those that ended in a user
    // exception and those in a system exception. Replies are the remainder.
    unsigned long long calls, user, system;
  } cases[] = {
      {"sendc_, replies",
       [this] {
         access()->sendc_enableStaticFilter(handler(), valid());
         access()->sendc_enableStaticFilter(handler(), valid());
         drive_until_ends(2);
       },
       "enableStaticFilter", 2, 0, 0},
      {"future, reply",
       [this] { EXPECT_EQ(access()->enableStaticFilter_async(valid()).get(),
                          Values(I, 3).in<CORBA::Short>(R)); },
       "enableStaticFilter", 1, 0, 0},
      {"sendc_ and future, user exceptions",
       [this] {
         access()->sendc_enableStaticFilter(handler(), token("not-a-token"));
         EXPECT_THROW(access()->enableStaticFilter_async(token("not-a-token")).get(),
                      SM_INVALID_TOKEN);
         // One end is enough: of the two calls only the sendc_ one reports to the recorder, while
         // the figures count both.
         drive_until_ends(1);
       },
       "enableStaticFilter", 2, 2, 0},
      {"a synchronous call beside an asynchronous one",
       [this] {
         // The asynchronous call is still outstanding when the synchronous one is made; both land
         // in the same row, which gives 2.
         TAO::Future<CORBA::Short> f = access()->enableStaticFilter_async(valid());
         EXPECT_EQ(access()->enableStaticFilter(valid()), f.get());
       },
       "enableStaticFilter", 2, 0, 0},
      {"a fault sendc_ raises itself",
       [this] {
         // The null string raises BAD_PARAM before a request goes out, yet the attempt counts as
         // one call with one system exception.
         EXPECT_THROW(access()->sendc_checkSubResAccess(handler(), valid(), nullptr, L"x",
                                                        Values(I, 6).in<SubResAccInfoSeq>(4)),
                      CORBA::BAD_PARAM);
       },
       "checkSubResAccess", 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from zero, so the expected numbers are those of the case alone.
    TAO::Figures::reset(orb_.in());
    recorder_.ends.clear();
    c.call();
    const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
    // The row of the called operation must be the only one; a call of another kind made on the way
    // would add a second.
    ASSERT_EQ(s.operations.size(), 1u) << TAO::Figures::to_text(s);
    const TAO::Figures::Operation *o = figures_of(s, c.operation);
    ASSERT_NE(o, nullptr) << TAO::Figures::to_text(s);
    EXPECT_EQ(o->calls, c.calls);
    EXPECT_EQ(o->user_exceptions, c.user);
    EXPECT_EQ(o->system_exceptions, c.system);
    unsigned long long in_histogram = 0;
    // The latency buckets have to add up to the calls, which means each ended call was put into
    // one bucket.
    for (unsigned long long n : o->latency) in_histogram += n;
    EXPECT_EQ(in_histogram, c.calls);
  }
  // The multiplexed connection is among the ORB's, with what it carried:
  // every asynchronous request above and its reply, one message each.
  const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
  // The cases send 2, 1, 2, 1 and 0 asynchronous requests, 6 together. The synchronous call is not
  // in that sum. Since the total spans the cases, it also depends on reset() leaving the
  // connections' counters alone.
  unsigned long long sent = 0, received = 0;
  for (const TAO::Figures::Connection &c : s.connections)
    if (c.in_use) {
      sent += c.messages_sent;
      received += c.messages_received;
      EXPECT_GT(c.bytes_sent, 0u);
      EXPECT_GT(c.bytes_received, 0u);
    }
  EXPECT_EQ(sent, 6u) << TAO::Figures::to_text(s);
  EXPECT_EQ(received, 6u) << TAO::Figures::to_text(s);
}

TEST_F(Async_Test, AnInterceptorRaisingAtTheStartRaisesFromSendcAndEndsNothing) {
  Point_Log &points = log_points();
  // The flag is set on this thread, which also makes the call, so send_request() sees it without a
  // lock.
  points.raise_once = true;
  EXPECT_THROW(access()->sendc_enableStaticFilter(handler(), valid()), CORBA::NO_PERMISSION);
  points.raise_once = true;
  // Here get() is not called: the exception comes out of the _async call itself and no future is
  // returned.
  EXPECT_THROW(access()->enableStaticFilter_async(valid()), CORBA::NO_PERMISSION);
  // Its own start raised: no ending, no handler call; the next call goes out.
  EXPECT_EQ(points.points(), std::vector<std::string>(2, "send_request enableStaticFilter"));
  // Made after the points were compared, because it logs points of its own. It shows that the
  // refused attempts left the reference and the connection usable.
  EXPECT_EQ(access()->enableStaticFilter_async(valid()).get(), Values(I, 3).in<CORBA::Short>(R));
  EXPECT_EQ(recorder_.count(), 0u);
}

TEST_F(Async_Test, TheStaticTypeManagersAnswerAndRaiseThroughHandlersAndFutures) {
  const std::uint32_t T = sm_service::static_type_manager;
  CORBA::Object_var o = orb_->string_to_object(server_->ior("StaticTypeManager").c_str());
  StaticTypeManager_var types = StaticTypeManager::_narrow(o.in());
  // Assigning to the _var releases the first reference; `types` holds its own by then.
  o = orb_->string_to_object(server_->ior("StaticTypeViewManager").c_str());
  StaticTypeViewManager_var views = StaticTypeViewManager::_narrow(o.in());
  ASSERT_FALSE(CORBA::is_nil(types.in()));
  ASSERT_FALSE(CORBA::is_nil(views.in()));
  handler();  // the RootPOA, active
  Ends ends;
  // Both servants record into the one Ends, so a single count covers the calls of both interfaces.
  Static_Types_Handler types_servant(ends);
  Static_Type_Views_Handler views_servant(ends);
  AMI_StaticTypeManagerHandler_var th = types_servant._this();
  AMI_StaticTypeViewManagerHandler_var vh = views_servant._this();

  // Each operation with the values the server expects (it refuses others),
  // then one declared exception per interface.
  const Ask answer{};
  // Index 1 selects the second exception of the operation's list. The same Ask fits both
  // interfaces.
  const Ask refused{1, "SM_EXCEED_RIGHT"};
  // Five calls go to handlers: updateFilter and refreshStaticTypeViewCache twice each, once
  // answered and once refused, and updateFilterEx once. The loop below waits for these 5.
  types->sendc_updateFilter(th.in(), token_for(answer), Values(T, 1).in<StaticTypeSeq>(2));
  types->sendc_updateFilterEx(th.in(), token_for(answer), Values(T, 2).in<CORBA::Long>(2),
                              Values(T, 2).in<StaticTypeSeq>(3));
  views->sendc_refreshStaticTypeViewCache(vh.in(), token_for(answer));
  types->sendc_updateFilter(th.in(), token_for(refused), Values(T, 1).in<StaticTypeSeq>(2));
  views->sendc_refreshStaticTypeViewCache(vh.in(), token_for(refused));
  // A future of a void operation has no value to compare, so not raising is the check; a wrong
  // argument would be refused by the server and make get() throw.
  EXPECT_NO_THROW(types->updateFilter_async(token_for(answer), Values(T, 1).in<StaticTypeSeq>(2)).get());
  EXPECT_NO_THROW(types
                      ->updateFilterEx_async(token_for(answer), Values(T, 2).in<CORBA::Long>(2),
                                             Values(T, 2).in<StaticTypeSeq>(3))
                      .get());
  EXPECT_NO_THROW(views->refreshStaticTypeViewCache_async(token_for(answer)).get());
  // The refusal for updateFilterEx is tried through the future alone, so its handler list below
  // has just the one "".
  EXPECT_THROW(
      types->updateFilterEx_async(token_for(refused), Values(T, 2).in<CORBA::Long>(2),
                                  Values(T, 2).in<StaticTypeSeq>(3))
          .get(),
      SM_EXCEED_RIGHT);
  EXPECT_THROW(views->refreshStaticTypeViewCache_async(token_for(refused)).get(), SM_EXCEED_RIGHT);

  while (ends.count() < 5) orb_->perform_work();
  const std::map<std::string, std::vector<std::string>> expected = {
      {"updateFilter", {"", "raised SM_EXCEED_RIGHT"}},
      {"updateFilterEx", {""}},
      {"refreshStaticTypeViewCache", {"", "raised SM_EXCEED_RIGHT"}},
  };
  std::map<std::string, std::vector<std::string>> got = ends.by_operation();
  // Sorting puts the "" of the answer before the refusal, whichever reply came first.
  for (auto &e : got) std::sort(e.second.begin(), e.second.end());
  EXPECT_EQ(got, expected);
  // The servants are locals and have to leave the POA before they are destroyed. The casts give
  // both the common base type that the list needs.
  for (PortableServer::Servant s :
       {static_cast<PortableServer::Servant>(&types_servant),
        static_cast<PortableServer::Servant>(&views_servant)}) {
    PortableServer::ObjectId_var oid = poa_->servant_to_id(s);
    poa_->deactivate_object(oid.in());
  }
}

TEST_F(Async_Test, TheUserGroupManagerAnswersAndRaisesThroughItsHandlerAndFutures) {
  constexpr std::uint32_t G = sm_service::user_group_manager;
  CORBA::Object_var o = orb_->string_to_object(server_->ior("ProductUserGroupManager").c_str());
  ProductUserGroupManager_var groups = ProductUserGroupManager::_narrow(o.in());
  ASSERT_FALSE(CORBA::is_nil(groups.in()));
  // Called for its side effect: it creates and activates the RootPOA, which _this() below and the
  // deactivation at the end depend on.
  handler();  // the RootPOA, active
  Ends ends;
  Groups_Handler servant(ends);
  AMI_ProductUserGroupManagerHandler_var h = servant._this();
  const Ask answer{};
  // Index 0 is the first exception of the operation's list.
  const Ask refused{0, "SM_INVALID_TOKEN"};
  // One set of values per operation with arguments beyond the token. The fourth, getAllUserGroups,
  // takes none and has its result looked up where it is checked.
  const Values v1(G, 1), v2(G, 2), v3(G, 3), v5(G, 5), v6(G, 6);

  // Seven handler calls follow, one answer for each of the six operations and a refused
  // getAllUserGroups at the end, before any future is used. The waiting loop below counts to the
  // same 7.
  groups->sendc_getUserGroupsBy(h.in(), token_for(answer), v1.in<CommonNameSeq>(2),
                                v1.in<AccessInfoSeq>(3), v1.in<UserGroupNameSeq>(4));
  groups->sendc_grantAccess(h.in(), token_for(answer), v2.in<UserGroupNameSeq>(2),
                            v2.in<AuthInfoSeqSeq>(3));
  groups->sendc_registerPolicy(h.in(), token_for(answer), v3.in<UserGroupName>(2),
                               v3.in<AccessPolicySeq>(3));
  groups->sendc_getAllUserGroups(h.in(), token_for(answer));
  groups->sendc_allocateGroupSubResAccess(h.in(), token_for(answer), v5.in<UserGroupName>(2),
                                          v5.text(3), v5.in<SubResAccInfoSeq>(4),
                                          v5.in<SubResAccInfoSeq>(5));
  groups->sendc_queryGroupSubRes(h.in(), token_for(answer), v6.in<UserGroupName>(2), v6.text(3),
                                 v6.in<CORBA::Long>(4));
  groups->sendc_getAllUserGroups(h.in(), token_for(refused));

  // The future's value is compared with the same table entry that the handler's reply is.
  EXPECT_EQ(v1.same(R, "result",
                    groups
                        ->getUserGroupsBy_async(token_for(answer), v1.in<CommonNameSeq>(2),
                                                v1.in<AccessInfoSeq>(3),
                                                v1.in<UserGroupNameSeq>(4))
                        .get()),
            "");
  EXPECT_NO_THROW(groups
                      ->grantAccess_async(token_for(answer), v2.in<UserGroupNameSeq>(2),
                                          v2.in<AuthInfoSeqSeq>(3))
                      .get());
  EXPECT_NO_THROW(groups
                      ->registerPolicy_async(token_for(answer), v3.in<UserGroupName>(2),
                                             v3.in<AccessPolicySeq>(3))
                      .get());
  EXPECT_EQ(Values(G, 4).same(R, "result", groups->getAllUserGroups_async(token_for(answer)).get()),
            "");
  EXPECT_NO_THROW(groups
                      ->allocateGroupSubResAccess_async(
                          token_for(answer), v5.in<UserGroupName>(2), v5.text(3),
                          v5.in<SubResAccInfoSeq>(4), v5.in<SubResAccInfoSeq>(5))
                      .get());
  // The operation's out parameter is what the future yields, so it is compared at position 5 and
  // not as the result.
  EXPECT_EQ(v6.same(5, "subResOIDs",
                    groups
                        ->queryGroupSubRes_async(token_for(answer), v6.in<UserGroupName>(2),
                                                 v6.text(3), v6.in<CORBA::Long>(4))
                        .get()),
            "");
  EXPECT_THROW(groups->getAllUserGroups_async(token_for(refused)).get(), SM_INVALID_TOKEN);

  while (ends.count() < 7) orb_->perform_work();
  std::map<std::string, std::vector<std::string>> got = ends.by_operation();
  for (auto &e : got) std::sort(e.second.begin(), e.second.end());
  const std::map<std::string, std::vector<std::string>> expected = {
      {"getUserGroupsBy", {""}},
      {"grantAccess", {""}},
      {"registerPolicy", {""}},
      {"getAllUserGroups", {"", "raised SM_INVALID_TOKEN"}},
      {"allocateGroupSubResAccess", {""}},
      {"queryGroupSubRes", {""}},
  };
  EXPECT_EQ(got, expected);
  // `servant` is a local, so the POA must let go of it before the function returns. The ASSERT
  // above stands before the activation and so cannot skip this.
  PortableServer::ObjectId_var oid = poa_->servant_to_id(&servant);
  poa_->deactivate_object(oid.in());
}

TEST_F(Async_Test, TenThousandCallsOutstandingOnOneConnectionEachEndOnce) {
  const int n = 10000;
  const CORBA::Short expected = Values(I, 3).in<CORBA::Short>(R);
  std::vector<TAO::Future<CORBA::Short>> futures;
  // Half the calls return futures; reserving avoids moving thousands of them as the vector grows.
  futures.reserve(n / 2);
  for (int i = 0; i < n; ++i) {
    // Even numbers go through futures and odd ones through the handler, 5,000 each, so both kinds
    // of reply are mixed on the connection.
    if (i % 2 == 0)
      futures.push_back(access()->enableStaticFilter_async(valid()));
    else
      access()->sendc_enableStaticFilter(handler(), valid());
  }
  Channel_Cache &cache = TAO::orb_core_channel_cache(orb_->orb_core());
  // Checked before the first get(), with the calls sent: a connection per call or per kind of call
  // would give more than 1.
  EXPECT_EQ(cache.in_use_count(), 1u);  // the one multiplexed connection
  size_t ready = 0;
  for (auto &f : futures) {
    ASSERT_TRUE(f.valid());
    // Waits for this one reply. Others that arrive in the meantime, including the handler's, may
    // be taken in by the same wait.
    EXPECT_EQ(f.get(), expected);
    ++ready;
  }
  // Collects the handler ends that the futures' waits have not already delivered.
  drive_until_ends(n / 2);
  EXPECT_EQ(ready, size_t(n / 2));
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(n / 2, ""));
  // Nothing more comes: every call ended exactly once.
  EXPECT_FALSE(orb_->work_pending());
  EXPECT_EQ(recorder_.count(), size_t(n / 2));
}

TEST_F(Async_Test, AFutureChainsAContinuationAndPollsWithoutWaiting) {
  TAO::Future<CORBA::Short> f = access()->enableStaticFilter_async(valid());
  // then() takes the shared state over from `f`, which is why f is no longer valid below. The
  // continuation gets a future that has already ended, so its get() does not wait.
  TAO::Future<int> doubled = f.then([](TAO::Future<CORBA::Short> &&r) { return 2 * r.get(); });
  EXPECT_FALSE(f.valid());
  doubled.wait();
  EXPECT_TRUE(doubled.ready());
  // The table's value doubled: the continuation ran once, on the real reply.
  EXPECT_EQ(doubled.get(), 2 * Values(I, 3).in<CORBA::Short>(R));

  // A continuation's exception is the chained future's.
  TAO::Future<CORBA::Short> refused = access()->enableStaticFilter_async(token("not-a-token"));
  // Returning nothing makes the chained future a Future<void>. Its get() passes on the exception
  // that r.get() threw inside the continuation.
  TAO::Future<void> after = refused.then([](TAO::Future<CORBA::Short> &&r) { r.get(); });
  EXPECT_THROW(after.get(), SM_INVALID_TOKEN);
}

TEST_F(Async_Test, ANilHandlerSendsAndForgetsTheReply) {
  // No handler means that no end is reported anywhere, so there is nothing to drive the ORB for.
  access()->sendc_enableStaticFilter(AMI_AccessManagerHandler::_nil(), valid());
  // A refused call, so an exception reply has to be dropped just as quietly as a normal one.
  access()->sendc_checkAccess(AMI_AccessManagerHandler::_nil(), token("not-a-token"),
                              Values(I, 1).in<AccessInfoSeq>(2));
  // Later calls on the same connection are not disturbed by those replies.
  EXPECT_EQ(case_named("checkCombinedAccess").future(access(), Ask{}), "");
  EXPECT_EQ(case_named("checkAccess").future(access(), Ask{}), "");
}

TEST_F(Async_Test, FaultsFoundBeforeSendingAreRaisedBySendcItself) {
  // A null string argument is refused by the stream.
  EXPECT_THROW(access()->sendc_checkSubResAccess(handler(), valid(), nullptr, L"x",
                                                 Values(I, 6).in<SubResAccInfoSeq>(4)),
               CORBA::BAD_PARAM);
  EXPECT_THROW(access()->checkSubResAccess_async(valid(), nullptr, L"x",
                                                 Values(I, 6).in<SubResAccInfoSeq>(4)),
               CORBA::BAD_PARAM);
  // A reference of the test's own, used below after the ORB is gone. handler() is cached by the
  // first check above and so needs no working POA for the last call.
  AccessManager_var a = AccessManager::_duplicate(access());
  orb_->destroy();
  EXPECT_THROW(a->sendc_enableStaticFilter(handler(), valid()), CORBA::OBJECT_NOT_EXIST);
  // Tells the fixture's TearDown() that there is no ORB left to destroy.
  orb_ = CORBA::ORB::_nil();
  EXPECT_EQ(recorder_.count(), 0u);  // no handler was called for them
}

TEST_F(Async_Test, HandlersCallTheOrbAgainAndTheirExceptionsStayInside) {
  int synchronous_ok = 0;
  // The hook captures locals by reference, so the calls that reach it have to end before the test
  // returns; driving to all 6 ends ensures that.
  recorder_.also = [&](const char *op) {
    // The synchronous call below waits inside the handler and may take in further replies, so
    // handlers can nest on this thread. Recorder releases its lock before calling the hook for
    // that reason.
    if (std::string(op) == "enableStaticFilter") {
      // A synchronous call from inside a handler, then another asynchronous one.
      if (access()->disableStaticFilter(valid()) == Values(I, 4).in<CORBA::Short>(R))
        ++synchronous_ok;
      access()->sendc_checkCombinedAccess(handler(), valid(), Values(I, 2).in<AccessInfoSeq>(2));
    }
    // Thrown after the end was recorded. If it left the ORB, it would come out of perform_work()
    // in the test; the later ends could then not be counted.
    if (std::string(op) == "checkCombinedAccess") throw std::runtime_error("a handler's fault");
  };
  for (int i = 0; i < 3; ++i) access()->sendc_enableStaticFilter(handler(), valid());
  // Three first calls, each sending one more from its handler, give 6 ends.
  drive_until_ends(6);
  EXPECT_EQ(synchronous_ok, 3);
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(3, ""));
  EXPECT_EQ(recorder_.ends["checkCombinedAccess"], std::vector<std::string>(3, ""));
}

TEST_F(Async_Test, ASynchronousCallWaitingReadsTheOutstandingReplies) {
  // No thread drives the ORB: the synchronous calls below read for the
  // asynchronous ones while they wait, so these end without perform_work.
  for (int i = 0; i < 50; ++i) access()->sendc_enableStaticFilter(handler(), valid());
  const CORBA::Short expected = Values(I, 4).in<CORBA::Short>(R);
  // Stops as soon as the 50 ends are there and gives up after 200 calls, so it cannot loop
  // forever. Each synchronous result is checked too, as its reply arrives among the outstanding
  // ones.
  for (int i = 0; i < 200 && recorder_.count() < 50; ++i)
    ASSERT_EQ(access()->disableStaticFilter(valid()), expected);
  // Collects whatever is left if the loop reached its bound first; otherwise it returns at once.
  drive_until_ends(50);
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(50, ""));
}

TEST_F(Async_Test, RunServesHandlersUntilAHandlerShutsTheOrbDown) {
  recorder_.also = [&](const char *) {
    // The fifth end is already recorded when this runs, so the count is 5 exactly then. The
    // argument must be false: waiting for completion from inside a handler would mean waiting for
    // oneself, which CORBA refuses.
    if (recorder_.count() == 5) orb_->shutdown(false);
  };
  for (int i = 0; i < 5; ++i) access()->sendc_enableStaticFilter(handler(), valid());
  // Returns only because of the shutdown in the handler; without that the test would hang here.
  orb_->run();
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(5, ""));
}

TEST_F(Async_Test, SeveralThreadsInRunShareTheRepliesAndAWaitingFutureIsWoken) {
  // Four threads drive the ORB; this one sends and waits on futures whose
  // replies those threads read.
  const size_t n = 2000;
  // Its own counter instead of count(): two threads could both record and then both see the final
  // count, while fetch_add() gives each a different number.
  std::atomic<size_t> seen{0};
  recorder_.also = [&](const char *) {
    // fetch_add() returns the value before the addition, so the n-th end sees 1999 + 1 == 2000 and
    // is the one to shut down.
    if (seen.fetch_add(1) + 1 == n) orb_->shutdown(false);
  };
  // Reference and servant are set up before the driving threads start, so the lazy initialization
  // is finished by then.
  AccessManager_ptr a = access();
  AMI_AccessManagerHandler_ptr h = handler();
  std::vector<std::thread> drivers;
  for (int i = 0; i < 4; ++i) drivers.emplace_back([this] { run_orb(); });
  const CORBA::Short expected = Values(I, 3).in<CORBA::Short>(R);
  for (size_t i = 0; i < n; ++i) {
    a->sendc_enableStaticFilter(h, valid());
    // Every hundredth round, 20 in all, waits on a future. These do not reach the recorder and are
    // not in `seen`. The last round, 1999, makes none, so no wait is open when the ORB shuts down.
    if (i % 100 == 0) {
      EXPECT_EQ(a->enableStaticFilter_async(valid()).get(), expected);
    }
  }
  // After the joins no thread can record any more, so `ends` can be read without the lock.
  for (std::thread &t : drivers) t.join();
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(n, ""));
}

TEST_F(Async_Test, SynchronousCallersAndRunThreadsTakeTurnsReadingTheReplies) {
  // Two threads in run(); two more send asynchronous calls and make
  // synchronous ones and wait on futures in between, so that a synchronous
  // caller's wait, a future's wait and the run() threads compete for the
  // multiplexed connection's replies. Every call ends once, with its value.
  const size_t per_caller = 300;
  // The callers' sendc_ calls, 600 together; their synchronous calls and futures do not reach the
  // recorder.
  const size_t total = 2 * per_caller;
  std::atomic<size_t> seen{0};
  // The last end shuts the ORB down: by then both callers have sent their
  // last call (each iteration sends last), so no one is still calling.
  recorder_.also = [&](const char *) {
    if (seen.fetch_add(1) + 1 == total) orb_->shutdown(false);
  };
  // Fetched here because access() and handler() fill their caches without a lock and must not be
  // called first by two threads at once.
  AccessManager_ptr a = access();
  AMI_AccessManagerHandler_ptr h = handler();
  const CORBA::Short enabled = Values(I, 3).in<CORBA::Short>(R);
  const CORBA::Short disabled = Values(I, 4).in<CORBA::Short>(R);
  // The callers count failures here and the main thread checks the sum once, after the joins.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([this] { run_orb(); });
  for (int c = 0; c < 2; ++c)
    threads.emplace_back([&] {
      for (size_t i = 0; i < per_caller; ++i) {
        if (i % 10 == 0 && a->disableStaticFilter(valid()) != disabled) ++wrong;
        if (i % 25 == 0 && a->enableStaticFilter_async(valid()).get() != enabled) ++wrong;
        // Must remain the last call of the round: the shutdown at the final end assumes that
        // neither caller has anything left to send or wait for.
        a->sendc_enableStaticFilter(h, valid());
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(total, ""));
}

// ---- the ends a call has when the server does not answer

// Every thread of `pid` stopped: SIGSTOP reaches a process some time
// after kill() returns. Bounded.
bool all_threads_stopped(pid_t pid) {
  // Linux lists one directory per thread of a process here, named by the thread's id.
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  // At most 5,000 rounds with a sleep of one millisecond, so it gives up after some five seconds
  // or a little more.
  for (int round = 0; round < 5000; ++round) {
    bool all = true;
    // Without this, a directory that could not be opened or held no threads would count as all
    // stopped.
    bool any = false;
    if (DIR *d = ::opendir(dir.c_str())) {
      while (dirent *e = ::readdir(d)) {
        // Skips "." and "..", which are not threads.
        if (e->d_name[0] == '.') continue;
        any = true;
        std::ifstream stat(dir + "/" + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The thread's name stands in parentheses and may itself contain spaces or a ')', so the
        // last one is searched for. In "12 (a) b) T 1" the state is two characters after it, the
        // 'T'.
        const size_t close = line.rfind(')');
        // A thread that ended meanwhile leaves an empty line, which counts as not stopped; the
        // next round looks again.
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T')
          all = false;
      }
      ::closedir(d);
    }
    if (any && all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A server of its own, stopped (SIGSTOP) so that calls stay outstanding.
class Stopped_Server_Test : public Async_Test {
 protected:
  void SetUp() override {
    // Makes the ORB that access() needs.
    Async_Test::SetUp();
    own_.start();
    // One call first, so that the multiplexed connection is accepted.
    EXPECT_EQ(access(own_)->enableStaticFilter_async(valid()).get(),
              Values(I, 3).in<CORBA::Short>(R));
    // A stopped process keeps its sockets open and the kernel goes on taking in data for it, so
    // requests can still be sent but no reply comes.
    ASSERT_EQ(::kill(own_.pid(), SIGSTOP), 0);
    // Without this wait a thread still running could answer the first calls of a test.
    ASSERT_TRUE(all_threads_stopped(own_.pid()));
  }
  void TearDown() override {
    // Continued first, as a stopped process does not act on an ordinary termination signal until
    // then. The check matters because kill() with 0 would signal the test's own process group.
    if (own_.pid() > 0) ::kill(own_.pid(), SIGCONT);
    own_.stop();
    Async_Test::TearDown();
  }

  CORBA::Policy_ptr timeout_policy(TimeBase::TimeT t) {
    // create_policy() takes the value as an Any. The time is in units of 100 nanoseconds and the
    // caller owns the returned policy; the tests hand it over to a PolicyList.
    CORBA::Any a;
    a <<= t;
    return orb_->create_policy(Messaging::RELATIVE_RT_TIMEOUT_POLICY_TYPE, a);
  }

  // Separate from the suite's shared server_, so stopping or killing it does not affect the other
  // tests.
  Reference_Server own_{SM_REFERENCE_SERVER};
};

TEST_F(Stopped_Server_Test, ARoundTripTimeOutEndsTheCallWithTimeoutAtEachPolicyLevel) {
  // 50 times 10,000 units of 100 nanoseconds, which is 50 milliseconds.
  const TimeBase::TimeT fifty_ms = 50 * 10000;
  CORBA::PolicyList list(1);
  list.length(1);
  list[0] = timeout_policy(fifty_ms);

  // The reference's own policy.
  CORBA::Object_var bounded = access(own_)->_set_policy_overrides(list, CORBA::SET_OVERRIDE);
  // Unchecked, because an ordinary narrow may have to ask the server for its type, and the stopped
  // server would not reply.
  AccessManager_var by_reference = AccessManager::_unchecked_narrow(bounded.in());
  by_reference->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f1 = by_reference->enableStaticFilter_async(valid());

  // The thread's.
  CORBA::Object_var cur = orb_->resolve_initial_references("PolicyCurrent");
  CORBA::PolicyCurrent_var current = CORBA::PolicyCurrent::_narrow(cur.in());
  current->set_policy_overrides(list, CORBA::SET_OVERRIDE);
  access(own_)->sendc_enableStaticFilter(handler(), valid());
  CORBA::PolicyList none;
  // With SET_OVERRIDE an empty list replaces all the overrides and so removes the time-out. The
  // call just sent must still time out, so the limit has to be taken when the call is made.
  current->set_policy_overrides(none, CORBA::SET_OVERRIDE);

  // The ORB's.
  CORBA::Object_var pm = orb_->resolve_initial_references("ORBPolicyManager");
  CORBA::PolicyManager_var manager = CORBA::PolicyManager::_narrow(pm.in());
  manager->set_policy_overrides(list, CORBA::SET_OVERRIDE);
  access(own_)->sendc_enableStaticFilter(handler(), valid());
  // Cleared again so that the last call of the test really has no time-out.
  manager->set_policy_overrides(none, CORBA::SET_OVERRIDE);

  // One end for each level: the reference's, the thread's and the ORB's.
  drive_until_ends(3);
  // Built here to compare the whole text, with its minor code. The completion is MAYBE since the
  // request was sent and its fate is unknown.
  const std::string timeout = CORBA::TIMEOUT(TAO::Minor::REPLY_TIMEOUT, CORBA::COMPLETED_MAYBE)._info().c_str();
  EXPECT_EQ(recorder_.ends["enableStaticFilter"], std::vector<std::string>(3, timeout));
  // Has the same policy as the first handler call, through the reference, and ends the same way in
  // the future form.
  EXPECT_THROW(f1.get(), CORBA::TIMEOUT);
  // A call without a time-out is still outstanding.
  access(own_)->sendc_enableStaticFilter(handler(), valid());
  EXPECT_FALSE(orb_->work_pending());
}

TEST_F(Stopped_Server_Test, AServerKilledWithCallsOutstandingEndsEachWithCommFailure) {
  for (int i = 0; i < 20; ++i) access(own_)->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f = access(own_)->enableStaticFilter_async(valid());
  // SIGKILL works on a stopped process too. The kernel then closes its sockets, which is how the
  // client learns of the death.
  ASSERT_EQ(::kill(own_.pid(), SIGKILL), 0);
  drive_until_ends(20);
  EXPECT_THROW(f.get(), CORBA::COMM_FAILURE);
  // Looks for the name alone and leaves the minor code and completion status open.
  for (const std::string &e : recorder_.ends["enableStaticFilter"])
    EXPECT_NE(e.find("COMM_FAILURE"), std::string::npos) << e;
  EXPECT_EQ(recorder_.count(), 20u);
}

TEST_F(Stopped_Server_Test, DestroyEndsTheOutstandingCallsWithBadInvOrderOnItsThread) {
  for (int i = 0; i < 20; ++i) access(own_)->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f = access(own_)->enableStaticFilter_async(valid());
  // The test drives nothing before this, so the ends counted below can only come from the destroy
  // itself.
  orb_->destroy();
  EXPECT_EQ(recorder_.count(), 20u);  // ended within destroy, on this thread
  for (const std::string &e : recorder_.ends["enableStaticFilter"])
    EXPECT_NE(e.find("BAD_INV_ORDER"), std::string::npos) << e;
  // Checked before get(): the destroy ended the future too, and no wait is needed or possible
  // without an ORB.
  EXPECT_TRUE(f.ready());
  EXPECT_THROW(f.get(), CORBA::BAD_INV_ORDER);
  // Keeps the fixture's TearDown() from destroying the ORB a second time.
  orb_ = CORBA::ORB::_nil();
}

TEST_F(Stopped_Server_Test, TheFiguresCountATimeOutAndADestroyAsSystemExceptionsOnce) {
  TAO::Figures::enable(orb_.in());
  TAO::Figures::reset(orb_.in());  // the set-up's call
  CORBA::PolicyList list(1);
  list.length(1);
  // The same 50 milliseconds as above, in units of 100 nanoseconds.
  list[0] = timeout_policy(50 * 10000);
  CORBA::Object_var bounded = access(own_)->_set_policy_overrides(list, CORBA::SET_OVERRIDE);
  AccessManager_var timed = AccessManager::_unchecked_narrow(bounded.in());
  timed->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f = timed->enableStaticFilter_async(valid());
  // The handler's time-out; the future's is awaited by the get() below. Both must have ended
  // before the snapshot, as calls are counted at their end.
  drive_until_ends(1);
  EXPECT_THROW(f.get(), CORBA::TIMEOUT);
  TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
  const TAO::Figures::Operation *o = figures_of(s, "enableStaticFilter");
  ASSERT_NE(o, nullptr) << TAO::Figures::to_text(s);
  EXPECT_EQ(o->calls, 2u);
  EXPECT_EQ(o->system_exceptions, 2u);
  EXPECT_EQ(o->user_exceptions, 0u);
  // The time-out of 50 milliseconds is 50,000 microseconds, and a call that waits for it cannot
  // have taken less.
  EXPECT_GE(o->max_us, 50000u);  // each ran to its time-out at least

  // Ended by destroy, on its thread; the ORB's figures stay readable.
  access(own_)->sendc_enableStaticFilter(handler(), valid());
  s = TAO::Figures::snapshot(orb_.in());
  EXPECT_EQ(figures_of(s, "enableStaticFilter")->calls, 2u);  // outstanding: not counted yet
  // Keeps the ORB object alive for the last snapshot after orb_ has been set to nil.
  CORBA::ORB_var kept = CORBA::ORB::_duplicate(orb_.in());
  orb_->destroy();
  orb_ = CORBA::ORB::_nil();
  s = TAO::Figures::snapshot(kept.in());
  // Looked up again because `s` was assigned a new snapshot and the earlier pointer went with the
  // old one.
  o = figures_of(s, "enableStaticFilter");
  ASSERT_NE(o, nullptr) << TAO::Figures::to_text(s);
  // The two that timed out and the one that the destroy ended.
  EXPECT_EQ(o->calls, 3u);
  EXPECT_EQ(o->system_exceptions, 3u);
}

TEST_F(Stopped_Server_Test, ShutdownFromAnotherThreadEndsRunAndEveryCallOnce) {
  // Two threads in run() and one waiting on a future, for a server that
  // never answers; this thread shuts the ORB down: run() returns in both,
  // the future's wait ends with BAD_INV_ORDER, every handler is called once.
  for (int i = 0; i < 20; ++i) access(own_)->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f = access(own_)->enableStaticFilter_async(valid());
  // Set only for BAD_INV_ORDER, so the check below fails if the wait returned a value.
  std::atomic<bool> future_refused{false};
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&] {
      ++started;
      run_orb();
    });
  threads.emplace_back([&] {
    ++started;
    try {
      f.get();
    } catch (const CORBA::BAD_INV_ORDER &) {
      future_refused = true;
    }
  });
  // Most likely they wait in the ORB by now; if not, they find it shut down.
  while (started.load() < 3) std::this_thread::yield();
  // With false it does not wait for completion, so this thread can go on to the joins.
  orb_->shutdown(false);
  // The joins show that run() returned in both threads and that the wait ended; a thread left
  // waiting would hang the test here.
  for (std::thread &t : threads) t.join();
  EXPECT_TRUE(future_refused.load());
  EXPECT_EQ(recorder_.count(), 20u);
  // Read after the joins, when no other thread can add to the list.
  for (const std::string &e : recorder_.ends["enableStaticFilter"])
    EXPECT_NE(e.find("BAD_INV_ORDER"), std::string::npos) << e;
}

TEST_F(Stopped_Server_Test, InterceptorsSeeATimeOutOrADestroyAsTheOneEndOfEachCall) {
  Point_Log &points = log_points();
  CORBA::PolicyList list(1);
  list.length(1);
  list[0] = timeout_policy(50 * 10000);
  CORBA::Object_var bounded = access(own_)->_set_policy_overrides(list, CORBA::SET_OVERRIDE);
  AccessManager_var timed = AccessManager::_unchecked_narrow(bounded.in());
  timed->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> f = timed->enableStaticFilter_async(valid());
  drive_until_ends(1);
  EXPECT_THROW(f.get(), CORBA::TIMEOUT);
  // One handler call and one future, so two starts and two endings, with the time-out reported by
  // its repository id.
  EXPECT_EQ(sorted(points.points()),
            each_start_then("enableStaticFilter",
                            "receive_exception IDL:omg.org/CORBA/TIMEOUT:1.0", 2));

  // Calls without a time-out end when the ORB is destroyed, and the
  // interceptors see that end.
  points.clear();
  access(own_)->sendc_enableStaticFilter(handler(), valid());
  TAO::Future<CORBA::Short> g = access(own_)->enableStaticFilter_async(valid());
  EXPECT_EQ(points.points().size(), 2u);  // both started, none ended
  orb_->destroy();
  orb_ = CORBA::ORB::_nil();
  // The future keeps its outcome by itself and can be asked after the ORB is gone.
  EXPECT_THROW(g.get(), CORBA::BAD_INV_ORDER);
  // One end from the time-out and one from the destroy.
  EXPECT_EQ(recorder_.count(), 2u);
  EXPECT_EQ(sorted(points.points()),
            each_start_then("enableStaticFilter",
                            "receive_exception IDL:omg.org/CORBA/BAD_INV_ORDER:1.0", 2));
}

TEST_F(Async_Test, ATargetThatNeverAcceptsEndsTheCallWithTransient) {
  // A port nothing listens on any more.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind() picks a free one; getsockname() then reads which. The
  // socket is never put into listening and is closed, so a connection to that port should be
  // refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len), 0);
  ::close(fd);
  // sin_port is in network byte order, hence ntohs() before it becomes text.
  const std::string url =
      "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/AccessManager";
  CORBA::Object_var obj = orb_->string_to_object(url.c_str());
  // Unchecked, because a corbaloc address carries no type and an ordinary narrow would have to
  // contact the target.
  AccessManager_var nowhere = AccessManager::_unchecked_narrow(obj.in());
  // Outside any EXPECT_THROW: a failed connection must reach the handler as an end and not come
  // out of the sendc_ call.
  nowhere->sendc_enableStaticFilter(handler(), valid());
  EXPECT_THROW(nowhere->enableStaticFilter_async(valid()).get(), CORBA::TRANSIENT);
  drive_until_ends(1);
  // An ASSERT, because the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(recorder_.ends["enableStaticFilter"].size(), 1u);
  EXPECT_NE(recorder_.ends["enableStaticFilter"][0].find("TRANSIENT"), std::string::npos);
}

}  // namespace
}  // namespace sm_test
