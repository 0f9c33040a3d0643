// What the asynchronous suites share: one reference server per test suite,
// a fresh ORB per test with the RootPOA active on demand, the end of a call
// as text, and a record of the ends by operation.
#ifndef SM_TESTS_AMI_AMI_FIXTURE_H
#define SM_TESTS_AMI_AMI_FIXTURE_H

#include "service_calls.h"

#include "sm_stub/ami/sm_stub_ami.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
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

// The ends handlers write, by operation, from whichever thread runs them.
class Ends {
 public:
  std::map<std::string, std::vector<std::string>> by_operation() const {
    std::lock_guard<std::mutex> g(lock_);
    return ends_;
  }
  size_t count() const {
    std::lock_guard<std::mutex> g(lock_);
    size_t n = 0;
    for (const auto &e : ends_) n += e.second.size();
    return n;
  }
  void end(const char *op, std::string outcome) {
    std::lock_guard<std::mutex> g(lock_);
    ends_[op].push_back(std::move(outcome));
  }

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::vector<std::string>> ends_;
};

// A fresh ORB per test; the reference server runs for the whole suite.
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

  // An ORB of its own id, with `options` after it.
  static CORBA::ORB_ptr make_orb(std::vector<std::string> options) {
    static int serial = 0;
    std::vector<std::string> words = {"ami_test", "-ORBId", "ami" + std::to_string(++serial)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    return CORBA::ORB_init(argc, argv.data());
  }

  // The RootPOA, its manager active.
  PortableServer::POA_ptr root_poa() {
    if (CORBA::is_nil(poa_.in())) {
      CORBA::Object_var obj = orb_->resolve_initial_references("RootPOA");
      poa_ = PortableServer::POA::_narrow(obj.in());
      PortableServer::POAManager_var manager = poa_->the_POAManager();
      manager->activate();
    }
    return poa_.in();
  }

  void deactivate(PortableServer::Servant servant) {
    PortableServer::ObjectId_var oid = poa_->servant_to_id(servant);
    poa_->deactivate_object(oid.in());
  }

  inline static Reference_Server *server_ = nullptr;
  CORBA::ORB_var orb_;
  PortableServer::POA_var poa_;
};

}  // namespace sm_test

#endif
