// A port on 127.0.0.1 that was free a moment ago (bound to 0, then
// released): for a server the test starts, or as a port nobody listens on.
#ifndef SM_TESTS_SUPPORT_LOOPBACK_PORT_H
#define SM_TESTS_SUPPORT_LOOPBACK_PORT_H

namespace sm_test {

// Throws std::runtime_error when the system gives none.
unsigned short free_loopback_port();

}  // namespace sm_test

#endif
