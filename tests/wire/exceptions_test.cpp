// Exception replies: declared user exceptions arrive as their classes, an
// undeclared one as UNKNOWN, system exceptions as their classes with the
// minor code and completion status the server sent.
#include "wire_test.h"

namespace sm_test {
namespace {

class Exception_Replies : public Wire_Test {
 protected:
  // Calls refreshStaticTypeViewCache on a peer answering with `reply`, in
  // GIOP 1.`minor`.
  Caught refresh_against(std::function<Bytes(const Received_Request &)> reply,
                         std::uint8_t minor = 2) {
    Giop_Peer peer(reply_with(std::move(reply)));
    Norvsm::StaticTypeViewManager_var m = manager(peer.ior(manager_type_id, 1, minor));
    return catch_corba([&] { m->refreshStaticTypeViewCache(token({7})); });
  }
};

TEST_F(Exception_Replies, DeclaredUserExceptionsRaiseTheirClasses) {
  struct Case {
    const char *id;
    std::type_index type;
  } cases[] = {
      {"IDL:Norvsm/SM_INVALID_TOKEN:1.0", typeid(Norvsm::SM_INVALID_TOKEN)},
      {"IDL:Norvsm/SM_EXCEED_RIGHT:1.0", typeid(Norvsm::SM_EXCEED_RIGHT)},
  };
  for (const auto &c : cases)
    for (std::uint8_t minor : {0, 1, 2})
      for (bool little : {false, true}) {
        SCOPED_TRACE(std::string(c.id) + " GIOP 1." + std::to_string(minor) +
                     (little ? " little-endian" : " big-endian"));
        const Caught e = refresh_against(
            [&](const Received_Request &r) {
              return Giop_Builder::user_exception_reply(r, c.id, {}, little);
            },
            minor);
        ASSERT_TRUE(e.exception);
        EXPECT_EQ(e.type, c.type) << e.exception->_rep_id();
        EXPECT_NE(CORBA::UserException::_downcast(e.exception.get()), nullptr);
        EXPECT_STREQ(e.exception->_rep_id(), c.id);
      }
}

TEST_F(Exception_Replies, DeclaredUserExceptionsAreCaughtByClassAndAsUserException) {
  const auto raising = [](const char *id) {
    return reply_with(
        [id](const Received_Request &r) { return Giop_Builder::user_exception_reply(r, id); });
  };
  Giop_Peer invalid(raising("IDL:Norvsm/SM_INVALID_TOKEN:1.0"));
  Giop_Peer exceed(raising("IDL:Norvsm/SM_EXCEED_RIGHT:1.0"));
  Norvsm::StaticTypeViewManager_var a = manager(invalid.ior(manager_type_id));
  Norvsm::StaticTypeViewManager_var b = manager(exceed.ior(manager_type_id));
  EXPECT_THROW(a->refreshStaticTypeViewCache(token({})), Norvsm::SM_INVALID_TOKEN);
  EXPECT_THROW(b->refreshStaticTypeViewCache(token({})), Norvsm::SM_EXCEED_RIGHT);
  EXPECT_THROW(a->refreshStaticTypeViewCache(token({})), CORBA::UserException);
  EXPECT_THROW(b->refreshStaticTypeViewCache(token({})), CORBA::UserException);
}

TEST_F(Exception_Replies, UndeclaredUserExceptionArrivesAsUnknown) {
  for (std::uint8_t minor : {0, 2}) {
    SCOPED_TRACE("GIOP 1." + std::to_string(minor));
    const Caught e = refresh_against(
        [](const Received_Request &r) {
          // A member after the id, as a real SM_DB_ERROR might carry: the
          // client cannot decode it and must not try.
          return Giop_Builder::user_exception_reply(
              r, "IDL:Norvsm/SM_DB_ERROR:1.0", [](Cdr_Out &out) { out.write_long(42); });
        },
        minor);
    EXPECT_TRUE(is_system(e, {typeid(CORBA::UNKNOWN), CORBA::COMPLETED_YES,
                              omg_unknown_user_exception}));
    EXPECT_EQ(CORBA::UserException::_downcast(e.exception.get()), nullptr);
  }
}

TEST_F(Exception_Replies, SystemExceptionsArriveAsTheirClasses) {
  struct Case {
    const char *name;
    const char *id;
    std::uint32_t minor;
    std::uint32_t completed;
    Expected_System expect;
  } cases[] = {
      {"transient", "IDL:omg.org/CORBA/TRANSIENT:1.0", 0x4F4D0002, giop::COMPLETED_NO,
       {typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO, 0x4F4D0002}},
      {"object_not_exist", "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 0, giop::COMPLETED_NO,
       {typeid(CORBA::OBJECT_NOT_EXIST), CORBA::COMPLETED_NO, 0}},
      {"no_permission", "IDL:omg.org/CORBA/NO_PERMISSION:1.0", 0x12345, giop::COMPLETED_YES,
       {typeid(CORBA::NO_PERMISSION), CORBA::COMPLETED_YES, 0x12345}},
      {"comm_failure_maybe", "IDL:omg.org/CORBA/COMM_FAILURE:1.0", 0xFFFFFFFF,
       giop::COMPLETED_MAYBE, {typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE, 0xFFFFFFFF}},
      {"bad_param", "IDL:omg.org/CORBA/BAD_PARAM:1.0", 9, giop::COMPLETED_NO,
       {typeid(CORBA::BAD_PARAM), CORBA::COMPLETED_NO, 9}},
      // Not a standard system exception: the client cannot rebuild it.
      {"unknown_omg_id", "IDL:omg.org/CORBA/NOT_A_SYSTEM_EXCEPTION:1.0", 3, giop::COMPLETED_MAYBE,
       {typeid(CORBA::UNKNOWN), CORBA::COMPLETED_MAYBE, 0, true}},
      {"vendor_id", "IDL:Vendor/Odd:1.0", 3, giop::COMPLETED_YES,
       {typeid(CORBA::UNKNOWN), CORBA::COMPLETED_YES, 0, true}},
      // A completion status beyond COMPLETED_MAYBE is malformed.
      {"bad_completion", "IDL:omg.org/CORBA/TRANSIENT:1.0", 0, 3,
       {typeid(CORBA::MARSHAL), CORBA::COMPLETED_MAYBE, TAO::Minor::BAD_COMPLETION_STATUS}},
  };
  for (const auto &c : cases)
    for (std::uint8_t minor : {0, 2})
      for (bool little : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " GIOP 1." + std::to_string(minor) +
                     (little ? " little-endian" : " big-endian"));
        const Caught e = refresh_against(
            [&](const Received_Request &r) {
              return Giop_Builder::system_exception_reply(r, c.id, c.minor, c.completed, little);
            },
            minor);
        EXPECT_TRUE(is_system(e, c.expect));
      }
}

}  // namespace
}  // namespace sm_test
