// _narrow asks the server with one "_is_a" when it cannot tell the type
// itself, and not at all when the reference already is a proxy of the type
// or its IOR names the type.
#include "wire_test.h"

#include <functional>

namespace sm_test {
namespace {

class Narrowing : public Wire_Test {};

// A reference whose IOR does not name the interface, so only the server can tell.
std::string plain_ior(const Giop_Peer &peer) { return peer.ior("IDL:omg.org/CORBA/Object:1.0"); }

TEST_F(Narrowing, PlainReferenceIsCheckedWithOneIsA) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "server says yes" : "server says no");
    Giop_Peer peer(answer_is_a(answer));
    CORBA::Object_var obj = object(plain_ior(peer));
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    EXPECT_EQ(CORBA::is_nil(m.in()), !answer);

    const auto r = peer.requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].operation, "_is_a");
    EXPECT_EQ(r[0].object_key, Bytes({'k', 'e', 'y'}));
    Cdr_In body = r[0].body_reader();
    std::string asked;
    EXPECT_TRUE(body.read_string(asked));
    EXPECT_EQ(asked, manager_type_id);
    EXPECT_EQ(body.remaining(), 0u);
  }
}

TEST_F(Narrowing, NarrowedReferenceCallsTheSameServer) {
  Giop_Peer peer(answer_is_a(true, reply_no_exception()));
  CORBA::Object_var obj = object(plain_ior(peer));
  Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  m->refreshStaticTypeViewCache(token({}));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].operation, "refreshStaticTypeViewCache");
}

TEST_F(Narrowing, ProxyOfTheRightTypeIsNotAsked) {
  Giop_Peer peer(answer_is_a(true));
  Norvsm::StaticTypeViewManager_var proxy = manager(plain_ior(peer));
  ASSERT_FALSE(CORBA::is_nil(proxy.in()));
  Norvsm::StaticTypeViewManager_var again = Norvsm::StaticTypeViewManager::_narrow(proxy.in());
  EXPECT_FALSE(CORBA::is_nil(again.in()));
  EXPECT_TRUE(peer.messages().empty());
  EXPECT_EQ(peer.connection_count(), 0u);
}

TEST_F(Narrowing, OnlyAReferenceThatDoesNotNameTheTypeIsAsked) {
  struct Case {
    const char *what;
    std::function<std::string(const Giop_Peer &)> url;
    bool asks;
  };
  const Case cases[] = {
      {"IOR naming the interface", [](const Giop_Peer &p) { return p.ior(manager_type_id); }, false},
      {"IOR naming the interface, GIOP 1.0",
       [](const Giop_Peer &p) { return p.ior(manager_type_id, 1, 0); }, false},
      {"corbaloc: (no type id)", [](const Giop_Peer &p) { return p.corbaloc(); }, true},
      {"IOR naming CORBA::Object", plain_ior, true},
      {"IOR naming another interface",
       [](const Giop_Peer &p) { return p.ior("IDL:Norvsm/AccessManager:1.0"); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Giop_Peer peer(answer_is_a(true, reply_no_exception()));
    CORBA::Object_var obj = object(c.url(peer));
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    if (!c.asks) {
      EXPECT_EQ(peer.connection_count(), 0u) << "narrowing connected";
    }
    // The first call is the first request when nothing was asked.
    m->refreshStaticTypeViewCache(token({}));
    const auto r = peer.requests();
    ASSERT_EQ(r.size(), c.asks ? 2u : 1u);
    if (c.asks) {
      EXPECT_EQ(r[0].operation, "_is_a");
    }
    EXPECT_EQ(r.back().operation, "refreshStaticTypeViewCache");
  }
}

// A corbaloc: reference's type id is empty: an empty id asked is the
// server's to answer, never taken for the reference's own.
TEST_F(Narrowing, AnEmptyIdIsAskedOfTheServer) {
  Giop_Peer peer(answer_is_a(false));
  CORBA::Object_var obj = object(peer.corbaloc());
  EXPECT_FALSE(obj->_is_a(""));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].operation, "_is_a");
}

TEST_F(Narrowing, FailureOfIsAPropagates) {
  Giop_Peer peer(reply_with([](const Received_Request &r) {
    return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 0,
                                                giop::COMPLETED_NO);
  }));
  CORBA::Object_var obj = object(plain_ior(peer));
  const Caught e = catch_corba([&] {
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
  });
  EXPECT_TRUE(is_system(e, {typeid(CORBA::OBJECT_NOT_EXIST), CORBA::COMPLETED_NO, 0}));
}

}  // namespace
}  // namespace sm_test
