// Reads the listening port back out of a reference this server made: the
// endpoint is bound to port 0 when no port is asked for, so the IOR's IIOP
// profile is where the kernel's choice shows.
#ifndef SM_REFERENCE_SERVER_IOR_PORT_H
#define SM_REFERENCE_SERVER_IOR_PORT_H

#include <optional>
#include <string>

namespace sm_reference {

// Port of the first IIOP profile of a stringified IOR ("IOR:" and hex
// digits); empty if the text is not a well-formed IOR with such a profile.
std::optional<unsigned short> iiop_port(const std::string &stringified_ior);

}  // namespace sm_reference

#endif
