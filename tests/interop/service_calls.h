// Every operation of the service as one entry of a table: how our client
// calls it on the reference server with the values that the server expects
// (tools/reference-server/service_values.h), and what it must get back.
// One driver runs an entry either to its normal answer, where every result,
// out and inout value is compared with its expected value, or to one of its
// declared exceptions, which must arrive as its class with the expected
// members and leave every out holder of a variable-size value null.
//
// An outcome is text: empty when the call came back as expected, otherwise
// what differed (an answer's member path, a wrong exception, or the
// server's refusal decoded into operation and argument).
#ifndef SM_TESTS_INTEROP_SERVICE_CALLS_H
#define SM_TESTS_INTEROP_SERVICE_CALLS_H

#include "interop_test.h"

#include "tools/reference-server/service_values.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace sm_test {

// One reference per service object of the server, narrowed by asking it.
struct Service_Objects {
  Norvsm::ProductSessionManager_var session;
  Norvsm::AccessManager_var access;
  Norvsm::ProductUserManager_var users;
  Norvsm::ProductUserGroupManager_var groups;
  Norvsm::ProductDomainManager_var domain;
  Norvsm::StaticTypeManager_var static_types;
  Norvsm::StaticTypeViewManager_var static_type_views;

  // Empty when all seven narrowed to proxies, else which did not.
  std::string resolve(CORBA::ORB_ptr orb, const Reference_Server &server);
};

// What one call asks the server for: its answer, or the raise_index-th
// exception that the operation declares.
struct Ask {
  int raise_index = -1;
  const char *exception = nullptr;  // its bare name

  bool answers() const { return raise_index < 0; }
};

// Out holders of a call, checked after an exception while they still exist.
class Holders {
 public:
  // Runs f; if it throws, notes whether every holder is still null, and
  // lets the exception pass.
  template <class F, class... H>
  void call(F &&f, const H &...holders) {
    try {
      f();
    } catch (...) {
      null_after_raise = (is_null(holders) && ...);
      throw;
    }
  }

  bool null_after_raise = true;

 private:
  template <class H>
  static bool is_null(const H &h) {
    if constexpr (std::is_same_v<H, CORBA::String_var>)
      return h.in() == nullptr;
    else
      return h.ptr() == nullptr;
  }
};

// The check of one declared exception: `expect` runs the call and says how
// its outcome differs from that exception with its expected members.
struct Raise_Case {
  const char *name;
  std::function<std::string(const std::function<std::string()> &call)> expect;
};

// The expected values of one operation's slots, by position (0 the result,
// parameters from 1, service_values.h), built once per slot.
class Values {
 public:
  Values(std::uint32_t interface, std::uint32_t operation)
      : interface_(interface), operation_(operation) {}

  std::uint32_t at(std::uint32_t position) const {
    return sm_service::slot(interface_, operation_, position);
  }

  template <class T>
  const T &in(std::uint32_t position) const {
    static std::mutex lock;
    static std::map<std::uint32_t, std::unique_ptr<const T>> built;
    const std::uint32_t s = at(position);
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<const T> &v = built[s];
    if (!v) v.reset(new T(sm_service::value<T>(s)));
    return *v;
  }
  const char *text(std::uint32_t position) const;
  const wchar_t *wide(std::uint32_t position) const;

  // "" when actual is the expected value at the position, else where not.
  template <class T>
  std::string same(std::uint32_t position, const char *what, const T &actual) const {
    return sm_judge::first_difference(in<T>(position), actual, what);
  }
  template <class T>
  std::string same_ptr(std::uint32_t position, const char *what, const T *actual) const {
    return actual ? same(position, what, *actual) : std::string(what) + " is null";
  }
  std::string same_text(std::uint32_t position, const char *what, const char *actual) const;

 private:
  std::uint32_t interface_;
  std::uint32_t operation_;
};

// How a call passes its selector (service_values.h) for an Ask: the
// expected value to be answered, else the request of the asked exception.
Norvsm::SecurityToken token_for(const Ask &a);
Norvsm::UserName user_for(const Values &v, std::uint32_t position, const Ask &a);
std::string text_for(const Values &v, std::uint32_t position, const Ask &a);
std::wstring wide_for(const Values &v, std::uint32_t position, const Ask &a);
CORBA::ULong number_for(const Values &v, std::uint32_t position, const Ask &a);

// What an entry's call is given: the objects, the operation's values, what
// to ask the server for and the out holders' check.
struct Call_Context {
  Service_Objects &objects;
  const Values &values;
  const Ask &ask;
  Holders &holders;
};

struct Operation_Case {
  std::uint32_t interface;
  std::uint32_t operation;
  const char *name;
  std::vector<const char *> parameters;  // names, in IDL order
  std::vector<Raise_Case> raises;        // in the order of the raises clause
  // Calls the operation as the context asks; returns what differs in the
  // answer, and lets an exception pass.
  std::function<std::string(Call_Context &)> call;

  std::string label() const;  // "ProductUserManager_createUser"
};

// All 79 operations: the 78 of the module and the logout that
// ProductSessionManager inherits (its operation 0).
const std::vector<Operation_Case> &operation_cases();

// Runs one call of `op`: its answer (raise_index -1) or its raise_index-th
// declared exception. Empty when it came back as expected.
std::string run(const Operation_Case &op, Service_Objects &objects, int raise_index);

// The differences found, joined with "; "; empty when there are none.
std::string all(std::initializer_list<std::string> differences);

// What the server's refusal of an argument names, from the minor code of
// its CORBA::BAD_PARAM: "ProductUserManager::createUser argument 2 (account)".
std::string describe_mismatch(CORBA::ULong minor);

// An exception as the tables state it: a refused argument by name, else
// the exception's own text.
std::string describe_call_exception(const CORBA::Exception &e);

}  // namespace sm_test

#endif
