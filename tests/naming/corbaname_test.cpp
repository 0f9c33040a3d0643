// corbaname: URLs resolved against omniNames: every form of address and
// key, nested contexts, kinds, both layers of escapes; names that are not
// bound; malformed URLs, refused before anything is sent.
#include "naming/naming_test.h"

#include "support/Giop_Peer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace sm_test {
namespace naming {
namespace {

using Corbaname = Naming_Test;

struct Row {
  const char *url;       // {P}: omniNames' port, {R}: a refused port
  const char *expected;  // as outcome() states it
};

TEST_F(Corbaname, ResolvesEveryBindingByItsStringifiedName) {
  const Row rows[] = {
      {"corbaname::127.0.0.1:{P}#leaf", "ok k-leaf"},
      {"corbaname:iiop:127.0.0.1:{P}#leaf", "ok k-leaf"},
      {"corbaname:iiop:1.2@127.0.0.1:{P}/NameService#leaf", "ok k-leaf"},
      {"corbaname:iiop:1.0@127.0.0.1:{P}#leaf", "ok k-leaf"},
      {"corbaname:iiop:1.1@127.0.0.1:{P}#leaf", "ok k-leaf"},
      {"CorbaName::127.0.0.1:{P}#leaf", "ok k-leaf"},
      // An empty key, and an escaped one, mean the same context.
      {"corbaname::127.0.0.1:{P}/#leaf", "ok k-leaf"},
      {"corbaname::127.0.0.1:{P}/Name%53ervice#leaf", "ok k-leaf"},
      // The first address refuses; the second is tried.
      {"corbaname::127.0.0.1:{R},iiop:127.0.0.1:{P}#leaf", "ok k-leaf"},
      // Kinds: the same id with and without one are different bindings.
      {"corbaname::127.0.0.1:{P}#leaf.obj", "ok k-leaf.obj"},
      {"corbaname::127.0.0.1:{P}#.kindonly", "ok k-kindonly"},
      {"corbaname::127.0.0.1:{P}#.", "ok k-empty"},
      // Nested contexts.
      {"corbaname::127.0.0.1:{P}#a/b.ctx/leaf.obj", "ok k-a/b.ctx/leaf.obj"},
      {"corbaname::127.0.0.1:{P}#sub/inner", "ok k-inner"},
      // Name escapes: '\' before '/', '.' and '\'.
      {"corbaname::127.0.0.1:{P}#x\\/y", "ok k-slash"},
      {"corbaname::127.0.0.1:{P}#dot\\.id", "ok k-dot"},
      {"corbaname::127.0.0.1:{P}#back\\\\slash", "ok k-back"},
      // URL escapes are decoded first: %2F and %2E then separate like '/' and
      // '.', and %5C escapes like '\'.
      {"corbaname::127.0.0.1:{P}#%61%2Fb%2Ectx/leaf.obj", "ok k-a/b.ctx/leaf.obj"},
      {"corbaname::127.0.0.1:{P}#x%5C%2Fy", "ok k-slash"},
      {"corbaname::127.0.0.1:{P}#x%5c/y", "ok k-slash"},
      {"corbaname::127.0.0.1:{P}#with%20space", "ok k-space"},
      {"corbaname::127.0.0.1:{P}#with space", "ok k-space"},
      {"corbaname::127.0.0.1:{P}#hash%23pct%25.k", "ok k-hash"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(expand(r.url));
    EXPECT_EQ(outcome([&] { return object(r.url); }), r.expected);
  }
}

TEST_F(Corbaname, ResolvedReferencesBelongToTheOrbThatAsked) {
  CORBA::Object_var obj = object("corbaname::127.0.0.1:{P}#a/b.ctx/leaf.obj");
  ASSERT_FALSE(CORBA::is_nil(obj.in()));
  EXPECT_EQ(obj->orb_core(), orb_->orb_core());
  // Its IOR is the one that was bound.
  CORBA::String_var s = orb_->object_to_string(obj.in());
  EXPECT_EQ(std::string(s.in()), Naming_Environment::made_up_ior("k-a/b.ctx/leaf.obj"));
}

TEST_F(Corbaname, WithoutANameGivesTheNamingContextItself) {
  const std::string root_key = "ok object 127.0.0.1:{P}/NameService";
  const Row rows[] = {
      {"corbaname::127.0.0.1:{P}", root_key.c_str()},
      {"corbaname::127.0.0.1:{P}#", root_key.c_str()},
      {"corbaname::127.0.0.1:{P}/NameService", root_key.c_str()},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(expand(r.url));
    EXPECT_EQ(outcome([&] { return object(r.url); }), expand(r.expected));
    CORBA::Object_var ctx = object(r.url);
    EXPECT_TRUE(ctx->_is_a(naming_context_id));
  }
}

TEST_F(Corbaname, AContextResolvedByNameResolvesTheRest) {
  CORBA::Object_var a = object("corbaname::127.0.0.1:{P}#a");
  ASSERT_FALSE(CORBA::is_nil(a.in()));
  EXPECT_TRUE(a->_is_a(naming_context_id));
  EXPECT_EQ(outcome([&] { return TAO::Naming::resolve(a.in(), TAO::Naming::to_name("b.ctx/leaf.obj")); }),
            "ok k-a/b.ctx/leaf.obj");
}

TEST_F(Corbaname, NamesThatAreNotBoundRaiseObjectNotExist) {
  const Row rows[] = {
      {"corbaname::127.0.0.1:{P}#nope", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname::127.0.0.1:{P}#leaf.wrongkind", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname::127.0.0.1:{P}#LEAF", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname::127.0.0.1:{P}#a/missing/x", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"corbaname::127.0.0.1:{P}#a/b", "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},  // kind ctx
      // Through an object as if it were a context: omniNames asks the object
      // whether it is one (_is_a) and says not_context when it is not.
      {"corbaname::127.0.0.1:{P}#live/deeper", "OBJECT_NOT_EXIST NAME_NOT_CONTEXT NO"},
      {"corbaname::127.0.0.1:{P}#live/deeper/still", "OBJECT_NOT_EXIST NAME_NOT_CONTEXT NO"},
      // An object it cannot ask: omniNames' own TRANSIENT comes back as it is.
      {"corbaname::127.0.0.1:{P}#leaf/deeper", "TRANSIENT *"},
      {"corbaname::127.0.0.1:{P}#a/b.ctx/leaf.obj/x", "TRANSIENT *"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(expand(r.url));
    EXPECT_TRUE(matches(outcome([&] { return object(r.url); }), r.expected));
  }
}

TEST_F(Corbaname, ANamingServiceThatCannotBeUsedRaisesWhatTheCallRaised) {
  // No object of that key at omniNames: its own OBJECT_NOT_EXIST, not ours.
  const std::string wrong_key = outcome([&] { return object("corbaname::127.0.0.1:{P}/NoSuchKey#leaf"); });
  EXPECT_EQ(wrong_key.rfind("OBJECT_NOT_EXIST ", 0), 0u) << wrong_key;
  EXPECT_EQ(wrong_key.find("NAME_"), std::string::npos) << wrong_key;
  // Nobody listening.
  EXPECT_EQ(outcome([&] { return object("corbaname::127.0.0.1:{R}#leaf"); }),
            "TRANSIENT CONNECT_FAILED NO");
}

TEST_F(Corbaname, MalformedUrlsRaiseBadParamAndSendNothing) {
  Giop_Peer peer;  // answers nothing: a URL that reached it would hang until the time-out
  const std::string p = std::to_string(peer.port());
  const std::string at = "corbaname::127.0.0.1:" + p;
  struct Bad {
    std::string url;
    const char *expected;
  };
  const char *addr = "BAD_PARAM BAD_ADDRESS NO";
  const char *ssp = "BAD_PARAM BAD_SCHEME_SPECIFIC_PART NO";
  const Bad rows[] = {
      {"corbaname:", addr},
      {"corbaname:#leaf", addr},
      {"corbaname:/NameService#leaf", addr},
      {"corbaname::#leaf", addr},
      {"corbaname::127.0.0.1:notaport#leaf", addr},
      {"corbaname::127.0.0.1:0#leaf", addr},
      {"corbaname:uiop:127.0.0.1:" + p + "#leaf", addr},  // a protocol we do not speak
      {at + ",#leaf", addr},
      {"corbaname:rir:," + at.substr(10) + "#leaf", ssp},
      {at + "/%zz#leaf", ssp},
      // The string name.
      {at + "#a//b", ssp},
      {at + "#/a", ssp},
      {at + "#a/", ssp},
      {at + "#/", ssp},
      {at + "#a.", ssp},
      {at + "#a.b.c", ssp},
      {at + "#..", ssp},
      {at + "#a\\", ssp},
      {at + "#a\\x", ssp},
      {at + "#a%5C", ssp},  // an escape left dangling once decoded
      {at + "#a%2E", ssp},  // a trailing '.' once decoded
      {at + "#%zz", ssp},
      {at + "#%4", ssp},
      {at + "#a%", ssp},
      {at + "#a%00b", ssp},
      {at + "#a#b", ssp},
      {"corbanam::127.0.0.1:" + p + "#leaf", "BAD_PARAM BAD_SCHEME_NAME NO"},
  };
  for (const Bad &r : rows) {
    SCOPED_TRACE(r.url);
    EXPECT_EQ(outcome([&] { return orb_->string_to_object(r.url.c_str()); }), r.expected);
  }
  EXPECT_EQ(peer.connection_count(), 0u);
}

TEST_F(Corbaname, ParseGivesTheCorbalocOfTheContextAndTheName) {
  struct Case {
    const char *url;
    const char *corbaloc;
    const char *name;  // TAO::Naming::to_string of the name, "" for none
  };
  const Case cases[] = {
      {"corbaname::h:1#a", "corbaloc::h:1/NameService", "a"},
      {"corbaname:iiop:1.2@h:1/Key%20X#a.b/c", "corbaloc:iiop:1.2@h:1/Key%20X", "a.b/c"},
      {"corbaname:rir:#a", "corbaloc:rir:/NameService", "a"},
      {"corbaname:rir:/Other", "corbaloc:rir:/Other", ""},
      {"corbaname::h,:g#x%5C.y", "corbaloc::h,:g/NameService", "x\\.y"},
      {"corbaname::h/", "corbaloc::h/NameService", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const TAO::Corbaname::Parts parts = TAO::Corbaname::parse(c.url);
    EXPECT_EQ(parts.corbaloc, c.corbaloc);
    EXPECT_EQ(parts.name.length() == 0 ? std::string() : TAO::Naming::to_string(parts.name), c.name);
  }
}

TEST_F(Corbaname, AFileMayHoldACorbanameUrl) {
  const char *tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/sm_naming_urlXXXXXX";
  const int fd = ::mkstemp(path.data());
  ASSERT_GE(fd, 0) << "cannot create " << path;
  ::close(fd);
  std::ofstream(path) << expand("corbaname::127.0.0.1:{P}#sub/inner") << "\n";
  EXPECT_EQ(outcome([&] { return object("file://" + path); }), "ok k-inner");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace naming
}  // namespace sm_test
