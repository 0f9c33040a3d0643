// Shared pieces of the wire tests: an ORB per test, references to scripted
// peers, raw calls with made-up signatures, and catching exceptions so that
// a table can state the expected class, minor code and completion.
#ifndef SM_TESTS_WIRE_WIRE_TEST_H
#define SM_TESTS_WIRE_WIRE_TEST_H

#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"
#include "support/Memory_Network.h"

#include "orb/invocation/Argument.h"
#include "orb/invocation/Invocation_Adapter.h"
#include "sm_stub/sm_stub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace sm_test {

constexpr const char manager_type_id[] = "IDL:Norvsm/StaticTypeViewManager:1.0";
constexpr const char echo_type_id[] = "IDL:SmTest/Echo:1.0";
constexpr CORBA::ULong omg_unknown_user_exception = 0x4F4D0001;  // UNKNOWN, OMG minor 1

// The suite runs a second time with SM_WIRE_TRACE set (the wire_traced
// registration): every ORB of a test then has every trace category on,
// written to a file of the test's own, so that each behaviour the suite
// checks is also checked with tracing on. When the test ends, every line
// of the file must be a well-formed trace line (SM_WIRE_TRACE_KEEP=1 keeps
// the file, in TMPDIR, for a look).
class Trace_File {
 public:
  static bool wanted() { return std::getenv("SM_WIRE_TRACE") != nullptr; }

  // The ORB options that turn it on, the file made on first use.
  std::vector<std::string> options();
  // Empty when every line is a trace line, else the first that is not.
  std::string check_and_remove();

 private:
  std::string path_;
};

// A fresh ORB for each test (its own id, so no connection outlives the
// test), with time-outs so that an ORB that waits for a reply that never
// comes fails the test instead of hanging it.
class Wire_Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  virtual std::vector<std::string> extra_orb_options() const { return {}; }

  CORBA::Object_ptr object(const std::string &url) {
    return orb_->string_to_object(url.c_str());
  }

  // A proxy without asking the peer for its type.
  Norvsm::StaticTypeViewManager_ptr manager(const std::string &url) {
    CORBA::Object_var obj = object(url);
    return Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
  }

  CORBA::ORB_var orb_;
  Trace_File trace_;
};

// An ORB over the in-memory network (support/Memory_Network.h): servers
// scripted as for Giop_Peer, no socket, and time on the network's clock, so
// that time-outs are reached at once and exactly. The network outlives the
// ORB and every reference of the test.
class Memory_Test : public ::testing::Test {
 protected:
  void TearDown() override;

  // The ORB, with these options (the ORB of the test until the next init).
  void init(std::vector<std::string> options = {});

  CORBA::Object_ptr object(const std::string &url) {
    if (CORBA::is_nil(orb_.in())) init();
    return orb_->string_to_object(url.c_str());
  }

  // A proxy without asking the server for its type.
  Norvsm::StaticTypeViewManager_ptr manager(const std::string &url) {
    CORBA::Object_var obj = object(url);
    return Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
  }

  Memory_Network net_;
  CORBA::ORB_var orb_;
  Trace_File trace_;
};

// The stream of a reply in the host's order, as the ORB's own streams are.
constexpr bool host_little_endian = ACE_CDR_BYTE_ORDER == 1;

// What `write` puts into one of the runtime's output streams.
template <class F>
Bytes encode(F &&write) {
  TAO_OutputCDR cdr;
  write(cdr);
  Bytes b;
  for (const ACE_Message_Block *m = cdr.begin(); m != nullptr; m = m->cont())
    b.insert(b.end(), m->rd_ptr(), m->wr_ptr());
  return b;
}

// An octet sequence as the peer's CDR writes it.
Bytes octet_seq(const Bytes &v, bool little_endian);

Norvsm::SecurityToken token(const Bytes &octets);

// A NO_EXCEPTION reply carrying one long long.
Bytes longlong_reply(const Received_Request &r, CORBA::LongLong v);

// ---- raw calls with signatures the service does not have ----

// long long op()
CORBA::LongLong call_longlong(CORBA::Object_ptr target, const char *op);

// wstring echoW(in wstring s)
std::wstring call_echo_w(CORBA::Object_ptr target, const CORBA::WChar *s);

// ---- exceptions ----

struct Caught {
  std::unique_ptr<CORBA::Exception> exception;  // null: nothing was thrown
  std::type_index type = typeid(void);

  const CORBA::SystemException *system() const {
    return CORBA::SystemException::_downcast(exception.get());
  }
};

// Runs f and keeps a copy of the CORBA exception it throws (other
// exceptions propagate and fail the test).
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

// Runs f; a CORBA exception fails the assertion with the exception's text.
template <typename F>
::testing::AssertionResult succeeds(F &&f) {
  const Caught c = catch_corba(std::forward<F>(f));
  if (c.exception) return ::testing::AssertionFailure() << c.exception->_info().c_str();
  return ::testing::AssertionSuccess();
}

// The class, completion and (unless `any_minor`) minor code of a system exception.
struct Expected_System {
  std::type_index type;
  CORBA::CompletionStatus completed;
  CORBA::ULong minor;
  bool any_minor = false;
};

::testing::AssertionResult is_system(const Caught &c, const Expected_System &e);

}  // namespace sm_test

#endif
