#include "orb/object/Object_URL.h"

#include "orb/core/SystemException.h"
#include "orb/cdr/Encapsulation.h"
#include "orb/object/IIOP_Profile.h"
#include "orb/object/Object.h"
#include "orb/object/Stub.h"
#include "orb/object/ORB_Core_Access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace {
namespace E = TAO::Encapsulation;

constexpr CORBA::UShort default_corbaloc_port = 2809;

[[noreturn]] void bad_param(CORBA::ULong minor) {
  throw CORBA::BAD_PARAM(minor, CORBA::COMPLETED_NO);
}

// Case-insensitive prefix test, as URL schemes are.
bool has_scheme(const std::string &s, const char *scheme) {
  const size_t n = std::strlen(scheme);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != scheme[i]) return false;
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits only, within [min, max].
bool parse_number(const std::string &s, unsigned long min, unsigned long max,
                  unsigned long &out) {
  if (s.empty() || s.size() > 10) return false;
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v < min || v > max) return false;
  out = v;
  return true;
}

bool host_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool ipv6_char(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// "[major.minor@]host[:port]" (the part after "iiop:" or ":").
TAO_IIOP_Profile parse_iiop_address(const std::string &addr) {
  TAO_IIOP_Profile profile;
  profile.major = 1;
  profile.minor = 0;
  std::string rest = addr;

  const size_t at = rest.find('@');
  if (at != std::string::npos) {
    const std::string version = rest.substr(0, at);
    const size_t dot = version.find('.');
    unsigned long major = 0, minor = 0;
    if (dot == std::string::npos || !parse_number(version.substr(0, dot), 1, 1, major) ||
        !parse_number(version.substr(dot + 1), 0, 255, minor))
      bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    profile.minor = static_cast<CORBA::Octet>(minor);
    rest.erase(0, at + 1);
  }

  TAO_IIOP_Endpoint ep;
  ep.port = default_corbaloc_port;
  std::string port;
  bool has_port = false;
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos || close == 1) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    ep.host = rest.substr(1, close - 1);
    for (char c : ep.host)
      if (!ipv6_char(c)) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    const std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') bad_param(TAO::Minor::OMG_BAD_ADDRESS);
      port = after.substr(1);
      has_port = true;
    }
  } else {
    const size_t colon = rest.find(':');
    ep.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
      port = rest.substr(colon + 1);
      has_port = true;
    }
    if (ep.host.empty()) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    for (char c : ep.host)
      if (!host_name_char(c)) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
  }
  if (has_port) {
    unsigned long p = 0;
    if (!parse_number(port, 1, 65535, p)) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    ep.port = static_cast<CORBA::UShort>(p);
  }
  profile.endpoints.push_back(std::move(ep));
  return profile;
}

// "[major.minor@]host[:port]" after "ssliop:", the TLS address form omniORB
// reads: as omniORB makes it, an IIOP profile (1.2 unless a version is
// given) whose plain port is 0 and whose TAG_SSL_SEC_TRANS component names
// the port, with no protection options claimed.
TAO_IIOP_Profile parse_ssliop_address(const std::string &addr) {
  TAO_IIOP_Profile profile = parse_iiop_address(addr);
  if (addr.find('@') == std::string::npos) profile.minor = 2;
  // IIOP 1.0 has no components to carry the TLS port.
  if (profile.minor < 1) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
  profile.has_ssl = true;
  profile.ssl_host = profile.endpoints.front().host;
  profile.ssl.port = profile.endpoints.front().port;
  profile.endpoints.clear();
  profile.build_components();
  return profile;
}

// The key string with its %xx escapes decoded.
std::string decode_key(const std::string &key) {
  std::string out;
  out.reserve(key.size());
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] != '%') {
      out += key[i];
      continue;
    }
    if (i + 2 >= key.size()) bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
    const int hi = hex_value(key[i + 1]), lo = hex_value(key[i + 2]);
    if (hi < 0 || lo < 0) bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

struct Corbaloc {
  bool rir = false;
  std::string key;                        // decoded
  std::vector<TAO_IIOP_Profile> profiles;  // iiop addresses, in order
};

Corbaloc split_corbaloc(const std::string &url) {
  const std::string body = url.substr(std::strlen("corbaloc:"));
  const size_t slash = body.find('/');
  const std::string list = body.substr(0, slash);
  Corbaloc loc;
  if (slash != std::string::npos) loc.key = decode_key(body.substr(slash + 1));
  if (list.empty()) bad_param(TAO::Minor::OMG_BAD_ADDRESS);

  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string addr = list.substr(start, comma - start);
    if (has_scheme(addr, "iiop:")) {
      loc.profiles.push_back(parse_iiop_address(addr.substr(5)));
    } else if (has_scheme(addr, "ssliop:")) {
      loc.profiles.push_back(parse_ssliop_address(addr.substr(7)));
    } else if (!addr.empty() && addr[0] == ':') {
      loc.profiles.push_back(parse_iiop_address(addr.substr(1)));
    } else if (has_scheme(addr, "rir:")) {
      if (addr.size() != 4) bad_param(TAO::Minor::OMG_BAD_ADDRESS);
      loc.rir = true;
    } else {
      // An empty address, or a protocol this ORB does not speak.
      bad_param(TAO::Minor::OMG_BAD_ADDRESS);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // rir names an initial reference of our own ORB: it cannot be one of
  // several addresses.
  if (loc.rir && !loc.profiles.empty()) bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
  if (loc.rir && loc.key.empty()) loc.key = "NameService";
  return loc;
}

// The file's contents with surrounding white space trimmed. Only regular
// files are read (a FIFO or device could block or never end).
std::string read_url_file(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) bad_param(TAO::Minor::UNREADABLE_IOR_FILE);
  std::string data;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char buf[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
    if (data.size() > TAO::Object_URL::max_file_size) ok = false;
  }
  ::close(fd);
  if (!ok) bad_param(TAO::Minor::UNREADABLE_IOR_FILE);
  const char *ws = " \t\r\n\f\v";
  const size_t b = data.find_first_not_of(ws);
  if (b == std::string::npos) return std::string();
  return data.substr(b, data.find_last_not_of(ws) - b + 1);
}

// Binds a parsed IOR to an ORB core as a new object (nil for the nil IOR).
CORBA::Object_ptr make_object(const IOP::IOR &ior, TAO_ORB_Core *core) {
  if (ior.profiles.empty()) return nullptr;
  return new CORBA::Object(new TAO_Stub(ior, core));
}

CORBA::Object_ptr url_to_object(const std::string &url, TAO_ORB_Core *core,
                                bool allow_file) {
  if (has_scheme(url, "ior:")) return make_object(TAO::Object_URL::parse_ior(url.c_str()), core);
  if (has_scheme(url, "corbaloc:")) {
    Corbaloc loc = split_corbaloc(url);
    if (!loc.rir) return make_object(TAO::Object_URL::parse_corbaloc(url.c_str()), core);
    if (core) return TAO::orb_core_resolve_initial_references(core, loc.key.c_str());
    std::unique_ptr<TAO_ORB_Core, void (*)(TAO_ORB_Core *)> dflt(
        TAO::orb_core_default_dup(), TAO::orb_core_remove_ref);
    if (!dflt) throw CORBA::BAD_INV_ORDER(TAO::Minor::NO_ORB, CORBA::COMPLETED_NO);
    return TAO::orb_core_resolve_initial_references(dflt.get(), loc.key.c_str());
  }
  // corbaname: a naming context by corbaloc, then a name resolved in it.
  if (has_scheme(url, "corbaname:")) return TAO::Object_URL::corbaname_to_object(url.c_str(), core);
  if (allow_file && has_scheme(url, "file://")) {
    // The file holds an IOR:, corbaloc: or corbaname: URL, never another file:// one.
    return url_to_object(read_url_file(url.substr(7)), core, false);
  }
  bad_param(TAO::Minor::OMG_BAD_SCHEME_NAME);
}
}  // namespace

namespace TAO {

IOP::IOR Object_URL::parse_ior(const char *str) {
  if (!str) bad_param(Minor::OMG_BAD_URI_OTHER);
  const std::string s(str);
  if (!has_scheme(s, "ior:")) bad_param(Minor::OMG_BAD_SCHEME_NAME);
  const size_t digits = s.size() - 4;
  if (digits == 0 || digits % 2 != 0) bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
  std::vector<CORBA::Octet> bytes(digits / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = hex_value(s[4 + 2 * i]), lo = hex_value(s[5 + 2 * i]);
    if (hi < 0 || lo < 0) bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
    bytes[i] = static_cast<CORBA::Octet>(hi * 16 + lo);
  }
  E::Reader r(bytes);
  IOP::IOR ior;
  if (!r.ok() || !(r.cdr() >> ior)) bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
  return ior;
}

IOP::IOR Object_URL::parse_corbaloc(const char *str) {
  if (!str) bad_param(Minor::OMG_BAD_URI_OTHER);
  const std::string s(str);
  if (!has_scheme(s, "corbaloc:")) bad_param(Minor::OMG_BAD_SCHEME_NAME);
  Corbaloc loc = split_corbaloc(s);
  if (loc.rir) bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
  IOP::IOR ior;
  for (TAO_IIOP_Profile &p : loc.profiles) {
    p.object_key = loc.key;
    ior.profiles.emplace_back();
    p.encode(ior.profiles.back());
  }
  return ior;
}

std::string Object_URL::ior_to_string(const IOP::IOR &ior) {
  E::Writer w;
  w.cdr() << ior;
  static const char digits[] = "0123456789abcdef";
  std::string out = "IOR:";
  for (CORBA::Octet o : w.bytes()) {
    out += digits[o >> 4];
    out += digits[o & 0xF];
  }
  return out;
}

CORBA::Object_ptr Object_URL::string_to_object(const char *url, TAO_ORB_Core *core) {
  if (!url) bad_param(Minor::OMG_BAD_URI_OTHER);
  return url_to_object(url, core, true);
}

}  // namespace TAO
