#include "orb/naming/Corbaname.h"

#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"
#include "orb/object/Object.h"
#include "orb/object/Object_URL.h"

#include <cctype>
#include <cstring>

namespace {

const char scheme[] = "corbaname:";

[[noreturn]] void bad_param(CORBA::ULong minor) {
  throw CORBA::BAD_PARAM(minor, CORBA::COMPLETED_NO);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The stringified name with its %xx escapes decoded. A raw '#' is not
// allowed (it must travel as %23), nor a NUL in any form.
std::string decode_name(const std::string &s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '#') bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
    if (c == '%') {
      const int hi = i + 2 < s.size() ? hex_value(s[i + 1]) : -1;
      const int lo = hi >= 0 ? hex_value(s[i + 2]) : -1;
      if (lo < 0) bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') bad_param(TAO::Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
    out += c;
  }
  return out;
}

}  // namespace

namespace TAO {

const char Corbaname::default_key[] = "NameService";

Corbaname::Parts Corbaname::parse(const char *url) {
  if (!url) bad_param(Minor::OMG_BAD_URI_OTHER);
  const size_t n = sizeof scheme - 1;
  if (std::strlen(url) < n) bad_param(Minor::OMG_BAD_SCHEME_NAME);
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
      bad_param(Minor::OMG_BAD_SCHEME_NAME);

  const std::string body(url + n);
  const size_t hash = body.find('#');
  const std::string location = body.substr(0, hash);
  const size_t slash = location.find('/');
  const std::string addresses = location.substr(0, slash);
  std::string key = slash == std::string::npos ? std::string() : location.substr(slash + 1);
  if (addresses.empty()) bad_param(Minor::OMG_BAD_ADDRESS);
  if (key.empty()) key = default_key;

  Parts parts;
  parts.corbaloc = "corbaloc:" + addresses + "/" + key;
  if (hash != std::string::npos) {
    const std::string sn = decode_name(body.substr(hash + 1));
    if (!sn.empty()) {
      try {
        parts.name = Naming::to_name(sn);
      } catch (const Naming::InvalidName &) {
        bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
      }
    }
  }
  return parts;
}

CORBA::Object_ptr Corbaname::string_to_object(const char *url, TAO_ORB_Core *core) {
  const Parts parts = parse(url);
  CORBA::Object_var context = Object_URL::string_to_object(parts.corbaloc.c_str(), core);
  if (parts.name.length() == 0) return context._retn();
  try {
    return Naming::resolve(context.in(), parts.name);
  } catch (const Naming::NotFound &e) {
    const CORBA::ULong minor = e.why == Naming::not_context  ? Minor::NAME_NOT_CONTEXT
                               : e.why == Naming::not_object ? Minor::NAME_NOT_OBJECT
                                                             : Minor::NAME_NOT_FOUND;
    throw CORBA::OBJECT_NOT_EXIST(minor, CORBA::COMPLETED_NO);
  } catch (const Naming::CannotProceed &) {
    throw CORBA::TRANSIENT(Minor::NAME_CANNOT_PROCEED, CORBA::COMPLETED_NO);
  } catch (const Naming::InvalidName &) {
    bad_param(Minor::OMG_BAD_SCHEME_SPECIFIC_PART);
  }
}

// The corbaname: branch of Object_URL::string_to_object.
CORBA::Object_ptr Object_URL::corbaname_to_object(const char *url, TAO_ORB_Core *core) {
  return Corbaname::string_to_object(url, core);
}

}  // namespace TAO
