// CDR extraction of the module's records and sequences. Input: one byte that
// picks the type (low bits) and the byte order (top bit), then the value's
// bytes. Whatever decodes must encode again, decode again to the same bytes,
// and pass through an Any (marshalled and read back) unchanged.
#include "Fuzz_Support.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T>
void round_trip(const uint8_t *data, size_t size, int order) {
  fuzz::Input in(data, size, order);
  T value;
  if (!(in.cdr() >> value)) return;
  TAO_OutputCDR first;
  fuzz::check(first << value, "a decoded value does not encode");
  std::string wire = fuzz::bytes_of(first);

  fuzz::Input again(reinterpret_cast<const uint8_t *>(wire.data()), wire.size(),
                    ACE_CDR::BYTE_ORDER_NATIVE);
  T back;
  if (!(again.cdr() >> back)) fuzz::finding("an encoded value does not decode");
  fuzz::check(again.cdr().length() == 0, "an encoded value decodes short");
  TAO_OutputCDR second;
  fuzz::check(second << back, "a re-decoded value does not encode");
  const std::string twice = fuzz::bytes_of(second);
  if (twice != wire) {
    fuzz::dump("first", wire);
    fuzz::dump("second", twice);
    fuzz::finding("a re-decoded value encodes differently");
  }

  CORBA::Any any;
  any <<= value;
  TAO_OutputCDR marshalled;
  fuzz::check(marshalled << any, "an Any of a decoded value does not marshal");
  TAO_InputCDR read(marshalled);
  CORBA::Any received;
  fuzz::check(read >> received, "a marshalled Any does not read back");
  fuzz::check(read.length() == 0, "a marshalled Any reads short");
  const T *extracted = nullptr;
  fuzz::check(received >>= extracted, "a value read back in an Any does not extract");
  TAO_OutputCDR third;
  fuzz::check(third << *extracted, "a value extracted from an Any does not encode");
  fuzz::check(fuzz::bytes_of(third) == wire, "a value through an Any encodes differently");
}

typedef void (*Round_Trip)(const uint8_t *, size_t, int);

const Round_Trip types[] = {
    round_trip<Norvsm::UserAccount>,        round_trip<Norvsm::UserAccountSeq>,
    round_trip<Norvsm::LoginDurationSeq>,   round_trip<Norvsm::EmsUser_T>,
    round_trip<Norvsm::EmsUserSeq>,         round_trip<Norvsm::UserInfoSeq>,
    round_trip<Norvsm::AccessRightSeq>,     round_trip<Norvsm::AreaAccessRightSeq>,
    round_trip<Norvsm::OperationRightSeq>,  round_trip<Norvsm::OperationIdSeq>,
    round_trip<Norvsm::AreaSeq>,            round_trip<Norvsm::SubResAccInfoSeq>,
    round_trip<Norvsm::CopySubResAccInfoSeq>, round_trip<Norvsm::UserAndGroupRelSeq>,
    round_trip<Norvsm::SecurityToken>,      round_trip<Norvsm::PasswordString>,
    round_trip<Norvsm::CheckingResults>,    round_trip<Norvsm::NEUserSeq>,
    round_trip<Norvsm::SecuritySession>,    round_trip<Norvsm::LoginRecSeq>,
    round_trip<Norvsm::AuthInfoSeqSeq>,     round_trip<Norvsm::PolicyPairSeq>,
    round_trip<Norvsm::NEUserTypeInfoSeq>,  round_trip<Norvsm::SecurityOjbectRelSeq>,
    round_trip<Norvsm::SOSeq>,              round_trip<Norvsm::StaticTypeSeq>,
    round_trip<Norvsm::AccessInfoSeq>,      round_trip<Norvsm::AccessPolicySeq>,
    round_trip<Norvsm::LoginSessionsSeq>,   round_trip<Norvcommon::StringSeq>,
    round_trip<Norvsm::TimeRangeSeq>,       round_trip<Norvsm::ParaSeq>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t n = sizeof types / sizeof types[0];
  const int order = (data[0] & 0x80) ? !ACE_CDR::BYTE_ORDER_NATIVE : ACE_CDR::BYTE_ORDER_NATIVE;
  types[(data[0] & 0x7f) % n](data + 1, size - 1, order);
  return 0;
}
