// Where a transport connects to: a host (name, IPv4 or IPv6 address) and a
// TCP port, as an IIOP profile names it.
#ifndef SM_ORB_CORE_ENDPOINT_H
#define SM_ORB_CORE_ENDPOINT_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <string>

struct SM_ORB_EXPORT TAO_IIOP_Endpoint {
  std::string host;
  CORBA::UShort port = 0;

  bool operator==(const TAO_IIOP_Endpoint &o) const {
    return port == o.port && host == o.host;
  }
};

#endif
