// The emulator binds its objects in a real Naming Service (omniNames on a
// loopback port with a temporary data directory) as Norvsm/<Interface>,
// and takes the names back when it stops.
#include "emulator_test.h"
#include "tools/reference-server/Ior_Port.h"

#include <omniORB4/Naming.hh>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sm_emulator_test {
namespace {

#ifdef SM_OMNINAMES_PATH
const char omninames_binary[] = SM_OMNINAMES_PATH;
#else
const char omninames_binary[] = "";
#endif

// omniNames as a child process; its root context's IOR is read from what
// it prints. Stopped by its pid.
class Name_Server {
public:
  explicit Name_Server(const Temp_Dir &dir) : log_(dir.file("omninames.log")), data_(dir.file("names")) {
    ::mkdir(data_.c_str(), 0700);
    std::vector<std::string> args = {omninames_binary, "-start", "-always", "-datadir", data_,
                                     "-nohostname", "-ORBendPoint", "giop:tcp:127.0.0.1:0"};
    sm_test::Child_Setup setup;
    setup.argv = std::move(args);
    setup.output = sm_test::Child_Setup::Output::Log_File;
    setup.log_file = log_;
    process_ = std::make_unique<sm_test::Child_Process>(std::move(setup));
  }

  // The root context's IOR, once omniNames has printed it; empty if it
  // does not within a generous bound.
  std::string root_ior() const {
    const std::string marker = "Root context is ";
    for (int i = 0; i < 1500; ++i) {
      const std::string text = read_file(log_);
      const std::size_t at = text.find(marker);
      if (at != std::string::npos) {
        const std::size_t start = at + marker.size();
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end != std::string::npos) return text.substr(start, end - start);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  std::string log() const { return read_file(log_); }

private:
  std::string log_, data_;
  std::unique_ptr<sm_test::Child_Process> process_;  // stopped by its pid when destroyed
};

CosNaming::Name path(const char *context, const char *name) {
  CosNaming::Name n;
  n.length(2);
  n[0].id = CORBA::string_dup(context);
  n[0].kind = CORBA::string_dup("");
  n[1].id = CORBA::string_dup(name);
  n[1].kind = CORBA::string_dup("");
  return n;
}

TEST(Emulator_Naming, BindsEveryInterfaceAndTakesTheNamesBack) {
  if (!*omninames_binary || ::access(omninames_binary, X_OK) != 0)
    GTEST_SKIP() << "omniNames is not installed (omniorb-nameserver)";
  Temp_Dir dir;
  Name_Server names(dir);
  const std::string root_ior = names.root_ior();
  ASSERT_FALSE(root_ior.empty()) << names.log();
  CORBA::Object_var obj = orb()->string_to_object(root_ior.c_str());
  CosNaming::NamingContext_var root = CosNaming::NamingContext::_narrow(obj);
  ASSERT_FALSE(CORBA::is_nil(root));

  const std::string pw = random_text("admin-pw-");
  const char *const interfaces[] = {"SessionCommon",         "ProductSessionManager", "AccessManager",
                                    "ProductUserManager",    "ProductUserGroupManager",
                                    "ProductDomainManager",  "StaticTypeManager",     "StaticTypeViewManager"};
  const std::optional<unsigned short> port = sm_reference::iiop_port(root_ior);
  ASSERT_TRUE(port);
  // A name left behind by an emulator that did not stop cleanly is replaced.
  {
    CosNaming::Name ctx;
    ctx.length(1);
    ctx[0].id = CORBA::string_dup("Norvsm");
    ctx[0].kind = CORBA::string_dup("");
    CosNaming::NamingContext_var norvsm = root->bind_new_context(ctx);
    root->bind(path("Norvsm", "ProductSessionManager"), root.in());
  }
  // The second start names the service by a corbaloc URL and finds the
  // context that the first one used.
  const std::string urls[] = {root_ior, "corbaloc::127.0.0.1:" + std::to_string(*port) + "/NameService"};
  for (const std::string &url : urls) {
    SCOPED_TRACE(url.substr(0, 40));
    Emulator emu(dir, pw, {"--naming", url});
    emu.start();
    for (const char *name : interfaces) {
      SCOPED_TRACE(name);
      CORBA::Object_var bound = root->resolve(path("Norvsm", name));
      CORBA::Object_var direct = orb()->string_to_object(emu.ior(name).c_str());
      EXPECT_TRUE(bound->_is_equivalent(direct.in()));
    }
    // What the name resolves to is the service.
    CORBA::Object_var bound = root->resolve(path("Norvsm", "ProductSessionManager"));
    Norvsm::ProductSessionManager_var sessions = Norvsm::ProductSessionManager::_narrow(bound);
    ASSERT_FALSE(CORBA::is_nil(sessions));
    Norvsm::SecurityToken_var token = sessions->login(user("admin"), password(pw), "127.0.0.1");
    EXPECT_EQ(outcome([&] { sessions->checkToken(token.in()); }), "normal");
    emu.stop();
    EXPECT_EQ(outcome([&] { CORBA::Object_var x = root->resolve(path("Norvsm", "ProductSessionManager")); }),
              "NotFound");
  }
}

TEST(Emulator_Naming, AnUnreachableNamingServiceStopsTheStart) {
  Temp_Dir dir;
  // Nothing listens on port 1 of the loopback address.
  Emulator emu(dir, random_text("admin-pw-"), {"--naming", "corbaloc::127.0.0.1:1/NameService"});
  try {
    emu.start();
    ADD_FAILURE() << "the emulator started without its Naming Service";
  } catch (const std::runtime_error &) {
    EXPECT_NE(emu.output().find("--naming"), std::string::npos) << emu.output();
  }
}

}  // namespace
}  // namespace sm_emulator_test
