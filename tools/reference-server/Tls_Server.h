// TLS for the project's omniORB servers (the reference server and the
// emulator): the --tls-* options and omniORB's SSL transport set up from
// them. With TLS the server listens on giop:ssl (and, when asked, also on a
// plain giop:tcp endpoint, for tests of clients that must not fall back).
#ifndef SM_REFERENCE_SERVER_TLS_SERVER_H
#define SM_REFERENCE_SERVER_TLS_SERVER_H

#include <string>
#include <vector>

namespace sm_reference {

struct Tls_Settings {
  std::string cert;  // the server's certificate chain, PEM
  std::string key;   // its private key, PEM (owner-only)
  std::string ca;    // CA file or directory that client certificates must chain to
  bool require_client_cert = false;
  bool also_plain = false;  // a plain TCP endpoint beside the TLS one
  bool enabled() const { return !cert.empty(); }
};

// The options' lines for a usage text.
extern const char tls_usage[];

// If argv[i] is a --tls-* option, takes it (and its value, advancing i) and
// returns 1; returns 0 for any other argument, and -1 after printing why on
// stderr (prefixed with `prog`) when the option lacks its value.
int take_tls_option(const char *prog, int argc, char **argv, int &i, Tls_Settings &tls);

// "" when the settings are complete and consistent (and the files readable),
// else what is wrong, for a usage error.
std::string check_tls(const Tls_Settings &tls);

// Installs omniORB's SSL context from the settings; call before ORB_init.
// False after printing why on stderr.
bool install_tls(const char *prog, const Tls_Settings &tls);

// The -ORBendPoint values: giop:tcp:HOST:PORT without TLS; with it
// giop:ssl:HOST:PORT, then giop:tcp:HOST:PLAIN_PORT if also_plain.
std::vector<std::string> tls_endpoints(const std::string &host, unsigned short port,
                                       unsigned short plain_port, const Tls_Settings &tls);

}  // namespace sm_reference

#endif
