// The IIOP profile: the decoded body of a TAG_INTERNET_IOP profile.
#ifndef SM_ORB_OBJECT_IIOP_PROFILE_H
#define SM_ORB_OBJECT_IIOP_PROFILE_H

#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/object/IOR.h"
#include "orb/core/Endpoint.h"

#include <algorithm>
#include <string>
#include <vector>

// TAG_SSL_SEC_TRANS: the SSLIOP "SSL" structure, an encapsulation of three
// unsigned shorts. The options are Security::AssociationOptions bits; the
// port is where the profile's host accepts TLS.
struct SM_ORB_EXPORT TAO_SSL_Component {
  enum : CORBA::UShort {
    NoProtection = 0x0001,
    Integrity = 0x0002,
    Confidentiality = 0x0004,
    DetectReplay = 0x0008,
    DetectMisordering = 0x0010,
    EstablishTrustInTarget = 0x0020,
    EstablishTrustInClient = 0x0040,
  };
  CORBA::UShort target_supports = 0;
  CORBA::UShort target_requires = 0;
  CORBA::UShort port = 0;

  // False if the bytes are not such an encapsulation.
  bool decode(const std::vector<CORBA::Octet> &body);
  std::vector<CORBA::Octet> encode() const;
};

class SM_ORB_EXPORT TAO_IIOP_Profile {
 public:
  // The IIOP version the server wrote. Any 1.x is accepted; the invocation
  // speaks giop_minor(), at most 1.2.
  CORBA::Octet major = 1, minor = 0;
  // The addresses a client can connect to: the primary address first, then
  // the TAG_ALTERNATE_IIOP_ADDRESS ones in IOR order. An address with port 0
  // (as TLS-only profiles write) is left out.
  std::vector<TAO_IIOP_Endpoint> endpoints;
  std::string object_key;  // raw bytes
  bool has_codesets = false;
  TAO_Codeset_Component codesets;  // valid when has_codesets
  std::vector<IOP::TaggedComponent> components;  // every component, raw

  // The TLS address, when the profile has a TAG_SSL_SEC_TRANS component:
  // the profile's own host (kept even when its plain port is 0, as in a
  // TLS-only profile) with the component's port.
  bool has_ssl = false;
  TAO_SSL_Component ssl;  // valid when has_ssl
  std::string ssl_host;   // the profile's host, when has_ssl
  TAO_IIOP_Endpoint ssl_endpoint() const { return TAO_IIOP_Endpoint{ssl_host, ssl.port}; }
  // The target requires protection (integrity or confidentiality): plain
  // IIOP is not to be used even where the profile names a plain port.
  // omniORB writes this for every SSL endpoint, with or without a plain one.
  bool ssl_required() const {
    return has_ssl &&
           (ssl.target_requires & (TAO_SSL_Component::Integrity | TAO_SSL_Component::Confidentiality));
  }

  CORBA::Octet giop_minor() const { return std::min<CORBA::Octet>(minor, 2); }

  // Decodes an IIOP ProfileBody (1.0 without components, 1.1 and later with).
  // False if the tag is not TAG_INTERNET_IOP, the major version is not 1 or
  // the body (or a component it relies on) is malformed; *this is then left
  // in an unspecified but valid state.
  bool decode(const IOP::TaggedProfile &profile);

  // Encodes this profile. The body holds endpoints[0] as the primary address
  // (ssl_host and port 0 if there is none but a TLS address, else an empty
  // host and port 0) and, for 1.1 and later,
  // `components` as they are. Use build_components() first to derive the
  // components from endpoints[1..] and codesets.
  void encode(IOP::TaggedProfile &profile) const;

  // Rebuilds `components` from the alternate endpoints, the code set
  // component and the SSL component, keeping every other component as it is.
  void build_components();

  // A profile is usable when it has at least one address, plain or TLS
  // (whether this client may use it is the invocation's to decide).
  bool usable() const {
    return !endpoints.empty() || (has_ssl && ssl.port != 0 && !ssl_host.empty());
  }
  // The address that identifies the target: the primary plain one, else
  // the TLS one. Valid when usable().
  TAO_IIOP_Endpoint primary_address() const {
    return endpoints.empty() ? ssl_endpoint() : endpoints.front();
  }
};

// Whether any usable IIOP profile of `ior` offers TLS (a forward out of a
// TLS connection to one without is refused, by the synchronous and the
// asynchronous invocation alike).
SM_ORB_EXPORT bool TAO_offers_tls(const IOP::IOR &ior);

#endif
