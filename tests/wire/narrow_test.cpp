// _narrow asks the server with one "_is_a" when it cannot tell the type
// itself, and not at all when the reference already is a proxy of the type.
#include "wire_test.h"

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
