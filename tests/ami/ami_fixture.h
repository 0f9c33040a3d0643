// What the asynchronous suites share: the reference server of the suite,
// a fresh ORB per test with its RootPOA active on demand, and the text an
// end is recorded as ("" for the expected answer, "raised NAME" for a user
// exception, else the system exception).
#ifndef SM_TESTS_AMI_AMI_FIXTURE_H
#define SM_TESTS_AMI_AMI_FIXTURE_H

#include "service_calls.h"

#include "sm_stub/ami/sm_stub_ami.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sm_test {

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

// The ends handlers record, by operation, from whichever thread ends a call.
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

// One reference server per suite, a fresh ORB per test.
class Ami_Test : public ::testing::Test {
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
    static int serial = 0;
    std::vector<std::string> words = {"ami_test", "-ORBId", "ami" + std::to_string(++serial)};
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

  void deactivate(PortableServer::Servant s) {
    PortableServer::ObjectId_var oid = poa_->servant_to_id(s);
    poa_->deactivate_object(oid.in());
  }

  static inline Reference_Server *server_ = nullptr;
  CORBA::ORB_var orb_;
  PortableServer::POA_var poa_;
};

}  // namespace sm_test

#endif
