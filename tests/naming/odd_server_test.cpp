// A scripted naming service (the GIOP peer of the wire tests) in place of
// omniNames: the request that resolving a corbaname: URL sends, checked with
// the peer's own decoder, and every kind of answer a naming service might
// give, sensible or not.
#include "naming/naming_test.h"

#include "support/Giop_Builder.h"
#include "support/Giop_Peer.h"

namespace sm_test {
namespace naming {
namespace {

using Name_Parts = std::vector<std::pair<std::string, std::string>>;

void write_name(Cdr_Out &out, const Name_Parts &parts) {
  out.write_ulong(static_cast<std::uint32_t>(parts.size()));
  for (const auto &p : parts) {
    out.write_string(p.first);
    out.write_string(p.second);
  }
}

// An IOR with one IIOP 1.2 profile to the refused port, key `key`.
void write_ior(Cdr_Out &out, const std::string &key) {
  Iiop_Profile p;
  p.port = Naming_Environment::refused_port();
  p.object_key.assign(key.begin(), key.end());
  const Tagged_Profile t = Giop_Builder::iiop_profile(p);
  out.write_string("IDL:sm_test/Made_Up:1.0");
  out.write_ulong(1);
  out.write_ulong(t.tag);
  out.write_octet_seq(t.data);
}

void write_nil_ior(Cdr_Out &out) {
  out.write_string("");
  out.write_ulong(0);
}

const char not_found[] = "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0";
const char cannot_proceed[] = "IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0";
const char invalid_name[] = "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0";
const char already_bound[] = "IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0";

Handler user_exception(const char *id, Body_Writer members = {}) {
  return reply_with([id, members](const Received_Request &r) {
    return Giop_Builder::user_exception_reply(r, id, members);
  });
}

class Odd_Naming_Service : public Naming_Test {
 protected:
  // Resolves "a.b/c\/d" at the peer, through a corbaname: URL.
  std::string resolve_at(Giop_Peer &peer) {
    const std::string url = "corbaname:iiop:1.2@127.0.0.1:" + std::to_string(peer.port()) +
                            "/Naming%20Key#a.b/c%5C/d";
    return outcome([&] { return orb_->string_to_object(url.c_str()); });
  }
};

TEST_F(Odd_Naming_Service, TheRequestIsResolveWithTheNameAsComponents) {
  Giop_Peer peer(reply_no_exception([](Cdr_Out &o) { write_ior(o, "k-answer"); }));
  EXPECT_EQ(resolve_at(peer), "ok k-answer");
  const std::vector<Received_Request> reqs = peer.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const Received_Request &r = reqs[0];
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.operation, "resolve");
  EXPECT_EQ(std::string(r.object_key.begin(), r.object_key.end()), "Naming Key");
  EXPECT_EQ(r.response_flags, 3);
  Cdr_In in = r.body_reader();
  std::uint32_t n = 0;
  ASSERT_TRUE(in.read_ulong(n));
  ASSERT_EQ(n, 2u);
  Name_Parts got(2);
  for (auto &p : got) {
    ASSERT_TRUE(in.read_string(p.first));
    ASSERT_TRUE(in.read_string(p.second));
  }
  EXPECT_EQ(got, (Name_Parts{{"a", "b"}, {"c/d", ""}}));
  EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(Odd_Naming_Service, EveryAnswerGivesAResultOrAClearException) {
  struct Row {
    const char *label;
    Handler answer;
    const char *expected;
  };
  const Row rows[] = {
      {"nil bound to the name", reply_no_exception(write_nil_ior), "ok nil"},
      {"NotFound missing_node",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(0); write_name(o, {{"c/d", ""}}); }),
       "OBJECT_NOT_EXIST NAME_NOT_FOUND NO"},
      {"NotFound not_context",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(1); write_name(o, {{"c/d", ""}}); }),
       "OBJECT_NOT_EXIST NAME_NOT_CONTEXT NO"},
      {"NotFound not_object",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(2); write_name(o, {}); }),
       "OBJECT_NOT_EXIST NAME_NOT_OBJECT NO"},
      {"CannotProceed",
       user_exception(cannot_proceed,
                      [](Cdr_Out &o) { write_ior(o, "k-cxt"); write_name(o, {{"c/d", ""}}); }),
       "TRANSIENT NAME_CANNOT_PROCEED NO"},
      {"InvalidName", user_exception(invalid_name), "BAD_PARAM BAD_SCHEME_SPECIFIC_PART NO"},
      // Not something resolve raises.
      {"AlreadyBound", user_exception(already_bound), "UNKNOWN OMG_1 YES"},
      {"a user exception nobody declared", user_exception("IDL:elsewhere/Odd:1.0"),
       "UNKNOWN OMG_1 YES"},
      // Malformed members.
      {"NotFound with a reason out of range",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(3); write_name(o, {}); }),
       "MARSHAL BAD_USER_EXCEPTION YES"},
      {"NotFound without its rest_of_name",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(0); }), "MARSHAL CDR_TRUNCATED YES"},
      {"NotFound claiming a huge rest_of_name",
       user_exception(not_found, [](Cdr_Out &o) { o.write_ulong(0); o.write_ulong(0x7fffffff); }),
       "MARSHAL CDR_LENGTH_TOO_LARGE YES"},
      {"CannotProceed with a broken context",
       user_exception(cannot_proceed, [](Cdr_Out &o) { o.write_string("IDL:x:1.0"); o.write_ulong(9); }),
       nullptr},
      {"an empty result", reply_no_exception(), nullptr},
      {"a result that is no IOR", reply_no_exception([](Cdr_Out &o) { o.write_ulong(0xffffffff); }),
       nullptr},
      {"a system exception",
       reply_with([](const Received_Request &r) {
         return Giop_Builder::system_exception_reply(r, "IDL:omg.org/CORBA/NO_RESOURCES:1.0", 0,
                                                     giop::COMPLETED_NO);
       }),
       "NO_RESOURCES 0x00000000 NO"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.label);
    Giop_Peer peer(r.answer);
    const std::string got = resolve_at(peer);
    if (r.expected) {
      EXPECT_EQ(got, r.expected);
    } else {
      // Only that it is MARSHAL, whichever decoding step noticed.
      EXPECT_EQ(got.rfind("MARSHAL ", 0), 0u) << got;
    }
  }
}

TEST_F(Odd_Naming_Service, AClosedConnectionIsASystemException) {
  Giop_Peer peer([](const Received_Request &r) {
    return r.is_request() ? Script{Action::close()} : Script{};
  });
  const std::string got = resolve_at(peer);
  EXPECT_TRUE(got.rfind("COMM_FAILURE ", 0) == 0 || got.rfind("TRANSIENT ", 0) == 0) << got;
}

// TAO::Naming::resolve passes the naming service's exceptions on as they
// came, with their members.
TEST_F(Odd_Naming_Service, TheClientRaisesTheUserExceptionsAsSent) {
  Giop_Peer peer(in_order({
      user_exception(not_found,
                     [](Cdr_Out &o) { o.write_ulong(1); write_name(o, {{"c/d", ""}, {"e", "k"}}); }),
      user_exception(cannot_proceed,
                     [](Cdr_Out &o) { write_ior(o, "k-cxt"); write_name(o, {{"z", ""}}); }),
      user_exception(invalid_name),
  }));
  CORBA::Object_var ctx = orb_->string_to_object(peer.corbaloc("NameService").c_str());
  const TAO::Naming::Name name = TAO::Naming::to_name("a.b/c\\/d/e.k");
  try {
    CORBA::Object_var o = TAO::Naming::resolve(ctx.in(), name);
    ADD_FAILURE() << "NotFound expected";
  } catch (const TAO::Naming::NotFound &e) {
    EXPECT_EQ(e.why, TAO::Naming::not_context);
    EXPECT_EQ(TAO::Naming::to_string(e.rest_of_name), "c\\/d/e.k");
    EXPECT_NE(std::string(e._info().c_str()).find("not_context, rest of name 'c\\/d/e.k'"),
              std::string::npos)
        << e._info().c_str();
  }
  try {
    CORBA::Object_var o = TAO::Naming::resolve(ctx.in(), name);
    ADD_FAILURE() << "CannotProceed expected";
  } catch (const TAO::Naming::CannotProceed &e) {
    EXPECT_EQ(describe(e.cxt.in()), "ok k-cxt");
    EXPECT_EQ(e.cxt->orb_core(), orb_->orb_core());
    EXPECT_EQ(TAO::Naming::to_string(e.rest_of_name), "z");
  }
  EXPECT_THROW(CORBA::Object_var o = TAO::Naming::resolve(ctx.in(), name), TAO::Naming::InvalidName);
}

TEST_F(Odd_Naming_Service, BindSendsTheNameAndTheObject) {
  Giop_Peer peer(in_order({reply_no_exception(), user_exception(already_bound),
                           reply_no_exception([](Cdr_Out &o) { write_ior(o, "k-new"); })}));
  CORBA::Object_var ctx = orb_->string_to_object(peer.corbaloc("NameService").c_str());
  CORBA::Object_var obj = orb_->string_to_object(Naming_Environment::made_up_ior("k-bound").c_str());
  TAO::Naming::bind(ctx.in(), TAO::Naming::to_name("n.k"), obj.in());
  EXPECT_THROW(TAO::Naming::bind(ctx.in(), TAO::Naming::to_name("n.k"), obj.in()),
               TAO::Naming::AlreadyBound);
  CORBA::Object_var made = TAO::Naming::bind_new_context(ctx.in(), TAO::Naming::to_name("c"));
  EXPECT_EQ(describe(made.in()), "ok k-new");

  const std::vector<Received_Request> reqs = peer.requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].operation, "bind");
  EXPECT_EQ(reqs[2].operation, "bind_new_context");
  Cdr_In in = reqs[0].body_reader();
  std::uint32_t n = 0;
  std::string id, kind, type_id;
  ASSERT_TRUE(in.read_ulong(n) && in.read_string(id) && in.read_string(kind));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(id, "n");
  EXPECT_EQ(kind, "k");
  ASSERT_TRUE(in.read_string(type_id));  // the object's IOR follows
  EXPECT_EQ(type_id, "IDL:sm_test/Made_Up:1.0");
}

}  // namespace
}  // namespace naming
}  // namespace sm_test
