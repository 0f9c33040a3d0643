// Object references: IIOP profiles, IOR strings, CDR form, stubs and their
// forwards, equivalence and narrowing. Nothing here touches the network.
#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"
#include "orb/cdr/Encapsulation.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/IOR.h"
#include "orb/object/Narrow_Utils.h"
#include "orb/object/Object.h"
#include "orb/object/Object_URL.h"
#include "orb/object/Stub.h"
#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Made by omniORB's genior for IDL:Norvsm/Foo:1.0 at host.example:12345 with
// key "MyKey": IIOP 1.2 with TAG_ORB_TYPE and TAG_CODE_SETS components.
const char omni_ior[] =
    "IOR:010000001300000049444c3a4e6f7276736d2f466f6f3a312e300000010000000000"
    "00005c000000010102000d000000686f73742e6578616d706c6500003930050000004d79"
    "4b65790000000200000000000000080000000100000000545441010000001c0000000100"
    "0000010001000100000001000105090101000100000009010100";

// One ORB for the whole file, made on first use and destroyed after the
// last test so that it does not linger as other suites' default ORB.
CORBA::ORB_var file_orb;

class Orb_Environment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!CORBA::is_nil(file_orb.in())) file_orb->destroy();
    file_orb = CORBA::ORB::_nil();
  }
};
::testing::Environment *const orb_environment =
    ::testing::AddGlobalTestEnvironment(new Orb_Environment);

TAO_ORB_Core *core() {
  if (CORBA::is_nil(file_orb.in())) {
    int argc = 0;
    file_orb = CORBA::ORB_init(argc, nullptr, "orb_object_reference_test");
  }
  return file_orb->orb_core();
}

TAO_Codeset_Component sample_codesets() {
  TAO_Codeset_Component cs;
  cs.for_char.native = TAO_CODESET_ID_ISO8859_1;
  cs.for_char.conversion = {TAO_CODESET_ID_UTF8};
  cs.for_wchar.native = TAO_CODESET_ID_UTF16;
  return cs;
}

TAO_IIOP_Profile make_profile(CORBA::Octet minor, std::vector<TAO_IIOP_Endpoint> eps,
                              const std::string &key, bool codesets) {
  TAO_IIOP_Profile p;
  p.minor = minor;
  p.endpoints = std::move(eps);
  p.object_key = key;
  p.has_codesets = codesets;
  if (codesets) p.codesets = sample_codesets();
  p.build_components();
  return p;
}

IOP::IOR make_ior(const std::string &type_id, const std::vector<TAO_IIOP_Profile> &profiles) {
  IOP::IOR ior;
  ior.type_id = type_id;
  for (const TAO_IIOP_Profile &p : profiles) {
    ior.profiles.emplace_back();
    p.encode(ior.profiles.back());
  }
  return ior;
}

IOP::IOR simple_ior(const std::string &host, CORBA::UShort port, const std::string &key) {
  return make_ior("IDL:Test/T:1.0", {make_profile(2, {{host, port}}, key, false)});
}

CORBA::Object_ptr make_object(const IOP::IOR &ior) {
  return new CORBA::Object(new TAO_Stub(ior, core()));
}

std::vector<CORBA::Octet> ior_bytes(const IOP::IOR &ior) {
  TAO::Encapsulation::Writer w;
  w.cdr() << ior;
  return w.bytes();
}

void expect_codesets_equal(const TAO_Codeset_Component &a, const TAO_Codeset_Component &b) {
  EXPECT_EQ(a.for_char.native, b.for_char.native);
  EXPECT_EQ(a.for_char.conversion, b.for_char.conversion);
  EXPECT_EQ(a.for_wchar.native, b.for_wchar.native);
  EXPECT_EQ(a.for_wchar.conversion, b.for_wchar.conversion);
}

// The minor code of the system exception `f` raises, with its type checked.
template <typename X, typename F>
CORBA::ULong minor_of(F f) {
  try {
    f();
  } catch (const X &e) {
    return e.minor();
  } catch (const CORBA::Exception &e) {
    ADD_FAILURE() << "unexpected " << e._info().c_str();
    return 0;
  }
  ADD_FAILURE() << "nothing raised";
  return 0;
}

// ---------------------------------------------------------------- profiles

TEST(OrbObjectProfile, DecodesOmniOrbReference) {
  IOP::IOR ior = TAO::Object_URL::parse_ior(omni_ior);
  EXPECT_EQ(ior.type_id, "IDL:Norvsm/Foo:1.0");
  ASSERT_EQ(ior.profiles.size(), 1u);
  TAO_IIOP_Profile p;
  ASSERT_TRUE(p.decode(ior.profiles[0]));
  EXPECT_EQ(p.major, 1);
  EXPECT_EQ(p.minor, 2);
  ASSERT_EQ(p.endpoints.size(), 1u);
  EXPECT_EQ(p.endpoints[0].host, "host.example");
  EXPECT_EQ(p.endpoints[0].port, 12345);
  EXPECT_EQ(p.object_key, "MyKey");
  ASSERT_EQ(p.components.size(), 2u);
  EXPECT_EQ(p.components[0].tag, IOP::TAG_ORB_TYPE);
  ASSERT_TRUE(p.has_codesets);
  EXPECT_EQ(p.codesets.for_char.native, TAO_CODESET_ID_ISO8859_1);
  EXPECT_EQ(p.codesets.for_char.conversion, std::vector<CORBA::ULong>{TAO_CODESET_ID_UTF8});
  EXPECT_EQ(p.codesets.for_wchar.native, TAO_CODESET_ID_UTF16);
  // Our string form of the same IOR is the same bytes.
  EXPECT_EQ(TAO::Object_URL::ior_to_string(ior), omni_ior);
}

// Each version with the parts it can carry; the string form is parsed back
// and compared field by field.
TEST(OrbObjectProfile, StringRoundTripPerVersion) {
  const std::string key("k\0\xff/ey", 6);  // object keys are raw bytes
  struct Case {
    CORBA::Octet minor;
    std::vector<TAO_IIOP_Endpoint> endpoints;
    bool codesets;
    CORBA::Octet speaks;  // GIOP minor the invocation uses
  };
  const Case cases[] = {
      {0, {{"a.example", 1}}, false, 0},  // 1.0: no components at all
      {1, {{"10.0.0.1", 2809}}, true, 1},
      {1, {{"b", 7}, {"c", 8}}, false, 1},
      {2, {{"h1", 100}, {"h2", 200}, {"::1", 300}}, true, 2},
      {3, {{"future", 9}}, true, 2},  // a later 1.x is spoken as 1.2
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.minor));
    const IOP::IOR ior =
        make_ior("IDL:Test/T:1.0", {make_profile(c.minor, c.endpoints, key, c.codesets)});
    const std::string s = TAO::Object_URL::ior_to_string(ior);
    ASSERT_EQ(s.compare(0, 4, "IOR:"), 0);

    CORBA::Object_var obj = TAO::Object_URL::string_to_object(s.c_str(), core());
    ASSERT_FALSE(CORBA::is_nil(obj.in()));
    TAO_Stub *stub = obj->_stubobj();
    ASSERT_NE(stub, nullptr);
    EXPECT_STREQ(stub->type_id(), "IDL:Test/T:1.0");
    EXPECT_EQ(stub->orb_core(), core());
    ASSERT_EQ(stub->profiles_in_use().size(), 1u);
    const TAO_IIOP_Profile &p = *stub->profile_in_use();
    EXPECT_EQ(p.major, 1);
    EXPECT_EQ(p.minor, c.minor);
    EXPECT_EQ(p.giop_minor(), c.speaks);
    EXPECT_EQ(p.endpoints, c.minor == 0 ? std::vector<TAO_IIOP_Endpoint>{c.endpoints[0]}
                                        : c.endpoints);
    EXPECT_EQ(p.object_key, key);
    EXPECT_EQ(p.has_codesets, c.codesets && c.minor > 0);
    if (p.has_codesets) expect_codesets_equal(p.codesets, sample_codesets());

    std::unique_ptr<IOP::IOR> back(obj->copy_ior());
    EXPECT_EQ(TAO::Object_URL::ior_to_string(*back), s);
  }
}

TEST(OrbObjectProfile, AddressesWithPortZeroAreLeftOut) {
  // A TLS-only profile writes port 0 in the body; only its alternate address
  // can be used.
  TAO_IIOP_Profile src = make_profile(2, {{"tls-only", 0}, {"alt", 5}}, "k", false);
  IOP::TaggedProfile tp;
  src.encode(tp);
  TAO_IIOP_Profile p;
  ASSERT_TRUE(p.decode(tp));
  EXPECT_EQ(p.endpoints, (std::vector<TAO_IIOP_Endpoint>{{"alt", 5}}));

  TAO_IIOP_Profile none = make_profile(2, {{"h", 0}}, "k", false);
  none.encode(tp);
  ASSERT_TRUE(p.decode(tp));
  EXPECT_FALSE(p.usable());
}

// Every prefix of a valid profile body is rejected without a crash, and so
// are bodies whose lengths claim more than is there.
TEST(OrbObjectProfile, MalformedBodiesAreRejected) {
  IOP::TaggedProfile good;
  make_profile(2, {{"host", 1}, {"alt", 2}}, "key", true).encode(good);
  TAO_IIOP_Profile p;
  ASSERT_TRUE(p.decode(good));
  for (size_t n = 0; n < good.profile_data.size(); ++n) {
    IOP::TaggedProfile cut = good;
    cut.profile_data.resize(n);
    EXPECT_FALSE(p.decode(cut)) << n;
  }

  auto body = [](auto write) {
    TAO::Encapsulation::Writer w;
    w.cdr().write_octet(1);
    w.cdr().write_octet(2);
    write(w.cdr());
    IOP::TaggedProfile tp;
    tp.tag = IOP::TAG_INTERNET_IOP;
    tp.profile_data = w.bytes();
    return tp;
  };
  const IOP::TaggedProfile bad[] = {
      body([](ACE_OutputCDR &o) { o.write_ulong(0x7FFFFFFF); }),  // host length
      body([](ACE_OutputCDR &o) {
        TAO::Encapsulation::write_string(o, "h");
        o.write_ushort(1);
        o.write_ulong(0xFFFFFFFF);  // key length
      }),
      body([](ACE_OutputCDR &o) {
        TAO::Encapsulation::write_string(o, "h");
        o.write_ushort(1);
        TAO::Encapsulation::write_octets(o, "k", 1);
        o.write_ulong(0x10000000);  // component count
      }),
      body([](ACE_OutputCDR &o) {
        o.write_ulong(2);  // host without its NUL
        o.write_octet_array(reinterpret_cast<const CORBA::Octet *>("hh"), 2);
      }),
      body([](ACE_OutputCDR &o) {
        TAO::Encapsulation::write_string(o, "h");
        o.write_ushort(1);
        TAO::Encapsulation::write_octets(o, "k", 1);
        o.write_ulong(1);
        o.write_ulong(IOP::TAG_ALTERNATE_IIOP_ADDRESS);
        TAO::Encapsulation::write_octets(o, "\x01", 1);  // empty address body
      }),
  };
  for (const IOP::TaggedProfile &tp : bad) EXPECT_FALSE(p.decode(tp));

  IOP::TaggedProfile wrong_major = good;
  wrong_major.profile_data[1] = 2;
  EXPECT_FALSE(p.decode(wrong_major));
  IOP::TaggedProfile bad_order = good;
  bad_order.profile_data[0] = 7;
  EXPECT_FALSE(p.decode(bad_order));
}

// ------------------------------------------------------------- IOR strings

TEST(OrbObjectIorString, MalformedStringsRaise) {
  const std::string valid = omni_ior;
  struct Case {
    std::string url;
    bool bad_param;  // else INV_OBJREF
    CORBA::ULong minor;
  };
  const CORBA::ULong ssp = TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART;
  const std::vector<Case> cases = {
      {"IOR:", true, ssp},
      {"IOR:0", true, ssp},
      {valid.substr(0, valid.size() - 1), true, ssp},  // odd digit count
      {"IOR:01zz", true, ssp},
      {"IOR:02000000", true, ssp},  // byte-order octet 2
      {"IOR:01000000" "ffffffff", true, ssp},  // type id length beyond the data
      // empty type id, then a profile count of 2^32-1
      {"IOR:01000000" "00000000" "ffffffff", true, ssp},
      // one profile whose body length is beyond the data
      {"IOR:01000000" "00000000" "01000000" "00000000" "ffffff7f", true, ssp},
      // one profile of an unknown tag: nothing we can use
      {"IOR:01000000" "00000000" "01000000" "07000000" "00000000", false,
       TAO::Minor::NO_USABLE_PROFILE},
      // an IIOP profile with an empty body
      {"IOR:01000000" "00000000" "01000000" "00000000" "00000000", false,
       TAO::Minor::NO_USABLE_PROFILE},
      {"IOX:00", true, TAO::Minor::OMG_BAD_SCHEME_NAME},
      {"", true, TAO::Minor::OMG_BAD_SCHEME_NAME},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    auto f = [&] { CORBA::Object_var o = TAO::Object_URL::string_to_object(c.url.c_str(), core()); };
    if (c.bad_param)
      EXPECT_EQ(minor_of<CORBA::BAD_PARAM>(f), c.minor);
    else
      EXPECT_EQ(minor_of<CORBA::INV_OBJREF>(f), c.minor);
  }
}

TEST(OrbObjectIorString, EveryTruncationRaisesCleanly) {
  const std::string valid = omni_ior;
  for (size_t n = 4; n < valid.size(); n += 2) {
    try {
      CORBA::Object_var o = TAO::Object_URL::string_to_object(valid.substr(0, n).c_str(), core());
      ADD_FAILURE() << "accepted a prefix of " << n;
    } catch (const CORBA::BAD_PARAM &) {
    } catch (const CORBA::INV_OBJREF &) {
    }
  }
}

TEST(OrbObjectIorString, HexDigitsOfEitherCase) {
  std::string upper = omni_ior;
  for (size_t i = 4; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  EXPECT_EQ(TAO::Object_URL::ior_to_string(TAO::Object_URL::parse_ior(upper.c_str())), omni_ior);
}

// ----------------------------------------------------------------- CDR form

TEST(OrbObjectCdr, NilRoundTrip) {
  TAO_OutputCDR out;
  ASSERT_TRUE(out << static_cast<CORBA::Object *>(nullptr));
  ASSERT_TRUE(CORBA::Object::marshal(nullptr, out));
  TAO_InputCDR in(out);
  for (int i = 0; i < 2; ++i) {
    CORBA::Object_ptr obj = reinterpret_cast<CORBA::Object_ptr>(&out);  // must be replaced
    ASSERT_TRUE(in >> obj);
    EXPECT_TRUE(CORBA::is_nil(obj));
  }
  EXPECT_EQ(in.length(), 0u);
  // The nil IOR is an empty type id ("" with its NUL) and no profile, with
  // its padding zeroed.
  TAO_OutputCDR nil;
  ASSERT_TRUE(nil << IOP::IOR());
  const std::vector<CORBA::Octet> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<CORBA::Octet> got(nil.begin()->rd_ptr(), nil.begin()->wr_ptr());
  if (nil.byte_order() == 0) std::swap(got[0], got[3]);
  EXPECT_EQ(got, expected);
}

TEST(OrbObjectCdr, ReferenceRoundTripBindsToStreamCore) {
  CORBA::Object_var obj = make_object(simple_ior("h", 1, "key"));
  TAO_OutputCDR out;
  ASSERT_TRUE(out << obj.in());
  TAO_InputCDR in(out);
  in.orb_core(core());
  CORBA::Object_var back;
  ASSERT_TRUE(in >> back.out());
  ASSERT_FALSE(CORBA::is_nil(back.in()));
  EXPECT_TRUE(back->is_evaluated());
  EXPECT_EQ(back->orb_core(), core());
  EXPECT_TRUE(back->_is_equivalent(obj.in()));
  EXPECT_EQ(back->_hash(1000), obj->_hash(1000));
}

TEST(OrbObjectCdr, MalformedInputLeavesTargetUntouched) {
  CORBA::Object_var obj = make_object(simple_ior("h", 1, "key"));
  TAO_OutputCDR out;
  ASSERT_TRUE(out << obj.in());
  TAO_InputCDR full(out);
  const size_t size = full.length();
  for (size_t n = 0; n < size; ++n) {
    TAO_InputCDR cut(full, n, 0);
    CORBA::Object_ptr target = obj.in();
    EXPECT_FALSE(cut >> target) << n;
    EXPECT_EQ(target, obj.in());
    EXPECT_NE(cut.error(), TAO::CDR_Error::None);
  }
  EXPECT_EQ(obj->_refcount_value(), 1u);
}

TEST(OrbObjectCdr, UnusableReferenceStaysUnevaluated) {
  IOP::IOR foreign;
  foreign.type_id = "IDL:Other/X:1.0";
  foreign.profiles.push_back({0x4f425400u, {1, 2, 3}});  // some other ORB's protocol
  TAO::Encapsulation::Writer w;
  w.cdr() << foreign;
  TAO_InputCDR in(w.cdr());
  in.orb_core(core());
  CORBA::Octet order;
  in.read_octet(order);
  CORBA::Object_var obj;
  ASSERT_TRUE(in >> obj.out());
  ASSERT_FALSE(CORBA::is_nil(obj.in()));
  EXPECT_FALSE(obj->is_evaluated());
  EXPECT_EQ(minor_of<CORBA::INV_OBJREF>([&] { obj->_stubobj(); }),
            TAO::Minor::NO_USABLE_PROFILE);
  // It can still be passed on unchanged.
  TAO_OutputCDR again;
  ASSERT_TRUE(obj->marshal(again));
  TAO_InputCDR check(again);
  IOP::IOR read;
  ASSERT_TRUE(check >> read);
  EXPECT_EQ(ior_bytes(read), ior_bytes(foreign));
}

// ---------------------------------------------------- equivalence and hash

TEST(OrbObjectIdentity, EquivalenceAndHash) {
  CORBA::Object_var base = make_object(simple_ior("Host.Example", 10, "key"));
  struct Case {
    const char *what;
    IOP::IOR ior;
    bool equivalent;
  };
  const Case cases[] = {
      {"same reference data", simple_ior("Host.Example", 10, "key"), true},
      {"host in another case", simple_ior("host.example", 10, "key"), true},
      {"other type id", make_ior("IDL:Other:1.0", {make_profile(1, {{"Host.Example", 10}}, "key", true)}), true},
      {"other port", simple_ior("Host.Example", 11, "key"), false},
      {"other host", simple_ior("other", 10, "key"), false},
      {"other key", simple_ior("Host.Example", 10, "kez"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CORBA::Object_var other = make_object(c.ior);
    EXPECT_EQ(base->_is_equivalent(other.in()), c.equivalent);
    EXPECT_EQ(other->_is_equivalent(base.in()), c.equivalent);
    if (c.equivalent) {
      EXPECT_EQ(base->_hash(0xFFFFFFFFu), other->_hash(0xFFFFFFFFu));
    }
  }
  EXPECT_TRUE(base->_is_equivalent(base.in()));
  EXPECT_FALSE(base->_is_equivalent(nullptr));
  for (CORBA::ULong max : {0u, 1u, 7u, 1000u}) EXPECT_LE(base->_hash(max), max);
}

// ------------------------------------------------------------------- stubs

TEST(OrbObjectStub, ForwardsAndTheirReset) {
  TAO_Stub *stub = new TAO_Stub(simple_ior("origin", 1, "a"), core());
  const IOP::IOR temp = simple_ior("temp", 2, "b");
  const IOP::IOR perm = simple_ior("perm", 3, "c");

  EXPECT_FALSE(stub->is_forwarded());
  stub->set_forward(temp, false);
  EXPECT_TRUE(stub->is_forwarded());
  EXPECT_EQ(stub->profile_in_use()->endpoints[0].host, "temp");
  EXPECT_EQ(ior_bytes(stub->current_ior()), ior_bytes(stub->ior()));  // not replaced

  stub->reset_forward();
  EXPECT_FALSE(stub->is_forwarded());
  EXPECT_EQ(stub->profile_in_use()->endpoints[0].host, "origin");

  // An unusable target changes nothing.
  IOP::IOR junk;
  junk.profiles.push_back({IOP::TAG_INTERNET_IOP, {0}});
  EXPECT_EQ(minor_of<CORBA::INV_OBJREF>([&] { stub->set_forward(junk, false); }),
            TAO::Minor::NO_USABLE_PROFILE);
  EXPECT_FALSE(stub->is_forwarded());

  stub->set_forward(temp, false);
  stub->set_forward(perm, true);  // replaces the original, drops the temporary one
  EXPECT_FALSE(stub->is_forwarded());
  EXPECT_EQ(stub->profile_in_use()->endpoints[0].host, "perm");
  EXPECT_EQ(ior_bytes(stub->current_ior()), ior_bytes(perm));
  stub->reset_forward();
  EXPECT_EQ(stub->profile_in_use()->endpoints[0].host, "perm");
  stub->_decr_refcnt();
}

TEST(OrbObjectStub, SeveralProfilesInOrderSkippingBadOnes) {
  IOP::IOR ior = make_ior("IDL:T:1.0", {make_profile(2, {{"one", 1}}, "k", false),
                                        make_profile(0, {{"two", 2}}, "k", false)});
  ior.profiles.insert(ior.profiles.begin() + 1, IOP::TaggedProfile{IOP::TAG_INTERNET_IOP, {1, 9}});
  ior.profiles.push_back({IOP::TAG_MULTIPLE_COMPONENTS, {1, 0, 0, 0, 0, 0, 0, 0}});
  TAO_Stub *stub = new TAO_Stub(ior, core());
  TAO_Stub::Profiles ps = stub->profiles_in_use();
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0]->endpoints[0].host, "one");
  EXPECT_EQ(ps[1]->endpoints[0].host, "two");
  EXPECT_TRUE(CORBA::is_nil(stub->servant_orb_var()));
  EXPECT_FALSE(stub->optimize_collocation_objects());
  stub->_decr_refcnt();
}

TEST(OrbObjectBase, AnswersLocallyWhatNeedsNoServer) {
  CORBA::Object_var obj = make_object(simple_ior("h", 1, "k"));
  EXPECT_TRUE(obj->_is_a("IDL:omg.org/CORBA/Object:1.0"));
  EXPECT_EQ(minor_of<CORBA::BAD_PARAM>([&] { obj->_is_a(nullptr); }), TAO::Minor::NULL_STRING);
  EXPECT_STREQ(obj->_interface_repository_id(), "IDL:omg.org/CORBA/Object:1.0");
  EXPECT_FALSE(obj->_is_local());
  EXPECT_FALSE(obj->_is_collocated());
  EXPECT_EQ(obj->_servant(), nullptr);

  CORBA::Object_var dup = CORBA::Object::_duplicate(obj.in());
  EXPECT_EQ(obj->_refcount_value(), 2u);
  CORBA::Object_var narrowed = CORBA::Object::_narrow(obj.in());
  EXPECT_EQ(narrowed.in(), obj.in());
  EXPECT_EQ(obj->_refcount_value(), 3u);
}

TEST(OrbObjectBase, ConcurrentFirstUseBuildsOneStub) {
  for (int round = 0; round < 20; ++round) {
    CORBA::Object_var obj = new CORBA::Object(new IOP::IOR(simple_ior("h", 1, "k")), core());
    TAO_Stub *seen[4] = {};
    std::vector<std::thread> threads;
    for (TAO_Stub *&s : seen) threads.emplace_back([&obj, &s] { s = obj->_stubobj(); });
    for (std::thread &t : threads) t.join();
    for (TAO_Stub *s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_NE(seen[0], nullptr);
  }
}

// --------------------------------------------------------------- narrowing

// A proxy of a made-up interface whose _is_a answers locally.
class Fake_Proxy : public virtual CORBA::Object {
 public:
  static int is_a_calls;
  static bool is_a_answer;

  static Fake_Proxy *_duplicate(Fake_Proxy *p) {
    if (p) p->_add_ref();
    return p;
  }
  CORBA::Boolean _is_a(const char *) override {
    ++is_a_calls;
    return is_a_answer;
  }
  // As proxies write themselves: through the stream operator.
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override {
    return cdr << static_cast<const CORBA::Object *>(this);
  }

  Fake_Proxy() = default;  // no reference at all

  // Used as plain objects by the tests; proxies are never made this way.
  static Fake_Proxy *make(const IOP::IOR &ior) {
    return new Fake_Proxy(new TAO_Stub(ior, core()), false, nullptr, nullptr);
  }

 protected:
  friend class TAO::Narrow_Utils<Fake_Proxy>;
  Fake_Proxy(TAO_Stub *s, CORBA::Boolean c, TAO_Abstract_ServantBase *sv, TAO_ORB_Core *oc)
      : CORBA::Object(s, c, sv, oc) {}
  Fake_Proxy(IOP::IOR *ior, TAO_ORB_Core *oc) : CORBA::Object(ior, oc) {}
};
int Fake_Proxy::is_a_calls = 0;
bool Fake_Proxy::is_a_answer = false;

typedef TAO::Narrow_Utils<Fake_Proxy> Narrow;

TEST(OrbObjectNarrow, NilGivesNilWithoutCalls) {
  Fake_Proxy::is_a_calls = 0;
  EXPECT_EQ(Narrow::narrow(nullptr, "IDL:Fake:1.0"), nullptr);
  EXPECT_EQ(Narrow::unchecked_narrow(nullptr), nullptr);
  EXPECT_EQ(Fake_Proxy::is_a_calls, 0);
}

TEST(OrbObjectNarrow, FollowsTheIsAAnswer) {
  CORBA::Object_var obj = Fake_Proxy::make(simple_ior("h", 1, "k"));
  TAO_Stub *stub = obj->_stubobj();
  for (bool answer : {false, true}) {
    Fake_Proxy::is_a_calls = 0;
    Fake_Proxy::is_a_answer = answer;
    Fake_Proxy *p = Narrow::narrow(obj.in(), "IDL:Fake:1.0");
    EXPECT_EQ(Fake_Proxy::is_a_calls, 1);
    EXPECT_EQ(p != nullptr, answer);
    if (p) {
      EXPECT_NE(p, obj.in());           // a new proxy ...
      EXPECT_EQ(p->_stubobj(), stub);   // ... on the same stub
      CORBA::release(p);
    }
  }
}

TEST(OrbObjectNarrow, UncheckedOnUnevaluatedKeepsTheOriginalUsable) {
  IOP::IOR *ior = new IOP::IOR(simple_ior("h", 1, "k"));
  CORBA::Object_var obj = new CORBA::Object(ior, core());
  ASSERT_FALSE(obj->is_evaluated());
  CORBA::Object_var p = Narrow::unchecked_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(p.in()));
  EXPECT_NE(dynamic_cast<Fake_Proxy *>(p.in()), nullptr);
  EXPECT_TRUE(p->_is_equivalent(obj.in()));
  EXPECT_NE(obj->_stubobj(), nullptr);
}

TEST(OrbObjectNarrow, ProxyOverridingMarshalWritesItsReference) {
  CORBA::Object_var proxy = Fake_Proxy::make(simple_ior("h", 1, "k"));
  TAO_OutputCDR a, b, c;
  ASSERT_TRUE(CORBA::Object::marshal(proxy.in(), a));
  ASSERT_TRUE(TAO::Objref_Traits<CORBA::Object>::marshal(proxy.in(), b));
  ASSERT_TRUE(c << proxy.in());
  for (TAO_OutputCDR *out : {&a, &b, &c}) {
    TAO_InputCDR in(*out);
    IOP::IOR ior;
    ASSERT_TRUE(in >> ior);
    EXPECT_EQ(ior_bytes(ior), ior_bytes(simple_ior("h", 1, "k")));
  }
}

TEST(OrbObjectNarrow, ObjectWithoutReferenceNarrowsToNilAndMarshalsAsNil) {
  CORBA::Object_var empty = new Fake_Proxy;
  EXPECT_TRUE(empty->is_evaluated());
  EXPECT_EQ(empty->_stubobj(), nullptr);
  EXPECT_EQ(Narrow::unchecked_narrow(empty.in()), nullptr);
  TAO_OutputCDR out;
  ASSERT_TRUE(out << empty.in());
  TAO_InputCDR in(out);
  CORBA::Object_var back = CORBA::Object::_nil();
  ASSERT_TRUE(in >> back.out());
  EXPECT_TRUE(CORBA::is_nil(back.in()));
}

TEST(OrbObjectNarrow, UncheckedOnUnusableReferenceDefersTheFailure) {
  IOP::IOR foreign;
  foreign.profiles.push_back({0x99u, {}});
  CORBA::Object_var bad = new CORBA::Object(new IOP::IOR(foreign), core());
  // Unevaluated: the proxy takes the IOR as it is and fails only when used.
  CORBA::Object_var p = Narrow::unchecked_narrow(bad.in());
  ASSERT_FALSE(CORBA::is_nil(p.in()));
  EXPECT_THROW(p->_stubobj(), CORBA::INV_OBJREF);
}

}  // namespace
