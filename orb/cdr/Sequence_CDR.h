// CDR of unbounded sequences: a ULong length, then the elements.
//
// Basic element types travel as one array operation. Other elements use
// the element type's own `cdr << e` / `cdr >> e`, and are read into a
// buffer that grows with what was decoded.
//
// Reading never trusts the length: it must fit the bytes left in the
// stream at TAO::CDR_Min_Size<T> bytes per element before anything is
// allocated, so a hostile length costs at most a small multiple of the
// message. Elements are read into a new sequence that replaces the target
// only on success: after a failure the target is unchanged.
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
// Reads a sequence length and checks that `length` elements of at least
// `min_size` bytes fit in what is left of the stream.
inline bool read_sequence_length(TAO_InputCDR &cdr, CORBA::ULong &length, size_t min_size) {
  if (!cdr.read_ulong(length)) return false;
  if (std::uint64_t(length) * min_size > cdr.length()) {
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

// Elements that are not basic types are decoded into a buffer that grows
// with what was actually decoded (doubling from a small start), so memory
// follows the bytes really read rather than the claimed length.
constexpr CORBA::ULong FIRST_CHUNK = 64;

inline CORBA::ULong next_capacity(CORBA::ULong have, CORBA::ULong want) {
  return have >= want / 2 ? want : have * 2;
}

template <typename T> void grow_to(unbounded_value_sequence<T> &s, CORBA::ULong new_max) {
  unbounded_value_sequence<T> bigger(new_max);
  bigger.length(s.length());
  for (CORBA::ULong i = 0; i < s.length(); ++i) bigger[i] = std::move(s[i]);
  s.swap(bigger);
}

template <typename C> void grow_to(unbounded_basic_string_sequence<C> &s, CORBA::ULong new_max) {
  unbounded_basic_string_sequence<C> bigger(new_max);
  bigger.length(s.length());
  for (CORBA::ULong i = 0; i < s.length(); ++i) bigger[i] = s[i]._retn();
  s.swap(bigger);
}

template <typename T> bool read_element(TAO_InputCDR &cdr, unbounded_value_sequence<T> &s, CORBA::ULong i) {
  return cdr >> s[i];
}

template <typename C>
bool read_element(TAO_InputCDR &cdr, unbounded_basic_string_sequence<C> &s, CORBA::ULong i) {
  C *e = nullptr;
  if (!(cdr >> e)) return false;
  s[i] = e;  // adopts
  return true;
}

// Reads n elements one by one into tmp (empty on entry).
template <typename Seq> bool read_growing(TAO_InputCDR &cdr, Seq &tmp, CORBA::ULong n) {
  for (CORBA::ULong i = 0; i < n; ++i) {
    if (i == tmp.maximum()) grow_to(tmp, next_capacity(i, n));
    tmp.length(i + 1);
    if (!read_element(cdr, tmp, i)) return false;
  }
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
  if constexpr (details::is_basic<T>) {
    unbounded_value_sequence<T> tmp(n);
    tmp.length(n);
    ok = n == 0 || details::read_elements(cdr, tmp.get_buffer(), n);
    if (ok) target.swap(tmp);
  } else {
    unbounded_value_sequence<T> tmp(std::min(n, details::FIRST_CHUNK));
    ok = details::read_growing(cdr, tmp, n);
    if (ok) target.swap(tmp);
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
  unbounded_basic_string_sequence<CharT> tmp(std::min(n, details::FIRST_CHUNK));
  if (!details::read_growing(cdr, tmp, n)) return false;
  target.swap(tmp);
  return true;
}

}  // namespace TAO

#endif
