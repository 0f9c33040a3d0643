// What the asynchronous suites share: a reference server per test suite, a
// fresh ORB per test (its own id, so no connection outlives the test) with
// its RootPOA for the reply handlers, and the end of a call as the tables
// state it.
#ifndef SM_TESTS_AMI_AMI_FIXTURE_H
#define SM_TESTS_AMI_AMI_FIXTURE_H

#include "interop_test.h"

#include "sm_stub/ami/sm_stub_ami.h"

#include <string>
#include <vector>

namespace sm_test {

// What a call ended with, as the tables state it: "" for the expected
// answer, "raised NAME" for a user exception, else the system exception.
inline std::string raised(const CORBA::Exception &e) {
  if (dynamic_cast<const CORBA::UserException *>(&e)) return std::string("raised ") + e._name();
  return e._info().c_str();
}

inline std::string raised(Messaging::ExceptionHolder *h) {
  try {
    h->raise_exception();
  } catch (const CORBA::Exception &e) {
    return raised(e);
  }
  return "raise_exception() returned";
}

class Ami_Fixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new Reference_Server(SM_REFERENCE_SERVER);
    server_->start();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override { orb_ = make_orb({}); }
  void TearDown() override {
    if (!CORBA::is_nil(orb_.in())) {
      try {
        orb_->destroy();
      } catch (const CORBA::Exception &) {
      }
    }
  }

  static CORBA::ORB_ptr make_orb(std::vector<std::string> options) {
    std::vector<std::string> words = {"ami_test", "-ORBId", "ami" + std::to_string(++orb_serial_)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    return CORBA::ORB_init(argc, argv.data());
  }

  // The ORB's RootPOA, its manager active.
  PortableServer::POA_ptr root_poa() {
    if (CORBA::is_nil(poa_.in())) {
      CORBA::Object_var obj = orb_->resolve_initial_references("RootPOA");
      poa_ = PortableServer::POA::_narrow(obj.in());
      PortableServer::POAManager_var manager = poa_->the_POAManager();
      manager->activate();
    }
    return poa_.in();
  }

  // Deactivates a servant activated in the RootPOA.
  void deactivate(PortableServer::Servant servant) {
    PortableServer::ObjectId_var oid = poa_->servant_to_id(servant);
    poa_->deactivate_object(oid.in());
  }

  static inline Reference_Server *server_ = nullptr;
  static inline int orb_serial_ = 0;
  CORBA::ORB_var orb_;
  PortableServer::POA_var poa_;
};

}  // namespace sm_test

#endif
