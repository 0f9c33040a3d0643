// The six service proxies without a server: their TypeCodes and ids, what
// each answers locally, nil handling, references in an Any, and the
// session manager seen through its base SessionCommon. References point at
// a loopback port nobody listens on, so anything that wrongly goes to the
// network fails with TRANSIENT.
#include <gtest/gtest.h>
#include <sm_stub/sm_stub.h>

#include "support/Loopback_Port.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A loopback port that was free a moment ago and has no listener now.
unsigned short closed_port() { return sm_test::free_loopback_port(); }

// One interface, seen through functions that do not name its class.
struct Interface {
  std::string name;
  std::string id;
  CORBA::TypeCode_ptr tc;
  // New references (nil or a proxy of this interface) as plain objects.
  std::function<CORBA::Object_ptr(CORBA::Object_ptr)> narrow, unchecked_narrow;
  // Copying insertion of a proxy of this interface.
  std::function<void(CORBA::Any &, CORBA::Object_ptr)> insert;
  // Extraction as this interface into a target that starts non-nil; gives
  // what the target held afterwards.
  std::function<bool(const CORBA::Any &, CORBA::Object_ptr &)> extract;
  // The static helpers called with nil; true when each gave nil.
  std::function<bool()> nil_helpers;
};

template <class I>
Interface interface(const char *name) {
  Interface f;
  f.name = name;
  f.id = I::_tao_repository_id;
  f.narrow = [](CORBA::Object_ptr o) -> CORBA::Object_ptr { return I::_narrow(o); };
  f.unchecked_narrow = [](CORBA::Object_ptr o) -> CORBA::Object_ptr {
    return I::_unchecked_narrow(o);
  };
  f.insert = [](CORBA::Any &any, CORBA::Object_ptr o) { any <<= dynamic_cast<I *>(o); };
  f.extract = [](const CORBA::Any &any, CORBA::Object_ptr &out) {
    static char not_a_proxy;
    I *const sentinel = reinterpret_cast<I *>(&not_a_proxy);
    I *target = sentinel;
    const bool ok = any >>= target;
    if (target == sentinel) return ADD_FAILURE() << "target left unchanged", false;
    out = target;
    return ok;
  };
  f.nil_helpers = [] {
    I::_tao_release(nullptr);
    I::_tao_any_destructor(nullptr);
    TAO::Objref_Traits<I>::release(nullptr);
    return I::_narrow(nullptr) == nullptr && I::_unchecked_narrow(nullptr) == nullptr &&
           I::_duplicate(nullptr) == nullptr && I::_nil() == nullptr &&
           TAO::Objref_Traits<I>::duplicate(nullptr) == nullptr &&
           TAO::Objref_Traits<I>::nil() == nullptr;
  };
  return f;
}

const std::vector<Interface> &interfaces() {
  static const std::vector<Interface> all = [] {
    std::vector<Interface> v = {
        interface<Norvsm::ProductSessionManager>("ProductSessionManager"),
        interface<Norvsm::AccessManager>("AccessManager"),
        interface<Norvsm::ProductUserManager>("ProductUserManager"),
        interface<Norvsm::ProductUserGroupManager>("ProductUserGroupManager"),
        interface<Norvsm::ProductDomainManager>("ProductDomainManager"),
        interface<Norvsm::StaticTypeManager>("StaticTypeManager"),
        interface<Norvsm::StaticTypeViewManager>("StaticTypeViewManager"),
    };
    const CORBA::TypeCode_ptr tcs[] = {
        Norvsm::_tc_ProductSessionManager, Norvsm::_tc_AccessManager,
        Norvsm::_tc_ProductUserManager,    Norvsm::_tc_ProductUserGroupManager,
        Norvsm::_tc_ProductDomainManager,  Norvsm::_tc_StaticTypeManager,
        Norvsm::_tc_StaticTypeViewManager};
    for (size_t i = 0; i < v.size(); ++i) v[i].tc = tcs[i];
    return v;
  }();
  return all;
}

class Interface_Proxies : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "interfaces_proxy_test";
    char *argv[] = {name, nullptr};
    int argc = 1;
    orb_ = CORBA::ORB_init(argc, argv);
    const std::string url =
        "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(closed_port()) + "/Nobody";
    plain_ = orb_->string_to_object(url.c_str());
    ASSERT_FALSE(CORBA::is_nil(plain_.in()));
  }
  void TearDown() override {
    plain_ = CORBA::Object::_nil();
    orb_->destroy();
  }
  CORBA::Object_ptr proxy(const Interface &f) { return f.unchecked_narrow(plain_.in()); }

  CORBA::ORB_var orb_;
  CORBA::Object_var plain_;
};

TEST(Interface_TypeCodes, EachDescribesItsInterfaceAndNoOther) {
  for (const Interface &f : interfaces()) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.tc->kind(), CORBA::tk_objref);
    EXPECT_EQ(f.id, "IDL:Norvsm/" + f.name + ":1.0");
    EXPECT_EQ(f.tc->id(), f.id);
    EXPECT_EQ(f.tc->name(), f.name);
    EXPECT_FALSE(f.tc->equivalent(CORBA::_tc_Object));
    for (const Interface &other : interfaces())
      EXPECT_EQ(f.tc->equivalent(other.tc), &f == &other) << other.name;
  }
}

TEST_F(Interface_Proxies, OwnIdsAreAnsweredLocallyAndNearMissesGoToTheServer) {
  for (const Interface &f : interfaces()) {
    SCOPED_TRACE(f.name);
    CORBA::Object_var p = proxy(f);
    ASSERT_FALSE(CORBA::is_nil(p.in()));
    EXPECT_EQ(p->_interface_repository_id(), f.id);
    EXPECT_TRUE(p->_is_a(f.id.c_str()));
    EXPECT_TRUE(p->_is_a("IDL:omg.org/CORBA/Object:1.0"));

    std::string lower = f.id;
    lower[4] = 'n';  // "IDL:norvsm/..."
    const std::string near_misses[] = {lower, "IDL:Norvsm/" + f.name + ":1.1", f.id + " ",
                                       f.id.substr(0, f.id.size() - 1)};
    for (const std::string &id : near_misses)
      EXPECT_THROW(p->_is_a(id.c_str()), CORBA::TRANSIENT) << id;
    // Another interface's id is not this proxy's to answer either.
    for (const Interface &other : interfaces())
      if (&other != &f) {
        EXPECT_THROW(p->_is_a(other.id.c_str()), CORBA::TRANSIENT) << other.name;
      }
  }
}

TEST_F(Interface_Proxies, NarrowingAProxyOfItsOwnTypeAsksNobody) {
  for (const Interface &f : interfaces()) {
    SCOPED_TRACE(f.name);
    CORBA::Object_var p = proxy(f);
    CORBA::Object_var again = f.narrow(p.in());
    ASSERT_FALSE(CORBA::is_nil(again.in()));
    EXPECT_NE(again.in(), p.in());
    EXPECT_EQ(again->_stubobj(), p->_stubobj());
    // A plain reference must ask the server, which is not there.
    EXPECT_THROW(f.narrow(plain_.in()), CORBA::TRANSIENT);
  }
}

TEST_F(Interface_Proxies, NilIsHandledWithoutARequest) {
  for (const Interface &f : interfaces()) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(f.nil_helpers());
  }
}

TEST_F(Interface_Proxies, AnyExtractsOnlyAsTheInterfaceItHoldsOrAsAPlainObject) {
  for (const Interface &f : interfaces()) {
    SCOPED_TRACE(f.name);
    CORBA::Object_var p = proxy(f);
    CORBA::Any any;
    f.insert(any, p.in());
    EXPECT_TRUE(any.type()->equivalent(f.tc));

    CORBA::Object_ptr held = CORBA::Object::_nil();
    ASSERT_TRUE(f.extract(any, held));
    EXPECT_EQ(held, p.in());  // the Any keeps its own duplicate of this proxy

    for (const Interface &other : interfaces()) {
      if (&other == &f) continue;
      CORBA::Object_ptr wrong = CORBA::Object::_nil();
      EXPECT_FALSE(other.extract(any, wrong)) << other.name;
      EXPECT_EQ(wrong, nullptr) << other.name;
    }

    CORBA::Object_ptr as_object = CORBA::Object::_nil();
    ASSERT_TRUE(any >>= as_object);
    ASSERT_NE(as_object, nullptr);
    EXPECT_TRUE(as_object->_is_equivalent(p.in()));
  }
}

// ---- the session manager and its base

class Session_Manager_Base : public Interface_Proxies {
 protected:
  void SetUp() override {
    Interface_Proxies::SetUp();
    psm_ = Norvsm::ProductSessionManager::_unchecked_narrow(plain_.in());
    ASSERT_FALSE(CORBA::is_nil(psm_.in()));
  }
  void TearDown() override {
    psm_ = Norvsm::ProductSessionManager::_nil();
    Interface_Proxies::TearDown();
  }
  Norvsm::ProductSessionManager_var psm_;
};

TEST_F(Session_Manager_Base, AnswersTheBaseIdLocallyToo) {
  for (const char *id : {"IDL:Norvsm/SessionCommon:1.0", "IDL:Norvsm/ProductSessionManager:1.0",
                         "IDL:omg.org/CORBA/Object:1.0"})
    EXPECT_TRUE(psm_->_is_a(id)) << id;
  EXPECT_THROW(psm_->_is_a("IDL:Norvsm/SessionCommon:1.1"), CORBA::TRANSIENT);
}

TEST_F(Session_Manager_Base, IsUsableAsASessionCommon) {
  Norvsm::SessionCommon *base = psm_.in();
  EXPECT_EQ(static_cast<CORBA::Object *>(base), static_cast<CORBA::Object *>(psm_.in()))
      << "one CORBA::Object part, shared with the base";
  EXPECT_STREQ(base->_interface_repository_id(), "IDL:Norvsm/ProductSessionManager:1.0");
  EXPECT_TRUE(base->_is_a("IDL:Norvsm/SessionCommon:1.0"));

  // Narrowing to the base and back again asks nobody: the proxy answers both.
  Norvsm::SessionCommon_var as_base = Norvsm::SessionCommon::_narrow(psm_.in());
  ASSERT_FALSE(CORBA::is_nil(as_base.in()));
  EXPECT_EQ(as_base->_stubobj(), psm_->_stubobj());
  Norvsm::ProductSessionManager_var back = Norvsm::ProductSessionManager::_narrow(base);
  ASSERT_FALSE(CORBA::is_nil(back.in()));
  EXPECT_EQ(back->_stubobj(), psm_->_stubobj());
}

TEST_F(Session_Manager_Base, TravelsInCdrAndInAnAnyAsItsOwnType) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out << psm_.in());
  TAO_InputCDR in(out);
  Norvsm::ProductSessionManager *read = nullptr;
  ASSERT_TRUE(in >> read);
  Norvsm::ProductSessionManager_var owner(read);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->_is_equivalent(psm_.in()));

  // In an Any it is a ProductSessionManager, not a SessionCommon: the Any's
  // TypeCode is the most derived interface's.
  CORBA::Any any;
  any <<= psm_.in();
  Norvsm::SessionCommon *as_base = Norvsm::SessionCommon::_nil();
  EXPECT_FALSE(any >>= as_base);
  Norvsm::ProductSessionManager *as_psm = nullptr;
  EXPECT_TRUE(any >>= as_psm);
  EXPECT_EQ(as_psm, psm_.in());
}

}  // namespace
