// Where the service is and the proxies smctl talks to it through.
//
// One of three ways, for every interface alike:
//   --ior DIR   DIR holds <Interface>.ior files, each one "IOR:..." (what
//               sm_emulator --ior-dir writes; the directory and
//               its files must be the user's or root's and writable by no
//               one else);
//   --url URL   corbaloc:... or corbaname:... naming the service without the
//               interface; "/<Interface>" is appended (for corbaname: to the
//               name after '#', or "#<Interface>" if there is none), so
//               corbaloc:iiop:1.2@HOST:PORT gives .../ProductUserManager
//               (1.2: wide strings need GIOP 1.2);
//   neither     the ORB's initial references: -ORBInitRef <Interface>=URL,
//               or -ORBDefaultInitRef corbaloc:iiop:HOST:PORT.
#ifndef SMCTL_SERVICE_H
#define SMCTL_SERVICE_H

#include "Options.h"

#include <sm_stub/sm_stub.h>

#include <string>
#include <vector>

class TAO_Stub;

namespace smctl {

struct Locator {
  enum class Kind { Initial_References, Ior_Dir, Url };
  Kind kind = Kind::Initial_References;
  std::string value;

  // For the session file: "ior", "url" or "none", and back.
  const char *kind_name() const;
  static Locator from_saved(const std::string &kind, const std::string &value);
  // For messages: "--ior DIR", "--url URL" or "the ORB's initial references".
  std::string describe() const;
};

// Throws Failure (usage) for a --url that smctl cannot extend per interface.
void check_url(const std::string &url);

// The -ORB options of a command: those given on its command line, then the
// -ORBSSL options that --ca (-ORBSSLCAFile or -ORBSSLCADir, by what it
// names), --cert, --key and --tls stand for. TLS is also switched on
// (-ORBSSLEnable 1: the system's CA store) for a corbaloc:ssliop: URL, the
// command's or, with none given, the session's (`saved_url`). Throws
// Failure: a certificate without its key or a key without its
// certificate (usage), a file that cannot be read or a key file that
// others may read (local).
std::vector<std::string> orb_arguments(const Options &o, const std::string &saved_url = "");

// Where a password would go, from the profiles of its target's reference.
struct Password_Route {
  bool clear_to_remote = false;   // a plain IIOP address that is not this machine's loopback
  std::string address;            // that address (host:port), for messages
  bool offers_tls = false;        // the reference has a TLS address (but TLS is not configured)
};
// TLS configured and the profile offering TLS: that profile's calls go
// over TLS and its plain addresses are not used.
Password_Route password_route(const TAO_Stub &stub);
bool loopback_host(const std::string &host);

// --stats: each Service, as it ends, writes its ORB's figures to stderr
// (TAO::Figures; JSON when `json`).
void report_figures(bool on, bool json);

class Service {
public:
  // `orb_args` are the -ORB options and their values, in order; a bad one
  // is a usage error. locate() says where the service is before the first
  // proxy is asked for.
  // `timeout_seconds` bounds connecting and each request unless the -ORB
  // options set -ORBConnectTimeout / -ORBRequestTimeout themselves.
  Service(const std::vector<std::string> &orb_args, long timeout_seconds);
  void locate(Locator where);
  // --insecure-ior: use an IOR directory that fails the ownership checks
  // (with a warning on stderr unless `quiet`).
  void allow_insecure_ior(bool insecure, bool quiet) {
    insecure_ior_ = insecure;
    quiet_ = quiet;
  }
  ~Service();
  Service(const Service &) = delete;
  Service &operator=(const Service &) = delete;

  Norvsm::ProductSessionManager_ptr sessions();
  Norvsm::ProductUserManager_ptr users();
  Norvsm::ProductUserGroupManager_ptr groups();
  Norvsm::AccessManager_ptr access();
  Norvsm::ProductDomainManager_ptr domain();
  Norvsm::StaticTypeManager_ptr static_types();

  // Before a password goes to the interface: when its reference would
  // carry it in clear to a host that is not this machine's loopback,
  // refuses (Failure, local) unless `insecure`, then only warns on stderr
  // (unless quiet). Connects to nothing.
  void check_password_route(const char *interface_name, bool insecure);

  // "no answer from the service within 30 s", for time-outs.
  const std::string &timeout_text() const { return timeout_text_; }
  // The interface of the latest proxy asked for, for messages.

  const Locator &where() const { return where_; }

private:
  CORBA::Object_ptr object(const char *interface_name);

  void check_ior_dir();

  CORBA::ORB_var orb_;
  Locator where_;
  bool insecure_ior_ = false;
  bool quiet_ = false;
  bool ior_dir_checked_ = false;
  std::string timeout_text_;
  bool checked_route_ = false;
  Norvsm::ProductSessionManager_var sessions_;
  Norvsm::ProductUserManager_var users_;
  Norvsm::ProductUserGroupManager_var groups_;
  Norvsm::AccessManager_var access_;
  Norvsm::ProductDomainManager_var domain_;
  Norvsm::StaticTypeManager_var static_types_;
};

// Of the Service most recently used, for messages about a failure that
// escapes a command (and with it the Service): the interface last asked
// for and what its time-out means.
std::string latest_interface();
std::string latest_timeout_text();

}  // namespace smctl

#endif
