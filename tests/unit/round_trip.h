// Round trips shared by the type tests: a value through CDR, and through an
// Any that is marshalled and read back (so the extraction decodes the
// marshalled form), compared by re-encoding.
#ifndef SM_TESTS_UNIT_ROUND_TRIP_H
#define SM_TESTS_UNIT_ROUND_TRIP_H

#include <sm_stub/sm_stub.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace round_trip {

inline std::string bytes_of(const TAO_OutputCDR &cdr) {
  std::string out;
  for (const ACE_Message_Block *mb = cdr.begin(); mb != nullptr; mb = mb->cont())
    out.append(mb->rd_ptr(), mb->length());
  return out;
}

template <class T>
std::string encoded(const T &v) {
  TAO_OutputCDR cdr;
  EXPECT_TRUE(cdr << v);
  return bytes_of(cdr);
}

// A sequence of the given elements.
template <class S, class E>
S seq_of(std::initializer_list<E> items) {
  S s;
  s.length(static_cast<CORBA::ULong>(items.size()));
  CORBA::ULong i = 0;
  for (const E &e : items) s[i++] = e;
  return s;
}

// What a round trip needs of one type, as plain functions: the checks
// themselves are compiled once (round_trip.cpp), not once per type.
struct Type_Ops {
  bool (*write)(TAO_OutputCDR &out, const void *value);
  // Reads a value and, if it could, writes it again to `out` (`written`).
  bool (*read_then_write)(TAO_InputCDR &in, TAO_OutputCDR &out, bool &written);
  void (*insert)(CORBA::Any &any, const void *value);  // copying
  // The value the Any holds, or null where extraction fails.
  const void *(*extract)(const CORBA::Any &any);
};

// See check_round_trip; `exception_id` is the repository id an exception
// writes before its members, null for other types.
void check_round_trip_of(const void *value, const Type_Ops &ops, const char *exception_id,
                         CORBA::TypeCode_ptr tc);

template <class T>
const Type_Ops &type_ops() {
  static const Type_Ops ops = {
      [](TAO_OutputCDR &out, const void *v) -> bool { return out << *static_cast<const T *>(v); },
      [](TAO_InputCDR &in, TAO_OutputCDR &out, bool &written) -> bool {
        T back;
        if (!(in >> back)) return false;
        written = out << back;
        return true;
      },
      [](CORBA::Any &any, const void *v) { any <<= *static_cast<const T *>(v); },
      [](const CORBA::Any &any) -> const void * {
        const T *p = nullptr;
        return (any >>= p) ? p : nullptr;
      },
  };
  return ops;
}

// CDR, then Any (copying insertion, marshalled, read back, extracted twice).
template <class T>
void check_round_trip(const T &value, CORBA::TypeCode_ptr tc) {
  const char *exception_id = nullptr;
  if constexpr (std::is_base_of_v<CORBA::Exception, T>) exception_id = value._rep_id();
  check_round_trip_of(&value, type_ops<T>(), exception_id, tc);
}

// Enumerations sit in an Any by value.
template <class N>
void check_enum_round_trip(N value, CORBA::TypeCode_ptr tc) {
  const std::string wire = encoded(value);
  TAO_OutputCDR out;
  ASSERT_TRUE(out << value);
  TAO_InputCDR in(out);
  N back = static_cast<N>(0);
  ASSERT_TRUE(in >> back);
  EXPECT_EQ(back, value);
  CORBA::Any any;
  any <<= value;
  TAO_OutputCDR any_out;
  ASSERT_TRUE(any_out << any);
  TAO_InputCDR any_in(any_out);
  CORBA::Any received;
  ASSERT_TRUE(any_in >> received);
  CORBA::TypeCode_var type = received.type();
  EXPECT_TRUE(type->equivalent(tc));
  N extracted = static_cast<N>(0);
  ASSERT_TRUE(received >>= extracted);
  EXPECT_EQ(extracted, value);
}

struct Case {
  const char *name;
  std::function<void()> run;
};

inline void run_cases(std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

}  // namespace round_trip

#endif
