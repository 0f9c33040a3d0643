// Shared pieces of the naming tests: one omniNames for the whole binary,
// filled once with the bindings below, a fresh ORB per test, and the
// outcome of a call as one line of text so that tables can state it.
//
// The bound objects are references made up by the test: each has its own
// object key ("k-...") and points at a loopback port that refuses
// connections, so a resolved reference is recognised by its key and is
// never called.
#ifndef SM_TESTS_NAMING_NAMING_TEST_H
#define SM_TESTS_NAMING_NAMING_TEST_H

#include "naming/Naming_Server.h"

#include "orb/orb.h"
#include "orb/naming/Corbaname.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/naming/Naming_Client.h"
#include "orb/object/Stub.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sm_test {
namespace naming {

constexpr const char naming_context_id[] = "IDL:omg.org/CosNaming/NamingContext:1.0";

// A loopback port held by a socket that does not listen: connecting to it is
// refused, and no other process can take it meanwhile.
class Refused_Port {
 public:
  Refused_Port();
  ~Refused_Port();
  Refused_Port(const Refused_Port &) = delete;
  Refused_Port &operator=(const Refused_Port &) = delete;
  unsigned short port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

// A name from (id, kind) pairs, built without the string form.
TAO::Naming::Name make_name(const std::vector<std::pair<std::string, std::string>> &parts);

// One binding the environment makes: a name, and the key of the made-up
// object bound to it (empty: a new context is bound instead; "live": the
// live object).
struct Binding {
  std::vector<std::pair<std::string, std::string>> name;
  std::string key;
};
const std::vector<Binding> &bindings();

// omniNames, started and filled before the first test.
class Naming_Environment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static Naming_Server *server();       // null if it could not be started
  static const std::string &error();    // why not
  static unsigned short port();
  static unsigned short refused_port();
  // The port of the object bound as "live": it answers _is_a (false) and
  // raises OBJECT_NOT_EXIST for anything else.
  static unsigned short live_port();
  // A made-up reference of key `key`, as an IOR: string.
  static std::string made_up_ior(const std::string &key);
};

// "ok <key>" for a reference to a made-up object, "ok nil", "ok object
// <host>:<port>/<key>" for any other; for an exception its name, then for a
// system exception its minor code (by name where the runtime has one) and
// completion: "OBJECT_NOT_EXIST NAME_NOT_FOUND NO".
std::string describe(CORBA::Object_ptr obj);
std::string describe(const CORBA::Exception &e);

template <typename F>
std::string outcome(F &&f) {
  try {
    CORBA::Object_var obj = f();
    return describe(obj.in());
  } catch (const CORBA::Exception &e) {
    return describe(e);
  }
}

// An outcome as a table states it: exactly, or up to a final '*'.
::testing::AssertionResult matches(const std::string &got, const std::string &expected);

// Replaces {P} by the omniNames port, {R} by the refused port and {L} by
// the live object's port.
std::string expand(std::string url);

// Every test has its own ORB (its own connections), with time-outs so that
// a call that gets no answer fails instead of hanging.
class Naming_Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void init_orb(const std::vector<std::string> &extra = {});
  CORBA::Object_ptr object(const std::string &url) {
    return orb_->string_to_object(expand(url).c_str());
  }
  // The root context, by corbaloc.
  CORBA::Object_ptr root();

  CORBA::ORB_var orb_;
};

}  // namespace naming
}  // namespace sm_test

#endif
