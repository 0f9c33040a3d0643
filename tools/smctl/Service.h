// Where the service is and the proxies smctl talks to it through.
//
// One of three ways, for every interface alike:
//   --ior DIR   DIR holds <Interface>.ior files, each one "IOR:..." (what
//               sm-emulator --ior-dir writes);
//   --url URL   corbaloc:... or corbaname:... naming the service without the
//               interface; "/<Interface>" is appended (for corbaname: to the
//               name after '#', or "#<Interface>" if there is none), so
//               corbaloc:iiop:1.2@HOST:PORT gives .../ProductUserManager
//               (1.2: wide strings need GIOP 1.2);
//   neither     the ORB's initial references: -ORBInitRef <Interface>=URL,
//               or -ORBDefaultInitRef corbaloc:iiop:HOST:PORT.
#ifndef SMCTL_SERVICE_H
#define SMCTL_SERVICE_H

#include <sm_stub/sm_stub.h>

#include <string>
#include <vector>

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

class Service {
public:
  // `orb_args` are the -ORB options and their values, in order; a bad one
  // is a usage error. locate() says where the service is before the first
  // proxy is asked for.
  explicit Service(const std::vector<std::string> &orb_args);
  void locate(Locator where);
  ~Service();
  Service(const Service &) = delete;
  Service &operator=(const Service &) = delete;

  Norvsm::ProductSessionManager_ptr sessions();
  Norvsm::ProductUserManager_ptr users();
  Norvsm::ProductUserGroupManager_ptr groups();
  Norvsm::AccessManager_ptr access();

  const Locator &where() const { return where_; }

private:
  CORBA::Object_ptr object(const char *interface_name);

  CORBA::ORB_var orb_;
  Locator where_;
  Norvsm::ProductSessionManager_var sessions_;
  Norvsm::ProductUserManager_var users_;
  Norvsm::ProductUserGroupManager_var groups_;
  Norvsm::AccessManager_var access_;
};

}  // namespace smctl

#endif
