// The values that travel in the calls of the service operations, the same
// for the reference server (omniORB's types) and the interop tests (ours):
// each in and inout argument has the one value the server expects, each
// result, out value, inout reply and declared exception's members the one
// value the server answers with. A value is named by its slot: interface,
// operation and position. Records, strings and sequences are drawn from the
// Any judge's recipe (judge_recipe.h), started at a point that depends on
// the slot, so that two arguments of one type never carry the same value;
// numbers follow the rules of set_value below.
//
// Plain C++ templates over either ORB's own types: include this header after
// the ORB's declarations of the types.
#ifndef SM_REFERENCE_SERVER_SERVICE_VALUES_H
#define SM_REFERENCE_SERVER_SERVICE_VALUES_H

#include "judge_recipe.h"
#include "tokens.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace sm_service {

// The interfaces, numbered in the order of the contract.
enum Interface_Number : std::uint32_t {
  session_manager = 1,  // ProductSessionManager, and the logout it inherits
  access_manager,       // AccessManager
  user_manager,         // ProductUserManager
  user_group_manager,   // ProductUserGroupManager
  domain_manager,       // ProductDomainManager
  static_type_manager,  // StaticTypeManager
  static_type_view_manager,  // StaticTypeViewManager
};

inline const char *interface_name(std::uint32_t i) {
  static const char *const names[] = {"?",
                                      "ProductSessionManager",
                                      "AccessManager",
                                      "ProductUserManager",
                                      "ProductUserGroupManager",
                                      "ProductDomainManager",
                                      "StaticTypeManager",
                                      "StaticTypeViewManager"};
  return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

// Operations are numbered from 1 in declaration order within their
// interface; the logout that ProductSessionManager inherits is its number 0.
constexpr std::uint32_t inherited_logout = 0;

// Positions within one call: the result, the parameters from 1 in IDL
// order, the members of the declared exceptions in the order of the raises
// clause, and the reply's value of an inout parameter.
constexpr std::uint32_t result_position = 0;
constexpr std::uint32_t exception_position(std::uint32_t raises_index) { return 8 + raises_index; }
constexpr std::uint32_t inout_reply_position(std::uint32_t parameter) { return 24 + parameter; }

constexpr std::uint32_t slot(std::uint32_t interface, std::uint32_t operation,
                             std::uint32_t position) {
  return (interface * 32 + operation) * 32 + position;
}
constexpr std::uint32_t slot_interface(std::uint32_t s) { return s / 1024; }
constexpr std::uint32_t slot_operation(std::uint32_t s) { return s / 32 % 32; }
constexpr std::uint32_t slot_position(std::uint32_t s) { return s % 32; }

// An argument that is not the expected one makes the server raise
// CORBA::BAD_PARAM, completed no, with this minor code: the slot of the
// argument on top of a fixed base ("SM" in the upper half).
constexpr std::uint32_t mismatch_minor_base = 0x534D0000u;
constexpr std::uint32_t mismatch_minor(std::uint32_t s) { return mismatch_minor_base + s; }
constexpr bool is_mismatch_minor(std::uint32_t minor) {
  return (minor & 0xFFFF0000u) == mismatch_minor_base;
}
constexpr std::uint32_t mismatch_slot(std::uint32_t minor) { return minor - mismatch_minor_base; }

// Sequences of the calls that are empty; every other sequence that is an
// argument, result, out value or exception member by itself has three
// elements (sequences inside those have 0, 1, 2, 3, ... by the recipe).
inline constexpr std::uint32_t empty_sequences[] = {
    slot(session_manager, 11, result_position),     // getLoginRec
    slot(access_manager, 5, result_position),       // checkUserAccess
    slot(user_manager, 8, 3),                       // setUserValidLoginDurations: durations
    slot(user_manager, 19, 4),                      // allocateGroups: removeGroups
    slot(user_group_manager, 5, 4),                 // allocateGroupSubResAccess: granted
    slot(user_group_manager, 6, 5),                 // queryGroupSubRes: subResOIDs
    slot(domain_manager, 2, 4),                     // getIterNextSOIDs: soOIDs
    slot(static_type_manager, 1, 2),                // updateFilter: staticTypes
};

constexpr bool is_empty_sequence(std::uint32_t s) {
  for (std::uint32_t e : empty_sequences)
    if (e == s) return true;
  return false;
}

// The recipe started at the slot's point: drawing is cheap, and values are
// cached by expected() below.
inline sm_judge::Recipe recipe(std::uint32_t s) {
  sm_judge::Recipe r;
  for (std::uint32_t i = 0; i < s; ++i) r.next_long();
  return r;
}

// The value at slot s:
// - boolean: true at odd positions, false at even ones;
// - short: 1000 to 30999 in magnitude, negative at even positions (results);
// - long: beyond 16 bits, negative at odd positions;
// - long long: beyond 32 bits, negative at even positions;
// - unsigned long: 4294967295, the largest;
// - enumeration: the enumerator after the operation's number, cyclically;
// - records, sequences, exceptions: the recipe's value from the slot's point,
//   except that a sequence of empty_sequences is empty.
template <class T>
void set_value(T &x, std::uint32_t s) {
  const std::uint32_t p = slot_position(s);
  if constexpr (std::is_same_v<T, bool>) {
    x = p % 2 == 1;
  } else if constexpr (std::is_enum_v<T>) {
    x = static_cast<T>((slot_operation(s) + 1) % sm_judge::Enum_Count<T>::value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 2) {
    const int magnitude = 1000 + static_cast<int>(s % 30000);
    x = static_cast<T>(p % 2 == 0 ? -magnitude : magnitude);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4) {
    const std::int32_t magnitude = 100000 + static_cast<std::int32_t>(s) * 7919;
    x = static_cast<T>(p % 2 == 1 ? -magnitude : magnitude);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8) {
    const std::int64_t magnitude = 0x123456789ALL + static_cast<std::int64_t>(s) * 0x100000001LL;
    x = static_cast<T>(p % 2 == 0 ? -magnitude : magnitude);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) == 4) {
    x = static_cast<T>(4294967295u);
  } else if constexpr (sm_judge::is_sequence<T>::value) {
    if (is_empty_sequence(s)) {
      x.length(0);
    } else {
      sm_judge::Recipe r = recipe(s);
      sm_judge::fill(r, x);
    }
  } else {
    sm_judge::Recipe r = recipe(s);
    sm_judge::fill(r, x);
  }
}

template <class T>
T value(std::uint32_t s) {
  T x{};
  set_value(x, s);
  return x;
}

// The value at slot S, built once.
template <class T, std::uint32_t S>
const T &expected() {
  static const T v = value<T>(S);
  return v;
}

// A narrow or wide string argument, result or out value at slot s.
inline std::string text_value(std::uint32_t s) { return recipe(s).next_string(); }
inline std::wstring wide_text_value(std::uint32_t s) { return recipe(s).next_wstring(); }

// The same, built once.
template <std::uint32_t S>
const std::string &text() {
  static const std::string v = text_value(S);
  return v;
}
template <std::uint32_t S>
const std::wstring &wide_text() {
  static const std::wstring v = wide_text_value(S);
  return v;
}

// The argument that selects what a call does (its selector; which argument
// that is, per operation, is in the reference server's README):
// - its expected value (for a token: "valid-token"): the server checks the
//   other arguments and answers with the expected values;
// - the text "raise:" and the bare name of an exception that the operation
//   declares (for a token, its octets): the server raises that exception,
//   its members set to their expected values;
// - for the one selector that is a number (checkAccessByUserID's user id),
//   a number n from 1 to the count of declared exceptions raises the n-th;
// - a token "exceed": SM_EXCEED_RIGHT where the operation declares it;
//   any other token (and "exceed" elsewhere): SM_INVALID_TOKEN where
//   declared (tokens.h);
// - anything else is a mismatch of the selector (BAD_PARAM).
inline std::string raise_request(std::string_view exception_name) {
  return std::string(sm_reference::raise_prefix) + std::string(exception_name);
}

// The exception name of a raise request, or empty if `text` is none.
inline std::string_view requested_exception(std::string_view text) {
  if (text.substr(0, sm_reference::raise_prefix.size()) != sm_reference::raise_prefix) return {};
  return text.substr(sm_reference::raise_prefix.size());
}

// The bare name of an exception from its repository id
// ("IDL:Norvsm/SM_DB_ERROR:1.0" gives "SM_DB_ERROR").
inline std::string_view bare_name(std::string_view repository_id) {
  const std::size_t end = repository_id.rfind(':');
  const std::size_t begin = repository_id.rfind('/', end);
  if (end == std::string_view::npos || begin == std::string_view::npos) return repository_id;
  return repository_id.substr(begin + 1, end - begin - 1);
}

}  // namespace sm_service

#endif
