// One call of a service operation as its servant handles it. The selector
// argument decides what the call does (service_values.h): answer, raise one
// of the operation's declared exceptions, or refuse. The servant then checks
// every other in and inout argument against its expected value and answers
// with the expected result, out and inout values.
//
// An argument that differs is refused with CORBA::BAD_PARAM, completed no,
// whose minor code names the operation and the argument's position
// (sm_service::mismatch_minor), and one line on stderr that says what
// differs. Neither ever shows octets or text of the arguments: tokens and
// passwords are octet sequences, and the selector may be a token.
#ifndef SM_REFERENCE_SERVER_SERVICE_CALL_H
#define SM_REFERENCE_SERVER_SERVICE_CALL_H

#include "Norvsm.hh"
#include "Servant_Support.h"
#include "service_values.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>

namespace sm_reference {

template <std::uint32_t Interface, std::uint32_t Operation>
class Service_Call {
 public:
  explicit Service_Call(const char *operation) : operation_(operation) {}

  // The slot of position P of this operation.
  template <std::uint32_t P>
  static constexpr std::uint32_t at = sm_service::slot(Interface, Operation, P);

  // ---- selectors: return when the call is to be answered ----

  // The token at position P.
  template <std::uint32_t P, class... Raises>
  void select_token(const Norvsm::SecurityToken &token) const {
    const std::string_view text(reinterpret_cast<const char *>(token.get_buffer()),
                                token.length());
    if (text == valid_token) return;
    const std::string_view asked = sm_service::requested_exception(text);
    if (!asked.empty()) raise_named<Raises...>(P, "token", asked);
    if (classify(token) == Token_Class::Exceed) raise_if_declared<Norvsm::SM_EXCEED_RIGHT, Raises...>();
    raise_if_declared<Norvsm::SM_INVALID_TOKEN, Raises...>();
    mismatch(P, "token", "not a token that this operation answers");
  }

  // The user name at position P.
  template <std::uint32_t P, class... Raises>
  void select_user(const char *arg, const Norvsm::UserName &user) const {
    if (sm_judge::first_difference(sm_service::expected<Norvsm::UserName, at<P>>(), user, arg)
            .empty())
      return;
    select_by_text<Raises...>(P, arg, narrow(user.name.in()));
  }

  // The narrow string at position P.
  template <std::uint32_t P, class... Raises>
  void select_text(const char *arg, const char *actual) const {
    if (sm_service::text<at<P>>() == actual) return;
    select_by_text<Raises...>(P, arg, actual);
  }

  // The wide string at position P.
  template <std::uint32_t P, class... Raises>
  void select_wide(const char *arg, const CORBA::WChar *actual) const {
    if (sm_service::wide_text<at<P>>() == actual) return;
    select_by_text<Raises...>(P, arg, narrow(actual));
  }

  // The number at position P: n from 1 to the count of Raises raises the n-th.
  template <std::uint32_t P, class... Raises>
  void select_number(const char *arg, CORBA::ULong actual) const {
    if (actual == sm_service::expected<CORBA::ULong, at<P>>()) return;
    if (actual >= 1 && actual <= sizeof...(Raises)) raise_nth<Raises...>(actual - 1);
    mismatch(P, arg, "neither the expected value nor the number of a declared exception");
  }

  // ---- checks of the other in and inout arguments ----

  // Records, sequences, numbers and booleans.
  template <std::uint32_t P, class T>
  void check(const char *arg, const T &actual) const {
    const std::string d = sm_judge::first_difference(sm_service::expected<T, at<P>>(), actual, arg);
    if (!d.empty()) mismatch(P, arg, d);
  }
  template <std::uint32_t P>
  void check_text(const char *arg, const char *actual) const {
    if (sm_service::text<at<P>>() != actual) mismatch(P, arg, "text differs");
  }
  template <std::uint32_t P>
  void check_wide(const char *arg, const CORBA::WChar *actual) const {
    if (sm_service::wide_text<at<P>>() != actual) mismatch(P, arg, "text differs");
  }

  // ---- the answer ----

  template <std::uint32_t P, class T>
  static T value() {
    return sm_service::expected<T, at<P>>();
  }
  // A new copy, for variable-size results and out values (omniORB frees it).
  template <std::uint32_t P, class T>
  static T *new_value() {
    return new T(sm_service::expected<T, at<P>>());
  }
  template <std::uint32_t P>
  static char *new_text() {
    return CORBA::string_dup(sm_service::text<at<P>>().c_str());
  }

 private:
  // ASCII stays, anything else becomes '?': enough to read a raise request.
  static std::string narrow(const CORBA::WChar *w) {
    std::string s;
    for (; w && *w; ++w) s += *w > 0 && *w < 0x80 ? static_cast<char>(*w) : '?';
    return s;
  }

  template <class... Raises>
  void select_by_text(std::uint32_t position, const char *arg, const std::string &text) const {
    const std::string_view asked = sm_service::requested_exception(text);
    if (!asked.empty()) raise_named<Raises...>(position, arg, asked);
    mismatch(position, arg, "neither the expected value nor a raise request");
  }

  // Raises exception E, the raises_index-th that the operation declares,
  // with its members' expected values.
  template <class E>
  [[noreturn]] static void raise(std::uint32_t raises_index) {
    throw sm_service::value<E>(
        sm_service::slot(Interface, Operation, sm_service::exception_position(raises_index)));
  }

  template <class E>
  static void raise_if_named(std::uint32_t raises_index, std::string_view name) {
    if (name == sm_service::bare_name(E::_PD_repoId)) raise<E>(raises_index);
  }

  template <class... Raises>
  [[noreturn]] void raise_named(std::uint32_t position, const char *arg,
                                std::string_view name) const {
    std::uint32_t index = 0;
    (raise_if_named<Raises>(index++, name), ...);
    (void)index;
    (void)name;
    mismatch(position, arg, "asks for an exception that the operation does not declare");
  }

  template <class... Raises>
  static void raise_nth(std::uint32_t n) {
    std::uint32_t index = 0;
    ((index++ == n ? raise<Raises>(n) : void()), ...);
    (void)index;
  }

  // Raises E if the operation declares it.
  template <class E, class... Raises>
  static void raise_if_declared() {
    std::uint32_t index = 0;
    ((std::is_same_v<E, Raises> ? raise<Raises>(index++) : void(++index)), ...);
    (void)index;
  }

  [[noreturn]] void mismatch(std::uint32_t position, const char *arg,
                             const std::string &why) const {
    std::fprintf(stderr, "sm_reference_server: %s::%s argument %u (%s): %s\n",
                 sm_service::interface_name(Interface), operation_,
                 static_cast<unsigned>(position), arg, why.c_str());
    throw CORBA::BAD_PARAM(
        sm_service::mismatch_minor(sm_service::slot(Interface, Operation, position)),
        CORBA::COMPLETED_NO);
  }

  const char *operation_;
};

}  // namespace sm_reference

#endif
