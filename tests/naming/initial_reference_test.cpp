// The NameService initial reference: given by -ORBInitRef or
// -ORBDefaultInitRef, it reaches omniNames' root context, and
// "corbaname:rir:" URLs resolve through it.
#include "naming/naming_test.h"

namespace sm_test {
namespace naming {
namespace {

using Initial_Reference = Naming_Test;

TEST_F(Initial_Reference, NameServiceReachesTheRootContext) {
  const std::vector<std::vector<std::string>> options = {
      {"-ORBInitRef", "NameService=corbaloc::127.0.0.1:{P}/NameService"},
      {"-ORBInitRef", "NameService=corbaloc:iiop:1.2@127.0.0.1:{P}/NameService"},
      {"-ORBInitRef", "NameService=corbaname::127.0.0.1:{P}"},
      {"-ORBDefaultInitRef", "corbaloc::127.0.0.1:{P}"},
  };
  for (const auto &o : options) {
    SCOPED_TRACE(expand(o[1]));
    init_orb(o);
    CORBA::Object_var ns = orb_->resolve_initial_references("NameService");
    ASSERT_FALSE(CORBA::is_nil(ns.in()));
    EXPECT_EQ(describe(ns.in()), expand("ok object 127.0.0.1:{P}/NameService"));
    EXPECT_TRUE(ns->_is_a(naming_context_id));
    EXPECT_EQ(outcome([&] { return TAO::Naming::resolve(ns.in(), TAO::Naming::to_name("a/b.ctx/leaf.obj")); }),
              "ok k-a/b.ctx/leaf.obj");
    EXPECT_EQ(outcome([&] { return object("corbaname:rir:#a/b.ctx/leaf.obj"); }),
              "ok k-a/b.ctx/leaf.obj");
    EXPECT_EQ(outcome([&] { return object("corbaloc:rir:/NameService"); }),
              expand("ok object 127.0.0.1:{P}/NameService"));
  }
}

TEST_F(Initial_Reference, RirUrlsResolveThroughTheOrbsReferences) {
  init_orb({"-ORBInitRef", "NameService=corbaloc::127.0.0.1:{P}/NameService", "-ORBInitRef",
            "Sub=corbaname::127.0.0.1:{P}#sub"});
  struct Row {
    const char *url;
    const char *expected;
  };
  const Row rows[] = {
      {"corbaname:rir:#leaf", "ok k-leaf"},
      {"corbaname:rir:/NameService#leaf", "ok k-leaf"},
      {"corbaname:rir:/#sub/inner", "ok k-inner"},
      {"corbaname:RIR:#leaf.obj", "ok k-leaf.obj"},
      {"corbaname:rir:", "ok object 127.0.0.1:{P}/NameService"},
      // Another initial reference as the naming context.
      {"corbaname:rir:/Sub#inner", "ok k-inner"},
      {"corbaname:rir:#nope", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname:rir:/Sub#leaf", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname:rir:/NoSuchReference#leaf", "InvalidName"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.url);
    EXPECT_EQ(outcome([&] { return object(r.url); }), expand(r.expected));
  }
}

TEST_F(Initial_Reference, ANameServiceOfAnotherContextMakesRirRelativeToIt) {
  init_orb({"-ORBInitRef", "NameService=corbaname::127.0.0.1:{P}#sub"});
  EXPECT_EQ(outcome([&] { return object("corbaname:rir:#inner"); }), "ok k-inner");
  EXPECT_EQ(outcome([&] { return object("corbaname:rir:#leaf"); }),
            "OBJECT_NOT_EXIST NAME_NOT_FOUND NO");
}

TEST_F(Initial_Reference, WithoutANameServiceRirRaisesInvalidName) {
  init_orb();
  EXPECT_EQ(outcome([&] { return object("corbaname:rir:#leaf"); }), "InvalidName");
  EXPECT_EQ(outcome([&] { return orb_->resolve_initial_references("NameService"); }), "InvalidName");
}

TEST_F(Initial_Reference, ANameServiceDefinedThroughItselfIsRefused) {
  init_orb({"-ORBInitRef", "NameService=corbaname:rir:#leaf"});
  EXPECT_EQ(outcome([&] { return orb_->resolve_initial_references("NameService"); }),
            "BAD_PARAM INIT_REF_LOOP NO");
  EXPECT_EQ(outcome([&] { return object("corbaname:rir:#leaf"); }), "BAD_PARAM INIT_REF_LOOP NO");
}

// omniNames itself, through the client calls.
TEST_F(Initial_Reference, TheClientCallsWorkAgainstOmniNames) {
  init_orb({"-ORBInitRef", "NameService=corbaloc::127.0.0.1:{P}/NameService"});
  CORBA::Object_var ns = orb_->resolve_initial_references("NameService");
  try {
    CORBA::Object_var o = TAO::Naming::resolve(ns.in(), TAO::Naming::to_name("a/missing/x"));
    ADD_FAILURE() << "NotFound expected";
  } catch (const TAO::Naming::NotFound &e) {
    EXPECT_EQ(e.why, TAO::Naming::missing_node);
    ASSERT_GE(e.rest_of_name.length(), 1u);
    EXPECT_STREQ(e.rest_of_name[0].id.in(), "missing");
  }
  try {
    CORBA::Object_var o = TAO::Naming::resolve(ns.in(), TAO::Naming::to_name("live/deeper"));
    ADD_FAILURE() << "NotFound expected";
  } catch (const TAO::Naming::NotFound &e) {
    EXPECT_EQ(e.why, TAO::Naming::not_context);
  }
  EXPECT_THROW(CORBA::Object_var o = TAO::Naming::resolve(ns.in(), TAO::Naming::Name()),
               TAO::Naming::InvalidName);

  CORBA::Object_var leaf = orb_->string_to_object(Naming_Environment::made_up_ior("k-leaf").c_str());
  EXPECT_THROW(TAO::Naming::bind(ns.in(), TAO::Naming::to_name("leaf"), leaf.in()),
               TAO::Naming::AlreadyBound);
  EXPECT_THROW(TAO::Naming::bind(ns.in(), TAO::Naming::to_name("nope/x"), leaf.in()),
               TAO::Naming::NotFound);

  // A context of its own for this test, so that reruns stay independent.
  static int runs = 0;
  const std::string mine = "fresh" + std::to_string(runs++) + ".ctx";
  CORBA::Object_var fresh = TAO::Naming::bind_new_context(ns.in(), TAO::Naming::to_name(mine));
  ASSERT_FALSE(CORBA::is_nil(fresh.in()));
  EXPECT_TRUE(fresh->_is_a(naming_context_id));
  CORBA::Object_var obj = orb_->string_to_object(Naming_Environment::made_up_ior("k-fresh").c_str());
  TAO::Naming::bind(fresh.in(), TAO::Naming::to_name("o"), obj.in());
  EXPECT_EQ(outcome([&] { return object("corbaname:rir:#" + mine + "/o"); }), "ok k-fresh");
}

}  // namespace
}  // namespace naming
}  // namespace sm_test
