#include "orb/cdr/UTF16_Translator.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/String.h"

#include <cstdint>
#include <memory>

namespace {

typedef ACE_CDR::ULong ULong;
typedef ACE_CDR::WChar WChar;

bool fail(ACE_InputCDR &in, TAO::CDR_Error e, ULong minor) {
  if (auto *t = dynamic_cast<TAO_InputCDR *>(&in)) t->error(e, minor);
  return false;
}

// Output streams carrying this translator are TAO_OutputCDR (see header).
bool fail(ACE_OutputCDR &out, TAO::CDR_Error e, ULong minor) {
  static_cast<TAO_OutputCDR &>(out).error(e, minor);
  return false;
}

bool giop12(ACE_CDR::Octet major, ACE_CDR::Octet minor) { return major > 1 || (major == 1 && minor >= 2); }

bool is_surrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool is_high(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

enum class Order { Big, Little };

std::uint32_t unit_at(const unsigned char *p, Order o) {
  return o == Order::Big ? (std::uint32_t(p[0]) << 8) | p[1] : (std::uint32_t(p[1]) << 8) | p[0];
}

void put_unit(char *p, std::uint32_t u, Order o) {
  const char hi = static_cast<char>((u >> 8) & 0xFF);
  const char lo = static_cast<char>(u & 0xFF);
  if (o == Order::Big) {
    p[0] = hi;
    p[1] = lo;
  } else {
    p[0] = lo;
    p[1] = hi;
  }
}

Order order_of(int byte_order) {
  return byte_order == ACE_CDR::BYTE_ORDER_BIG_ENDIAN ? Order::Big : Order::Little;
}

// Counts the UTF-16 units of x[0..length), or fails (reason in e/minor).
bool count_units(const WChar *x, ULong length, std::uint64_t &units, TAO::CDR_Error &e,
                 ULong &minor) {
  units = 0;
  for (ULong i = 0; i < length; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(x[i]);
    if (c > 0x10FFFF) {
      e = TAO::CDR_Error::DataConversion;
      minor = TAO::Minor::WCHAR_OUT_OF_RANGE;
      return false;
    }
    if (is_surrogate(c)) {
      e = TAO::CDR_Error::DataConversion;
      minor = TAO::Minor::LONE_SURROGATE;
      return false;
    }
    if (c == 0) {
      e = TAO::CDR_Error::BadParam;
      minor = TAO::Minor::EMBEDDED_NUL;
      return false;
    }
    units += c > 0xFFFF ? 2 : 1;
  }
  return true;
}

// Writes x as UTF-16 units into p (units already counted and checked).
void encode(const WChar *x, ULong length, char *p, Order o) {
  for (ULong i = 0; i < length; ++i) {
    std::uint32_t c = static_cast<std::uint32_t>(x[i]);
    if (c > 0xFFFF) {
      c -= 0x10000;
      put_unit(p, 0xD800 | (c >> 10), o);
      put_unit(p + 2, 0xDC00 | (c & 0x3FF), o);
      p += 4;
    } else {
      put_unit(p, c, o);
      p += 2;
    }
  }
}

// Decodes n units at p into out (room for n characters); joins pairs.
// Returns the number of characters, or fails with a reason.
bool decode(const unsigned char *p, ULong n, Order o, WChar *out, ULong &count, ULong &minor,
            TAO::CDR_Error &e) {
  count = 0;
  for (ULong i = 0; i < n; ++i) {
    std::uint32_t u = unit_at(p + 2 * std::size_t(i), o);
    if (u == 0) {
      e = TAO::CDR_Error::Marshal;
      minor = TAO::Minor::EMBEDDED_NUL;
      return false;
    }
    if (is_surrogate(u)) {
      if (!is_high(u) || i + 1 == n) {
        e = TAO::CDR_Error::DataConversion;
        minor = TAO::Minor::LONE_SURROGATE;
        return false;
      }
      const std::uint32_t lo = unit_at(p + 2 * (std::size_t(i) + 1), o);
      if (!is_low(lo)) {
        e = TAO::CDR_Error::DataConversion;
        minor = TAO::Minor::LONE_SURROGATE;
        return false;
      }
      u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
      ++i;
    }
    out[count++] = static_cast<WChar>(u);
  }
  out[count] = 0;
  return true;
}

}  // namespace

TAO_UTF16_WChar_Translator *TAO_UTF16_WChar_Translator::instance() {
  static TAO_UTF16_WChar_Translator the_translator;
  return &the_translator;
}

ACE_CDR::ULong TAO_UTF16_WChar_Translator::ncs() { return TAO_CODESET_ID_UTF16; }

ACE_CDR::ULong TAO_UTF16_WChar_Translator::tcs() { return TAO_CODESET_ID_UTF16; }

ACE_CDR::WChar *TAO_UTF16_WChar_Translator::read_wstring_i(ACE_InputCDR &in, ACE_CDR::ULong &count) {
  ACE_CDR::Octet major = 1, minor = 2;
  in.get_version(major, minor);

  ULong len = 0;
  if (!in.read_ulong(len)) {
    fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return nullptr;
  }

  const unsigned char *p = nullptr;
  ULong units = 0;  // units of text, without mark or terminator
  ULong consumed = 0;
  Order order = Order::Big;

  if (giop12(major, minor)) {
    // octet count, optional byte-order mark, units; no terminator
    if (len & 1u) {
      fail(in, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_ODD_LENGTH);
      return nullptr;
    }
    if (len > in.length()) {
      fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
      return nullptr;
    }
    p = reinterpret_cast<const unsigned char *>(in.rd_ptr());
    consumed = len;
    units = len / 2;
    if (units > 0 && ((p[0] == 0xFE && p[1] == 0xFF) || (p[0] == 0xFF && p[1] == 0xFE))) {
      order = p[0] == 0xFE ? Order::Big : Order::Little;
      p += 2;
      --units;
    }
  } else {
    // unit count including the terminating 0, in the stream's byte order
    if (len == 0) {
      fail(in, TAO::CDR_Error::Marshal, TAO::Minor::STRING_ZERO_LENGTH);
      return nullptr;
    }
    if (in.align_read_ptr(2) != 0 || std::uint64_t(len) * 2 > in.length()) {
      fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
      return nullptr;
    }
    p = reinterpret_cast<const unsigned char *>(in.rd_ptr());
    order = order_of(in.byte_order());
    units = len - 1;
    consumed = len * 2;
    if (unit_at(p + 2 * std::size_t(units), order) != 0) {
      fail(in, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_NOT_TERMINATED);
      return nullptr;
    }
  }

  std::unique_ptr<WChar[], void (*)(WChar *)> out(CORBA::wstring_alloc(units), &CORBA::wstring_free);
  ULong err_minor = 0;
  TAO::CDR_Error err = TAO::CDR_Error::None;
  if (!decode(p, units, order, out.get(), count, err_minor, err)) {
    fail(in, err, err_minor);
    return nullptr;
  }
  in.skip_bytes(consumed);
  return out.release();
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wstring(ACE_InputCDR &in, ACE_CDR::WChar *&x) {
  ULong count = 0;
  x = read_wstring_i(in, count);
  return x != nullptr;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wstring(ACE_InputCDR &in, std::wstring &x) {
  ULong count = 0;
  WChar *s = read_wstring_i(in, count);
  if (s == nullptr) return false;
  try {
    x.assign(s, count);
  } catch (...) {
    CORBA::wstring_free(s);
    throw;
  }
  CORBA::wstring_free(s);
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wchar(ACE_InputCDR &in, ACE_CDR::WChar &x) {
  ACE_CDR::Octet major = 1, minor = 2;
  in.get_version(major, minor);
  std::uint32_t u = 0;
  if (giop12(major, minor)) {
    ACE_CDR::Octet n = 0;
    if (!in.read_octet(n)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    if (n != 2 && n != 4) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::BAD_WCHAR_LENGTH);
    if (n > in.length()) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(in.rd_ptr());
    Order order = Order::Big;
    if (n == 4) {
      // only a byte-order mark may precede the unit
      if (p[0] == 0xFE && p[1] == 0xFF) order = Order::Big;
      else if (p[0] == 0xFF && p[1] == 0xFE) order = Order::Little;
      else return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::BAD_WCHAR_LENGTH);
      p += 2;
    }
    u = unit_at(p, order);
    in.skip_bytes(n);
  } else {
    ACE_CDR::UShort v = 0;
    if (!in.read_ushort(v)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    u = v;
  }
  if (is_surrogate(u)) return fail(in, TAO::CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE);
  x = static_cast<WChar>(u);
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wchar_array(ACE_InputCDR &in, ACE_CDR::WChar *x,
                                                              ACE_CDR::ULong length) {
  for (ULong i = 0; i < length; ++i)
    if (!read_wchar(in, x[i])) return false;
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::write_wstring(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                                           const ACE_CDR::WChar *x) {
  if (x == nullptr && length != 0) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::NULL_STRING);

  std::uint64_t units = 0;
  TAO::CDR_Error e = TAO::CDR_Error::None;
  ULong minor_code = 0;
  if (!count_units(x, length, units, e, minor_code)) return fail(out, e, minor_code);

  ACE_CDR::Octet major = 1, minor = 2;
  out.get_version(major, minor);
  const bool v12 = giop12(major, minor);
  const std::uint64_t octets = 2 * (v12 ? units : units + 1);
  if (octets > 0xFFFFFFFFu) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::MESSAGE_TOO_LARGE);

  if (!out.write_ulong(static_cast<ULong>(v12 ? octets : units + 1)))
    return fail(out, TAO::CDR_Error::Marshal, 0);
  if (octets == 0) return true;

  char *buf = nullptr;
  if (adjust(out, static_cast<size_t>(octets), v12 ? 1 : 2, buf) != 0)
    return fail(out, TAO::CDR_Error::Marshal, 0);
  // 1.2: big-endian without a mark; 1.0/1.1: the stream's order, then 0.
  const Order order = v12 ? Order::Big : order_of(out.byte_order());
  encode(x, length, buf, order);
  if (!v12) put_unit(buf + 2 * units, 0, order);
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::write_wchar(ACE_OutputCDR &out, ACE_CDR::WChar x) {
  const std::uint32_t c = static_cast<std::uint32_t>(x);
  if (c > 0xFFFF) return fail(out, TAO::CDR_Error::DataConversion, TAO::Minor::WCHAR_OUT_OF_RANGE);
  if (is_surrogate(c)) return fail(out, TAO::CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE);

  ACE_CDR::Octet major = 1, minor = 2;
  out.get_version(major, minor);
  char *buf = nullptr;
  if (giop12(major, minor)) {
    if (!out.write_octet(2) || adjust(out, 2, 1, buf) != 0) return fail(out, TAO::CDR_Error::Marshal, 0);
    put_unit(buf, c, Order::Big);
  } else {
    if (adjust(out, 2, 2, buf) != 0) return fail(out, TAO::CDR_Error::Marshal, 0);
    put_unit(buf, c, order_of(out.byte_order()));
  }
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::write_wchar_array(ACE_OutputCDR &out,
                                                               const ACE_CDR::WChar *x,
                                                               ACE_CDR::ULong length) {
  for (ULong i = 0; i < length; ++i)
    if (!write_wchar(out, x[i])) return false;
  return true;
}
