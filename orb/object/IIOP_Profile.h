// The IIOP profile: the decoded body of a TAG_INTERNET_IOP profile.
#ifndef SM_ORB_OBJECT_IIOP_PROFILE_H
#define SM_ORB_OBJECT_IIOP_PROFILE_H

#include "orb/cdr/Codeset.h"
#include "orb/core/Basic_Types.h"
#include "orb/object/IOR.h"
#include "orb/transport/Endpoint.h"

#include <algorithm>
#include <string>
#include <vector>

class TAO_IIOP_Profile {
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

  CORBA::Octet giop_minor() const { return std::min<CORBA::Octet>(minor, 2); }

  // Decodes an IIOP ProfileBody (1.0 without components, 1.1 and later with).
  // False if the tag is not TAG_INTERNET_IOP, the major version is not 1 or
  // the body (or a component it relies on) is malformed; *this is then left
  // in an unspecified but valid state.
  bool decode(const IOP::TaggedProfile &profile);

  // Encodes this profile. The body holds endpoints[0] as the primary address
  // (an empty host and port 0 if there is none) and, for 1.1 and later,
  // `components` as they are. Use build_components() first to derive the
  // components from endpoints[1..] and codesets.
  void encode(IOP::TaggedProfile &profile) const;

  // Rebuilds `components` from the alternate endpoints and the code set
  // component, keeping every other component as it is.
  void build_components();

  // A profile is usable when it has at least one address.
  bool usable() const { return !endpoints.empty(); }
};

#endif
