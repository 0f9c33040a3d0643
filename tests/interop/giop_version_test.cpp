// The GIOP version and code sets our client uses with omniORB. omniORB's
// own reference is IIOP 1.2 with a code set component; limited to GIOP 1.1
// it publishes IIOP 1.1 without one, and the client falls back to ISO-8859-1
// and UTF-16 (as for a corbaloc reference). Calls work either way.
#include "interop_test.h"

#include "orb/cdr/Codeset.h"
#include "orb/object/Stub.h"

#include <algorithm>
#include <sstream>

namespace sm_test {
namespace {

const std::vector<std::string> giop_1_1_only = {"-ORBmaxGIOPVersion", "1.1"};

std::shared_ptr<const TAO_IIOP_Profile> profile_of(CORBA::Object_ptr obj) {
  TAO_Stub *stub = obj->_stubobj();
  return stub ? stub->profile_in_use() : nullptr;
}

bool converts_to(const TAO_Codeset_Info &info, CORBA::ULong id) {
  return std::find(info.conversion.begin(), info.conversion.end(), id) != info.conversion.end();
}

class Giop_1_2_Server : public Shared_Server<Giop_1_2_Server> {};

class Giop_1_1_Server : public Shared_Server<Giop_1_1_Server> {
 public:
  static std::vector<std::string> server_options() { return giop_1_1_only; }
};

// The published reference as our runtime reads it, and what it agrees on.
TEST_F(Giop_1_2_Server, ReferenceIsIiop12WithCodeSets) {
  CORBA::Object_var obj = object(server().ior(manager_name));
  const auto p = profile_of(obj.in());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->major, 1);
  EXPECT_EQ(p->minor, 2);
  ASSERT_FALSE(p->endpoints.empty());
  EXPECT_EQ(p->endpoints[0].host, "127.0.0.1");
  EXPECT_EQ(p->endpoints[0].port, server().port());
  EXPECT_EQ(p->object_key, manager_name);
  ASSERT_TRUE(p->has_codesets);
  EXPECT_EQ(p->codesets.for_char.native, TAO_CODESET_ID_ISO8859_1);
  EXPECT_TRUE(converts_to(p->codesets.for_char, TAO_CODESET_ID_UTF8));
  EXPECT_EQ(p->codesets.for_wchar.native, TAO_CODESET_ID_UTF16);

  const TAO_Negotiated_Codesets agreed = TAO::negotiate_codesets(&p->codesets);
  EXPECT_EQ(agreed.tcs_c, TAO_CODESET_ID_ISO8859_1);
  EXPECT_EQ(agreed.tcs_w, TAO_CODESET_ID_UTF16);
}

TEST_F(Giop_1_1_Server, ReferenceIsIiop11WithoutCodeSets) {
  CORBA::Object_var obj = object(server().ior(manager_name));
  const auto p = profile_of(obj.in());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->major, 1);
  EXPECT_EQ(p->minor, 1);
  EXPECT_EQ(p->giop_minor(), 1);
  ASSERT_FALSE(p->endpoints.empty());
  EXPECT_EQ(p->endpoints[0].port, server().port());
  EXPECT_FALSE(p->has_codesets);

  const TAO_Negotiated_Codesets agreed = TAO::negotiate_codesets(nullptr);
  EXPECT_EQ(agreed.tcs_c, TAO_CODESET_ID_ISO8859_1);
  EXPECT_EQ(agreed.tcs_w, TAO_CODESET_ID_UTF16);
}

TEST_F(Giop_1_1_Server, CallsWorkOverGiop11AndGiop10) {
  const std::string urls[] = {server().ior(manager_name),
                              "file://" + server().ior_file(manager_name),
                              server().corbaloc(manager_name, "1.1"),
                              server().corbaloc(manager_name, "1.0")};
  for (const std::string &url : urls) {
    SCOPED_TRACE(url.substr(0, 40));
    init_orb();
    Norvsm::StaticTypeViewManager_var m = manager(url);
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    for (const Token_Case &c : token_cases()) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(outcome(m.in(), token(c.octets)), c.expected);
    }
    EXPECT_FALSE(m->_non_existent());
  }
}

// A GIOP 1.2 request is beyond this server: omniORB closes the connection
// without a reply. The client reports that (it cannot know whether the
// request ran) instead of waiting, and GIOP 1.1 still works afterwards.
TEST_F(Giop_1_1_Server, Giop12RequestGetsCommFailure) {
  CORBA::Object_var obj = object(server().corbaloc(manager_name, "1.2"));
  Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(m.in()));
  const Caught refused = catch_corba([&] { m->refreshStaticTypeViewCache(valid()); });
  EXPECT_TRUE(is_system(refused, typeid(CORBA::COMM_FAILURE), CORBA::COMPLETED_MAYBE));

  Norvsm::StaticTypeViewManager_var ok = manager(server().corbaloc(manager_name, "1.1"));
  ASSERT_FALSE(CORBA::is_nil(ok.in()));
  EXPECT_EQ(outcome(ok.in(), valid()), normal);
}

// omniORB's trace (level 25 logs message sizes and the code sets it takes
// from a CodeSets context, never message bytes) shows the context the client
// sent: once per connection, from GIOP 1.1 on. omniORB transmits wide
// characters in GIOP 1.2 only, so over 1.1 it takes no wide code set.
class Code_Set_Context : public Orb_Test {
 protected:
  // The "set TCS to (...)" parts of the server's log after `from`.
  static std::vector<std::string> tcs_lines(const std::string &log, std::size_t from) {
    static const std::string marker = "set TCS to ";
    std::vector<std::string> found;
    std::istringstream in(log.substr(std::min(from, log.size())));
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find(marker);
      if (at != std::string::npos) found.push_back(line.substr(at + marker.size()));
    }
    return found;
  }
};

TEST_F(Code_Set_Context, ServerReceivesTheNegotiatedCodeSetsOnce) {
  const std::vector<std::string> trace = {"-ORBtraceLevel", "25"};
  std::vector<std::string> limited = trace;
  limited.insert(limited.end(), giop_1_1_only.begin(), giop_1_1_only.end());
  struct Row {
    const char *label;
    std::vector<std::string> server_options;
    std::string version;  // corbaloc's; empty: the published IOR
    std::vector<std::string> expected;
  } rows[] = {
      {"IOR of a 1.2 server", trace, "", {"(ISO-8859-1,UTF-16)"}},
      {"corbaloc 1.2", trace, "1.2", {"(ISO-8859-1,UTF-16)"}},
      {"corbaloc 1.1", trace, "1.1", {"(ISO-8859-1,none)"}},
      {"corbaloc 1.0", trace, "1.0", {}},
      {"IOR of a 1.1 server", limited, "", {"(ISO-8859-1,none)"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    Reference_Server server(server_binary());
    server.start(0, row.server_options);
    init_orb();
    CORBA::Object_var obj = object(row.version.empty() ? server.ior(manager_name)
                                                       : server.corbaloc(manager_name, row.version));
    Norvsm::StaticTypeViewManager_var m = Norvsm::StaticTypeViewManager::_unchecked_narrow(obj.in());
    ASSERT_FALSE(CORBA::is_nil(m.in()));
    const std::size_t before = server.output().size();
    EXPECT_EQ(outcome(m.in(), valid()), normal);
    EXPECT_EQ(outcome(m.in(), exceed()), exceed_right);
    EXPECT_EQ(outcome(m.in(), valid()), normal);
    EXPECT_EQ(tcs_lines(server.output(), before), row.expected);
  }
}

// References that name the same endpoint share its connection, and the code
// sets are agreed once per connection. When a corbaloc reference opens it
// (GIOP 1.0: no context yet; 1.2: a context without a component to go by),
// the server is still told UTF-16 once, so the full IOR's calls can carry
// wide strings on it.
TEST_F(Code_Set_Context, SharedConnectionAgreesTheCodeSetsOnce) {
  Reference_Server server(server_binary());
  server.start(0, {"-ORBtraceLevel", "25"});
  for (const char *version : {"1.0", "1.2"}) {
    SCOPED_TRACE(version);
    init_orb();
    CORBA::Object_var plain = object(server.corbaloc(manager_name, version));
    CORBA::Object_var full = object(server.ior(manager_name));
    Norvsm::StaticTypeViewManager_var by_corbaloc =
        Norvsm::StaticTypeViewManager::_unchecked_narrow(plain.in());
    Norvsm::StaticTypeViewManager_var by_ior =
        Norvsm::StaticTypeViewManager::_unchecked_narrow(full.in());
    const std::size_t before = server.output().size();
    ASSERT_EQ(outcome(by_corbaloc.in(), valid()), normal);
    ASSERT_EQ(outcome(by_ior.in(), exceed()), exceed_right);
    ASSERT_EQ(outcome(by_corbaloc.in(), exceed()), exceed_right);
    EXPECT_EQ(tcs_lines(server.output(), before),
              std::vector<std::string>{"(ISO-8859-1,UTF-16)"});
  }
}

}  // namespace
}  // namespace sm_test
