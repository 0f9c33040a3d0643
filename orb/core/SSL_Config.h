// TAO_SSL_Config: the security settings of TLS connections, as the ORB's
// -ORBSSL... options give them. Plain data, so that the ORB's settings can
// hold it without the TLS transport's header.
#ifndef SM_ORB_CORE_SSL_CONFIG_H
#define SM_ORB_CORE_SSL_CONFIG_H

#include "orb/core/Export.h"

#include <string>

// The security settings of TLS connections (the ORB's -ORBSSL... options).
struct SM_ORB_EXPORT TAO_SSL_Config {
  std::string ca_file;     // PEM file of trusted CAs
  std::string ca_dir;      // directory of trusted CAs (hashed names, as c_rehash makes)
                           // neither: the system's default CA store
  std::string cert_file;   // client certificate chain (PEM), for servers that ask for one
  std::string key_file;    // its private key (PEM); refused if group or others may read it
  bool verify_peer = true; // false: no verification at all (insecure: tests only)
  bool check_host = true;  // false: the chain is verified, the host name is not

  // A text that differs whenever two settings would connect differently:
  // the connection cache keys TLS connections on it (with the endpoint).
  std::string cache_key() const;

  // Why these settings cannot make a TLS context (a CA, certificate or key
  // file that cannot be used), or "" when they can: the check the ORB makes
  // (and reports as a minor code only), for a caller that shows the reason.
  std::string unusable_reason() const;
};

#endif
