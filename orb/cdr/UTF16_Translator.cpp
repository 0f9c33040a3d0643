#include "orb/cdr/UTF16_Translator.h"

#include "orb/cdr/CDR.h"
#include "orb/cdr/Codeset.h"
#include "orb/cdr/Sequence_CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/String.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

typedef ACE_CDR::ULong ULong;
typedef ACE_CDR::WChar WChar;

bool fail(TAO_InputCDR &in, TAO::CDR_Error e, ULong minor) {
  in.error(e, minor);
  return false;
}

// Output streams carrying this translator are TAO_OutputCDR (see header).
bool fail(ACE_OutputCDR &out, TAO::CDR_Error e, ULong minor) {
  static_cast<TAO_OutputCDR &>(out).error(e, minor);
  return false;
}

// Eight lanes at a time (GCC and Clang vector extensions; plain SSE2 code
// on x86-64). WChar is 32 bits here.
static_assert(sizeof(WChar) == 4, "wide characters are UTF-32 code points");
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));
typedef std::int32_t I32x4 __attribute__((vector_size(16)));
typedef std::uint32_t U32x8 __attribute__((vector_size(32)));
typedef std::int32_t I32x8 __attribute__((vector_size(32)));
typedef std::uint16_t U16x8 __attribute__((vector_size(16)));

// By reference: a 32-byte vector passed by value would take an ABI that
// depends on whether AVX is enabled.
bool any_lane(const I32x8 &m) {
  std::int32_t r = 0;
  for (int k = 0; k < 8; ++k) r |= m[k];
  return r != 0;
}
bool any_lane(I32x4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

bool giop12(ACE_CDR::Octet major, ACE_CDR::Octet minor) { return major > 1 || (major == 1 && minor >= 2); }

// GIOP 1.0 has no wide characters: no wide code set can be agreed, and
// servers refuse them (with a MARSHAL that names nothing). A stream of that
// version refuses to write them, naming the way out.
bool refuses_wide(ACE_OutputCDR &out) {
  ACE_CDR::Octet major = 1, minor = 2;
  out.get_version(major, minor);
  return major == 1 && minor == 0;
}

bool is_surrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool is_high(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

enum class Order { Big, Little };

// From this many units on, a 1.2 wide string goes in the host's order after
// a mark (see write_wstring): 2 octets more, against a swap of every unit.
const std::uint64_t HOST_ORDER_UNITS = 512;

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

Order native_order() {
  return ACE_CDR_BYTE_ORDER == ACE_CDR::BYTE_ORDER_BIG_ENDIAN ? Order::Big : Order::Little;
}

Order order_of(int byte_order) {
  return byte_order == ACE_CDR::BYTE_ORDER_BIG_ENDIAN ? Order::Big : Order::Little;
}

// Counts the UTF-16 units of x[0..length), or fails (reason in e/minor).
// The common case (every character valid) is one branch-free pass.
bool count_units(const WChar *x, ULong length, std::uint64_t &units, TAO::CDR_Error &e,
                 ULong &minor) {
  std::uint64_t n = length;
  bool bad = false;
  ULong i = 0;
  {
    I32x4 pairs = {}, faults = {};
    for (; i + 4 <= length; i += 4) {
      U32x4 c;
      std::memcpy(&c, x + i, sizeof c);
      pairs -= (I32x4)(c > 0xFFFFu);  // a true lane is -1
      faults |= (I32x4)(c > 0x10FFFFu) | (I32x4)((c - 0xD800u) < 0x800u) | (I32x4)(c == 0u);
    }
    for (int k = 0; k < 4; ++k) n += static_cast<std::uint32_t>(pairs[k]);
    bad = any_lane(faults);
  }
  for (; i < length; ++i) {
    const std::uint32_t c = static_cast<std::uint32_t>(x[i]);
    n += (c > 0xFFFF);
    bad |= (c > 0x10FFFF) | (c - 0xD800u < 0x800u) | (c == 0);
  }
  units = n;
  if (!bad) return true;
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
  }
  return true;
}

// Writes the UTF-16 units of x[0..length) (checked by count_units), then
// 0 units for whatever more is asked (the GIOP 1.0/1.1 terminator), in pieces of any even size: a surrogate pair
// may be split between two pieces.
class Encoder {
 public:
  Encoder(const WChar *x, ULong length, Order o, bool bmp_only)
      : x_(x), length_(length), order_(o), bmp_only_(bmp_only) {}

  void operator()(char *p, size_t bytes) {
    size_t units = bytes / 2;
    if (pending_ != 0 && units > 0) {
      put_unit(p, pending_, order_);
      pending_ = 0;
      p += 2;
      --units;
    }
    // Runs of characters within the basic plane, eight at a time.
    const bool swap = order_ != native_order();
    if (bmp_only_) {
      // No pairs at all (count_units found as many units as characters).
      const size_t m = std::min<size_t>(units, length_ - i_);
      const WChar *src = x_ + i_;
      if (swap)
        for (size_t k = 0; k < m; ++k) {
          const std::uint16_t c = static_cast<std::uint16_t>(src[k]);
          const std::uint16_t v = static_cast<std::uint16_t>((c >> 8) | (c << 8));
          std::memcpy(p + 2 * k, &v, 2);
        }
      else
        for (size_t k = 0; k < m; ++k) {
          const std::uint16_t v = static_cast<std::uint16_t>(src[k]);
          std::memcpy(p + 2 * k, &v, 2);
        }
      i_ += static_cast<ULong>(m);
      p += 2 * m;
      units -= m;
    }
    while (units >= 8 && length_ - i_ >= 8) {
      U32x8 c;
      std::memcpy(&c, x_ + i_, sizeof c);
      if (any_lane((I32x8)(c > 0xFFFFu))) break;
      U16x8 v = __builtin_convertvector(c, U16x8);
      if (swap) v = (v >> 8) | (v << 8);
      std::memcpy(p, &v, sizeof v);
      i_ += 8;
      p += 16;
      units -= 8;
    }
    for (; units > 0; --units, p += 2) {
      if (i_ == length_) {
        put_unit(p, 0, order_);  // the terminator: the last unit asked for
        continue;
      }
      std::uint32_t c = static_cast<std::uint32_t>(x_[i_++]);
      if (c > 0xFFFF) {
        c -= 0x10000;
        put_unit(p, 0xD800 | (c >> 10), order_);
        pending_ = 0xDC00 | (c & 0x3FF);
        if (units > 1) {
          p += 2;
          --units;
          put_unit(p, pending_, order_);
          pending_ = 0;
        }
      } else {
        put_unit(p, c, order_);
      }
    }
  }

 private:
  const WChar *x_;
  ULong length_;
  ULong i_ = 0;
  std::uint32_t pending_ = 0;  // the low half of a pair cut by a piece
  Order order_;
  bool bmp_only_;
};

// Eight units from p (any alignment), byte-swapped if asked, widened into
// out[0..8) when none of them is 0 or a surrogate; false (nothing written)
// otherwise.
inline bool plain_eight(const unsigned char *p, bool swap, WChar *out) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  if (swap) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  const __m128i zero = _mm_setzero_si128();
  // A surrogate is D800..DFFF: its top five bits are 11011.
  const __m128i odd = _mm_or_si128(
      _mm_cmpeq_epi16(v, zero),
      _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800))),
                      _mm_set1_epi16(static_cast<short>(0xD800))));
  if (_mm_movemask_epi8(odd) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi16(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), _mm_unpackhi_epi16(v, zero));
  return true;
#else
  std::uint16_t u[8];
  std::memcpy(u, p, sizeof u);
  unsigned odd = 0;
  for (int k = 0; k < 8; ++k) {
    if (swap) u[k] = static_cast<std::uint16_t>((u[k] >> 8) | (u[k] << 8));
    odd |= (u[k] == 0) | ((u[k] & 0xF800u) == 0xD800u);
  }
  if (odd != 0) return false;
  for (int k = 0; k < 8; ++k) out[k] = static_cast<WChar>(u[k]);
  return true;
#endif
}

// Unit i of the 2-byte units at p, byte-swapped if asked.
inline std::uint32_t unit_of(const unsigned char *p, size_t i, bool swap) {
  std::uint16_t v;
  std::memcpy(&v, p + 2 * i, 2);
  if (swap) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
  return v;
}

// Decodes the n units at u (in the host's order once swapped, if `swap`)
// into out[count...], joining pairs; a high surrogate that ends the units
// waits in `high` for the next call (0 when none). Fails with a reason on a
// NUL or a lone surrogate.
bool decode_units(const unsigned char *u, size_t n, bool swap, WChar *out, ULong &count,
                  std::uint32_t &high, TAO::CDR_Error &e, ULong &minor) {
  size_t i = 0;
  ULong c = count;
  if (high != 0 && n > 0) {
    const std::uint32_t lo = unit_of(u, 0, swap);
    if (!is_low(lo)) {
      e = TAO::CDR_Error::DataConversion;
      minor = TAO::Minor::LONE_SURROGATE;
      return false;
    }
    out[c++] = static_cast<WChar>(0x10000 + ((high - 0xD800) << 10) + (lo - 0xDC00));
    high = 0;
    i = 1;
  }
  size_t run_end = 0;  // where the last run of eight plain units ended
  while (i < n) {
    if (n - i >= 8) {
      if (plain_eight(u + 2 * i, swap, out + c)) {
        c += 8;
        i += 8;
        run_end = i;
        continue;
      }
    } else if (run_end == i && i >= 8) {
      // The last few units: the eight that end the text, overlapping the
      // run just written (those characters map one to one).
      const size_t back = 8 - (n - i);
      if (plain_eight(u + 2 * (n - 8), swap, out + c - back)) {
        c += static_cast<ULong>(n - i);
        i = n;
        break;
      }
    }
    std::uint32_t v = unit_of(u, i++, swap);
    if (v == 0) {
      count = c;
      e = TAO::CDR_Error::Marshal;
      minor = TAO::Minor::EMBEDDED_NUL;
      return false;
    }
    if (is_surrogate(v)) {
      if (!is_high(v)) {
        count = c;
        e = TAO::CDR_Error::DataConversion;
        minor = TAO::Minor::LONE_SURROGATE;
        return false;
      }
      if (i == n) {
        high = v;
        break;
      }
      const std::uint32_t lo = unit_of(u, i++, swap);
      if (!is_low(lo)) {
        count = c;
        e = TAO::CDR_Error::DataConversion;
        minor = TAO::Minor::LONE_SURROGATE;
        return false;
      }
      v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
    }
    out[c++] = static_cast<WChar>(v);
  }
  count = c;
  return true;
}

size_t available(TAO_InputCDR &in) { return TAO::details::bytes_available(in); }

// Units that continue in the next fragments: read in pieces into a small
// buffer and decoded from there (see decode_units; 1.0/1.1: the last unit,
// the terminator, goes to `last` undecoded). False with the reason recorded.
// Kept apart, so that the usual path does without the buffer's stack frame.
[[gnu::noinline]] bool decode_in_pieces(TAO_InputCDR &in, ULong units, bool v12, bool swap, WChar *out,
                                        ULong &count, std::uint32_t &high, std::uint16_t &last) {
  constexpr size_t PIECE = 2048;  // units per read
  std::uint16_t piece[PIECE];
  TAO::CDR_Error err = TAO::CDR_Error::None;
  ULong err_minor = 0;
  ULong left = units;
  while (left > 0) {
    const size_t n = left < PIECE ? left : PIECE;
    if (!in.read_octet_array(reinterpret_cast<ACE_CDR::Octet *>(piece), static_cast<ULong>(2 * n)))
      return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    left -= static_cast<ULong>(n);
    size_t text = n;
    if (!v12 && left == 0) {
      last = piece[n - 1];
      --text;  // the terminator
    }
    if (!decode_units(reinterpret_cast<const unsigned char *>(piece), text, swap, out, count, high, err,
                      err_minor))
      return fail(in, err, err_minor);
  }
  return true;
}

// GIOP 1.2: a string whose len bytes (mark and units, the count already
// read) lie in the stream's buffer, decoded where they are in one pass:
// the usual case. Null on failure, the reason recorded.
WChar *read_wstring_12_here(TAO_InputCDR &in, ULong len, ULong &count) {
  if (len & 1u) {
    fail(in, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_ODD_LENGTH);
    return nullptr;
  }
  const unsigned char *u = reinterpret_cast<const unsigned char *>(in.rd_ptr());
  size_t units = len / 2;
  // No mark: big-endian.
  bool swap = ACE_CDR_BYTE_ORDER != ACE_CDR::BYTE_ORDER_BIG_ENDIAN;
  if (units > 0 && ((u[0] == 0xFE && u[1] == 0xFF) || (u[0] == 0xFF && u[1] == 0xFE))) {
    swap = (u[0] == 0xFE) != (ACE_CDR_BYTE_ORDER == ACE_CDR::BYTE_ORDER_BIG_ENDIAN);
    u += 2;
    --units;
  }
  WChar *const out = CORBA::wstring_alloc(static_cast<ULong>(units));
  ULong c = 0;
  std::uint32_t high = 0;
  TAO::CDR_Error err = TAO::CDR_Error::None;
  ULong err_minor = 0;
  bool ok = decode_units(u, units, swap, out, c, high, err, err_minor);
  if (ok && high != 0) {  // a high surrogate ends the text
    ok = false;
    err = TAO::CDR_Error::DataConversion;
    err_minor = TAO::Minor::LONE_SURROGATE;
  }
  if (!ok) {
    CORBA::wstring_free(out);
    fail(in, err, err_minor);
    return nullptr;
  }
  in.skip_bytes(len);
  out[c] = 0;
  count = c;
  return out;
}

// What precedes a wide string's text, as read from the wire.
struct Wstring_Head {
  ULong units = 0;          // units still to read (1.0/1.1: the terminator included)
  bool swap = false;        // the units' byte order differs from the host's
  std::uint16_t first = 0;  // 1.2: a first unit that was not a mark (in the host's order)
  bool have_first = false;
};

// GIOP 1.2, after the octet count `len` that did not lie in the window:
// checks it and reads the optional byte-order mark (without one, the units
// are big-endian and the first unit is text). False, the reason recorded.
bool read_head_12(TAO_InputCDR &in, ULong len, Wstring_Head &h) {
  if (len & 1u) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_ODD_LENGTH);
  if (len > available(in)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
  h.units = len / 2;
  Order order = Order::Big;
  if (h.units > 0) {
    ACE_CDR::Octet m[2];
    if (!in.read_octet_array(m, 2)) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    --h.units;
    if ((m[0] == 0xFE && m[1] == 0xFF) || (m[0] == 0xFF && m[1] == 0xFE)) {
      order = m[0] == 0xFE ? Order::Big : Order::Little;
    } else {
      h.first = static_cast<std::uint16_t>(unit_at(m, Order::Big));
      h.have_first = true;
    }
  }
  h.swap = (order == Order::Big) != (ACE_CDR_BYTE_ORDER == ACE_CDR::BYTE_ORDER_BIG_ENDIAN);
  return true;
}

// GIOP 1.0/1.1, after the unit count `len` (the terminating 0 included):
// checks it and aligns to the units, which are in the stream's byte order.
bool read_head_11(TAO_InputCDR &in, ULong len, Wstring_Head &h) {
  if (len == 0) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::STRING_ZERO_LENGTH);
  if (in.align_read_ptr(2) != 0 || std::uint64_t(len) * 2 > available(in))
    return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
  h.units = len;  // the terminator is read with the text and checked last
  h.swap = in.do_byte_swap();
  return true;
}

// The text after the head, decoded into out[count...]: where it lies in the
// stream's buffer, or in pieces when it continues in later fragments; then
// the terminator (1.0/1.1) and the last pair checked. False, the reason
// recorded.
bool decode_text(TAO_InputCDR &in, const Wstring_Head &h, bool v12, WChar *out, ULong &count) {
  std::uint32_t high = 0;
  TAO::CDR_Error err = TAO::CDR_Error::None;
  ULong err_minor = 0;
  // `first` holds its value already (in the host's order).
  if (h.have_first && !decode_units(reinterpret_cast<const unsigned char *>(&h.first), 1, false, out, count,
                                    high, err, err_minor))
    return fail(in, err, err_minor);

  std::uint16_t last = 0;
  if (h.units > 0 && 2 * std::uint64_t(h.units) <= in.length()) {
    // The units lie together in the stream's buffer (the usual case of
    // GIOP 1.0/1.1; in 1.2, once reading the mark brought the next
    // fragment) and are decoded where they are.
    const unsigned char *const u = reinterpret_cast<const unsigned char *>(in.rd_ptr());
    size_t text = h.units;
    if (!v12) {
      last = static_cast<std::uint16_t>(unit_of(u, h.units - 1, false));
      --text;  // the terminator
    }
    if (!decode_units(u, text, h.swap, out, count, high, err, err_minor)) return fail(in, err, err_minor);
    in.skip_bytes(2 * size_t(h.units));
  } else if (!decode_in_pieces(in, h.units, v12, h.swap, out, count, high, last)) {
    return false;
  }
  if (!v12 && last != 0) return fail(in, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_NOT_TERMINATED);
  if (high != 0) return fail(in, TAO::CDR_Error::DataConversion, TAO::Minor::LONE_SURROGATE);
  return true;
}

// Decodes a wide string (see the header) into one new buffer of *count
// characters: the code units are converted where they lie in the stream's
// buffer, or, when they continue in later fragments, read in pieces into a
// small buffer and converted from there. Null on failure, the reason
// recorded.
WChar *read_wstring_from(TAO_InputCDR &in, ULong &count) {
  ACE_CDR::Octet major = 1, minor = 2;
  in.get_version(major, minor);
  const bool v12 = giop12(major, minor);

  ULong len = 0;
  if (!in.read_ulong(len)) {
    fail(in, TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return nullptr;
  }
  if (v12 && len <= in.length()) return read_wstring_12_here(in, len, count);

  Wstring_Head h;
  if (!(v12 ? read_head_12(in, len, h) : read_head_11(in, len, h))) return nullptr;
  std::unique_ptr<WChar[], void (*)(WChar *)> out(CORBA::wstring_alloc(h.units + (h.have_first ? 1 : 0)),
                                                  &CORBA::wstring_free);
  count = 0;
  if (!decode_text(in, h, v12, out.get(), count)) return nullptr;
  out[count] = 0;
  return out.release();
}

}  // namespace

TAO_UTF16_WChar_Translator *TAO_UTF16_WChar_Translator::instance() {
  static TAO_UTF16_WChar_Translator the_translator;
  return &the_translator;
}

ACE_CDR::ULong TAO_UTF16_WChar_Translator::ncs() { return TAO_CODESET_ID_UTF16; }

ACE_CDR::ULong TAO_UTF16_WChar_Translator::tcs() { return TAO_CODESET_ID_UTF16; }

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) {
  return decode_wstring(in, x);
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::decode_wstring(TAO_InputCDR &in, ACE_CDR::WChar *&x) {
  ULong count = 0;
  x = read_wstring_from(in, count);
  return x != nullptr;
}

ACE_CDR::WChar *TAO_UTF16_WChar_Translator::read_wstring_12(TAO_InputCDR &in, ACE_CDR::ULong len) {
  ULong count = 0;
  return read_wstring_12_here(in, len, count);
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::read_wchar(TAO_InputCDR &in, ACE_CDR::WChar &x) {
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

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::write_wstring(ACE_OutputCDR &out, ACE_CDR::ULong length,
                                                           const ACE_CDR::WChar *x) {
  if (x == nullptr && length != 0) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::NULL_STRING);
  if (refuses_wide(out)) return fail(out, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_NEEDS_GIOP_1_1);

  std::uint64_t units = 0;
  TAO::CDR_Error e = TAO::CDR_Error::None;
  ULong minor_code = 0;
  if (!count_units(x, length, units, e, minor_code)) return fail(out, e, minor_code);

  ACE_CDR::Octet major = 1, minor = 2;
  out.get_version(major, minor);
  const bool v12 = giop12(major, minor);
  // 1.2 units go big-endian without a mark, except that a long string goes
  // in the host's order after a mark (as TAO and omniORB write it), so that
  // a peer on a host like ours copies it instead of swapping every unit; a
  // string whose first character reads as a mark (U+FEFF, or U+FFFE
  // swapped) gets an explicit big-endian one first, which a reader strips,
  // so that the character itself survives. 1.0/1.1: the stream's order,
  // then 0.
  const bool host_order = v12 && units >= HOST_ORDER_UNITS;
  const bool mark = host_order || (v12 && length != 0 &&
                                   (static_cast<std::uint32_t>(x[0]) == 0xFEFF ||
                                    static_cast<std::uint32_t>(x[0]) == 0xFFFE));
  const std::uint64_t octets = 2 * (v12 ? units : units + 1);
  const std::uint64_t total = octets + (mark ? 2 : 0);
  if (total > 0xFFFFFFFFu) return fail(out, TAO::CDR_Error::BadParam, TAO::Minor::MESSAGE_TOO_LARGE);

  if (!out.write_ulong(static_cast<ULong>(v12 ? total : units + 1)))
    return fail(out, TAO::CDR_Error::Marshal, 0);
  if (octets == 0) return true;
  const Order order = host_order ? native_order() : v12 ? Order::Big : order_of(out.byte_order());
  if (mark) {
    char *m = nullptr;
    if (adjust(out, 2, 1, m) != 0) return fail(out, TAO::CDR_Error::Marshal, 0);
    put_unit(m, 0xFEFF, order);
  }

  // Written in pieces, so that a stream sending as it is written can cut
  // a long string into fragments.
  Encoder enc(x, length, order, units == length);
  if (!static_cast<TAO_OutputCDR &>(out).write_chunked(static_cast<size_t>(octets), v12 ? 1 : 2, enc))
    return fail(out, TAO::CDR_Error::Marshal, 0);
  return true;
}

ACE_CDR::Boolean TAO_UTF16_WChar_Translator::write_wchar(ACE_OutputCDR &out, ACE_CDR::WChar x) {
  if (refuses_wide(out)) return fail(out, TAO::CDR_Error::Marshal, TAO::Minor::WSTRING_NEEDS_GIOP_1_1);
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
