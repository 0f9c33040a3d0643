// CDR of unbounded sequences: a ULong length, then the elements.
//
// Basic element types travel as one array operation. Other elements use
// the element type's own `cdr << e` / `cdr >> e`, and are read into a
// buffer that grows with what was decoded.
//
// Reading never trusts the length: it must fit the bytes the stream can
// still yield at TAO::CDR_Min_Size<T> bytes per element before anything is
// allocated, and the buffer grows with the elements actually decoded, so a
// hostile length costs at most a small multiple of the message. Elements
// are read into a buffer that replaces the target's only on success: after
// a failure the target is unchanged.
#ifndef SM_ORB_CDR_SEQUENCE_CDR_H
#define SM_ORB_CDR_SEQUENCE_CDR_H

#include "orb/cdr/CDR.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/Sequence_T.h"
#include "orb/core/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace TAO {

// The least number of bytes one element of type T takes on the wire.
// Records whose smallest form is larger may get their own CDR_Min_Size (it
// only tightens the check; 1 is always safe).
template <typename T, typename Enable = void> struct CDR_Min_Size {
  static constexpr size_t value = 1;
};
template <typename T>
struct CDR_Min_Size<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
  static constexpr size_t value = std::is_enum_v<T> ? 4 : sizeof(T) < 2 ? 1 : sizeof(T);
};
// WChar: two bytes in GIOP 1.1, three in 1.2.
template <> struct CDR_Min_Size<CORBA::WChar> {
  static constexpr size_t value = 2;
};
template <> struct CDR_Min_Size<CORBA::Boolean> {
  static constexpr size_t value = 1;
};
// A string is at least its length and NUL; a wide string at least its length.
template <> struct CDR_Min_Size<String_Manager> {
  static constexpr size_t value = 5;
};
template <> struct CDR_Min_Size<WString_Manager> {
  static constexpr size_t value = 4;
};
template <typename U> struct CDR_Min_Size<unbounded_value_sequence<U>> {
  static constexpr size_t value = 4;
};
template <typename C> struct CDR_Min_Size<unbounded_basic_string_sequence<C>> {
  static constexpr size_t value = 4;
};

namespace details {
// How many more bytes the stream can still yield. Every length check and
// every growth bound of the decoders below asks this, and only this.
// A stream that decodes a message as it arrives counts what the message
// can still hold (see TAO_InputCDR::available).
inline size_t bytes_available(const TAO_InputCDR &cdr) { return cdr.available(); }

// Reads a sequence length and checks that `length` elements of at least
// `min_size` bytes fit in what the stream can still yield.
inline bool read_sequence_length(TAO_InputCDR &cdr, CORBA::ULong &length, size_t min_size) {
  if (!cdr.read_ulong(length)) return false;
  if (std::uint64_t(length) * min_size > bytes_available(cdr)) {
    cdr.error(CDR_Error::Marshal, Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  return true;
}

template <typename T> bool write_elements(TAO_OutputCDR &cdr, const T *b, CORBA::ULong n) {
  if constexpr (std::is_same_v<T, CORBA::Octet>) return cdr.write_octet_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Boolean>) return cdr.write_boolean_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Char>) return cdr.write_char_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::WChar>) return cdr.write_wchar_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Short>) return cdr.write_short_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::UShort>) return cdr.write_ushort_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Long>) return cdr.write_long_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::ULong>) return cdr.write_ulong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::LongLong>) return cdr.write_longlong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::ULongLong>) return cdr.write_ulonglong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Float>) return cdr.write_float_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Double>) return cdr.write_double_array(b, n);
  else {
    for (CORBA::ULong i = 0; i < n; ++i)
      if (!(cdr << b[i])) return false;
    return true;
  }
}

template <typename T>
constexpr bool is_basic = std::is_same_v<T, CORBA::Octet> || std::is_same_v<T, CORBA::Boolean> ||
                          std::is_same_v<T, CORBA::Char> || std::is_same_v<T, CORBA::WChar> ||
                          std::is_same_v<T, CORBA::Short> || std::is_same_v<T, CORBA::UShort> ||
                          std::is_same_v<T, CORBA::Long> || std::is_same_v<T, CORBA::ULong> ||
                          std::is_same_v<T, CORBA::LongLong> || std::is_same_v<T, CORBA::ULongLong> ||
                          std::is_same_v<T, CORBA::Float> || std::is_same_v<T, CORBA::Double>;

// One array operation for a basic element type.
template <typename T> bool read_elements(TAO_InputCDR &cdr, T *b, CORBA::ULong n) {
  if constexpr (std::is_same_v<T, CORBA::Octet>) return cdr.read_octet_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Boolean>) return cdr.read_boolean_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Char>) return cdr.read_char_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::WChar>) return cdr.read_wchar_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Short>) return cdr.read_short_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::UShort>) return cdr.read_ushort_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Long>) return cdr.read_long_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::ULong>) return cdr.read_ulong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::LongLong>) return cdr.read_longlong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::ULongLong>) return cdr.read_ulonglong_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Float>) return cdr.read_float_array(b, n);
  else if constexpr (std::is_same_v<T, CORBA::Double>) return cdr.read_double_array(b, n);
  else static_assert(is_basic<T>, "basic element types only");
}

// Elements that are not basic types are decoded into a buffer of the
// decoder's own that grows with what was actually decoded: it starts small
// and grows fourfold, never beyond the claimed count nor beyond what the
// bytes still available could hold at `min_size` bytes an element, so
// memory follows the bytes really read rather than the claimed length.
// Growing moves the elements decoded so far (fourfold: fewer than 4/3
// moves an element on average, against 2 when doubling); the target takes
// the buffer whole once every element has been read.
constexpr CORBA::ULong FIRST_CHUNK = 64;
constexpr CORBA::ULong GROWTH = 4;

// The capacity after `have` decoded elements of `want`, when `affordable`
// more would fit in the bytes available.
inline CORBA::ULong next_capacity(CORBA::ULong have, CORBA::ULong want, size_t affordable) {
  std::uint64_t c = have < FIRST_CHUNK / GROWTH ? FIRST_CHUNK : std::uint64_t(have) * GROWTH;
  c = std::min<std::uint64_t>(c, have + std::max<std::uint64_t>(affordable, 1));
  return CORBA::ULong(std::min<std::uint64_t>(c, want));
}

// A buffer of n elements for the decoder, as Seq::allocbuf would make it
// and Seq::freebuf frees it. A value sequence's elements are left
// default-initialised rather than zeroed first: each slot is decoded (every
// member written) before anything reads it, and the buffer holds no slot
// beyond the elements decoded (its capacity ends at the claimed count).
template <typename Seq> struct Decode_Buffer {
  static typename Seq::value_type *alloc(CORBA::ULong n) { return Seq::allocbuf(n); }
};
template <typename T> struct Decode_Buffer<unbounded_value_sequence<T>> {
  static T *alloc(CORBA::ULong n) { return new T[n]; }
};

// A buffer from Decode_Buffer, freed with Seq::freebuf unless released.
template <typename Seq> struct Owned_Buffer {
  typedef typename Seq::value_type E;
  E *p = nullptr;
  Owned_Buffer() = default;
  explicit Owned_Buffer(CORBA::ULong n) : p(Decode_Buffer<Seq>::alloc(n)) {}
  Owned_Buffer(const Owned_Buffer &) = delete;
  Owned_Buffer &operator=(const Owned_Buffer &) = delete;
  ~Owned_Buffer() { Seq::freebuf(p); }
  E *release() noexcept { return std::exchange(p, nullptr); }
};

// One element into its slot of a fresh buffer (default-valued on entry).
template <typename T> bool read_element(TAO_InputCDR &cdr, T &e) { return static_cast<bool>(cdr >> e); }

template <typename C> bool read_element(TAO_InputCDR &cdr, C *&e) {
  C *s = nullptr;
  if (!(cdr >> s)) return false;
  String_Traits<C>::free(e);
  e = s;  // adopts
  return true;
}

// Reads n elements into a buffer of its own; on success the target adopts it.
template <typename Seq> bool read_growing(TAO_InputCDR &cdr, Seq &target, CORBA::ULong n, size_t min_size) {
  typedef typename Seq::value_type E;
  Owned_Buffer<Seq> buf;
  CORBA::ULong cap = 0;
  for (CORBA::ULong i = 0; i < n; ++i) {
    if (i == cap) {
      const CORBA::ULong bigger_cap = next_capacity(i, n, bytes_available(cdr) / min_size);
      Owned_Buffer<Seq> bigger(bigger_cap);
      // The buffer is private until the end, so a move that throws part-way
      // only loses what is thrown away anyway. String elements swap, so each
      // string has one owner.
      if constexpr (std::is_pointer_v<E>)
        std::swap_ranges(buf.p, buf.p + i, bigger.p);
      else
        std::move(buf.p, buf.p + i, bigger.p);
      std::swap(buf.p, bigger.p);
      cap = bigger_cap;
    }
    if (!read_element(cdr, buf.p[i])) return false;
  }
  target.replace(cap, n, buf.release(), true);
  return true;
}

}  // namespace details

template <typename T>
bool marshal_sequence(TAO_OutputCDR &cdr, const unbounded_value_sequence<T> &s) {
  const CORBA::ULong n = s.length();
  if (!cdr.write_ulong(n)) return false;
  return n == 0 || details::write_elements(cdr, s.get_buffer(), n);
}

template <typename T>
bool demarshal_sequence(TAO_InputCDR &cdr, unbounded_value_sequence<T> &target) {
  CORBA::ULong n = 0;
  if (!details::read_sequence_length(cdr, n, CDR_Min_Size<T>::value)) return false;
  bool ok = true;
  if (n == 0) {
    unbounded_value_sequence<T>().swap(target);  // no buffer for nothing
  } else if constexpr (details::is_basic<T>) {
    // Every element is read before the buffer is handed over: it needs no
    // zeroing first.
    details::Owned_Buffer<unbounded_value_sequence<T>> buf(n);
    ok = details::read_elements(cdr, buf.p, n);
    if (ok) target.replace(n, n, buf.release(), true);
  } else {
    ok = details::read_growing(cdr, target, n, CDR_Min_Size<T>::value);
  }
  if (!ok && cdr.error() == CDR_Error::None) cdr.error(CDR_Error::Marshal, Minor::CDR_TRUNCATED);
  return ok;
}

// Strings: each element as a string; a null element is refused.
template <typename CharT>
bool marshal_sequence(TAO_OutputCDR &cdr, const unbounded_basic_string_sequence<CharT> &s) {
  const CORBA::ULong n = s.length();
  if (!cdr.write_ulong(n)) return false;
  for (CORBA::ULong i = 0; i < n; ++i)
    if (!(cdr << s[i])) return false;
  return true;
}

template <typename CharT>
bool demarshal_sequence(TAO_InputCDR &cdr, unbounded_basic_string_sequence<CharT> &target) {
  CORBA::ULong n = 0;
  const size_t min_size = std::is_same_v<CharT, char> ? 5 : 4;
  if (!details::read_sequence_length(cdr, n, min_size)) return false;
  if (n == 0) {
    unbounded_basic_string_sequence<CharT>().swap(target);
    return true;
  }
  return details::read_growing(cdr, target, n, min_size);
}

}  // namespace TAO

#endif
