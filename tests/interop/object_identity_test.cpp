// What omniORB says about the objects behind our references: the live
// objects exist and are of their own type and no other; a key the server
// does not serve names no object, and narrowing or calling it says so.
#include "interop_test.h"

namespace sm_test {
namespace {

class Object_Identity : public Shared_Server<Object_Identity> {};

TEST_F(Object_Identity, LiveObjectExists) {
  for (const std::string &url : {server().ior(manager_name), server().corbaloc(manager_name, "1.0"),
                                 server().corbaloc(manager_name, "1.2")}) {
    SCOPED_TRACE(url.substr(0, 40));
    CORBA::Object_var obj = object(url);
    EXPECT_FALSE(obj->_non_existent());
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    EXPECT_FALSE(m->_non_existent());
  }
}

// A corbaloc reference carries no type, so every id but CORBA::Object's is
// the server's to answer.
TEST_F(Object_Identity, ServerAnswersIsAForItsTypeOnly) {
  struct Row {
    const char *id;
    bool expected;
  } rows[] = {
      {manager_type_id, true},
      {"IDL:omg.org/CORBA/Object:1.0", true},
      {"IDL:Norvsm/StaticTypeViewManager:2.0", false},
      {"IDL:Norvsm/SecurityManager:1.0", false},
      {"IDL:omg.org/CosNaming/NamingContext:1.0", false},
      {"", false},
  };
  CORBA::Object_var obj = object(server().corbaloc(manager_name));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(obj->_is_a(row.id), row.expected);
  }
  // The reference is still usable after the answers.
  Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  EXPECT_EQ(outcome(m.in(), valid()), normal);
}

// The server's other object is of another interface: narrowing either
// reference to the other's type gives nil (by the server's _is_a where the
// reference carries no type), to its own type a proxy.
TEST_F(Object_Identity, NarrowToAnotherInterfaceGivesNil) {
  const std::string session = "SessionCommon";
  struct Row {
    const char *label;
    std::string url;
    bool is_manager;
  } rows[] = {
      {"manager by corbaloc", server().corbaloc(manager_name), true},
      {"manager by IOR", server().ior(manager_name), true},
      {"session by corbaloc", server().corbaloc(session), false},
      {"session by IOR", server().ior(session), false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    CORBA::Object_var obj = object(row.url);
    Norvsm::StaticTypeViewManager_var as_manager = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    Norvsm::SessionCommon_var as_session = Norvsm::SessionCommon::_narrow(obj.in());
    EXPECT_EQ(CORBA::is_nil(as_manager.in()), !row.is_manager);
    EXPECT_EQ(CORBA::is_nil(as_session.in()), row.is_manager);
    EXPECT_FALSE(obj->_non_existent());
  }
}

// A key the server does not serve, in each GIOP version: omniORB answers
// OBJECT_NOT_EXIST, which _non_existent reports as true and _narrow and the
// operation pass on as the exception (the request was not processed).
TEST_F(Object_Identity, UnknownKeyNamesNoObject) {
  for (const char *version : {"1.0", "1.1", "1.2"}) {
    SCOPED_TRACE(version);
    CORBA::Object_var obj = object(server().corbaloc("NoSuchObject", version));
    EXPECT_TRUE(obj->_non_existent());

    const Caught narrowed = catch_corba([&] {
      Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    });
    EXPECT_TRUE(is_system(narrowed, typeid(CORBA::OBJECT_NOT_EXIST), CORBA::COMPLETED_NO));

    Norvsm::StaticTypeViewManager_var unchecked =
        Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(unchecked.in()));
    const Caught called = catch_corba([&] { unchecked->refreshStaticTypeViewCache(valid()); });
    EXPECT_TRUE(is_system(called, typeid(CORBA::OBJECT_NOT_EXIST), CORBA::COMPLETED_NO));
  }
  // Those answers left the connections in step for the live object.
  Norvsm::StaticTypeViewManager_var m = manager(server().corbaloc(manager_name));
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
}

}  // namespace
}  // namespace sm_test
