// The proxy frame, shown on StaticTypeViewManager, without a server: what a
// proxy answers locally, nil handling, and references in CDR and in an Any.
// The reference points at a loopback port nobody listens on, so anything
// that wrongly goes to the network fails with TRANSIENT.
#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include "support/Loopback_Port.h"


#include <string>

namespace {

using Norvsm::StaticTypeViewManager;
using Norvsm::StaticTypeViewManager_var;

// A loopback port that was free a moment ago and has no listener now.
unsigned short closed_port() { return sm_test::free_loopback_port(); }

class ProxyFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "product_proxy_test";
    char *argv[] = {name, nullptr};
    int argc = 1;
    orb_ = CORBA::ORB_init(argc, argv);
    const std::string url =
        "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(closed_port()) + "/StaticTypeViewManager";
    plain_ = orb_->string_to_object(url.c_str());
    proxy_ = StaticTypeViewManager::_unchecked_narrow(plain_.in());
    ASSERT_FALSE(CORBA::is_nil(proxy_.in()));
  }
  void TearDown() override {
    proxy_ = StaticTypeViewManager::_nil();
    plain_ = CORBA::Object::_nil();
    orb_->destroy();
  }
  CORBA::ORB_var orb_;
  CORBA::Object_var plain_;
  StaticTypeViewManager_var proxy_;
};

TEST_F(ProxyFrame, IsAAnswersOnlyItsOwnIdsLocally) {
  EXPECT_TRUE(proxy_->_is_a("IDL:Norvsm/StaticTypeViewManager:1.0"));
  EXPECT_TRUE(proxy_->_is_a("IDL:omg.org/CORBA/Object:1.0"));
  EXPECT_STREQ(proxy_->_interface_repository_id(), "IDL:Norvsm/StaticTypeViewManager:1.0");
  // Anything else, even a near miss, is the server's to answer.
  for (const char *other : {"IDL:Norvsm/StaticTypeViewManager:1.1",
                            "IDL:norvsm/StaticTypeViewManager:1.0",
                            "IDL:Norvsm/StaticTypeViewManager:1.0 "}) {
    SCOPED_TRACE(other);
    EXPECT_THROW(proxy_->_is_a(other), CORBA::TRANSIENT);
  }
}

TEST_F(ProxyFrame, NarrowingAProxyOfTheRightTypeAsksNobody) {
  StaticTypeViewManager_var again = StaticTypeViewManager::_narrow(proxy_.in());
  ASSERT_FALSE(CORBA::is_nil(again.in()));
  EXPECT_NE(again.in(), proxy_.in());  // a new proxy on the same stub
  EXPECT_EQ(again->_stubobj(), proxy_->_stubobj());
  // A plain reference has to ask the server, which is not there.
  EXPECT_THROW(StaticTypeViewManager::_narrow(plain_.in()), CORBA::TRANSIENT);
}

TEST_F(ProxyFrame, NilIsHandledEverywhereWithoutARequest) {
  EXPECT_EQ(StaticTypeViewManager::_narrow(nullptr), nullptr);
  EXPECT_EQ(StaticTypeViewManager::_unchecked_narrow(nullptr), nullptr);
  EXPECT_EQ(StaticTypeViewManager::_duplicate(nullptr), nullptr);
  EXPECT_EQ(StaticTypeViewManager::_nil(), nullptr);
  StaticTypeViewManager::_tao_release(nullptr);
  StaticTypeViewManager::_tao_any_destructor(nullptr);
  TAO::Objref_Traits<StaticTypeViewManager>::release(nullptr);
  EXPECT_EQ(TAO::Objref_Traits<StaticTypeViewManager>::nil(), nullptr);
  EXPECT_EQ(TAO::Objref_Traits<StaticTypeViewManager>::duplicate(nullptr), nullptr);

  // A nil reference travels as a nil IOR and comes back nil.
  TAO_OutputCDR out;
  ASSERT_TRUE(out << static_cast<StaticTypeViewManager *>(nullptr));
  TAO_InputCDR in(out);
  StaticTypeViewManager *back = reinterpret_cast<StaticTypeViewManager *>(&out);
  ASSERT_TRUE(in >> back);
  EXPECT_EQ(back, nullptr);
}

TEST_F(ProxyFrame, ReferenceRoundTripsThroughCdrWithoutAsking) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out << proxy_.in());
  TAO_InputCDR in(out);
  StaticTypeViewManager *back = nullptr;
  ASSERT_TRUE(in >> back);
  StaticTypeViewManager_var owner(back);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->_is_equivalent(proxy_.in()));

  // A truncated reference leaves the target as it was.
  TAO_OutputCDR cut;
  cut.write_ulong(1000);  // a type id that never comes
  TAO_InputCDR cut_in(cut);
  StaticTypeViewManager *untouched = proxy_.in();
  EXPECT_FALSE(cut_in >> untouched);
  EXPECT_EQ(untouched, proxy_.in());
}

TEST_F(ProxyFrame, AnyKeepsTheInterfaceType) {
  CORBA::Any any;
  any <<= proxy_.in();  // copying: the Any holds its own reference
  StaticTypeViewManager *held = nullptr;
  ASSERT_TRUE(any >>= held);
  EXPECT_EQ(held, proxy_.in());

  // Any interface's reference can come out as a plain object; the Any
  // keeps ownership, as for every extraction.
  CORBA::Object_ptr as_object = CORBA::Object::_nil();
  ASSERT_TRUE(any >>= as_object);
  ASSERT_NE(as_object, nullptr);
  EXPECT_TRUE(as_object->_is_equivalent(proxy_.in()));

  // An Any holding a plain object is no StaticTypeViewManager.
  CORBA::Any plain_any;
  plain_any <<= plain_.in();
  StaticTypeViewManager *wrong = proxy_.in();
  EXPECT_FALSE(plain_any >>= wrong);
  EXPECT_EQ(wrong, nullptr);

  // Non-copying insertion takes the caller's reference over.
  CORBA::Any owner;
  Norvsm::StaticTypeViewManager_ptr dup = StaticTypeViewManager::_duplicate(proxy_.in());
  owner <<= &dup;
  StaticTypeViewManager *again = nullptr;
  ASSERT_TRUE(owner >>= again);
  EXPECT_EQ(again, proxy_.in());
}

TEST(ProxyTypeCode, DescribesTheInterface) {
  const CORBA::TypeCode_ptr tc = Norvsm::_tc_StaticTypeViewManager;
  EXPECT_EQ(tc->kind(), CORBA::tk_objref);
  EXPECT_STREQ(tc->id(), "IDL:Norvsm/StaticTypeViewManager:1.0");
  EXPECT_STREQ(tc->name(), "StaticTypeViewManager");
  EXPECT_TRUE(tc->equivalent(Norvsm::_tc_StaticTypeViewManager));
  EXPECT_FALSE(tc->equivalent(CORBA::_tc_Object));
}

}  // namespace
