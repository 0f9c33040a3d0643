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
