#include "orb/cdr/Encapsulation.h"

#include <cstdint>
#include <cstring>

namespace TAO {
namespace Encapsulation {

bool read_string(TAO_InputCDR &cdr, std::string &s) {
  CORBA::ULong len = 0;
  if (!cdr.read_ulong(len)) return false;
  if (len == 0) {
    s.clear();
    return true;
  }
  if (len > cdr.available()) return false;
  std::string tmp(len, '\0');
  if (!cdr.read_octet_array(reinterpret_cast<CORBA::Octet *>(&tmp[0]), len)) return false;
  if (tmp[len - 1] != '\0' || std::memchr(tmp.data(), '\0', len - 1) != nullptr) return false;
  tmp.resize(len - 1);
  s.swap(tmp);
  return true;
}

namespace {
bool pad(ACE_OutputCDR &cdr, size_t align) {
  static const CORBA::Octet zeros[8] = {};
  const size_t rem = cdr.total_length() % align;
  return rem == 0 || cdr.write_octet_array(zeros, align - rem);
}
}  // namespace

bool write_ulong(ACE_OutputCDR &cdr, CORBA::ULong v) {
  return pad(cdr, 4) && cdr.write_ulong(v);
}

bool write_ushort(ACE_OutputCDR &cdr, CORBA::UShort v) {
  return pad(cdr, 2) && cdr.write_ushort(v);
}

bool write_string(ACE_OutputCDR &cdr, const std::string &s) {
  if (s.size() >= 0xFFFFFFFFu) return false;
  return write_ulong(cdr, static_cast<CORBA::ULong>(s.size() + 1)) &&
         cdr.write_octet_array(reinterpret_cast<const CORBA::Octet *>(s.c_str()),
                               s.size() + 1);
}

namespace {
template <typename Container>
bool read_octet_seq(TAO_InputCDR &cdr, Container &v) {
  CORBA::ULong len = 0;
  if (!cdr.read_ulong(len)) return false;
  if (len > cdr.available()) return false;
  Container tmp(len, 0);
  if (len != 0 && !cdr.read_octet_array(reinterpret_cast<CORBA::Octet *>(&tmp[0]), len)) return false;
  v.swap(tmp);
  return true;
}
}  // namespace

bool read_octets(TAO_InputCDR &cdr, std::vector<CORBA::Octet> &v) {
  return read_octet_seq(cdr, v);
}

bool read_octets(TAO_InputCDR &cdr, std::string &v) { return read_octet_seq(cdr, v); }

bool write_octets(ACE_OutputCDR &cdr, const void *data, size_t size) {
  if (size > 0xFFFFFFFFu) return false;
  return write_ulong(cdr, static_cast<CORBA::ULong>(size)) &&
         (size == 0 ||
          cdr.write_octet_array(static_cast<const CORBA::Octet *>(data), size));
}

Reader::Reader(const std::vector<CORBA::Octet> &body) {
  if (body.empty() || body[0] > 1) return;
  const char *data = reinterpret_cast<const char *>(body.data());
  // ACE aligns relative to the buffer's address: the encapsulation must start
  // on an 8-byte boundary for its inner alignment to be right.
  if (reinterpret_cast<uintptr_t>(data) % ACE_CDR::MAX_ALIGNMENT != 0) {
    copy_.reset(new CORBA::ULongLong[(body.size() + 7) / 8]);
    std::memcpy(copy_.get(), body.data(), body.size());
    data = reinterpret_cast<const char *>(copy_.get());
  }
  cdr_.reset(new TAO_InputCDR(data, body.size(), body[0]));
  CORBA::Octet order = 0;
  if (!cdr_->read_octet(order)) cdr_.reset();
}

Writer::Writer() { cdr_.write_octet(static_cast<CORBA::Octet>(cdr_.byte_order())); }

std::vector<CORBA::Octet> Writer::bytes() const {
  std::vector<CORBA::Octet> out;
  out.reserve(cdr_.total_length());
  for (const ACE_Message_Block *mb = cdr_.begin(); mb != nullptr; mb = mb->cont())
    out.insert(out.end(), mb->rd_ptr(), mb->wr_ptr());
  return out;
}

}  // namespace Encapsulation
}  // namespace TAO
