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

// CDR, then Any (copying insertion, marshalled, read back, extracted twice).
template <class T>
void check_round_trip(const T &value, CORBA::TypeCode_ptr tc) {
  const std::string wire = encoded(value);
  {
    TAO_OutputCDR out;
    ASSERT_TRUE(out << value);
    TAO_InputCDR in(out);
    if constexpr (std::is_base_of_v<CORBA::Exception, T>) {
      // An exception writes its id; whoever chose the class consumed it.
      CORBA::String_var id;
      ASSERT_TRUE(in >> id.out());
      EXPECT_STREQ(id.in(), value._rep_id());
    }
    T back;
    ASSERT_TRUE(in >> back);
    EXPECT_EQ(encoded(back), wire);
    EXPECT_EQ(in.length(), 0u);
  }
  CORBA::Any any;
  any <<= value;
  TAO_OutputCDR out;
  ASSERT_TRUE(out << any);
  TAO_InputCDR in(out);
  CORBA::Any received;
  ASSERT_TRUE(in >> received);
  // The value was walked by its TypeCode: the TypeCode and the CDR
  // operators agree on every member's size.
  EXPECT_EQ(in.length(), 0u);
  CORBA::TypeCode_var type = received.type();
  EXPECT_TRUE(type->equivalent(tc));
  const T *first = nullptr;
  ASSERT_TRUE(received >>= first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(encoded(*first), wire);
  const T *second = nullptr;
  ASSERT_TRUE(received >>= second);
  EXPECT_EQ(first, second);  // decoded once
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
