#include "orb/cdr/UTF8_Char_Translator.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/String.h"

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

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes n UTF-8 bytes at p into Latin-1 at out (room for n + 1).
bool decode(const unsigned char *p, ULong n, char *out, TAO::CDR_Error &e, ULong &minor) {
  ULong o = 0;
  for (ULong i = 0; i < n;) {
    const unsigned char b = p[i];
    ULong extra = 0;
    if (b == 0) {
      e = TAO::CDR_Error::Marshal;
      minor = TAO::Minor::EMBEDDED_NUL;
      return false;
    }
    if (b < 0x80) {
      out[o++] = static_cast<char>(b);
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) extra = 1;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3;
    else {
      e = TAO::CDR_Error::Marshal;
      minor = TAO::Minor::BAD_UTF8;
      return false;
    }
    if (n - i <= extra) {
      e = TAO::CDR_Error::Marshal;
      minor = TAO::Minor::BAD_UTF8;
      return false;
    }
    for (ULong k = 1; k <= extra; ++k) {
      if (!continuation(p[i + k])) {
        e = TAO::CDR_Error::Marshal;
        minor = TAO::Minor::BAD_UTF8;
        return false;
      }
    }
    if (extra > 1 || b > 0xC3) {
      // well-formed, but beyond ISO-8859-1
      e = TAO::CDR_Error::DataConversion;
      minor = TAO::Minor::CHAR_NOT_LATIN1;
      return false;
    }
    out[o++] = static_cast<char>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
    i += 2;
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
  for (ULong i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(x[i]);
    if (c < 0x80) {
      *buf++ = static_cast<char>(c);
    } else {
      *buf++ = static_cast<char>(0xC0 | (c >> 6));
      *buf++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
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
