// The servers' listening port: a free one picked before omniORB binds, and
// the port read back out of a reference the server made (an endpoint bound
// to port 0 shows the kernel's choice only in the IOR's IIOP profile).
#ifndef SM_REFERENCE_SERVER_IOR_PORT_H
#define SM_REFERENCE_SERVER_IOR_PORT_H

#include <optional>
#include <string>

namespace sm_reference {

// Port of the first IIOP profile of a stringified IOR ("IOR:" and hex
// digits); empty if the text is not a well-formed IOR with such a profile.
std::optional<unsigned short> iiop_port(const std::string &stringified_ior);

// omniORB sets SO_REUSEADDR only on an endpoint with an explicit port. So
// that a later server can take this one's port at once (tests restart on the
// same port while clients still hold connections to the old one), a server
// picks a free port of `host` (an IPv4 address) itself and names it. 0 if
// none can be had. Another process may take it before omniORB binds it:
// the caller picks again, up to port_attempts times.
unsigned short free_port(const std::string &host);
constexpr int port_attempts = 5;

}  // namespace sm_reference

#endif
