// Interoperable object references as they travel in CDR: a type id and a list
// of tagged profiles, each profile an opaque encapsulation.
#ifndef SM_ORB_OBJECT_IOR_H
#define SM_ORB_OBJECT_IOR_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <string>
#include <vector>

namespace IOP {
typedef CORBA::ULong ProfileId;
constexpr ProfileId TAG_INTERNET_IOP = 0;
constexpr ProfileId TAG_MULTIPLE_COMPONENTS = 1;

typedef CORBA::ULong ComponentId;
constexpr ComponentId TAG_ORB_TYPE = 0;
constexpr ComponentId TAG_CODE_SETS = 1;
constexpr ComponentId TAG_ALTERNATE_IIOP_ADDRESS = 3;
constexpr ComponentId TAG_SSL_SEC_TRANS = 20;

struct SM_ORB_EXPORT TaggedProfile {
  ProfileId tag = 0;
  std::vector<CORBA::Octet> profile_data;
};

struct SM_ORB_EXPORT TaggedComponent {
  ComponentId tag = 0;
  std::vector<CORBA::Octet> component_data;
};

// A nil reference is an empty type id with no profile.
struct SM_ORB_EXPORT IOR {
  std::string type_id;
  std::vector<TaggedProfile> profiles;

  bool is_nil() const { return type_id.empty() && profiles.empty(); }
};
}  // namespace IOP

// Writing fails only if the stream does. Reading checks every count and length
// against the bytes left; on failure the stream is marked bad and the target
// may hold a partial value.
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const IOP::IOR &ior);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, IOP::IOR &ior);

#endif
