// TAG_SSL_SEC_TRANS in IIOP profiles and corbaloc:ssliop: URLs, on the
// bytes omniORB 4.2.5 writes. Nothing here touches the network.
#include "orb/core/SystemException.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/IOR.h"
#include "orb/object/Object_URL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// omniORB's reference server with only giop:ssl:127.0.0.1:0 (TLS port
// 45393): IIOP 1.2, port 0, TAG_ORB_TYPE, TAG_CODE_SETS and
// TAG_SSL_SEC_TRANS = 01 00 | 66 00 | 66 00 | 51 b1 (little endian,
// supports = requires = 0x66, port 45393).
const char omni_tls_only[] =
    "IOR:010000001d00000049444c3a4e6f7276736d2f53657373696f6e436f6d6d6f6e3a312e300000000001000000"
    "0000000070000000010102000a0000003132372e302e302e310000000d00000053657373696f6e436f6d6d6f6e00"
    "00000300000000000000080000000100000000545441010000001c000000010000000100010001000000010001050"
    "9010100010000000901010014000000080000000100660066 0051b1";
// The same server with giop:ssl (port 39319) and giop:tcp (port 47475).
const char omni_tls_and_plain[] =
    "IOR:010000001d00000049444c3a4e6f7276736d2f53657373696f6e436f6d6d6f6e3a312e300000000001000000"
    "0000000070000000010102000a0000003132372e302e302e310073b90d00000053657373696f6e436f6d6d6f6e00"
    "00000300000000000000080000000100000000545441010000001c000000010000000100010001000000010001050"
    "9010100010000000901010014000000080000000100660066009799";
// omniORB's string_to_object("corbaloc:ssliop:127.0.0.1:39319/SessionCommon"),
// stringified again: IIOP 1.2, port 0, only TAG_SSL_SEC_TRANS with no
// options claimed.
const char omni_ssliop_corbaloc[] =
    "IOR:01000000010000000000000001000000000000003c000000010102000a0000003132372e302e302e310000000d"
    "00000053657373696f6e436f6d6d6f6e0000000100000014000000080000000100000000009799";

std::string no_spaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

TAO_IIOP_Profile first_profile(const std::string &ior_text, IOP::IOR *ior_out = nullptr) {
  const IOP::IOR ior = TAO::Object_URL::parse_ior(no_spaces(ior_text).c_str());
  TAO_IIOP_Profile p;
  EXPECT_EQ(ior.profiles.size(), 1u);
  EXPECT_TRUE(p.decode(ior.profiles.at(0)));
  if (ior_out) *ior_out = ior;
  return p;
}

TEST(OrbObjectSslComponent, OmniorbProfilesGiveTheTlsAddressAndTheirRequirement) {
  struct Case {
    const char *what;
    const char *ior;
    std::vector<TAO_IIOP_Endpoint> plain;
    CORBA::UShort tls_port, supports, requires;
    bool required;
  };
  const Case cases[] = {
      {"TLS only", omni_tls_only, {}, 45393, 0x66, 0x66, true},
      {"TLS and plain", omni_tls_and_plain, {{"127.0.0.1", 47475}}, 39319, 0x66, 0x66, true},
      {"corbaloc:ssliop:", omni_ssliop_corbaloc, {}, 39319, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const TAO_IIOP_Profile p = first_profile(c.ior);
    EXPECT_EQ(p.minor, 2);
    EXPECT_EQ(p.endpoints, c.plain);
    ASSERT_TRUE(p.has_ssl);
    EXPECT_EQ(p.ssl_endpoint(), (TAO_IIOP_Endpoint{"127.0.0.1", c.tls_port}));
    EXPECT_EQ(p.ssl.target_supports, c.supports);
    EXPECT_EQ(p.ssl.target_requires, c.requires);
    EXPECT_EQ(p.ssl_required(), c.required);
    EXPECT_EQ(p.object_key, "SessionCommon");
  }
}

TEST(OrbObjectSslComponent, ATlsOnlyProfileKeepsItsHostWhenEncodedAgain) {
  IOP::IOR ior;
  const TAO_IIOP_Profile p = first_profile(omni_tls_only, &ior);
  IOP::TaggedProfile again;
  p.encode(again);
  // Byte for byte (omniORB's padding here is zero, as ours).
  EXPECT_EQ(again.profile_data, ior.profiles[0].profile_data);

  TAO_IIOP_Profile rebuilt = p;
  rebuilt.build_components();
  IOP::TaggedProfile tp;
  rebuilt.encode(tp);
  TAO_IIOP_Profile back;
  ASSERT_TRUE(back.decode(tp));
  EXPECT_TRUE(back.has_ssl);
  EXPECT_EQ(back.ssl_endpoint(), p.ssl_endpoint());
  EXPECT_EQ(back.ssl.target_requires, 0x66);
}

TEST(OrbObjectSslComponent, MalformedOrEmptySslComponents) {
  const TAO_IIOP_Profile good = first_profile(omni_tls_only);
  auto with_ssl_bytes = [&](std::vector<CORBA::Octet> bytes) {
    TAO_IIOP_Profile p = good;
    for (IOP::TaggedComponent &c : p.components)
      if (c.tag == IOP::TAG_SSL_SEC_TRANS) c.component_data = bytes;
    IOP::TaggedProfile tp;
    p.encode(tp);
    return tp;
  };
  TAO_IIOP_Profile p;
  // Cut short, an empty body, a byte-order octet other than 0 or 1.
  for (const auto &bytes : std::vector<std::vector<CORBA::Octet>>{
           {1, 0, 0x66, 0, 0x66, 0, 0x51}, {}, {2, 0, 0x66, 0, 0x66, 0, 0x51, 0xb1}}) {
    EXPECT_FALSE(p.decode(with_ssl_bytes(bytes)));
  }
  // Big-endian is read as well.
  ASSERT_TRUE(p.decode(with_ssl_bytes({0, 0, 0, 0x66, 0, 0x66, 0xb1, 0x51})));
  EXPECT_EQ(p.ssl.port, 45393);
  // A TLS port of 0 offers no TLS address.
  ASSERT_TRUE(p.decode(with_ssl_bytes({1, 0, 0x66, 0, 0x66, 0, 0, 0})));
  EXPECT_FALSE(p.has_ssl);
}

TEST(OrbObjectSslComponent, CorbalocSsliopBuildsTheProfileOmniorbBuilds) {
  const IOP::IOR ours =
      TAO::Object_URL::parse_corbaloc("corbaloc:ssliop:127.0.0.1:39319/SessionCommon");
  ASSERT_EQ(ours.profiles.size(), 1u);
  TAO_IIOP_Profile p;
  ASSERT_TRUE(p.decode(ours.profiles[0]));
  const TAO_IIOP_Profile omni = first_profile(omni_ssliop_corbaloc);
  EXPECT_EQ(p.minor, omni.minor);
  EXPECT_TRUE(p.endpoints.empty());
  EXPECT_EQ(p.ssl_endpoint(), omni.ssl_endpoint());
  EXPECT_EQ(p.ssl.target_requires, omni.ssl.target_requires);
  EXPECT_EQ(p.object_key, omni.object_key);
  ASSERT_EQ(p.components.size(), 1u);
  EXPECT_EQ(p.components[0].tag, IOP::TAG_SSL_SEC_TRANS);

  struct Form {
    const char *url;
    TAO_IIOP_Endpoint tls;
    CORBA::Octet minor;
  };
  const Form forms[] = {
      {"corbaloc:ssliop:host.example/K", {"host.example", 2809}, 2},
      {"corbaloc:ssliop:1.1@host.example:9/K", {"host.example", 9}, 1},
      {"corbaloc:ssliop:[::1]:7/K", {"::1", 7}, 2},
  };
  for (const Form &f : forms) {
    SCOPED_TRACE(f.url);
    const IOP::IOR ior = TAO::Object_URL::parse_corbaloc(f.url);
    ASSERT_EQ(ior.profiles.size(), 1u);
    ASSERT_TRUE(p.decode(ior.profiles[0]));
    EXPECT_EQ(p.ssl_endpoint(), f.tls);
    EXPECT_EQ(p.minor, f.minor);
  }
  // Both kinds in one URL: one profile each, in order.
  const IOP::IOR both =
      TAO::Object_URL::parse_corbaloc("corbaloc:ssliop:h:1,iiop:1.2@h:2/K");
  ASSERT_EQ(both.profiles.size(), 2u);
  ASSERT_TRUE(p.decode(both.profiles[0]));
  EXPECT_TRUE(p.has_ssl);
  ASSERT_TRUE(p.decode(both.profiles[1]));
  EXPECT_FALSE(p.has_ssl);

  // IIOP 1.0 cannot carry the TLS port; a port must be a number.
  for (const char *bad : {"corbaloc:ssliop:1.0@h:1/K", "corbaloc:ssliop:h:x/K", "corbaloc:ssliop:/K"})
    EXPECT_THROW(TAO::Object_URL::parse_corbaloc(bad), CORBA::BAD_PARAM) << bad;
}

}  // namespace
