#include "naming/naming_test.h"

#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace sm_test {
namespace naming {
namespace {

struct State {
  std::unique_ptr<Naming_Server> server;
  std::unique_ptr<Refused_Port> refused;
  std::unique_ptr<Giop_Peer> live;  // a reachable object that is no naming context
  std::string error;
};

State &state() {
  static State s;
  return s;
}

::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new Naming_Environment);

const char *minor_name(CORBA::ULong m) {
  namespace M = TAO::Minor;
  static const std::pair<CORBA::ULong, const char *> names[] = {
      {M::NAME_NOT_FOUND, "NAME_NOT_FOUND"},
      {M::NAME_NOT_CONTEXT, "NAME_NOT_CONTEXT"},
      {M::NAME_NOT_OBJECT, "NAME_NOT_OBJECT"},
      {M::NAME_CANNOT_PROCEED, "NAME_CANNOT_PROCEED"},
      {M::OMG_BAD_SCHEME_NAME, "BAD_SCHEME_NAME"},
      {M::OMG_BAD_ADDRESS, "BAD_ADDRESS"},
      {M::OMG_BAD_SCHEME_SPECIFIC_PART, "BAD_SCHEME_SPECIFIC_PART"},
      {M::OMG_BAD_URI_OTHER, "BAD_URI_OTHER"},
      {M::CONNECT_FAILED, "CONNECT_FAILED"},
      {M::INIT_REF_LOOP, "INIT_REF_LOOP"},
      {M::NIL_OBJECT, "NIL_OBJECT"},
      {M::BAD_USER_EXCEPTION, "BAD_USER_EXCEPTION"},
      {M::CDR_TRUNCATED, "CDR_TRUNCATED"},
      {M::CDR_LENGTH_TOO_LARGE, "CDR_LENGTH_TOO_LARGE"},
      {M::REPLY_TRUNCATED, "REPLY_TRUNCATED"},
      {M::CONNECTION_CLOSED, "CONNECTION_CLOSED"},
      {CORBA::OMGVMCID | 1, "OMG_1"},
  };
  for (const auto &n : names)
    if (n.first == m) return n.second;
  return nullptr;
}

const char *completion_name(CORBA::CompletionStatus c) {
  switch (c) {
    case CORBA::COMPLETED_YES: return "YES";
    case CORBA::COMPLETED_NO: return "NO";
    case CORBA::COMPLETED_MAYBE: return "MAYBE";
  }
  return "?";
}

}  // namespace

Refused_Port::Refused_Port() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
    port_ = ntohs(addr.sin_port);
}

Refused_Port::~Refused_Port() {
  if (fd_ >= 0) ::close(fd_);
}

TAO::Naming::Name make_name(const std::vector<std::pair<std::string, std::string>> &parts) {
  TAO::Naming::Name n;
  n.length(static_cast<CORBA::ULong>(parts.size()));
  for (CORBA::ULong i = 0; i < n.length(); ++i) {
    n[i].id = parts[i].first.c_str();
    n[i].kind = parts[i].second.c_str();
  }
  return n;
}

const std::vector<Binding> &bindings() {
  static const std::vector<Binding> b = {
      {{{"leaf", ""}}, "k-leaf"},
      {{{"leaf", "obj"}}, "k-leaf.obj"},  // same id, other kind: another binding
      {{{"a", ""}}, ""},
      {{{"a", ""}, {"b", "ctx"}}, ""},
      {{{"a", ""}, {"b", "ctx"}, {"leaf", "obj"}}, "k-a/b.ctx/leaf.obj"},
      {{{"x/y", ""}}, "k-slash"},
      {{{"dot.id", ""}}, "k-dot"},
      {{{"", "kindonly"}}, "k-kindonly"},
      {{{"", ""}}, "k-empty"},
      {{{"back\\slash", ""}}, "k-back"},
      {{{"with space", ""}}, "k-space"},
      {{{"hash#pct%", "k"}}, "k-hash"},
      {{{"sub", ""}}, ""},
      {{{"sub", ""}, {"inner", ""}}, "k-inner"},
      {{{"live", ""}}, "live"},  // see Naming_Environment::live_port()
  };
  return b;
}

void Naming_Environment::SetUp() {
  State &s = state();
  try {
    s.refused.reset(new Refused_Port);
    if (s.refused->port() == 0) throw std::runtime_error("no refused port");
    s.live.reset(new Giop_Peer(answer_is_a(false, reply_with([](const Received_Request &r) {
      return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 0,
                                                  giop::COMPLETED_NO);
    }))));
    s.server.reset(new Naming_Server(SM_OMNINAMES));
    s.server->start();
    // Bind everything through an ORB of its own.
    int argc = 3;
    char a0[] = "naming_tests", a1[] = "-ORBId", a2[] = "naming_setup";
    char *argv[] = {a0, a1, a2, nullptr};
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    try {
      CORBA::Object_var root = orb->string_to_object(s.server->corbaloc().c_str());
      for (const Binding &b : bindings()) {
        const TAO::Naming::Name n = make_name(b.name);
        if (b.key.empty()) {
          CORBA::Object_var ctx = TAO::Naming::bind_new_context(root.in(), n);
        } else if (b.key == "live") {
          CORBA::Object_var obj =
              orb->string_to_object(s.live->ior("IDL:sm_test/Live:1.0", 1, 2, true, "live").c_str());
          TAO::Naming::bind(root.in(), n, obj.in());
        } else {
          CORBA::Object_var obj = orb->string_to_object(made_up_ior(b.key).c_str());
          TAO::Naming::bind(root.in(), n, obj.in());
        }
      }
    } catch (...) {
      orb->destroy();
      throw;
    }
    orb->destroy();
  } catch (const CORBA::Exception &e) {
    s.error = std::string("binding failed: ") + e._info().c_str() +
              (s.server ? "\nomniNames output:\n" + s.server->output() : "");
  } catch (const std::exception &e) {
    s.error = e.what();
  }
}

void Naming_Environment::TearDown() {
  state().server.reset();
  state().live.reset();
  state().refused.reset();
}

unsigned short Naming_Environment::live_port() { return state().live ? state().live->port() : 0; }

Naming_Server *Naming_Environment::server() {
  State &s = state();
  return s.error.empty() && s.server && s.server->running() ? s.server.get() : nullptr;
}

const std::string &Naming_Environment::error() { return state().error; }

unsigned short Naming_Environment::port() { return state().server ? state().server->port() : 0; }

unsigned short Naming_Environment::refused_port() {
  return state().refused ? state().refused->port() : 0;
}

std::string Naming_Environment::made_up_ior(const std::string &key) {
  IOP::IOR ior = TAO::Object_URL::parse_corbaloc(
      ("corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(refused_port()) + "/" + key).c_str());
  ior.type_id = "IDL:sm_test/Made_Up:1.0";
  return TAO::Object_URL::ior_to_string(ior);
}

std::string describe(CORBA::Object_ptr obj) {
  if (CORBA::is_nil(obj)) return "ok nil";
  TAO_Stub *stub = obj->_stubobj();
  if (!stub) return "ok object without a stub";
  const auto profile = stub->profile_in_use();
  if (!profile || profile->endpoints.empty()) return "ok object without a profile";
  const TAO_IIOP_Endpoint &ep = profile->endpoints.front();
  if (ep.host == "127.0.0.1" && ep.port == Naming_Environment::refused_port() &&
      profile->object_key.compare(0, 2, "k-") == 0)
    return "ok " + profile->object_key;
  return "ok object " + ep.host + ":" + std::to_string(ep.port) + "/" + profile->object_key;
}

::testing::AssertionResult matches(const std::string &got, const std::string &expected) {
  const bool prefix = !expected.empty() && expected.back() == '*';
  const std::string want = prefix ? expected.substr(0, expected.size() - 1) : expected;
  if (prefix ? got.compare(0, want.size(), want) == 0 : got == want)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got \"" << got << "\", expected \"" << expected << "\"";
}

std::string describe(const CORBA::Exception &e) {
  std::string s = e._name();
  if (const CORBA::SystemException *se = CORBA::SystemException::_downcast(&e)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(se->minor()));
    const char *m = minor_name(se->minor());
    s += std::string(" ") + (m ? m : hex) + " " + completion_name(se->completed());
  }
  return s;
}

std::string expand(std::string url) {
  const std::pair<const char *, unsigned short> marks[] = {
      {"{P}", Naming_Environment::port()},
      {"{R}", Naming_Environment::refused_port()},
      {"{L}", Naming_Environment::live_port()}};
  for (const auto &m : marks)
    for (size_t at; (at = url.find(m.first)) != std::string::npos;)
      url.replace(at, 3, std::to_string(m.second));
  return url;
}

void Naming_Test::SetUp() {
  ASSERT_NE(Naming_Environment::server(), nullptr)
      << "omniNames not running: " << Naming_Environment::error();
  init_orb();
}

void Naming_Test::TearDown() {
  if (!CORBA::is_nil(orb_.in())) orb_->destroy();
}

void Naming_Test::init_orb(const std::vector<std::string> &extra) {
  if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  static std::atomic<int> next{0};
  std::vector<std::string> options = {"naming_tests",       "-ORBId",
                                      "naming" + std::to_string(next++),
                                      "-ORBConnectTimeout", "5000",
                                      "-ORBRequestTimeout", "30000"};
  for (const std::string &e : extra) options.push_back(expand(e));
  std::vector<char *> argv;
  for (auto &o : options) argv.push_back(&o[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(options.size());
  orb_ = CORBA::ORB_init(argc, argv.data());
}

CORBA::Object_ptr Naming_Test::root() { return object(Naming_Environment::server()->corbaloc()); }

}  // namespace naming
}  // namespace sm_test
