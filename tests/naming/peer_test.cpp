// Against omniORB's side of naming: names bound by omniORB's nameclt
// resolve through our corbaname: URLs and names we bound resolve through
// nameclt (the string form read alike by both); and the reference server's
// live object, bound in omniNames, is called through a corbaname: URL.
#include "naming/naming_test.h"

#include "interop/interop_test.h"

namespace sm_test {
namespace naming {
namespace {

using Peer = Naming_Test;

Tool_Result nameclt(std::vector<std::string> args) {
#ifdef SM_NAMECLT
  args.insert(args.begin(), SM_NAMECLT);
  return Naming_Environment::server()->run_tool(args);
#else
  (void)args;
  return Tool_Result{};
#endif
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST_F(Peer, NamesBoundByNameCltResolveThroughCorbaname) {
#ifndef SM_NAMECLT
  GTEST_SKIP() << "omniORB's nameclt was not found at configure time (Debian package omniorb)";
#endif
  static int runs = 0;
  const std::string ctx = "peer" + std::to_string(runs++) + ".ctx";
  Tool_Result r = nameclt({"bind_new_context", ctx});
  ASSERT_EQ(r.status, 0) << r.output;
  struct Row {
    std::string nameclt_name;  // as nameclt reads it
    std::string url_name;      // as our URL names it
    std::string key;
  };
  const Row rows[] = {
      {ctx + "/obj.kind", ctx + "/obj.kind", "k-peer-kind"},
      {ctx + "/plain", ctx + "/plain", "k-peer-plain"},
      {ctx + "/x\\/y", ctx + "/x%5C%2Fy", "k-peer-slash"},
      {ctx + "/d\\.ot.k", ctx + "/d\\.ot.k", "k-peer-dot"},
      {ctx + "/.only", ctx + "/.only", "k-peer-kindonly"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.nameclt_name);
    r = nameclt({"bind", row.nameclt_name, Naming_Environment::made_up_ior(row.key)});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(outcome([&] { return object("corbaname::127.0.0.1:{P}#" + row.url_name); }),
              "ok " + row.key);
  }
}

TEST_F(Peer, NamesWeBoundResolveThroughNameClt) {
#ifndef SM_NAMECLT
  GTEST_SKIP() << "omniORB's nameclt was not found at configure time (Debian package omniorb)";
#endif
  struct Row {
    const char *name;  // nameclt's form of a name from the environment's bindings
    const char *key;
  };
  const Row rows[] = {
      {"leaf", "k-leaf"},
      {"leaf.obj", "k-leaf.obj"},
      {"a/b.ctx/leaf.obj", "k-a/b.ctx/leaf.obj"},
      {"x\\/y", "k-slash"},
      {"dot\\.id", "k-dot"},
      {".kindonly", "k-kindonly"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const Tool_Result r = nameclt({"resolve", row.name});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(outcome([&] { return orb_->string_to_object(trimmed(r.output).c_str()); }),
              std::string("ok ") + row.key);
  }
}

TEST_F(Peer, TheReferenceServersObjectIsCalledThroughCorbaname) {
  Reference_Server server(server_binary());
  server.start();
  CORBA::Object_var root = this->root();
  CORBA::Object_var manager_ref = orb_->string_to_object(server.ior(manager_name).c_str());
  static int runs = 0;
  const std::string name = "sm" + std::to_string(runs++) + "/" + manager_name + ".object";
  CORBA::Object_var sm = TAO::Naming::bind_new_context(root.in(), TAO::Naming::to_name(name.substr(0, name.find('/'))));
  TAO::Naming::bind(root.in(), TAO::Naming::to_name(name), manager_ref.in());

  CORBA::Object_var obj = object("corbaname::127.0.0.1:{P}#" + name);
  Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  for (const Token_Case &c : token_cases()) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(sm_test::outcome(m.in(), token(c.octets)), c.expected);
  }
}

}  // namespace
}  // namespace naming
}  // namespace sm_test
