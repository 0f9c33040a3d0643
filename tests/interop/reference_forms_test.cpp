// Every way a client names the omniORB server's object leads to the same
// object: a stringified IOR, file:// of the IOR file, corbaloc in each GIOP
// version (by name, with an escaped key, with an unreachable first address),
// and an initial reference given by -ORBInitRef. Through each, the reference
// narrows (a remote _is_a) and every kind of token gets its answer.
#include "interop_test.h"

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sm_test {
namespace {

class Reference_Forms : public Shared_Server<Reference_Forms> {};

// A loopback port held by a socket that does not listen: connecting to it is
// refused, and no other process can take it meanwhile.
class Refused_Port {
 public:
  Refused_Port() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~Refused_Port() {
    if (fd_ >= 0) ::close(fd_);
  }
  Refused_Port(const Refused_Port &) = delete;
  Refused_Port &operator=(const Refused_Port &) = delete;
  unsigned short port() const { return port_; }

 private:
  int fd_;
  unsigned short port_ = 0;
};

struct Form {
  const char *label;
  std::function<std::string(const Reference_Server &)> url;
  // Given to -ORBInitRef and resolved by name instead of string_to_object.
  bool as_initial_reference;
};

std::vector<Form> forms(unsigned short refused_port) {
  auto ior = [](const Reference_Server &s) { return s.ior(manager_name); };
  auto file = [](const Reference_Server &s) { return "file://" + s.ior_file(manager_name); };
  auto loc = [](const char *version) {
    return [version](const Reference_Server &s) { return s.corbaloc(manager_name, version); };
  };
  // No version: corbaloc's default, 1.0.
  auto loc_default = [](const Reference_Server &s) {
    return "corbaloc::127.0.0.1:" + std::to_string(s.port()) + "/" + manager_name;
  };
  auto at = [](std::string address) {
    return [address](const Reference_Server &s) {
      return "corbaloc:iiop:1.2@" + address + ":" + std::to_string(s.port()) + "/" + manager_name;
    };
  };
  // %54 and %56 are 'T' and 'V': the key is the manager's.
  auto escaped = [](const Reference_Server &s) {
    return "corbaloc::127.0.0.1:" + std::to_string(s.port()) + "/Static%54ype%56iewManager";
  };
  // The first address refuses the connection; the second is the server.
  auto second_address = [refused_port](const Reference_Server &s) {
    return "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(refused_port) +
           ",iiop:1.1@127.0.0.1:" + std::to_string(s.port()) + "/" + manager_name;
  };
  return {
      {"IOR string", ior, false},
      {"file://", file, false},
      {"corbaloc 1.0", loc("1.0"), false},
      {"corbaloc 1.1", loc("1.1"), false},
      {"corbaloc 1.2", loc("1.2"), false},
      {"corbaloc without version", loc_default, false},
      {"corbaloc with an escaped key", escaped, false},
      // The name may resolve to ::1 first, where nothing listens.
      {"corbaloc of localhost", at("localhost"), false},
      {"corbaloc whose first address is refused", second_address, false},
      {"initial reference: IOR string", ior, true},
      {"initial reference: file://", file, true},
      {"initial reference: corbaloc 1.0", loc("1.0"), true},
      {"initial reference: corbaloc 1.2", loc("1.2"), true},
  };
}

TEST_F(Reference_Forms, EveryFormNarrowsAndAnswersEveryToken) {
  const Refused_Port refused;
  ASSERT_NE(refused.port(), 0);
  for (const Form &form : forms(refused.port())) {
    SCOPED_TRACE(form.label);
    const std::string url = form.url(server());
    CORBA::Object_var obj;
    if (form.as_initial_reference) {
      init_orb({"-ORBInitRef", std::string(manager_name) + "=" + url});
      obj = orb_->resolve_initial_references(manager_name);
    } else {
      init_orb();
      obj = object(url);
    }
    ASSERT_FALSE(CORBA::is_nil(obj.in()));
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    for (const Token_Case &c : token_cases()) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(outcome(m.in(), token(c.octets)), c.expected);
    }
  }
}

// corbaloc:rir: names an initial reference; it resolves through -ORBInitRef.
TEST_F(Reference_Forms, CorbalocRirUsesTheInitialReference) {
  init_orb({"-ORBInitRef", std::string(manager_name) + "=" + server().corbaloc(manager_name)});
  Norvsm::StaticTypeViewManager_var m = manager(std::string("corbaloc:rir:/") + manager_name);
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  EXPECT_EQ(outcome(m.in(), valid()), normal);
  EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
}

// A reference made by our ORB from omniORB's IOR is written out as that IOR
// and read back into a working reference.
TEST_F(Reference_Forms, StringifiedReferenceStillReachesTheServer) {
  Norvsm::StaticTypeViewManager_var m = manager(server().ior(manager_name));
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  CORBA::String_var text = orb_->object_to_string(m.in());
  EXPECT_EQ(std::string(text.in()), server().ior(manager_name));
  Norvsm::StaticTypeViewManager_var again = manager(text.in());
  ASSERT_FALSE(CORBA::is_nil(again.in()));
  EXPECT_EQ(outcome(again.in(), valid()), normal);
}

}  // namespace
}  // namespace sm_test
