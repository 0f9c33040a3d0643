// A bench client of the reference server in bench mode, built twice from
// this one source: on this project's library (sm_bench_ours) and on
// omniORB's stubs (sm_bench_omniorb); binding.h holds the difference.
// bench/run starts the server, runs the two alternately and tabulates.
//
// Usage: sm_bench_<binding> --ior-dir DIR [--tls-ior-dir DIR --tls-ca FILE]
//                           [--time SECONDS] [--cases ID,...]
//        sm_bench_<binding> [--cases ID,...] --list
//
// For each case: a warm-up, then five batches of calls, timed; then a few
// calls with the allocation counter on; for the loadAllUsers cases also one
// call that measures the heap's peak. Output, one tab-separated record per
// line (bench/run reads them):
//   case  <id>  <unit>  <label>       once per case, first
//   <id>  time  <value>               median of the batches, in <unit>
//   <id>  cpu  <value>                the client process's CPU time (user
//                                     and system, all threads) per op over
//                                     the batches, in <unit>
//   <id>  allocs|bytes  <value>       heap allocations and bytes per call
//   <id>  allocs_per_item  <value>    per account or name decoded/sent
//   <id>  peak|result  <bytes>        heap growth during one call: highest,
//                                     and what stays (the result)
//   <id>  error  <text>               the case failed; the others go on
// Exit status: 0 if every case ran, 1 if any failed, 2 on a usage error.
#include "alloc_counter.h"
#include "binding.h"

#include "bench_account.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <cwchar>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef SM_BENCH_AMI
#include <dirent.h>

#include <memory>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

constexpr int batches = 5;

// Calls by each thread in one round of a threads case.
constexpr int calls_per_thread = 200;

// The most calls made with the allocation counter on, per case.
constexpr long counted_calls = 200;

// The asynchronous cases: calls ended per op of the cases that keep a
// window in flight; the time-out case's time-out, the server's delay
// before it replies all the same, and its calls.
constexpr long async_calls_per_op = 1000;
constexpr unsigned timeout_ms = 10;
constexpr unsigned timeout_reply_ms = 50;
constexpr int timeout_calls = 1000;

struct Case {
  std::string id;
  std::string label;
  std::string unit;
  double units_per_op = 1;   // what one op is worth in `unit` (accounts, calls)
  double ns_per_unit = 1;    // 1000 for a unit in microseconds
  int threads = 0;           // for the ORB's connection limit
  bool own_orb = false;      // each op brings up and destroys an ORB of its own
  std::function<void()> op;  // one measured operation, which checks its answer
  bool count_allocations = true;
  double items = 0;          // accounts or names per op, for allocs_per_item
  std::function<void(sm_bench::Alloc_Counts &)> heap;  // one call, counter on
  std::function<void()> begin, end;  // around the case (its warm-up included)
  std::function<void(const Case &)> probe;  // after the timed batches
  std::function<void(const Case &, double)> run;  // measures instead of measure()
};

[[noreturn]] void wrong(const std::string &what) { throw std::runtime_error(what); }

template <class Octets = Norvsm::SecurityToken>
Octets octets(const std::string &text) {
  Octets t;
  t.length(static_cast<CORBA::ULong>(text.size()));
  for (CORBA::ULong i = 0; i < t.length(); ++i) t[i] = static_cast<CORBA::Octet>(text[i]);
  return t;
}

Norvsm::SecurityToken bench_token(CORBA::ULong n) {
  return octets("bench:" + std::to_string(n));
}

std::string read_ior(const std::string &dir, const char *interface) {
  std::ifstream in(dir + "/" + interface + ".ior");
  std::string ior;
  if (!(in >> ior)) wrong(std::string("cannot read ") + dir + "/" + interface + ".ior");
  return ior;
}

// The accounts of a loadAllUsers reply are those of bench_account.h.
void check_account(const Norvsm::UserAccount &got, CORBA::ULong i) {
  Norvsm::UserAccount want;
  sm_bench_account::fill(want, i);
  const bool same =
      got.userid == want.userid && std::wcscmp(got.user.name.in(), want.user.name.in()) == 0 &&
      std::wcscmp(got.UserFullName.in(), want.UserFullName.in()) == 0 &&
      std::wcscmp(got.userDesc.in(), want.userDesc.in()) == 0 && got.usrType == want.usrType &&
      got.loginDurations.length() == 1 && got.loginDurations[0].WeekDays.length() == 7 &&
      got.loginDurations[0].EndTime.minute == 30 && got.loginDurations[0].WeekDays[4] &&
      !got.loginDurations[0].WeekDays[5] && got.lockflag == want.lockflag &&
      got.LoginTime == want.LoginTime && std::strcmp(got.TerminalID.in(), want.TerminalID.in()) == 0 &&
      got.userInactiveTime == want.userInactiveTime;
  if (!same) wrong("loadAllUsers: account " + std::to_string(i) + " differs from the server's");
}

void check_accounts(const Norvsm::UserAccountSeq &accounts, CORBA::ULong n, bool every) {
  if (accounts.length() != n)
    wrong("loadAllUsers: " + std::to_string(accounts.length()) + " accounts, not " +
          std::to_string(n));
  if (n == 0) return;
  if (every) {
    for (CORBA::ULong i = 0; i < n; ++i) check_account(accounts[i], i);
  } else {
    check_account(accounts[n - 1], n - 1);
  }
}

#ifdef SM_BENCH_AMI
std::string describe(const CORBA::Exception &e);
double process_cpu_ns();
void emit(const Case &c, const char *field, double value);

// checkToken calls made asynchronously by one thread on one reference. A
// window keeps `width` of them in flight: each reply sends the next while
// `refill` holds. Ends are counted by whoever runs the handler (ours: the
// thread in await; omniORB: its pool's threads).
struct Async_Calls {
  Norvsm::ProductSessionManager_ptr target = nullptr;
  Norvsm::SecurityToken token;
  Norvsm::AMI_ProductSessionManagerHandler_var handler;
  std::atomic<long> ended{0};        // replies, and time-outs when expected
  std::atomic<long> outstanding{0};  // sent and not yet ended
  std::atomic<bool> refill{false};
  std::atomic<long> wanted{0};       // what a waiter waits for ends to reach
  std::atomic<bool> failed{false};
  bool timeouts_expected = false;
  Clock::time_point last_end;        // of the last call, by its handler
  std::mutex m;
  std::condition_variable cv;
  std::string failure;  // the first, under m

  // For the next case. omniORB's last handler may still be notifying when
  // its case ends, which is why the calls outlive their cases.
  void reset(Norvsm::ProductSessionManager_ptr to, const Norvsm::SecurityToken &with) {
    target = to;
    token = with;
    handler = Norvsm::AMI_ProductSessionManagerHandler::_nil();
    ended = 0;
    outstanding = 0;
    refill = false;
    wanted = 0;
    timeouts_expected = false;
    const std::lock_guard<std::mutex> lock(m);
    failure.clear();
    failed = false;
  }
  void send() {
    ++outstanding;
    target->sendc_checkToken(handler.in(), token);
  }
  // The end of one call; `counted` for a reply (or an expected time-out).
  void end_one(bool counted = true) {
    long e = ended;
    if (counted) {
      last_end = Clock::now();
      e = ++ended;
    }
    bool again = counted && refill && !failed;
    if (again) {
      try {
        target->sendc_checkToken(handler.in(), token);  // stays outstanding
      } catch (const CORBA::Exception &x) {
        fail("sendc_checkToken: " + describe(x));
        again = false;
      }
    }
    const long left = again ? outstanding.load() : --outstanding;
    if (sm_bench::handlers_notify && (e >= wanted || left == 0 || failed)) {
      const std::lock_guard<std::mutex> lock(m);
      cv.notify_all();
    }
  }
  void fail(const std::string &why) {
    {
      const std::lock_guard<std::mutex> lock(m);
      if (failure.empty()) failure = why;
      failed = true;
    }
    cv.notify_all();
  }
  void check() {
    if (!failed) return;
    const std::lock_guard<std::mutex> lock(m);
    wrong(failure);
  }
  // Until `n` more calls than now have ended (or one failed).
  void await_ends(CORBA::ORB_ptr orb, long n) { await_until(orb, ended + n); }
  // Until `until` calls have ended: a caller that sends and then waits for
  // its call reads the count before it sends, as omniORB's handler may run
  // before the send returns.
  void await_until(CORBA::ORB_ptr orb, long until) {
    wanted = until;
    sm_bench::await(orb, m, cv, [&] { return failed || ended >= until; });
    check();
  }
  void await_idle(CORBA::ORB_ptr orb) {
    refill = false;
    sm_bench::await(orb, m, cv, [&] { return outstanding == 0; });
  }
};

// The reply handler of the asynchronous cases: the same source for both
// bindings, whose handler base classes follow the same mapping. It defines
// every operation's pair, as omniORB's base declares them all; ours may
// declare fewer, so none is marked override (the base's pure checkToken
// pair still makes a misspelt one fail to build).
class Check_Handler : public virtual POA_Norvsm::AMI_ProductSessionManagerHandler {
 public:
  explicit Check_Handler(Async_Calls &calls) : calls_(calls) {}

  void checkToken() {
    if (calls_.timeouts_expected) calls_.fail("checkToken: a reply, not a time-out");
    calls_.end_one(!calls_.timeouts_expected);
  }
  void checkToken_excep(Messaging::ExceptionHolder *holder) {
    try {
      holder->raise_exception();
      calls_.fail("checkToken_excep: no exception");
    } catch (const CORBA::TIMEOUT &e) {
      if (calls_.timeouts_expected) return calls_.end_one();
      calls_.fail("checkToken: " + describe(e));
    } catch (const CORBA::Exception &e) {
      calls_.fail("checkToken: " + describe(e));
    }
    calls_.end_one(false);
  }

 private:
  void unexpected(const char *what) { calls_.fail(std::string("an unexpected handler call: ") + what); }
#define SM_BENCH_UNUSED(op, ...)                                                   \
  void op(__VA_ARGS__) { unexpected(#op); }                                       \
  void op##_excep(Messaging::ExceptionHolder *) { unexpected(#op "_excep"); }
  SM_BENCH_UNUSED(logout)
  SM_BENCH_UNUSED(login, const Norvsm::SecurityToken &)
  SM_BENCH_UNUSED(loginByClientType, const Norvsm::SecurityToken &)
  SM_BENCH_UNUSED(getAllLoginSessions, const Norvsm::LoginSessionsSeq &)
  SM_BENCH_UNUSED(getUserLoginSessions, const Norvsm::LoginSessionsSeq &)
  SM_BENCH_UNUSED(getSession, const Norvsm::SecuritySession &)
  SM_BENCH_UNUSED(getSystemMode, Norvsm::SystemMode)
  SM_BENCH_UNUSED(getSessionMode, Norvsm::SessionMode)
  SM_BENCH_UNUSED(getSessionByRemoteIP, const Norvsm::LoginSessionsSeq &)
  SM_BENCH_UNUSED(validatePasswd)
  SM_BENCH_UNUSED(unlockTerminal)
  SM_BENCH_UNUSED(getLoginRec, const Norvsm::LoginRecSeq &)
  SM_BENCH_UNUSED(getServiceToken, CORBA::Short, const Norvsm::SecurityToken &)
  SM_BENCH_UNUSED(isServiceToken, CORBA::Short)
  SM_BENCH_UNUSED(neLogin, const Norvsm::SecurityToken &, const Norvsm::UserAccount &)
  SM_BENCH_UNUSED(neLoginByClientType, const Norvsm::SecurityToken &, const Norvsm::UserAccount &)
  SM_BENCH_UNUSED(neLogout)
  SM_BENCH_UNUSED(assignedLogin, const Norvsm::SecurityToken &)
  SM_BENCH_UNUSED(assignedLogout)
  SM_BENCH_UNUSED(neLoginBySRan, const Norvsm::SecurityToken &, const Norvsm::UserAccount &,
                  const char *)
#undef SM_BENCH_UNUSED

  Async_Calls &calls_;
};

// One handler servant, active in the RootPOA for the life of a case.
struct Active_Handler {
  PortableServer::POA_var poa;
  Check_Handler *servant = nullptr;
  PortableServer::ObjectId_var id;

  Active_Handler(CORBA::ORB_ptr orb, Async_Calls &calls) {
    CORBA::Object_var obj = orb->resolve_initial_references("RootPOA");
    poa = PortableServer::POA::_narrow(obj.in());
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    servant = new Check_Handler(calls);
    id = poa->activate_object(servant);
    calls.handler = servant->_this();
  }
  ~Active_Handler() {
    try {
      poa->deactivate_object(id.in());
    } catch (...) {
    }
    servant->_remove_ref();
  }
  Active_Handler(const Active_Handler &) = delete;
  Active_Handler &operator=(const Active_Handler &) = delete;
};

// The threads of this process now (/proc/self/task).
long thread_count() {
  long n = 0;
  if (DIR *d = ::opendir("/proc/self/task")) {
    while (const dirent *e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}
long threads_at_start = 0;

#endif

constexpr CORBA::ULong mebibyte = 1u << 20;
constexpr CORBA::ULong name_count = 10000;

// What the cases call, made once.
struct Fixture {
  Norvsm::ProductSessionManager_var sessions;
  Norvsm::ProductUserManager_var users;
  Norvsm::AccessManager_var access;
  Norvsm::SecurityToken valid = octets("valid-token");  // what AccessManager answers
  // The same server through an ORB with one no-op interceptor (ours; the
  // shared ORB for omniORB), made by the case small_interceptor.
  CORBA::ORB_var intercepted_orb;
  Norvsm::ProductSessionManager_var intercepted;
  std::string trace_file;  // small_trace's, in the server's run directory
  Norvsm::SecurityToken plain = octets("bench");
  Norvsm::UserAccount account;
  Norvsm::PasswordString password = octets<Norvsm::PasswordString>("s3cret-bench");
  Norvsm::PasswordString big_password;
  Norvsm::UserNameSeq many_names;
  Norvsm::UserNameSeq wide_name;
  Norvsm::UserAccountSeq_var accounts;
  // The same server again, listening with TLS (--tls-ior-dir), and the CA
  // that signed its certificate.
  Norvsm::ProductSessionManager_var tls_sessions;
  Norvsm::ProductUserManager_var tls_users;
  std::string plain_ior, tls_ior;  // ProductSessionManager's
  std::string tls_ca;
  const char *program = "";
  CORBA::ORB_ptr orb = nullptr;  // the shared one
#ifdef SM_BENCH_AMI
  Async_Calls async;  // the asynchronous cases'
  std::unique_ptr<Active_Handler> handler;  // the asynchronous case's, while it runs
  Norvsm::ProductSessionManager_var timed;  // with a round-trip time-out
#endif
};

void need_tls(const Fixture &f) {
  if (CORBA::is_nil(f.tls_users.in()) && f.tls_ior.empty())
    wrong("no TLS server (--tls-ior-dir and --tls-ca)");
}

// The first call on a new connection: an ORB of its own, one reference,
// one small call, the ORB destroyed.
void first_call(const Fixture &f, bool tls) {
  if (tls) need_tls(f);
  CORBA::ORB_var orb = sm_bench::init_orb(f.program, 1, tls ? f.tls_ca : std::string());
  {
    CORBA::Object_var obj = orb->string_to_object((tls ? f.tls_ior : f.plain_ior).c_str());
    Norvsm::ProductSessionManager_var s = Norvsm::ProductSessionManager::_unchecked_narrow(obj.in());
    s->checkToken(f.plain);
  }
  orb->destroy();
}


// The token says the password's length, which the server checks.
void create_user(Fixture &f, const Norvsm::SecurityToken &token,
                 const Norvsm::PasswordString &password) {
  CORBA::Long userid = 0;
  const CORBA::Long r = f.users->createUser(token, f.account, password, userid);
  if (r != static_cast<CORBA::Long>(password.length()) || userid != f.account.userid)
    wrong("createUser: the server saw other arguments than were sent");
}

// A case of one call per op.
Case call_case(std::string id, std::string label, std::string unit, std::function<void()> op) {
  Case c;
  c.id = std::move(id);
  c.label = std::move(label);
  c.unit = std::move(unit);
  c.ns_per_unit = c.unit == "us/call" ? 1000 : 1;
  c.op = std::move(op);
  return c;
}

std::vector<Case> make_cases(Fixture &f) {
  std::vector<Case> cases;
  auto add = [&](Case c) { cases.push_back(std::move(c)); };

  add(call_case("small", "small call (checkToken)", "ns/call",
                [&f] { f.sessions->checkToken(f.plain); }));
  // The wait of an asynchronous call against a synchronous one of the same
  // size: ours sends enableStaticFilter_async and waits in the future's
  // get(), which reads the multiplexed connection; omniORB, whose stubs
  // have no AMI here, makes the call synchronously in both cases.
  add(call_case("small_sync_access", "small call (enableStaticFilter)", "ns/call",
                [&f] { f.access->enableStaticFilter(f.valid); }));
  add(call_case("small_async", "small call asynchronous, future get()", "ns/call",
                [&f] { sm_bench::enable_filter_async(f.access.in(), f.valid); }));
  // The small call watched: by one client request interceptor that does
  // nothing, and with the trace's invocation category on, written to a
  // file. omniORB has neither and makes the plain call.
  {
    Case c = call_case("small_interceptor", "small call, one no-op interceptor", "ns/call",
                       [&f] { f.intercepted->checkToken(f.plain); });
    c.begin = [&f] {
      if (!CORBA::is_nil(f.intercepted.in())) return;
      f.intercepted_orb = sm_bench::intercepted_orb(f.program, f.orb);
      CORBA::Object_var obj = f.intercepted_orb->string_to_object(f.plain_ior.c_str());
      f.intercepted = Norvsm::ProductSessionManager::_unchecked_narrow(obj.in());
    };
    add(std::move(c));
  }
  {
    Case c = call_case("small_trace", "small call, invocation trace to a file", "ns/call",
                       [&f] { f.sessions->checkToken(f.plain); });
    c.begin = [&f] { sm_bench::trace_invocations(f.trace_file); };
    c.end = [] { sm_bench::trace_invocations(""); };
    add(std::move(c));
  }
  add(call_case("enum", "enum result (getSystemMode)", "ns/call", [&f] {
    if (f.sessions->getSystemMode(f.plain) != Norvsm::RUNTIME_MODE)
      wrong("getSystemMode: not RUNTIME_MODE");
  }));
  // A reference from its string to its first reply, as a client starts:
  // string_to_object of the IOR (which names the interface), _narrow (a
  // round trip if it asks the server) and the first call, on the
  // connection already open (first_call has the cost of connecting).
  add(call_case("narrow_first_call", "string_to_object + narrow + first call", "ns/call", [&f] {
    CORBA::Object_var obj = f.orb->string_to_object(f.plain_ior.c_str());
    Norvsm::ProductSessionManager_var s = Norvsm::ProductSessionManager::_narrow(obj.in());
    if (CORBA::is_nil(s.in())) wrong("_narrow: not a ProductSessionManager");
    s->checkToken(f.plain);
  }));
  {
    const Norvsm::SecurityToken token = bench_token(f.password.length());
    add(call_case("create", "createUser", "ns/call",
                  [&f, token] { create_user(f, token, f.password); }));
  }
  {
    const Norvsm::SecurityToken token = bench_token(mebibyte);
    add(call_case("create_1m", "createUser, 1 MiB password", "us/call",
                  [&f, token] { create_user(f, token, f.big_password); }));
  }

  for (CORBA::ULong n : {10u, 1000u, 10000u, 100000u}) {
    Case c;
    c.id = "load_" + std::to_string(n);
    c.label = "loadAllUsers, " + std::to_string(n) + " accounts";
    c.unit = "ns/account";
    c.units_per_op = n;
    c.items = n;
    const Norvsm::SecurityToken token = bench_token(n);
    c.op = [&f, token, n] {
      f.users->loadAllUsers(token, true, f.accounts.out());
      check_accounts(f.accounts.in(), n, false);
    };
    c.heap = [&f, token, n](sm_bench::Alloc_Counts &counts) {
      f.accounts = new Norvsm::UserAccountSeq;  // the last result goes first
      Norvsm::UserAccountSeq_var fresh;
      sm_bench::start_counting();
      f.users->loadAllUsers(token, true, fresh.out());
      counts = sm_bench::stop_counting();
      check_accounts(fresh.in(), n, true);
    };
    add(std::move(c));
  }

  {
    const Norvsm::SecurityToken token = bench_token(name_count);
    Case c = call_case("delete_10k", "deleteUser, 10,000 names", "us/call",
                       [&f, token] { f.users->deleteUser(token, f.many_names); });
    c.items = name_count;
    add(std::move(c));
  }
  {
    const Norvsm::SecurityToken token = bench_token(1);
    add(call_case("delete_wide_1m", "deleteUser, one 1 MiB wide-string name", "us/call",
                  [&f, token] { f.users->deleteUser(token, f.wide_name); }));
  }

  // Over TLS: the same server listening with TLS (bench/run starts a second
  // one), the connection made during the warm-up.
  add(call_case("tls_small", "TLS: small call (checkToken)", "ns/call", [&f] {
    need_tls(f);
    f.tls_sessions->checkToken(f.plain);
  }));
  {
    const CORBA::ULong n = 10000;
    Case c;
    c.id = "tls_load_10000";
    c.label = "TLS: loadAllUsers, 10000 accounts";
    c.unit = "ns/account";
    c.units_per_op = n;
    c.items = n;
    const Norvsm::SecurityToken token = bench_token(n);
    c.op = [&f, token, n] {
      need_tls(f);
      f.tls_users->loadAllUsers(token, true, f.accounts.out());
      check_accounts(f.accounts.in(), n, false);
    };
    add(std::move(c));
  }
  // The handshake's cost: the first call on a new connection, with and
  // without TLS (the difference is the handshake).
  for (bool tls : {false, true}) {
    Case c = call_case(tls ? "tls_first_call" : "first_call",
                       tls ? "TLS: first call (new ORB, connect, handshake)"
                           : "first call (new ORB, connect)",
                       "us/call", [&f, tls] { first_call(f, tls); });
    c.own_orb = true;
    c.count_allocations = false;
    add(std::move(c));
  }

  for (int threads : {16, 32}) {
    Case c;
    c.id = "threads_" + std::to_string(threads);
    c.label = std::to_string(threads) + " threads, checkToken on one reference";
    c.unit = "ns/call";
    c.units_per_op = threads * calls_per_thread;
    c.threads = threads;
    c.count_allocations = false;
    c.op = [&f, threads] {
      std::mutex failed_mutex;
      std::exception_ptr failed;
      std::vector<std::thread> pool;
      for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
          try {
            for (int i = 0; i < calls_per_thread; ++i) f.sessions->checkToken(f.plain);
          } catch (...) {
            const std::lock_guard<std::mutex> lock(failed_mutex);
            if (!failed) failed = std::current_exception();
          }
        });
      }
      for (std::thread &t : pool) t.join();
      if (failed) std::rethrow_exception(failed);
    };
    add(std::move(c));
  }
#ifdef SM_BENCH_AMI
  // Asynchronous calls (the _ami clients): checkToken through sendc_ and a
  // reply handler, one thread, one reference. Ours drives its ORB on that
  // thread; omniORB runs each call on a thread of its pool.
  auto async_begin = [&f](int width) {
    f.async.reset(f.sessions.in(), f.plain);
    f.handler = std::make_unique<Active_Handler>(f.orb, f.async);
    f.async.refill = width > 0;
    for (int i = 0; i < width; ++i) f.async.send();
  };
  auto async_end = [&f] {
    if (!f.handler) return;
    try {
      f.async.await_idle(f.orb);
    } catch (...) {
      // Calls that never ended may still reach the handler: it stays.
      f.handler.release();
      return;
    }
    f.handler.reset();
  };
  for (int width : {64, 1000}) {
    Case c;
    c.id = "ami_" + std::to_string(width);
    c.label = "AMI: " + std::to_string(width) + " checkToken in flight, 1 thread";
    c.unit = "ns/call";
    c.units_per_op = async_calls_per_op;
    c.items = async_calls_per_op;
    c.threads = width;
    c.begin = [async_begin, width] { async_begin(width); };
    c.op = [&f] { f.async.await_ends(f.orb, async_calls_per_op); };
    c.probe = [](const Case &c) {
      emit(c, "threads", static_cast<double>(thread_count()));
      emit(c, "threads_at_start", static_cast<double>(threads_at_start));
    };
    c.end = async_end;
    add(std::move(c));
  }
  {
    Case c = call_case("ami_single", "AMI: one checkToken at a time", "ns/call", [&f] {
      const long until = f.async.ended + 1;
      f.async.send();
      f.async.await_until(f.orb, until);
    });
    c.begin = [async_begin] { async_begin(0); };
    c.end = async_end;
    add(std::move(c));
  }
  {
    Case c;
    c.id = "ami_timeout";
    c.label = "AMI: TIMEOUT after its deadline, p99";
    c.unit = "us late";
    c.count_allocations = false;
    c.begin = [&f, async_begin] {
      async_begin(0);
      f.timed = sm_bench::with_timeout(f.orb, f.plain_ior, timeout_ms);
      Async_Calls &a = f.async;
      a.target = f.timed.in();
      a.token = octets("bench:" + std::to_string(timeout_reply_ms));
      a.timeouts_expected = true;
    };
    c.run = [&f](const Case &c, double) {
      Async_Calls &a = f.async;
      std::vector<double> late;
      const int warm = 20;
      double cpu0 = 0;
      for (int i = 0; i < warm + timeout_calls; ++i) {
        if (i == warm) cpu0 = process_cpu_ns();
        const long until = a.ended + 1;
        const Clock::time_point t0 = Clock::now();
        a.send();
        a.await_until(f.orb, until);
        if (i >= warm)
          late.push_back(std::chrono::duration<double, std::micro>(
                             a.last_end - t0 - std::chrono::milliseconds(timeout_ms))
                             .count());
      }
      const double cpu = process_cpu_ns() - cpu0;
      std::sort(late.begin(), late.end());
      const auto at = [&late](double q) {
        return late[std::min(late.size() - 1, static_cast<std::size_t>(q * late.size()))];
      };
      emit(c, "time", at(0.99));
      emit(c, "cpu", cpu / timeout_calls / 1000);
      emit(c, "late_median", at(0.5));
      emit(c, "late_max", late.back());
      emit(c, "late_min", late.front());
    };
    c.end = [&f, async_end] {
      async_end();
      f.timed = Norvsm::ProductSessionManager::_nil();
    };
    add(std::move(c));
  }
#endif
  return cases;
}

void fill_fixture(Fixture &f) {
  sm_bench_account::fill(f.account, 4242);
  f.big_password.length(mebibyte);
  for (CORBA::ULong i = 0; i < mebibyte; ++i)
    f.big_password[i] = static_cast<CORBA::Octet>('!' + i % 94);
  f.many_names.length(name_count);
  for (CORBA::ULong i = 0; i < f.many_names.length(); ++i)
    f.many_names[i].name = sm_bench_account::user_name(i).c_str();
  // 1 MiB as UTF-16: letters, digits and a few characters beyond Latin-1.
  const std::wstring alphabet = L"abcdefghijklmnopqrstuvwxyz0123456789\u00e4\u00f6\u00fc\u00df\u4e2d\u6587";
  std::wstring big(mebibyte / 2, L' ');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = alphabet[i % alphabet.size()];
  f.wide_name.length(1);
  f.wide_name[0].name = big.c_str();
}

std::string describe(const CORBA::Exception &e) {
  std::ostringstream s;
  s << "CORBA::" << e._name();
  if (const CORBA::SystemException *sys = CORBA::SystemException::_downcast(&e)) {
    static const char *const completion[] = {"yes", "no", "maybe"};
    const unsigned c = static_cast<unsigned>(sys->completed());
    s << " (minor 0x" << std::hex << sys->minor() << std::dec << ", completed "
      << (c < 3 ? completion[c] : "?") << ")";
  }
  return s.str();
}

double process_cpu_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void emit(const Case &c, const char *field, double value) {
  std::printf("%s\t%s\t%.6g\n", c.id.c_str(), field, value);
}

void measure(const Case &c, double budget) {
  if (c.run) return c.run(c, budget);
  // Warm-up: connections, the server's kept accounts, the allocator.
  Clock::time_point t0 = Clock::now();
  long warm = 0;
  do {
    c.op();
    ++warm;
  } while (seconds_since(t0) < budget * 0.1);
  const double per_op = seconds_since(t0) / static_cast<double>(warm);
  const long per_batch = std::max(1L, static_cast<long>(budget * 0.9 / batches / per_op));

  std::vector<double> values;
  const double cpu0 = process_cpu_ns();
  for (int b = 0; b < batches; ++b) {
    t0 = Clock::now();
    for (long i = 0; i < per_batch; ++i) c.op();
    values.push_back(seconds_since(t0) * 1e9 / static_cast<double>(per_batch) / c.units_per_op /
                     c.ns_per_unit);
  }
  const double cpu = process_cpu_ns() - cpu0;
  if (c.probe) c.probe(c);
  std::sort(values.begin(), values.end());
  emit(c, "time", values[values.size() / 2]);
  emit(c, "cpu", cpu / static_cast<double>(per_batch * batches) / c.units_per_op / c.ns_per_unit);

  if (c.count_allocations) {
    const long k = std::min(per_batch, counted_calls);
    sm_bench::start_counting();
    for (long i = 0; i < k; ++i) c.op();
    const sm_bench::Alloc_Counts counts = sm_bench::stop_counting();
    const double calls = static_cast<double>(counts.calls) / static_cast<double>(k);
    emit(c, "allocs", calls);
    emit(c, "bytes", static_cast<double>(counts.bytes) / static_cast<double>(k));
    if (c.items > 0) emit(c, "allocs_per_item", calls / c.items);
  }
  if (c.heap) {
    sm_bench::Alloc_Counts counts;
    c.heap(counts);
    emit(c, "peak", static_cast<double>(counts.peak));
    emit(c, "result", static_cast<double>(counts.net));
  }
}

int usage(const char *program) {
  std::fprintf(stderr,
               "usage: %s --ior-dir DIR [--tls-ior-dir DIR --tls-ca FILE] [--time SECONDS]\n"
               "          [--cases ID,...] [--list]\n"
               "  --ior-dir DIR   the reference server's run directory (--bench mode)\n"
               "  --tls-ior-dir DIR, --tls-ca FILE  the same server listening with TLS, and\n"
               "                  the CA of its certificate (for the tls_ cases)\n"
               "  --time SECONDS  time per case, warm-up included (default 1)\n"
               "  --cases ID,...  only these cases (default: all; --list names them)\n"
               "  --list          name the cases and exit\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
#ifdef SM_BENCH_AMI
  threads_at_start = thread_count();
#endif
  std::string ior_dir, tls_ior_dir;
  Fixture f;
  f.program = argv[0];
  double budget = 1.0;
  std::vector<std::string> only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      list = true;
    } else if ((a == "--ior-dir" || a == "--time" || a == "--cases" || a == "--tls-ior-dir" ||
                a == "--tls-ca") &&
               i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--ior-dir") {
        ior_dir = v;
      } else if (a == "--tls-ior-dir") {
        tls_ior_dir = v;
      } else if (a == "--tls-ca") {
        f.tls_ca = v;
      } else if (a == "--time") {
        char *end = nullptr;
        budget = std::strtod(v.c_str(), &end);
        if (end == v.c_str() || *end != '\0' || !(budget > 0 && budget <= 600)) {
          std::fprintf(stderr, "%s: bad --time '%s' (seconds, above 0, at most 600)\n", argv[0],
                       v.c_str());
          return 2;
        }
      } else {
        std::stringstream s(v);
        for (std::string id; std::getline(s, id, ',');)
          if (!id.empty()) only.push_back(id);
      }
    } else {
      return usage(argv[0]);
    }
  }

  std::vector<Case> cases = make_cases(f);
  if (!only.empty()) {
    for (const std::string &id : only) {
      if (std::none_of(cases.begin(), cases.end(), [&](const Case &c) { return c.id == id; })) {
        std::fprintf(stderr, "%s: no case '%s' (--list names them)\n", argv[0], id.c_str());
        return 2;
      }
    }
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [&](const Case &c) {
                                 return std::find(only.begin(), only.end(), c.id) == only.end();
                               }),
                cases.end());
  }
  if (list) {
    for (const Case &c : cases) std::printf("%s\t%s\n", c.id.c_str(), c.label.c_str());
    return 0;
  }
  if (ior_dir.empty()) return usage(argv[0]);

  if (tls_ior_dir.empty() != f.tls_ca.empty()) return usage(argv[0]);
  sm_bench::prepare_tls(f.tls_ca);

  int threads = 1;
  for (const Case &c : cases) threads = std::max(threads, c.threads);
  // omniORB has one ORB per process: the cases that make their own run
  // without the shared one.
  const bool shared_orb =
      std::any_of(cases.begin(), cases.end(), [](const Case &c) { return !c.own_orb; });
  int status = 0;
  try {
    f.plain_ior = read_ior(ior_dir, "ProductSessionManager");
    f.trace_file = ior_dir + "/" + sm_bench::binding_name + "-trace.log";
    if (!tls_ior_dir.empty()) f.tls_ior = read_ior(tls_ior_dir, "ProductSessionManager");
    CORBA::ORB_var orb =
        shared_orb ? sm_bench::init_orb(argv[0], threads, f.tls_ca) : CORBA::ORB::_nil();
    if (shared_orb) {
      f.orb = orb.in();
      CORBA::Object_var obj = orb->string_to_object(f.plain_ior.c_str());
      f.sessions = Norvsm::ProductSessionManager::_narrow(obj.in());
      obj = orb->string_to_object(read_ior(ior_dir, "ProductUserManager").c_str());
      f.users = Norvsm::ProductUserManager::_narrow(obj.in());
      obj = orb->string_to_object(read_ior(ior_dir, "AccessManager").c_str());
      f.access = Norvsm::AccessManager::_narrow(obj.in());
      if (CORBA::is_nil(f.sessions.in()) || CORBA::is_nil(f.users.in()) ||
          CORBA::is_nil(f.access.in()))
        wrong("the references are not those of the reference server");
      if (!tls_ior_dir.empty()) {
        obj = orb->string_to_object(f.tls_ior.c_str());
        f.tls_sessions = Norvsm::ProductSessionManager::_unchecked_narrow(obj.in());
        obj = orb->string_to_object(read_ior(tls_ior_dir, "ProductUserManager").c_str());
        f.tls_users = Norvsm::ProductUserManager::_unchecked_narrow(obj.in());
      }
    }
    fill_fixture(f);

    for (const Case &c : cases) {
      std::printf("case\t%s\t%s\t%s\n", c.id.c_str(), c.unit.c_str(), c.label.c_str());
      std::fflush(stdout);
      std::string failure;
      try {
        if (c.begin) c.begin();
        struct End {
          const Case &c;
          ~End() {
            if (c.end) c.end();
          }
        } end{c};
        measure(c, budget);
      } catch (const CORBA::Exception &e) {
        failure = describe(e);
      } catch (const std::exception &e) {
        failure = e.what();
      }
      if (!failure.empty()) {
        std::printf("%s\terror\t%s\n", c.id.c_str(), failure.c_str());
        status = 1;
      }
      std::fflush(stdout);
    }
    f.accounts = new Norvsm::UserAccountSeq;
    f.sessions = Norvsm::ProductSessionManager::_nil();
    f.users = Norvsm::ProductUserManager::_nil();
    f.tls_sessions = Norvsm::ProductSessionManager::_nil();
    f.tls_users = Norvsm::ProductUserManager::_nil();
    f.intercepted = Norvsm::ProductSessionManager::_nil();
    if (!CORBA::is_nil(f.intercepted_orb.in()) && f.intercepted_orb.in() != orb.in())
      f.intercepted_orb->destroy();
    f.intercepted_orb = CORBA::ORB::_nil();
    if (shared_orb) orb->destroy();
  } catch (const CORBA::Exception &e) {
    std::fprintf(stderr, "%s (%s): %s\n", argv[0], sm_bench::binding_name, describe(e).c_str());
    return 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s (%s): %s\n", argv[0], sm_bench::binding_name, e.what());
    return 1;
  }
  return status;
}
