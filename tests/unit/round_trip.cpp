#include "round_trip.h"

namespace round_trip {
namespace {

std::string encoded(const void *value, const Type_Ops &ops) {
  TAO_OutputCDR cdr;
  EXPECT_TRUE(ops.write(cdr, value));
  return bytes_of(cdr);
}

}  // namespace

void check_round_trip_of(const void *value, const Type_Ops &ops, const char *exception_id,
                         CORBA::TypeCode_ptr tc) {
  const std::string wire = encoded(value, ops);
  {
    TAO_OutputCDR out;
    ASSERT_TRUE(ops.write(out, value));
    TAO_InputCDR in(out);
    if (exception_id != nullptr) {
      // An exception writes its id; whoever chose the class consumed it.
      CORBA::String_var id;
      ASSERT_TRUE(in >> id.out());
      EXPECT_STREQ(id.in(), exception_id);
    }
    TAO_OutputCDR again;
    bool written = false;
    ASSERT_TRUE(ops.read_then_write(in, again, written));
    EXPECT_TRUE(written);
    EXPECT_EQ(bytes_of(again), wire);
    EXPECT_EQ(in.length(), 0u);
  }
  CORBA::Any any;
  ops.insert(any, value);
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
  const void *first = ops.extract(received);
  ASSERT_NE(first, nullptr) << "not extracted";
  EXPECT_EQ(encoded(first, ops), wire);
  const void *second = ops.extract(received);
  EXPECT_EQ(first, second);  // decoded once
}

}  // namespace round_trip
