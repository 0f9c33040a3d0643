// The session manager as a client meets it: narrowed from the server's
// references, answering its base interface's id without asking anyone,
// carrying the inherited logout to its own object, and the typical sequence
// of a client (login, createUser, getAccountInfo, logout) end to end.
#include "service_calls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sm_test {
namespace {

using namespace Norvsm;

class Service_Session : public Shared_Server<Service_Session> {
 protected:
  template <class P>
  typename P::_var_type narrowed(const char *name) {
    CORBA::Object_var obj = object(server().ior(name));
    return P::_narrow(obj.in());
  }
};

// A loopback port that refuses connections while the test holds it: bound,
// never listening.
class Refusing_Port {
 public:
  Refusing_Port() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~Refusing_Port() {
    if (fd_ >= 0) ::close(fd_);
  }
  Refusing_Port(const Refusing_Port &) = delete;
  Refusing_Port &operator=(const Refusing_Port &) = delete;

  unsigned short port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

// The proxy's own ids and its base's are answered without a request: the
// reference points at a port that refuses connections, where any request
// fails with TRANSIENT, as the last row shows.
TEST_F(Service_Session, IsAAnswersItsBaseAndItsOwnIdLocally) {
  const Refusing_Port refusing;
  ASSERT_NE(refusing.port(), 0);
  CORBA::Object_var obj = object("corbaloc:iiop:1.2@127.0.0.1:" +
                                 std::to_string(refusing.port()) + "/ProductSessionManager");
  ProductSessionManager_var sessions = ProductSessionManager::_unchecked_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(sessions.in()));
  for (const char *id : {"IDL:Norvsm/SessionCommon:1.0", "IDL:Norvsm/ProductSessionManager:1.0",
                         "IDL:omg.org/CORBA/Object:1.0"}) {
    SCOPED_TRACE(id);
    const Caught c = catch_corba([&] { EXPECT_TRUE(sessions->_is_a(id)); });
    EXPECT_EQ(c.text(), "nothing thrown");
  }
  const Caught remote = catch_corba([&] { sessions->_is_a("IDL:Norvsm/AccessManager:1.0"); });
  EXPECT_TRUE(is_system(remote, typeid(CORBA::TRANSIENT), CORBA::COMPLETED_NO));

  // Narrowed from the live server, a foreign id is the server's to answer.
  ProductSessionManager_var live = narrowed<ProductSessionManager>("ProductSessionManager");
  ASSERT_FALSE(CORBA::is_nil(live.in()));
  EXPECT_TRUE(live->_is_a("IDL:Norvsm/SessionCommon:1.0"));
  EXPECT_FALSE(live->_is_a("IDL:Norvsm/AccessManager:1.0"));
}

// logout, called through the session manager's proxy (and through it seen
// as its base), reaches the session manager's own servant: its refusal of
// an undeclared raise request names ProductSessionManager::logout.
TEST_F(Service_Session, LogoutReachesTheSessionManager) {
  ProductSessionManager_var sessions = narrowed<ProductSessionManager>("ProductSessionManager");
  ASSERT_FALSE(CORBA::is_nil(sessions.in()));
  struct Row {
    const char *label;
    std::string token;
    std::string expected;
  } rows[] = {
      {"valid", std::string(sm_reference::valid_token), "normal"},
      {"asking for SM_INVALID_TOKEN", sm_service::raise_request("SM_INVALID_TOKEN"),
       invalid_token},
      {"asking for an undeclared exception", sm_service::raise_request("SM_EXCEED_RIGHT"),
       "BAD_PARAM: the server refused ProductSessionManager::logout argument 1 (token)"},
  };
  // The proxy itself seen as its base, and a base proxy narrowed from it.
  const SessionCommon_var as_base = SessionCommon::_duplicate(sessions.in());
  const SessionCommon_var narrowed_base = SessionCommon::_narrow(sessions.in());
  ASSERT_FALSE(CORBA::is_nil(narrowed_base.in()));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    for (SessionCommon_ptr target : {as_base.in(), narrowed_base.in()}) {
      const Caught c = catch_corba([&] { target->logout(token(row.token)); });
      EXPECT_EQ(c.exception ? describe_call_exception(*c.exception) : std::string(normal),
                row.expected);
    }
  }
}

TEST_F(Service_Session, TypicalSequence) {
  const Values login(sm_service::session_manager, 1), create(sm_service::user_manager, 2),
      info(sm_service::user_manager, 18);

  ProductSessionManager_var sessions = narrowed<ProductSessionManager>("ProductSessionManager");
  ASSERT_FALSE(CORBA::is_nil(sessions.in()));
  SecurityToken_var t =
      sessions->login(login.in<UserName>(1), login.in<PasswordString>(2), login.text(3));
  ASSERT_EQ(sm_judge::first_difference(valid(), t.in(), "token"), "");

  ProductUserManager_var users = narrowed<ProductUserManager>("ProductUserManager");
  ASSERT_FALSE(CORBA::is_nil(users.in()));
  CORBA::Long id = 0;
  const CORBA::Long created =
      users->createUser(t.in(), create.in<UserAccount>(2), create.in<PasswordString>(3), id);
  EXPECT_EQ(create.same(0, "result", created), "");
  EXPECT_EQ(create.same(4, "userid", id), "");

  CORBA::Boolean online = !info.in<CORBA::Boolean>(4);
  UserAccount_var account;
  users->getAccountInfo(t.in(), info.in<UserName>(2), info.in<CORBA::Boolean>(3), online,
                        account.out());
  EXPECT_EQ(info.same(4, "online", online), "");
  EXPECT_EQ(info.same_ptr(5, "account", account.ptr()), "");

  const Caught out = catch_corba([&] { sessions->logout(t.in()); });
  EXPECT_EQ(out.text(), "nothing thrown");
}

}  // namespace
}  // namespace sm_test
