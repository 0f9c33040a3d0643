// The values of the Any judge (SMTest::AnyJudge). The client and omniORB
// each build the value of a type by walking it in IDL member order, sequence
// elements in index order, and drawing every leaf from a fresh Recipe; so the
// two values are equal member for member, and omniORB can tell a value that
// reached it intact from one that did not.
//
// Plain C++ templates over either ORB's own types, shared by the reference
// server and the tests: a string is anything with in() giving a character
// pointer and assignment from one, a sequence anything with length(),
// length(n) and operator[]. Records and exceptions are walked through
// Members<T> and enumerations sized by Enum_Count<T>, which judge_types.h
// specialises: include this header after the ORB's declarations of the
// types.
#ifndef SM_REFERENCE_SERVER_JUDGE_RECIPE_H
#define SM_REFERENCE_SERVER_JUDGE_RECIPE_H

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>
#include <utility>

namespace sm_judge {

// Members<R>::each(f) calls f(name, &R::member) for every member of record
// or exception R, in IDL order.
template <class R>
struct Members;

// Enum_Count<E>::value: how many enumerators E declares.
template <class E>
struct Enum_Count;

// The leaf values of one value, in the order the walk meets them.
class Recipe {
 public:
  std::int32_t next_long() { return static_cast<std::int32_t>(draw()); }
  std::int16_t next_short() { return static_cast<std::int16_t>(draw()); }
  std::uint32_t next_ulong() { return draw(); }
  unsigned char next_octet() { return static_cast<unsigned char>(draw()); }
  bool next_boolean() { return (draw() >> 7) & 1u; }
  std::uint32_t next_enumerator(std::uint32_t count) { return draw() % count; }

  // Never empty; ISO-8859-1 beyond ASCII (omniORB's native narrow code set).
  std::string next_string() { return "s" + std::to_string(draw()) + " \xE4\xF6\xFC\xDF"; }
  // Never empty; beyond Latin-1 but inside the BMP (omniORB refuses the rest).
  std::wstring next_wstring() {
    const std::string digits = std::to_string(draw());
    return L"w" + std::wstring(digits.begin(), digits.end()) + L" \u00E9\u20AC\u4E2D\u0416";
  }

  // A sequence outside any other has three elements; one inside another has
  // 0, 1, 2, 3, 0, ... elements in the order they are met.
  std::uint32_t begin_sequence() { return depth_++ == 0 ? 3 : nested_++ % 4; }
  void end_sequence() { --depth_; }

 private:
  // A 32-bit mix of a counter: varied signs, lengths and bits, the same on
  // every platform.
  std::uint32_t draw() {
    std::uint32_t x = ++drawn_ * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
  }

  std::uint32_t drawn_ = 0;
  std::uint32_t nested_ = 0;
  int depth_ = 0;
};

// A string holder, a string sequence's element proxy, or the plain pointer
// that a const string sequence gives.
template <class T, class CharT, class = void>
struct is_string : std::bool_constant<std::is_same_v<T, const CharT *> ||
                                      std::is_same_v<T, CharT *>> {};
template <class T, class CharT>
struct is_string<T, CharT, std::void_t<decltype(std::declval<const T &>().in())>>
    : std::is_same<decltype(std::declval<const T &>().in()), const CharT *> {};

template <class CharT>
const CharT *text_of(const CharT *p) { return p; }
template <class T>
auto text_of(const T &s) -> decltype(s.in()) { return s.in(); }

template <class T, class = void>
struct is_sequence : std::false_type {};
template <class T>
struct is_sequence<T, std::void_t<decltype(std::declval<const T &>().length()),
                                  decltype(std::declval<T &>().length(0u)),
                                  decltype(std::declval<T &>()[0u])>> : std::true_type {};

template <class T>
constexpr bool no_recipe = false;

// Gives x the recipe's value of its type.
template <class T>
void fill(Recipe &r, T &x) {
  if constexpr (std::is_enum_v<T>) {
    x = static_cast<T>(r.next_enumerator(Enum_Count<T>::value));
  } else if constexpr (is_string<T, char>::value) {
    const std::string s = r.next_string();
    x = s.c_str();
  } else if constexpr (is_string<T, wchar_t>::value) {
    const std::wstring s = r.next_wstring();
    x = s.c_str();
  } else if constexpr (is_sequence<T>::value) {
    const std::uint32_t n = r.begin_sequence();
    x.length(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      auto &&element = x[i];  // a proxy object for strings
      fill(r, element);
    }
    r.end_sequence();
  } else if constexpr (std::is_class_v<T>) {
    Members<T>::each([&](const char *, auto member) { fill(r, x.*member); });
  } else if constexpr (std::is_same_v<T, bool>) {
    x = r.next_boolean();
  } else if constexpr (std::is_same_v<T, unsigned char>) {
    x = r.next_octet();
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    x = r.next_short();
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    x = r.next_long();
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    x = r.next_ulong();
  } else {
    static_assert(no_recipe<T>, "no recipe for this member type");
  }
}

// The recipe's value of T.
template <class T>
T recipe_value() {
  Recipe r;
  T value{};
  fill(r, value);
  return value;
}

// Where actual first differs from expected, as a member path below `path`
// ("UserAccountSeq[1].loginDurations[0].WeekDays.length()"), with the two
// values where they are numbers; empty when they are equal. Octets are not
// shown: octet sequences are tokens and passwords.
template <class T>
std::string first_difference(const T &expected, const T &actual, const std::string &path) {
  if constexpr (is_string<T, char>::value) {
    return std::strcmp(text_of(expected), text_of(actual)) == 0 ? "" : path + " (text differs)";
  } else if constexpr (is_string<T, wchar_t>::value) {
    return std::wcscmp(text_of(expected), text_of(actual)) == 0 ? "" : path + " (text differs)";
  } else if constexpr (is_sequence<T>::value) {
    if (expected.length() != actual.length())
      return path + ".length() (expected " + std::to_string(expected.length()) + ", got " +
             std::to_string(actual.length()) + ")";
    for (std::uint32_t i = 0; i < expected.length(); ++i) {
      auto &&e = expected[i];
      auto &&a = actual[i];
      std::string d = first_difference(e, a, path + "[" + std::to_string(i) + "]");
      if (!d.empty()) return d;
    }
    return "";
  } else if constexpr (std::is_class_v<T>) {
    std::string d;
    Members<T>::each([&](const char *name, auto member) {
      if (d.empty()) d = first_difference(expected.*member, actual.*member, path + "." + name);
    });
    return d;
  } else if constexpr (std::is_same_v<T, unsigned char>) {
    return expected == actual ? "" : path + " (octet differs)";
  } else if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>) {
    if (expected == actual) return "";
    return path + " (expected " + std::to_string(static_cast<long long>(expected)) + ", got " +
           std::to_string(static_cast<long long>(actual)) + ")";
  } else {
    static_assert(no_recipe<T>, "no comparison for this member type");
  }
}

}  // namespace sm_judge

// Members<R> and Enum_Count<E> of every type that judge_types.h lists.
#define SM_JUDGE_ENUM(NS, T, COUNT)                  \
  namespace sm_judge {                               \
  template <>                                        \
  struct Enum_Count<::NS::T> {                       \
    static constexpr std::uint32_t value = COUNT;    \
  };                                                 \
  }
#define SM_JUDGE_SEQUENCE(NS, T)
#define SM_JUDGE_RECORD(NS, T, MEMBERS)   \
  namespace sm_judge {                    \
  template <>                             \
  struct Members<::NS::T> {               \
    typedef ::NS::T Self;                 \
    template <class F>                    \
    static void each([[maybe_unused]] F &&f) { MEMBERS } \
  };                                      \
  }
#define SM_JUDGE_EXCEPTION(NS, T, MEMBERS) SM_JUDGE_RECORD(NS, T, MEMBERS)
#define M(member) f(#member, &Self::member);
#include "judge_types.h"
#undef M
#undef SM_JUDGE_ENUM
#undef SM_JUDGE_SEQUENCE
#undef SM_JUDGE_RECORD
#undef SM_JUDGE_EXCEPTION

#endif
