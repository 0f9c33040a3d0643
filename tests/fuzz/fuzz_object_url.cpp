// Object URLs and stringified IORs, as a user or a configuration file gives
// them. Nothing is contacted: IOR: and corbaloc:iiop: URLs go through
// string_to_object (which only builds a reference), corbaname: URLs are
// split and their context parsed without resolving, and file:// and rir:
// (which read files or ask the ORB's initial references) are left out.
// A reference made must stringify, and the string must give back an
// equivalent reference that stringifies the same.
#include "Fuzz_Support.h"

#include "orb/naming/Corbaname.h"
#include "orb/object/Object_URL.h"

#include <cctype>
#include <string>

namespace {

CORBA::ORB_ptr orb() {
  static CORBA::ORB_ptr the_orb = [] {
    int argc = 0;
    char *argv[] = {nullptr};
    return CORBA::ORB_init(argc, argv, "fuzz_object_url");
  }();
  return the_orb;
}

bool starts_with(const std::string &s, const char *scheme) {
  const std::string p(scheme);
  if (s.size() < p.size()) return false;
  for (size_t i = 0; i < p.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
  return true;
}

void stringified_round_trip(CORBA::Object_ptr obj) {
  if (CORBA::is_nil(obj)) return;
  CORBA::String_var s = orb()->object_to_string(obj);
  fuzz::check(starts_with(s.in(), "ior:"), "a reference does not stringify as IOR:");
  CORBA::Object_var again = orb()->string_to_object(s.in());
  fuzz::check(!CORBA::is_nil(again.in()), "a stringified reference gives nil");
  fuzz::check(obj->_is_equivalent(again.in()), "a stringified reference is another one");
  CORBA::String_var s2 = orb()->object_to_string(again.in());
  fuzz::check(std::string(s.in()) == s2.in(), "a stringified reference stringifies differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string url(reinterpret_cast<const char *>(data), size);
  if (url.find('\0') != std::string::npos) return 0;  // a C string ends there
  try {
    if (starts_with(url, "corbaname:")) {
      TAO::Corbaname::Parts parts = TAO::Corbaname::parse(url.c_str());
      if (starts_with(parts.corbaloc, "corbaloc:rir:")) return 0;
      IOP::IOR ior = TAO::Object_URL::parse_corbaloc(parts.corbaloc.c_str());
      fuzz::check(!ior.profiles.empty(), "a corbaname context has no profile");
      return 0;
    }
    if (starts_with(url, "file:") || starts_with(url, "corbaloc:rir:")) return 0;
    if (starts_with(url, "ior:")) {
      // The parsed IOR stringifies to a string that parses to the same IOR.
      IOP::IOR ior = TAO::Object_URL::parse_ior(url.c_str());
      const std::string once = TAO::Object_URL::ior_to_string(ior);
      IOP::IOR again = TAO::Object_URL::parse_ior(once.c_str());
      fuzz::check(TAO::Object_URL::ior_to_string(again) == once,
                  "a stringified IOR parses to another IOR");
    }
    CORBA::Object_var obj = orb()->string_to_object(url.c_str());
    stringified_round_trip(obj.in());
  } catch (const CORBA::SystemException &) {
    // Refused by name: what a malformed URL must give.
  }
  return 0;
}
