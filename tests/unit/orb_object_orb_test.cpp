// The ORB: ORB_init and its options, object URLs (corbaloc, file), initial
// references and the life cycle. Nothing here touches the network.
#include "orb/core/SystemException.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/Object.h"
#include "orb/object/Object_URL.h"
#include "orb/object/Stub.h"
#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// argv as ORB_init sees it, owning its strings.
class Args {
 public:
  Args(std::initializer_list<const char *> args) {
    for (const char *a : args) store_.emplace_back(a);
    for (std::string &s : store_) argv_.push_back(&s[0]);
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(store_.size());
  }
  int &argc() { return argc_; }
  char **argv() { return argv_.data(); }
  std::vector<std::string> rest() const {
    std::vector<std::string> r;
    for (int i = 0; i < argc_; ++i) r.emplace_back(argv_[i]);
    return r;
  }

 private:
  std::vector<std::string> store_;
  std::vector<char *> argv_;
  int argc_;
};

// An ORB made with the given options, destroyed at the end of the scope.
class Scoped_ORB {
 public:
  Scoped_ORB(const char *id, std::initializer_list<const char *> options) {
    std::vector<const char *> all{"prog"};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<std::string> keep(all.begin(), all.end());
    std::vector<char *> argv;
    for (std::string &s : keep) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(keep.size());
    orb_ = CORBA::ORB_init(argc, argv.data(), id);
  }
  ~Scoped_ORB() {
    if (!CORBA::is_nil(orb_.in())) {
      try {
        orb_->destroy();
      } catch (const CORBA::OBJECT_NOT_EXIST &) {
      }
    }
  }
  CORBA::ORB_ptr operator->() const { return orb_.in(); }
  CORBA::ORB_ptr get() const { return orb_.in(); }

 private:
  CORBA::ORB_var orb_;
};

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

struct Address {
  CORBA::Octet minor;
  std::string host;
  CORBA::UShort port;
};

std::vector<Address> addresses(const IOP::IOR &ior) {
  std::vector<Address> out;
  for (const IOP::TaggedProfile &tp : ior.profiles) {
    TAO_IIOP_Profile p;
    EXPECT_TRUE(p.decode(tp));
    EXPECT_FALSE(p.has_codesets);
    EXPECT_EQ(p.endpoints.size(), 1u);
    if (!p.endpoints.empty()) out.push_back({p.minor, p.endpoints[0].host, p.endpoints[0].port});
  }
  return out;
}

std::string key_of(const IOP::IOR &ior) {
  TAO_IIOP_Profile p;
  EXPECT_TRUE(p.decode(ior.profiles.at(0)));
  return p.object_key;
}

// ---------------------------------------------------------------- corbaloc

TEST(OrbObjectCorbaloc, Addresses) {
  struct Case {
    const char *url;
    std::vector<Address> expected;
    std::string key;
  };
  const Case cases[] = {
      {"corbaloc:iiop:host.example:1234/Key", {{0, "host.example", 1234}}, "Key"},
      {"corbaloc::host/Key", {{0, "host", 2809}}, "Key"},  // empty protocol, default port
      {"corbaloc:iiop:1.2@10.1.2.3:99/a/b", {{2, "10.1.2.3", 99}}, "a/b"},
      {"CORBALOC:IIOP:h:1/k", {{0, "h", 1}}, "k"},  // schemes ignore case
      {"corbaloc:iiop:[::1]:2000/k", {{0, "::1", 2000}}, "k"},
      {"corbaloc:iiop:1.1@[fe80::1:2]/k", {{1, "fe80::1:2", 2809}}, "k"},
      {"corbaloc:iiop:a:1,:b:2,iiop:1.2@c/k",
       {{0, "a", 1}, {0, "b", 2}, {2, "c", 2809}},
       "k"},
      {"corbaloc:iiop:h:65535", {{0, "h", 65535}}, ""},  // no key at all
      {"corbaloc::h/%41%2f%2F%00z", {{0, "h", 2809}}, std::string("A//\0z", 5)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    const IOP::IOR ior = TAO::Object_URL::parse_corbaloc(c.url);
    EXPECT_EQ(ior.type_id, "");
    const std::vector<Address> got = addresses(ior);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].minor, c.expected[i].minor);
      EXPECT_EQ(got[i].host, c.expected[i].host);
      EXPECT_EQ(got[i].port, c.expected[i].port);
    }
    EXPECT_EQ(key_of(ior), c.key);
  }
}

TEST(OrbObjectCorbaloc, MalformedUrlsRaiseBadParam) {
  Scoped_ORB orb("orb_object_orb_test.malformed", {});
  const CORBA::ULong addr = TAO::Minor::OMG_BAD_ADDRESS;
  const CORBA::ULong ssp = TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART;
  const CORBA::ULong scheme = TAO::Minor::OMG_BAD_SCHEME_NAME;
  struct Case {
    const char *url;
    CORBA::ULong minor;
  };
  const Case cases[] = {
      {"corbaloc:", addr},
      {"corbaloc:/k", addr},
      {"corbaloc:iiop:/k", addr},          // no host
      {"corbaloc:iiop:h:/k", addr},        // empty port
      {"corbaloc:iiop:h:0/k", addr},
      {"corbaloc:iiop:h:65536/k", addr},
      {"corbaloc:iiop:h:12x/k", addr},
      {"corbaloc:iiop:h:99999999999999999999/k", addr},
      {"corbaloc:iiop:2.0@h/k", addr},     // only IIOP 1.x
      {"corbaloc:iiop:1@h/k", addr},
      {"corbaloc:iiop:1.x@h/k", addr},
      {"corbaloc:iiop:[::1/k", addr},
      {"corbaloc:iiop:[]/k", addr},
      {"corbaloc:iiop:[::1]x/k", addr},
      {"corbaloc:iiop:[zz::1]/k", addr},
      {"corbaloc:iiop:bad host/k", addr},
      {"corbaloc:iiop:h,/k", addr},        // empty second address
      {"corbaloc:uiop:h/k", addr},         // a protocol we do not speak
      {"corbaloc:rir:x/k", addr},
      {"corbaloc::h/%4", ssp},
      {"corbaloc::h/%zz", ssp},
      {"corbaloc:rir:,iiop:h/k", ssp},     // rir with other addresses
      {"corbaname::h#a//b", ssp},       // empty name component, refused before any call
      {"http://h/", scheme},
      {"file:", scheme},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(minor_of<CORBA::BAD_PARAM>([&] { CORBA::Object_var o = orb->string_to_object(c.url); }),
              c.minor);
  }
  EXPECT_EQ(minor_of<CORBA::BAD_PARAM>([&] { orb->string_to_object(nullptr); }),
            TAO::Minor::OMG_BAD_URI_OTHER);
}

TEST(OrbObjectCorbaloc, ReferenceTriesEveryAddressInOrder) {
  Scoped_ORB orb("orb_object_orb_test.loc", {});
  CORBA::Object_var obj = orb->string_to_object("corbaloc:iiop:1.2@a:1,:b:2/K");
  ASSERT_FALSE(CORBA::is_nil(obj.in()));
  TAO_Stub::Profiles ps = obj->_stubobj()->profiles_in_use();
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0]->endpoints[0].host, "a");
  EXPECT_EQ(ps[0]->giop_minor(), 2);
  EXPECT_EQ(ps[1]->endpoints[0].host, "b");
  EXPECT_EQ(ps[1]->giop_minor(), 0);
  EXPECT_EQ(obj->orb_core(), orb->orb_core());
  // Its string form is an IOR: of the same profiles.
  CORBA::String_var s = orb->object_to_string(obj.in());
  CORBA::Object_var back = orb->string_to_object(s.in());
  EXPECT_TRUE(back->_is_equivalent(obj.in()));
}

// -------------------------------------------------------------- file URLs

class Temp_File {
 public:
  explicit Temp_File(const std::string &contents) {
    const char *tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/orb_object_urlXXXXXX";
    const int fd = ::mkstemp(name.data());
    path_ = name;
    EXPECT_GE(fd, 0) << "cannot create " << name;
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, contents.data(), contents.size()),
                static_cast<ssize_t>(contents.size()));
      ::close(fd);
    }
  }
  ~Temp_File() { ::unlink(path_.c_str()); }
  std::string url() const { return "file://" + path_; }

 private:
  std::string path_;
};

TEST(OrbObjectFileUrl, ReadsTrimmedUrlFromFile) {
  Scoped_ORB orb("orb_object_orb_test.file", {});
  CORBA::Object_var obj = orb->string_to_object("corbaloc::h:7/K");
  CORBA::String_var ior = orb->object_to_string(obj.in());
  const std::string contents[] = {std::string(ior.in()),
                                  "\n  " + std::string(ior.in()) + " \r\n\n",
                                  "  corbaloc::h:7/K\n"};
  for (const std::string &c : contents) {
    Temp_File f(c);
    CORBA::Object_var got = orb->string_to_object(f.url().c_str());
    ASSERT_FALSE(CORBA::is_nil(got.in()));
    EXPECT_TRUE(got->_is_equivalent(obj.in()));
  }
}

TEST(OrbObjectFileUrl, UnreadableOrUnfitFilesRaise) {
  Scoped_ORB orb("orb_object_orb_test.badfile", {});
  Temp_File empty("");
  Temp_File nested("file:///etc/hostname");
  Temp_File huge(std::string(TAO::Object_URL::max_file_size + 1, ' '));
  Temp_File junk("IOR:zz");
  struct Case {
    std::string url;
    CORBA::ULong minor;
  };
  const Case cases[] = {
      {"file:///nonexistent/orb_object_test", TAO::Minor::UNREADABLE_IOR_FILE},
      {"file:///tmp", TAO::Minor::UNREADABLE_IOR_FILE},  // a directory
      {huge.url(), TAO::Minor::UNREADABLE_IOR_FILE},
      {empty.url(), TAO::Minor::OMG_BAD_SCHEME_NAME},
      {nested.url(), TAO::Minor::OMG_BAD_SCHEME_NAME},  // no file:// inside a file
      {junk.url(), TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(minor_of<CORBA::BAD_PARAM>(
                  [&] { CORBA::Object_var o = orb->string_to_object(c.url.c_str()); }),
              c.minor);
  }
}

// ----------------------------------------------------------------- ORB_init

TEST(OrbObjectOrbInit, TakesItsOptionsFromArgv) {
  Args args{"prog",  "-x",
            "-ORBInitRef", "A=corbaloc::a/A",
            "keep",  "-ORBConnectTimeout", "1500",
            "-orbrequesttimeout", "250",  // option names ignore case
            "-ORBMaxForwards", "3",
            "-ORBMaxMessageSize", "1048576",
            "-ORBSpinWait", "20",
            "-ORBInitRef", "B=corbaloc::b/B",
            "-ORBDefaultInitRef", "corbaloc::d:1",
            "--", "-ORBId", "orb_object_orb_test.init"};
  CORBA::ORB_var orb = CORBA::ORB_init(args.argc(), args.argv());
  EXPECT_EQ(args.rest(), (std::vector<std::string>{"prog", "-x", "keep", "--"}));
  EXPECT_EQ(args.argv()[args.argc()], nullptr);
  const TAO_ORB_Parameters &p = orb->orb_core()->params();
  EXPECT_EQ(p.connect_timeout.msec(), 1500);
  EXPECT_EQ(p.request_timeout.msec(), 250);
  EXPECT_EQ(p.max_forwards, 3u);
  EXPECT_EQ(p.max_message_size, 1048576u);
  EXPECT_EQ(p.spin_wait.count(), 20);
  EXPECT_EQ(p.init_refs.size(), 2u);
  EXPECT_EQ(p.default_init_ref, "corbaloc::d:1");
  EXPECT_EQ(orb->orb_core()->orb_id(), "orb_object_orb_test.init");
  orb->destroy();
}

TEST(OrbObjectOrbInit, Defaults) {
  Scoped_ORB orb("orb_object_orb_test.defaults", {});
  const TAO_ORB_Parameters &p = orb->orb_core()->params();
  EXPECT_EQ(p.connect_timeout, ACE_Time_Value::zero);
  EXPECT_EQ(p.request_timeout, ACE_Time_Value::zero);
  EXPECT_EQ(p.max_forwards, 10u);
  EXPECT_EQ(p.max_message_size, size_t(64) << 20);
  EXPECT_EQ(p.spin_wait.count(), 0);  // sleeps at once, as omniORB does
  EXPECT_TRUE(p.init_refs.empty());
}

TEST(OrbObjectOrbInit, RejectsUnknownOrMalformedOptionsLeavingArgv) {
  const std::vector<std::vector<const char *>> cases = {
      {"-ORBInitRefs", "A=corbaloc::a/A"},  // a typo
      {"-ORBNoSuchOption"},
      {"-ORBInitRef"},                       // value missing
      {"-ORBInitRef", "NoEquals"},
      {"-ORBInitRef", "=corbaloc::a/A"},
      {"-ORBInitRef", "A="},
      {"-ORBDefaultInitRef", "IOR:00"},      // names cannot be appended to it
      {"-ORBConnectTimeout", "-1"},
      {"-ORBConnectTimeout", "1s"},
      {"-ORBConnectTimeout", ""},
      {"-ORBRequestTimeout", "99999999999999999999999"},
      {"-ORBMaxForwards", "1001"},
      {"-ORBMaxMessageSize", "10"},
      {"-ORBMaxMessageSize", "4294967296"},
      {"-ORBSpinWait", "-5"},
      {"-ORBSpinWait", "1000001"},  // more than a second is no spin
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c[0]);
    std::vector<std::string> store{"prog"};
    store.insert(store.end(), c.begin(), c.end());
    std::vector<char *> argv;
    for (std::string &s : store) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(store.size());
    EXPECT_EQ(minor_of<CORBA::BAD_PARAM>(
                  [&] { CORBA::ORB_var o = CORBA::ORB_init(argc, argv.data(), "orb_object_orb_test.bad"); }),
              TAO::Minor::BAD_ORB_OPTION);
    EXPECT_EQ(argc, static_cast<int>(store.size()));
  }
}

TEST(OrbObjectOrbInit, SameIdGivesSameOrbUntilDestroyed) {
  int argc = 0;
  CORBA::ORB_var a = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.same");
  CORBA::ORB_var b = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.same");
  CORBA::ORB_var other = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.other");
  EXPECT_EQ(a.in(), b.in());
  EXPECT_NE(a.in(), other.in());
  a->destroy();
  CORBA::ORB_var c = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.same");
  EXPECT_NE(c.in(), a.in());
  c->destroy();
  other->destroy();
}

// --------------------------------------------------- initial references

TEST(OrbObjectInitialReferences, Resolution) {
  Scoped_ORB orb("orb_object_orb_test.rir",
                 {"-ORBInitRef", "Direct=corbaloc::direct:1/DirectKey",
                  "-ORBInitRef", "Alias=corbaloc:rir:/Direct",
                  "-ORBInitRef", "Loop=corbaloc:rir:/Loop",
                  "-ORBInitRef", "Bad=corbaloc:iiop:h:0/x",
                  "-ORBDefaultInitRef", "corbaloc::default:2"});
  struct Case {
    const char *id;
    const char *host;
    const char *key;
  };
  const Case cases[] = {
      {"Direct", "direct", "DirectKey"},
      {"Alias", "direct", "DirectKey"},
      {"Other", "default", "Other"},          // from -ORBDefaultInitRef
      {"With Space", "default", "With Space"},  // escaped into the key and back
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    CORBA::Object_var obj = orb->resolve_initial_references(c.id);
    ASSERT_FALSE(CORBA::is_nil(obj.in()));
    const TAO_IIOP_Profile &p = *obj->_stubobj()->profile_in_use();
    EXPECT_EQ(p.endpoints[0].host, c.host);
    EXPECT_EQ(p.object_key, c.key);
  }
  CORBA::Object_var via_url = orb->string_to_object("corbaloc:rir:/Direct");
  EXPECT_EQ(via_url->_stubobj()->profile_in_use()->object_key, "DirectKey");

  EXPECT_EQ(minor_of<CORBA::BAD_PARAM>([&] { orb->resolve_initial_references("Loop"); }),
            TAO::Minor::INIT_REF_LOOP);
  EXPECT_EQ(minor_of<CORBA::BAD_PARAM>([&] { orb->resolve_initial_references("Bad"); }),
            TAO::Minor::OMG_BAD_ADDRESS);
}

TEST(OrbObjectInitialReferences, UnknownNameRaisesInvalidName) {
  Scoped_ORB orb("orb_object_orb_test.invalid", {"-ORBInitRef", "Known=corbaloc::h/K"});
  for (const char *id : {"NameService", "", "known"}) {
    SCOPED_TRACE(id);
    try {
      orb->resolve_initial_references(id);
      ADD_FAILURE() << "resolved";
    } catch (const CORBA::ORB::InvalidName &e) {
      EXPECT_STREQ(e._rep_id(), "IDL:omg.org/CORBA/ORB/InvalidName:1.0");
      std::unique_ptr<CORBA::Exception> copy(e._tao_duplicate());
      EXPECT_NE(CORBA::ORB::InvalidName::_downcast(copy.get()), nullptr);
    }
  }
  EXPECT_THROW(orb->string_to_object("corbaloc:rir:/Unknown"), CORBA::ORB::InvalidName);
}

// ---------------------------------------------------------------- life cycle

TEST(OrbObjectOrbLifeCycle, ShutdownThenDestroy) {
  int argc = 0;
  CORBA::ORB_var orb = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.life");
  CORBA::Object_var obj = orb->string_to_object("corbaloc::h/K");
  TAO_ORB_Core *core = orb->orb_core();
  EXPECT_FALSE(core->is_destroyed());
  EXPECT_EQ(core->orb(), orb.in());

  orb->shutdown(false);
  EXPECT_TRUE(core->is_destroyed());
  EXPECT_EQ(minor_of<CORBA::BAD_INV_ORDER>([&] { orb->string_to_object("corbaloc::h/K"); }),
            TAO::Minor::OMG_ORB_HAS_SHUTDOWN);

  orb->destroy();
  const CORBA::ULong gone = TAO::Minor::ORB_DESTROYED;
  EXPECT_EQ(minor_of<CORBA::OBJECT_NOT_EXIST>([&] { orb->resolve_initial_references("X"); }), gone);
  EXPECT_EQ(minor_of<CORBA::OBJECT_NOT_EXIST>([&] { orb->object_to_string(obj.in()); }), gone);
  EXPECT_EQ(minor_of<CORBA::OBJECT_NOT_EXIST>([&] { orb->destroy(); }), gone);

  // The reference keeps its core alive after the ORB is gone.
  orb = CORBA::ORB::_nil();
  EXPECT_EQ(obj->orb_core(), core);
  EXPECT_TRUE(core->is_destroyed());
  EXPECT_EQ(core->orb(), nullptr);
}

TEST(OrbObjectOrbLifeCycle, DefaultCoreIsTheNewestLiveOne) {
  int argc = 0;
  CORBA::ORB_var first = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.first");
  CORBA::ORB_var second = CORBA::ORB_init(argc, nullptr, "orb_object_orb_test.second");
  EXPECT_EQ(TAO_ORB_Core::default_core(), second->orb_core());
  second->destroy();
  EXPECT_NE(TAO_ORB_Core::default_core(), second->orb_core());
  first->destroy();
}

TEST(OrbObjectOrbLifeCycle, ObjectToStringOfNilParsesToNil) {
  Scoped_ORB orb("orb_object_orb_test.nil", {});
  CORBA::String_var s = orb->object_to_string(CORBA::Object::_nil());
  CORBA::Object_var back = orb->string_to_object(s.in());
  EXPECT_TRUE(CORBA::is_nil(back.in()));
}

}  // namespace
