#include "orb/cdr/UTF8_Char_Translator.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/String.h"
#include "orb/core/UTF8.h"

#include <cstdint>

namespace {

typedef ACE_CDR::ULong ULong;

bool fail(TAO_InputCDR &in, TAO::CDR_Error e, ULong minor) {
  in.error(e, minor);
  return false;
}

// Output streams carrying this translator are TAO_OutputCDR (see header).
bool fail(ACE_OutputCDR &out, TAO::CDR_Error e, ULong minor) {
  static_cast<TAO_OutputCDR &>(out).error(e, minor);
  return false;
}

// Decodes n UTF-8 bytes at p into Latin-1 at out (room for n + 1).
bool decode(const unsigned char *p, ULong n, char *out, TAO::CDR_Error &e, ULong &minor) {
  ULong o = 0;
  for (ULong i = 0; i < n;) {
    char32_t c = 0;
    const std::size_t len = UTF8::decode(reinterpret_cast<const char *>(p + i), n - i, c);
    if (len == 0 || c == 0) {
      e = TAO::CDR_Error::Marshal;
      minor = len == 0 ? TAO::Minor::BAD_UTF8 : TAO::Minor::EMBEDDED_NUL;
      return false;
    }
    if (c > 0xFF) {
      // well-formed, but beyond ISO-8859-1
      e = TAO::CDR_Error::DataConversion;
      minor = TAO::Minor::CHAR_NOT_LATIN1;
      return false;
    }
    out[o++] = static_cast<char>(c);
    i += static_cast<ULong>(len);
  }
  out[o] = '\0';
  return true;
}

}  // namespace

TAO_UTF8_Char_Translator *TAO_UTF8_Char_Translator::instance() {
  static TAO_UTF8_Char_Translator the_translator;
  return &the_translator;
}

ACE_CDR::ULong TAO_UTF8_Char_Translator::ncs() { return TAO_CODESET_ID_ISO8859_1; }

ACE_CDR::ULong TAO_UTF8_Char_Translator::tcs() { return TAO_CODESET_ID_UTF8; }

ACE_CDR::Boolean TAO_UTF8_Char_Translator::read_string(TAO_InputCDR &in, ACE_CDR::Char *&x) {
  x = nullptr;
  ULong len = 0;
  if (!in.read_ulong(len)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
  if (len == 0) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::STRING_ZERO_LENGTH);
  if (len > in.length()) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(in.rd_ptr());
  if (p[len - 1] != 0) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::STRING_NOT_TERMINATED);

  char *s = CORBA::string_alloc(len - 1);
  TAO::CDR_Error e = TAO::CDR_Error::None;
  ULong minor = 0;
  if (!decode(p, len - 1, s, e, minor)) {
    CORBA::string_free(s);
    return fail(in, e, minor);
  }
  in.skip_bytes(len);
  x = s;
  return true;
}

ACE_CDR::Boolean TAO_UTF8_Char_Translator::read_char(TAO_InputCDR &in, ACE_CDR::Char &x) {
  ACE_CDR::Octet o = 0;
  if (!in.read_octet(o)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
  if (o >= 0x80) return fail(in, TAO::CDR_Error::DataConversion, TAO::Minor::CHAR_NOT_LATIN1);
  x = static_cast<ACE_CDR::Char>(o);
  return true;
}

ACE_CDR::Boolean TAO_UTF8_Char_Translator::read_char_array(TAO_InputCDR &in, ACE_CDR::Char *x,
                                                           ACE_CDR::ULong length) {
  if (length > in.length()) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
  if (!in.read_octet_array(reinterpret_cast<ACE_CDR::Octet *>(x), length))
    return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
  for (ULong i = 0; i < length; ++i)
    if (static_cast<unsigned char>(x[i]) >= 0x80)
      return fail(in, TAO::CDR_Error::DataConversion, TAO::Minor::CHAR_NOT_LATIN1);
  return true;
}

ACE_CDR::Boolean TAO_UTF8_Char_Translator::write_string(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                                        const ACE_CDR::Char *x) {
  if (x == nullptr && length != 0) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::NULL_STRING);
  std::uint64_t bytes = 1;  // the NUL
  for (ULong i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(x[i]);
    if (c == 0) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::EMBEDDED_NUL);
    bytes += c < 0x80 ? 1 : 2;
  }
  if (bytes > 0xFFFFFFFFu) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::MESSAGE_TOO_LARGE);
  char *buf = nullptr;
  if (!out.write_ulong(static_cast<ULong>(bytes)) || adjust(out, static_cast<size_t>(bytes), 1, buf) != 0)
    return fail(out, TAO::CDR_Error::Marshal, 0);
  for (ULong i = 0; i < length; ++i) buf += UTF8::encode(static_cast<unsigned char>(x[i]), buf);
  *buf = '\0';
  return true;
}

ACE_CDR::Boolean TAO_UTF8_Char_Translator::write_char(ACE_OutputCDR &out, ACE_CDR::Char x) {
  const unsigned char c = static_cast<unsigned char>(x);
  if (c >= 0x80) return fail(out, TAO::CDR_Error::DataConversion, CORBA::OMGVMCID | 1u);
  ACE_CDR::Octet o = c;
  return write_1(out, &o) || fail(out, TAO::CDR_Error::Marshal, 0);
}

ACE_CDR::Boolean TAO_UTF8_Char_Translator::write_char_array(ACE_OutputCDR &out, const ACE_CDR::Char *x,
                                                            ACE_CDR::ULong length) {
  for (ULong i = 0; i < length; ++i)
    if (static_cast<unsigned char>(x[i]) >= 0x80)
      return fail(out, TAO::CDR_Error::DataConversion, CORBA::OMGVMCID | 1u);
  return write_array(out, x, 1, 1, length) || fail(out, TAO::CDR_Error::Marshal, 0);
}
