#include "Service.h"

#include "Failure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace smctl {
namespace {

constexpr std::size_t max_ior_file = 256 * 1024;

bool starts_nocase(const std::string &s, const char *prefix) {
  return ::strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

std::string read_ior_file(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) local_error("cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    local_error(path + " is not a regular file");
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      local_error("cannot read " + path + ": " + std::strerror(saved));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > max_ior_file) {
      ::close(fd);
      local_error(path + " is too large to hold an object reference");
    }
  }
  ::close(fd);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (!starts_nocase(text, "IOR:")) local_error(path + " does not hold an IOR: (stringified object reference)");
  return text;
}

// The URL of one interface under a --url base (see Service.h).
std::string interface_url(const std::string &base, const char *interface_name) {
  if (starts_nocase(base, "corbaname:")) {
    const std::size_t hash = base.find('#');
    if (hash == std::string::npos) return base + "#" + interface_name;
    if (hash + 1 == base.size() || base.back() == '/') return base + interface_name;
    return base + "/" + interface_name;
  }
  return base + (base.back() == '/' ? "" : "/") + interface_name;
}

}  // namespace

const char *Locator::kind_name() const {
  switch (kind) {
    case Kind::Ior_Dir: return "ior";
    case Kind::Url: return "url";
    case Kind::Initial_References: break;
  }
  return "none";
}

Locator Locator::from_saved(const std::string &kind, const std::string &value) {
  Locator l;
  if (kind == "ior") l.kind = Kind::Ior_Dir;
  else if (kind == "url") l.kind = Kind::Url;
  l.value = l.kind == Kind::Initial_References ? "" : value;
  return l;
}

std::string Locator::describe() const {
  switch (kind) {
    case Kind::Ior_Dir: return "--ior " + value;
    case Kind::Url: return "--url " + value;
    case Kind::Initial_References: break;
  }
  return "the ORB's initial references";
}

void check_url(const std::string &url) {
  if (starts_nocase(url, "corbaname:")) return;
  if (!starts_nocase(url, "corbaloc:"))
    usage_error("--url takes a corbaloc: or corbaname: URL (for IOR files use --ior DIR)");
  // corbaloc:<addresses>[/<key>]: the key is the interface's name, added here.
  const std::string rest = url.substr(std::strlen("corbaloc:"));
  const std::size_t slash = rest.find('/');
  if (rest.empty() || (slash != std::string::npos && slash + 1 != rest.size()))
    usage_error("--url corbaloc:... names the service's address only (for example "
                "corbaloc:iiop:1.2@127.0.0.1:2809); smctl adds /<Interface> itself");
}

void Service::locate(Locator where) { where_ = std::move(where); }

Service::Service(const std::vector<std::string> &orb_args) {
  std::vector<std::string> args = {"smctl"};
  bool connect_timeout = false;
  for (const std::string &a : orb_args) connect_timeout = connect_timeout || ::strcasecmp(a.c_str(), "-ORBConnectTimeout") == 0;
  // An address that answers nothing should not hold the command for long.
  if (!connect_timeout) args.insert(args.end(), {"-ORBConnectTimeout", "10000"});
  args.insert(args.end(), orb_args.begin(), orb_args.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  try {
    orb_ = CORBA::ORB_init(argc, argv.data());
  } catch (const CORBA::BAD_PARAM &) {
    usage_error("an -ORB option is unknown or its value is malformed (the ORB takes -ORBInitRef Name=URL, "
                "-ORBDefaultInitRef URL, -ORBConnectTimeout MS, -ORBRequestTimeout MS, -ORBMaxForwards N, "
                "-ORBMaxMessageSize BYTES, -ORBId ID)");
  }
}

Service::~Service() {
  sessions_ = Norvsm::ProductSessionManager::_nil();
  users_ = Norvsm::ProductUserManager::_nil();
  groups_ = Norvsm::ProductUserGroupManager::_nil();
  access_ = Norvsm::AccessManager::_nil();
  try {
    if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  } catch (const CORBA::Exception &) {
    // Nothing is left to do with an ORB that cannot be destroyed at exit.
  }
}

CORBA::Object_ptr Service::object(const char *interface_name) {
  CORBA::Object_var obj;
  switch (where_.kind) {
    case Locator::Kind::Ior_Dir: {
      const std::string path = where_.value + "/" + interface_name + ".ior";
      const std::string ior = read_ior_file(path);
      try {
        obj = orb_->string_to_object(ior.c_str());
      } catch (const CORBA::BAD_PARAM &) {
        local_error(path + " does not hold a usable object reference");
      } catch (const CORBA::INV_OBJREF &) {
        local_error(path + " holds a reference without an IIOP address");
      }
      break;
    }
    case Locator::Kind::Url: {
      const std::string url = interface_url(where_.value, interface_name);
      try {
        obj = orb_->string_to_object(url.c_str());
      } catch (const CORBA::BAD_PARAM &) {
        usage_error("malformed URL " + url + " (from --url)");
      }
      break;
    }
    case Locator::Kind::Initial_References:
      try {
        obj = orb_->resolve_initial_references(interface_name);
      } catch (const CORBA::ORB::InvalidName &) {
        usage_error(std::string("where is the service? No reference for ") + interface_name +
                    ": give --ior DIR, --url URL, or -ORBInitRef " + interface_name + "=URL");
      } catch (const CORBA::BAD_PARAM &) {
        usage_error(std::string("the initial reference of ") + interface_name + " is malformed");
      }
      break;
  }
  if (CORBA::is_nil(obj.in()))
    local_error(std::string("the reference of ") + interface_name + " (" + where_.describe() + ") is nil");
  return obj._retn();
}

// Unchecked: the service answers for its own objects, and a wrong one
// shows in the first call; narrowing would cost a request per interface.
Norvsm::ProductSessionManager_ptr Service::sessions() {
  if (CORBA::is_nil(sessions_.in())) {
    CORBA::Object_var o = object("ProductSessionManager");
    sessions_ = Norvsm::ProductSessionManager::_unchecked_narrow(o.in());
  }
  return sessions_.in();
}

Norvsm::ProductUserManager_ptr Service::users() {
  if (CORBA::is_nil(users_.in())) {
    CORBA::Object_var o = object("ProductUserManager");
    users_ = Norvsm::ProductUserManager::_unchecked_narrow(o.in());
  }
  return users_.in();
}

Norvsm::ProductUserGroupManager_ptr Service::groups() {
  if (CORBA::is_nil(groups_.in())) {
    CORBA::Object_var o = object("ProductUserGroupManager");
    groups_ = Norvsm::ProductUserGroupManager::_unchecked_narrow(o.in());
  }
  return groups_.in();
}

Norvsm::AccessManager_ptr Service::access() {
  if (CORBA::is_nil(access_.in())) {
    CORBA::Object_var o = object("AccessManager");
    access_ = Norvsm::AccessManager::_unchecked_narrow(o.in());
  }
  return access_.in();
}

}  // namespace smctl
