#include "Service.h"

#include "Failure.h"
#include "Text.h"

#include "orb/core/Minor_Codes.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/Stub.h"
#include "orb/orb/ORB_Core.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace smctl {
namespace {

constexpr std::size_t max_ior_file = 256 * 1024;

bool starts_nocase(const std::string &s, const char *prefix) {
  return ::strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

std::string octal_mode(mode_t m) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(m & 07777));
  return buf;
}

// Who may have written it: empty if only the user or root, else why not.
std::string foreign_writer(const struct stat &st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0)
    return "belongs to uid " + std::to_string(st.st_uid) + ", neither you nor root";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "can be written by others (mode " + octal_mode(st.st_mode) + ")";
  return "";
}

const char insecure_hint[] =
    ": a reference planted there would receive the passwords smctl sends. Fix the owner or mode, "
    "or give --insecure-ior to use it all the same";

std::string read_ior_file(const std::string &path, bool insecure, bool quiet) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (insecure ? 0 : O_NOFOLLOW));
  if (fd < 0)
    local_error("cannot read " + brief(path) + ": " + std::strerror(errno) +
                (errno == ELOOP ? " (a symbolic link; --insecure-ior follows it)" : ""));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    local_error(path + " is not a regular file");
  }
  if (const std::string why = foreign_writer(st); !why.empty()) {
    if (!insecure) {
      ::close(fd);
      local_error("the IOR file " + brief(path) + " " + why + insecure_hint);
    }
    if (!quiet) std::fprintf(stderr, "smctl: warning: using %s, which %s (--insecure-ior)\n", path.c_str(), why.c_str());
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      local_error("cannot read " + brief(path) + ": " + std::strerror(saved));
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

namespace {
std::string latest_interface_name, latest_timeout;

// Does the URL name a TLS address (corbaloc:ssliop:, among its addresses)?
bool tls_url(const std::string &url) {
  if (!starts_nocase(url, "corbaloc:")) return false;
  std::string addresses = url.substr(std::strlen("corbaloc:"));
  addresses = addresses.substr(0, addresses.find('/'));
  std::size_t start = 0;
  for (;;) {
    if (starts_nocase(addresses.substr(start), "ssliop:")) return true;
    const std::size_t comma = addresses.find(',', start);
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

// A file the ORB is to read: its absence or a wrong kind is named here,
// where the option can be named too.
struct stat file_of(const std::string &option, const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    local_error("cannot read " + option + " " + brief(path) + ": " + std::strerror(errno));
  return st;
}
}  // namespace

bool loopback_host(const std::string &host) {
  std::string h = host;
  for (char &c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return h == "localhost" || h.rfind("127.", 0) == 0 || h == "::1" || h == "[::1]" || h == "localhost.localdomain";
}

std::vector<std::string> orb_arguments(const Options &o, const std::string &saved_url) {
  std::vector<std::string> args = o.orb_args;
  if (o.cert.has_value() != o.key.has_value())
    usage_error(o.cert ? "--cert needs its --key (or SMCTL_KEY, or key in the context)"
                       : "--key needs its --cert (or SMCTL_CERT, or cert in the context)");
  bool tls = o.tls;
  if (o.ca) {
    const struct stat st = file_of("--ca", *o.ca);
    args.insert(args.end(), {S_ISDIR(st.st_mode) ? "-ORBSSLCADir" : "-ORBSSLCAFile", *o.ca});
    tls = true;
  }
  if (o.cert) {
    const struct stat cert = file_of("--cert", *o.cert), key = file_of("--key", *o.key);
    if (!S_ISREG(cert.st_mode)) local_error("--cert " + for_terminal(*o.cert) + " is not a regular file");
    if (!S_ISREG(key.st_mode)) local_error("--key " + for_terminal(*o.key) + " is not a regular file");
    // Whoever can read the key can pass for its owner.
    if ((key.st_mode & (S_IRWXG | S_IRWXO)) != 0)
      local_error("the key file " + for_terminal(*o.key) + " can be read by others (mode " + octal_mode(key.st_mode) +
                  "): a private key must be yours alone (chmod 600 " + for_terminal(*o.key) + ")");
    args.insert(args.end(), {"-ORBSSLCertFile", *o.cert, "-ORBSSLKeyFile", *o.key});
    tls = true;
  }
  const bool url_given = o.ior_dir || o.url || o.orb_references;
  if ((o.url && tls_url(*o.url)) || (!url_given && tls_url(saved_url))) tls = true;
  if (tls && !o.ca && !o.cert) args.insert(args.end(), {"-ORBSSLEnable", "1"});
  if (o.trace) {
    args.insert(args.end(), {"-ORBTrace", *o.trace});
    if (o.output == Output::Json || o.output == Output::Yaml)
      args.insert(args.end(), {"-ORBTraceFormat", "json"});
  }
  if (o.stats) args.insert(args.end(), {"-ORBStats", "1"});
  return args;
}

Password_Route password_route(const TAO_Stub &stub) {
  Password_Route route;
  const TAO_ORB_Core *core = stub.orb_core();
  const bool tls_configured = core && core->params().ssl_enabled;
  for (const auto &p : stub.profiles_in_use()) {
    if (p->has_ssl && tls_configured) continue;
    if (p->has_ssl) route.offers_tls = true;
    for (const TAO_IIOP_Endpoint &ep : p->endpoints)
      if (!loopback_host(ep.host) && !route.clear_to_remote) {
        route.clear_to_remote = true;
        route.address = ep.host + ":" + std::to_string(ep.port);
      }
  }
  return route;
}

std::string latest_interface() { return latest_interface_name; }
std::string latest_timeout_text() { return latest_timeout; }

void Service::locate(Locator where) { where_ = std::move(where); }

Service::Service(const std::vector<std::string> &orb_args, long timeout_seconds) {
  std::vector<std::string> args = {"smctl"};
  std::string connect_ms, request_ms;
  for (std::size_t i = 0; i + 1 < orb_args.size(); i += 2) {
    if (::strcasecmp(orb_args[i].c_str(), "-ORBConnectTimeout") == 0) connect_ms = orb_args[i + 1];
    if (::strcasecmp(orb_args[i].c_str(), "-ORBRequestTimeout") == 0) request_ms = orb_args[i + 1];
  }
  // An address that answers nothing, or a service that accepts and never
  // answers, must not hold the command: both time-outs are set, since the
  // request time-out does not bound connecting.
  const std::string default_ms = std::to_string(timeout_seconds * 1000);
  if (connect_ms.empty()) args.insert(args.end(), {"-ORBConnectTimeout", default_ms});
  if (request_ms.empty()) args.insert(args.end(), {"-ORBRequestTimeout", default_ms});
  timeout_text_ = request_ms.empty() && connect_ms.empty()
                      ? "no answer from the service within " + std::to_string(timeout_seconds) + " s"
                      : "no answer from the service within the time-out (-ORBConnectTimeout " +
                            (connect_ms.empty() ? default_ms : connect_ms) + " ms, -ORBRequestTimeout " +
                            (request_ms.empty() ? default_ms : request_ms) + " ms)";
  latest_timeout = timeout_text_;
  args.insert(args.end(), orb_args.begin(), orb_args.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  try {
    orb_ = CORBA::ORB_init(argc, argv.data());
  } catch (const CORBA::INITIALIZE &e) {
    // The TLS settings: files the ORB could not use. Which and why is
    // told by the same check, made again here where its text can be shown.
    TAO_SSL_Config config;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      const char *a = args[i].c_str();
      if (::strcasecmp(a, "-ORBSSLCAFile") == 0) config.ca_file = args[i + 1];
      else if (::strcasecmp(a, "-ORBSSLCADir") == 0) config.ca_dir = args[i + 1];
      else if (::strcasecmp(a, "-ORBSSLCertFile") == 0) config.cert_file = args[i + 1];
      else if (::strcasecmp(a, "-ORBSSLKeyFile") == 0) config.key_file = args[i + 1];
    }
    const std::string unusable = config.unusable_reason();
    const char *why = TAO::minor_code_text(e.minor(), e._rep_id());
    const std::string reason = !unusable.empty() ? unusable : why ? why : "";
    local_error(std::string("the TLS settings (--ca, --cert, --key or -ORBSSL options) cannot be used") +
                (reason.empty() ? std::string() : ": " + for_terminal(reason)));
  } catch (const CORBA::BAD_PARAM &) {
    // Which one: each is tried alone.
    std::string culprit;
    for (std::size_t i = 0; i + 1 < orb_args.size() && culprit.empty(); i += 2) {
      std::vector<std::string> one = {"smctl", orb_args[i], orb_args[i + 1], "-ORBId", "smctl-check"};
      std::vector<char *> v;
      for (std::string &a : one) v.push_back(&a[0]);
      v.push_back(nullptr);
      int n = static_cast<int>(one.size());
      try {
        CORBA::ORB_var probe = CORBA::ORB_init(n, v.data());
        probe->destroy();
      } catch (const CORBA::Exception &) {
        culprit = orb_args[i];
      }
    }
    usage_error((culprit.empty() ? std::string("an -ORB option") : "the option " + culprit) +
                " is unknown or its value is malformed (the ORB takes -ORBInitRef Name=URL, "
                "-ORBDefaultInitRef URL, -ORBConnectTimeout MS, -ORBRequestTimeout MS, -ORBMaxForwards N, "
                "-ORBMaxMessageSize BYTES, -ORBId ID, -ORBSSL... as the ORB's README lists them)");
  }
}

void Service::check_ior_dir() {
  if (ior_dir_checked_) return;
  ior_dir_checked_ = true;
  struct stat st {};
  if (::stat(where_.value.c_str(), &st) != 0) local_error("cannot read --ior " + brief(where_.value) + ": " + std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) local_error("--ior " + brief(where_.value) + " is not a directory");
  if (const std::string why = foreign_writer(st); !why.empty()) {
    if (!insecure_ior_) local_error("the IOR directory " + brief(where_.value) + " " + why + insecure_hint);
    if (!quiet_)
      std::fprintf(stderr, "smctl: warning: using the IOR directory %s, which %s (--insecure-ior)\n",
                   where_.value.c_str(), why.c_str());
  }
}

void Service::check_password_route(const char *interface_name, bool insecure) {
  if (checked_route_) return;
  CORBA::Object_ptr obj = nullptr;
  if (std::strcmp(interface_name, "ProductSessionManager") == 0) obj = sessions();
  else if (std::strcmp(interface_name, "ProductUserManager") == 0) obj = users();
  else return;
  Password_Route route;
  try {
    if (!obj->is_evaluated()) CORBA::Object::tao_object_initialize(obj);
    const TAO_Stub *stub = obj->_stubobj();
    if (!stub) return;
    route = password_route(*stub);
  } catch (const CORBA::Exception &) {
    return;  // the call itself will report the reference
  }
  if (!route.clear_to_remote) return;
  checked_route_ = true;
  const std::string address = for_terminal(route.address);
  if (!insecure)
    local_error("refused to send the password to " + address + " unencrypted (plain IIOP, not this machine)" +
                (route.offers_tls ? ": the service offers TLS, give --ca FILE|DIR (or --tls) to use it"
                                  : ": use a reference that offers TLS (corbaloc:ssliop:HOST:PORT) with --ca FILE|DIR") +
                ", or give --insecure to send it in clear all the same");
  if (!quiet_)
    std::fprintf(stderr, "smctl: warning: the password goes to %s unencrypted (plain IIOP, not this machine)\n",
                 address.c_str());
}

namespace {
bool figures_at_end = false;
bool figures_as_json = false;
}  // namespace

void report_figures(bool on, bool json) {
  figures_at_end = on;
  figures_as_json = json;
}

Service::~Service() {
  if (figures_at_end && !CORBA::is_nil(orb_.in())) {
    try {
      const TAO::Figures::Snapshot s = TAO::Figures::snapshot(orb_.in());
      const std::string text = figures_as_json ? TAO::Figures::to_json(s) + "\n"
                                               : "smctl: figures of the calls:\n" + TAO::Figures::to_text(s);
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fflush(stderr);
    } catch (const CORBA::Exception &) {
    } catch (const std::bad_alloc &) {
    }
  }
  sessions_ = Norvsm::ProductSessionManager::_nil();
  users_ = Norvsm::ProductUserManager::_nil();
  groups_ = Norvsm::ProductUserGroupManager::_nil();
  access_ = Norvsm::AccessManager::_nil();
  domain_ = Norvsm::ProductDomainManager::_nil();
  static_types_ = Norvsm::StaticTypeManager::_nil();
  try {
    if (!CORBA::is_nil(orb_.in())) orb_->destroy();
  } catch (const CORBA::Exception &) {
    // Nothing is left to do with an ORB that cannot be destroyed at exit.
  }
}

CORBA::Object_ptr Service::object(const char *interface_name) {
  latest_interface_name = interface_name;
  CORBA::Object_var obj;
  switch (where_.kind) {
    case Locator::Kind::Ior_Dir: {
      check_ior_dir();
      const std::string path = where_.value + "/" + interface_name + ".ior";
      const std::string ior = read_ior_file(path, insecure_ior_, quiet_);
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
        usage_error("malformed URL " + brief(url) + " (from --url)");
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
  latest_interface_name = "ProductSessionManager";
  if (CORBA::is_nil(sessions_.in())) {
    CORBA::Object_var o = object("ProductSessionManager");
    sessions_ = Norvsm::ProductSessionManager::_unchecked_narrow(o.in());
  }
  return sessions_.in();
}

Norvsm::ProductUserManager_ptr Service::users() {
  latest_interface_name = "ProductUserManager";
  if (CORBA::is_nil(users_.in())) {
    CORBA::Object_var o = object("ProductUserManager");
    users_ = Norvsm::ProductUserManager::_unchecked_narrow(o.in());
  }
  return users_.in();
}

Norvsm::ProductUserGroupManager_ptr Service::groups() {
  latest_interface_name = "ProductUserGroupManager";
  if (CORBA::is_nil(groups_.in())) {
    CORBA::Object_var o = object("ProductUserGroupManager");
    groups_ = Norvsm::ProductUserGroupManager::_unchecked_narrow(o.in());
  }
  return groups_.in();
}

Norvsm::AccessManager_ptr Service::access() {
  latest_interface_name = "AccessManager";
  if (CORBA::is_nil(access_.in())) {
    CORBA::Object_var o = object("AccessManager");
    access_ = Norvsm::AccessManager::_unchecked_narrow(o.in());
  }
  return access_.in();
}

Norvsm::ProductDomainManager_ptr Service::domain() {
  latest_interface_name = "ProductDomainManager";
  if (CORBA::is_nil(domain_.in())) {
    CORBA::Object_var o = object("ProductDomainManager");
    domain_ = Norvsm::ProductDomainManager::_unchecked_narrow(o.in());
  }
  return domain_.in();
}

Norvsm::StaticTypeManager_ptr Service::static_types() {
  latest_interface_name = "StaticTypeManager";
  if (CORBA::is_nil(static_types_.in())) {
    CORBA::Object_var o = object("StaticTypeManager");
    static_types_ = Norvsm::StaticTypeManager::_unchecked_narrow(o.in());
  }
  return static_types_.in();
}

}  // namespace smctl
