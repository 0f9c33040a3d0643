// "corbaname:" URLs: an object named in a naming service.
//
//   corbaname:<address list>[/<key>][#<stringified name>]
//
// The part before '#' is read as a corbaloc URL ("corbaname::host:2809#a"
// uses corbaloc::host:2809); a missing or empty key means "NameService",
// and "rir:" the ORB's initial reference of that key. The part after '#'
// has its %xx escapes decoded, then is read as a stringified name
// (TAO::Naming::to_name: "a.kind/b\/c"). string_to_object calls resolve on
// the naming context with that name; with no name (or '#' and nothing
// after it) it gives the naming context itself.
//
// Failures:
//   BAD_PARAM with the standard minors of string_to_object: 7 not a
//     corbaname URL, 8 a malformed or unsupported address (as corbaloc),
//     9 a malformed key, %-escape or stringified name (also when the naming
//     service itself answers InvalidName). Nothing is sent for these.
//   string_to_object raises system exceptions only, so the naming service's
//   user exceptions are mapped:
//     NotFound      -> OBJECT_NOT_EXIST, minor TAO::Minor::NAME_NOT_FOUND,
//                      NAME_NOT_CONTEXT or NAME_NOT_OBJECT after its reason;
//     CannotProceed -> TRANSIENT, minor TAO::Minor::NAME_CANNOT_PROCEED
//                      (the rest may resolve later, or at the context it names).
//     All with COMPLETED_NO: nothing was changed anywhere.
//   Anything else passes as the call raised it (TRANSIENT when the naming
//   service cannot be reached, OBJECT_NOT_EXIST when the key names no
//   object there, CORBA::ORB::InvalidName for an unknown rir key, MARSHAL
//   for a reply that does not decode, UNKNOWN for an undeclared user
//   exception). Callers that want NotFound itself, with its rest_of_name,
//   call TAO::Naming::resolve on the context.
#ifndef SM_ORB_NAMING_CORBANAME_H
#define SM_ORB_NAMING_CORBANAME_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/naming/Naming_Client.h"

#include <string>

namespace TAO {
class SM_ORB_EXPORT Corbaname {
 public:
  // The key of a naming context when the URL names none.
  static const char default_key[];

  struct Parts {
    std::string corbaloc;  // the naming context: "corbaloc:<addresses>/<key>"
    Naming::Name name;     // empty: the context itself
  };

  // Splits and checks a URL without contacting anyone (BAD_PARAM as above;
  // the addresses themselves are checked when the corbaloc is parsed).
  static Parts parse(const char *url);

  // The object the URL names, owned by the caller, bound to `core` (null:
  // the default core).
  static CORBA::Object_ptr string_to_object(const char *url, TAO_ORB_Core *core);
};
}  // namespace TAO

#endif
