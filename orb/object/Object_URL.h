// Object URLs: "IOR:<hex>", "corbaloc:...", "corbaname:..." (see
// orb/naming/Corbaname.h) and "file://<path>".
//
// Failures raise BAD_PARAM with the standard minor codes of string_to_object
// (OMG 7 bad scheme, 8 bad address, 9 bad schema-specific part, 10 other) or,
// for a file that cannot be read, TAO::Minor::UNREADABLE_IOR_FILE.
#ifndef SM_ORB_OBJECT_OBJECT_URL_H
#define SM_ORB_OBJECT_OBJECT_URL_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/object/IOR.h"

#include <string>

namespace TAO {
class SM_ORB_EXPORT Object_URL {
 public:
  // Files named by file:// are read up to this size.
  static constexpr size_t max_file_size = 1u << 20;

  // Parses any supported URL into a new reference bound to `core` (null: the
  // default core). A nil IOR gives nil. "corbaloc:rir:/Name" resolves Name
  // through the core (CORBA::ORB::InvalidName passes to the caller).
  // An IOR without a usable profile raises INV_OBJREF.
  static CORBA::Object_ptr string_to_object(const char *url, TAO_ORB_Core *core);

  // The IOR of "IOR:<hex>" (hex digits of either case, an encapsulation).
  static IOP::IOR parse_ior(const char *str);
  // The IOR of "corbaloc:iiop:..." addresses: one IIOP profile per address,
  // in order, without a code set component. Not for rir.
  static IOP::IOR parse_corbaloc(const char *str);

  // "IOR:" and the lower-case hex of the IOR's encapsulation.
  static std::string ior_to_string(const IOP::IOR &ior);

  // The "corbaname:" form of string_to_object: TAO::Corbaname's, defined
  // with it in orb/naming.
  static CORBA::Object_ptr corbaname_to_object(const char *url, TAO_ORB_Core *core);
};
}  // namespace TAO

#endif
