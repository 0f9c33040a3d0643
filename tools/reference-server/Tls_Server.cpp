#include "Tls_Server.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/sslContext.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sm_reference {

const char tls_usage[] =
    "  --tls-cert FILE             listen with TLS (omniORB's SSL transport,\n"
    "                              giop:ssl) with this certificate chain (PEM)\n"
    "  --tls-key FILE              the certificate's private key (PEM; refused when\n"
    "                              group or others may read it)\n"
    "  --tls-ca FILE|DIR           CAs that client certificates must chain to\n"
    "  --tls-require-client-cert   refuse clients without a certificate from --tls-ca\n"
    "  --tls-plain                 also listen on plain TCP (a second port, in the\n"
    "                              file plain-port); the TLS port is in port\n";

namespace {

// omniORB's default context reads certificate and key from one file; this
// one takes them apart and chooses the verification of clients.
class Server_Context : public sslContext {
 public:
  Server_Context(const Tls_Settings &tls, const char *prog)
      : sslContext(nullptr, tls.cert.c_str(), nullptr), tls_(tls), prog_(prog) {}

 protected:
  void set_CA() override {
    if (tls_.ca.empty()) return;
    struct stat st {};
    const bool dir = ::stat(tls_.ca.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (SSL_CTX_load_verify_locations(get_SSL_CTX(), dir ? nullptr : tls_.ca.c_str(),
                                      dir ? tls_.ca.c_str() : nullptr) != 1)
      fail("cannot read the CAs of --tls-ca", tls_.ca);
  }
  void set_certificate() override {
    if (SSL_CTX_use_certificate_chain_file(get_SSL_CTX(), tls_.cert.c_str()) != 1)
      fail("cannot read the certificate of --tls-cert", tls_.cert);
  }
  void set_privatekey() override {
    if (SSL_CTX_use_PrivateKey_file(get_SSL_CTX(), tls_.key.c_str(), SSL_FILETYPE_PEM) != 1)
      fail("cannot read the key of --tls-key", tls_.key);
    if (SSL_CTX_check_private_key(get_SSL_CTX()) != 1)
      fail("the key of --tls-key does not match the certificate of --tls-cert", tls_.key);
  }
  int set_verify_mode() override {
    // Without the requirement no certificate is asked for at all.
    return tls_.require_client_cert ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT
                                    : SSL_VERIFY_NONE;
  }

 private:
  [[noreturn]] void fail(const char *what, const std::string &file) {
    char reason[256] = "";
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    std::fprintf(stderr, "%s: %s %s: %s\n", prog_, what, file.c_str(), reason);
    throw CORBA::INITIALIZE(0, CORBA::COMPLETED_NO);
  }

  Tls_Settings tls_;
  const char *prog_;
};

bool readable(const std::string &path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

int take_tls_option(const char *prog, int argc, char **argv, int &i, Tls_Settings &tls) {
  const std::string a = argv[i];
  if (a == "--tls-require-client-cert") {
    tls.require_client_cert = true;
    return 1;
  }
  if (a == "--tls-plain") {
    tls.also_plain = true;
    return 1;
  }
  std::string *target = a == "--tls-cert" ? &tls.cert
                        : a == "--tls-key" ? &tls.key
                        : a == "--tls-ca"  ? &tls.ca
                                           : nullptr;
  if (!target) return 0;
  if (i + 1 >= argc || !*argv[i + 1]) {
    std::fprintf(stderr, "%s: %s needs a value\n", prog, a.c_str());
    return -1;
  }
  *target = argv[++i];
  return 1;
}

std::string check_tls(const Tls_Settings &tls) {
  if (!tls.enabled()) {
    if (!tls.key.empty() || !tls.ca.empty() || tls.require_client_cert || tls.also_plain)
      return "the --tls-* options need --tls-cert";
    return "";
  }
  if (tls.key.empty()) return "--tls-cert needs --tls-key";
  if (tls.require_client_cert && tls.ca.empty())
    return "--tls-require-client-cert needs --tls-ca (the CAs of the clients)";
  for (const std::string *f : {&tls.cert, &tls.key, &tls.ca})
    if (!f->empty() && !readable(*f)) return "cannot read " + *f + ": " + std::strerror(errno);
  struct stat st {};
  if (::stat(tls.key.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)))
    return "the key file " + tls.key + " may be read by group or others (chmod 600 it)";
  return "";
}

bool install_tls(const char *prog, const Tls_Settings &tls) {
  if (!tls.enabled()) return true;
  // omniORB initialises the context (calling the overrides) in ORB_init,
  // and keeps it for the process: a restarted ORB uses the same one.
  if (!sslContext::singleton) sslContext::singleton = new Server_Context(tls, prog);
  return true;
}

std::vector<std::string> tls_endpoints(const std::string &host, unsigned short port,
                                       unsigned short plain_port, const Tls_Settings &tls) {
  if (!tls.enabled()) return {"giop:tcp:" + host + ":" + std::to_string(port)};
  std::vector<std::string> eps{"giop:ssl:" + host + ":" + std::to_string(port)};
  if (tls.also_plain) eps.push_back("giop:tcp:" + host + ":" + std::to_string(plain_port));
  return eps;
}

}  // namespace sm_reference
