#include "orb/object/IOR.h"

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/cdr/Encapsulation.h"

namespace E = TAO::Encapsulation;

namespace {
// The smallest wire form of a TaggedProfile: its tag and an empty body.
constexpr CORBA::ULong min_profile_size = 8;
}  // namespace

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const IOP::IOR &ior) {
  ACE_OutputCDR &out = cdr;
  if (!E::write_string(out, ior.type_id)) return false;
  if (ior.profiles.size() > 0xFFFFFFFFu) return false;
  if (!E::write_ulong(out, static_cast<CORBA::ULong>(ior.profiles.size()))) return false;
  for (const IOP::TaggedProfile &p : ior.profiles) {
    if (!E::write_ulong(out, p.tag) ||
        !E::write_octets(out, p.profile_data.data(),
                                          p.profile_data.size()))
      return false;
  }
  return true;
}

namespace {
bool read_ior(TAO_InputCDR &in, IOP::IOR &ior) {
  if (!E::read_string(in, ior.type_id)) return false;
  CORBA::ULong count = 0;
  if (!in.read_ulong(count)) return false;
  if (count > in.available() / min_profile_size) return false;
  ior.profiles.clear();
  ior.profiles.reserve(count);
  for (CORBA::ULong i = 0; i < count; ++i) {
    IOP::TaggedProfile p;
    if (!in.read_ulong(p.tag) || !E::read_octets(in, p.profile_data))
      return false;
    ior.profiles.push_back(std::move(p));
  }
  return true;
}
}  // namespace

CORBA::Boolean operator>>(TAO_InputCDR &cdr, IOP::IOR &ior) {
  if (read_ior(cdr, ior)) return true;
  cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
  return false;
}
