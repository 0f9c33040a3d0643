// Ownership rules of the string holders: who frees, who copies, who nulls.
// Run under ASan, a wrong rule shows as a leak or a double free.
#include "orb/core/Sequence_T.h"
#include "orb/cdr/CDR.h"
#include "orb/core/String.h"
#include "unit/allocation_counter.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

TEST(OrbCoreString, AllocationFunctions) {
  char *s = CORBA::string_alloc(3);
  EXPECT_STREQ("", s);
  CORBA::string_free(s);
  EXPECT_EQ(nullptr, CORBA::string_dup(nullptr));
  EXPECT_EQ(nullptr, CORBA::wstring_dup(nullptr));
  CORBA::WChar *w = CORBA::wstring_dup(L"wide");
  EXPECT_EQ(0, std::wcscmp(L"wide", w));
  CORBA::wstring_free(w);
  CORBA::string_free(nullptr);
}

TEST(OrbCoreString, VarAdoptsNonConstAndCopiesConst) {
  char *raw = CORBA::string_dup("adopted");
  CORBA::String_var a(raw);
  EXPECT_EQ(raw, a.in());

  const char *lit = "copied";
  CORBA::String_var b(lit);
  EXPECT_NE(lit, b.in());
  EXPECT_STREQ("copied", b.in());

  CORBA::String_var c(b);
  EXPECT_NE(b.in(), c.in());
  EXPECT_STREQ("copied", c.in());

  c = a;  // deep copy
  EXPECT_NE(a.in(), c.in());
  const CORBA::String_var &same = c;
  c = same;  // self-assignment keeps the value
  EXPECT_STREQ("adopted", c.in());

  c = CORBA::string_dup("again");
  c = static_cast<const char *>("const");
  EXPECT_STREQ("const", c.in());
  c[0] = 'C';
  EXPECT_STREQ("Const", c.in());
}

TEST(OrbCoreString, VarOutFreesAndRetnReleases) {
  CORBA::String_var v("old");
  char *&slot = v.out();
  EXPECT_EQ(nullptr, slot);
  slot = CORBA::string_dup("new");
  EXPECT_STREQ("new", v.in());

  char *mine = v._retn();
  EXPECT_EQ(nullptr, v.in());
  CORBA::string_free(mine);

  CORBA::WString_var w(L"wide");
  CORBA::WString_var w2 = w;
  EXPECT_EQ(0, std::wcscmp(L"wide", w2.in()));
}

TEST(OrbCoreString, OutParameterNullsItsTarget) {
  char *raw = nullptr;
  {
    CORBA::String_out out(raw);
    out = static_cast<const char *>("dup'd");  // const: copied
  }
  EXPECT_STREQ("dup'd", raw);
  CORBA::string_free(raw);

  CORBA::String_var v("freed by the out");
  {
    CORBA::String_out out(v);
    EXPECT_EQ(nullptr, v.in());
    out = CORBA::string_dup("adopted");
  }
  EXPECT_STREQ("adopted", v.in());

  TAO::String_Manager m;
  {
    CORBA::String_out out(m);
    out.ptr() = CORBA::string_dup("m");
  }
  EXPECT_STREQ("m", m.in());
}

TEST(OrbCoreString, ManagerIsNeverNullUnlessEmptiedOnPurpose) {
  TAO::String_Manager m;
  EXPECT_STREQ("", m.in());
  m = static_cast<const char *>(nullptr);
  EXPECT_STREQ("", m.in());
  m = static_cast<char *>(nullptr);
  EXPECT_STREQ("", m.in());

  m = "text";
  TAO::String_Manager copy(m);
  EXPECT_NE(m.in(), copy.in());
  EXPECT_STREQ("text", copy.in());

  CORBA::String_var v("from var");
  copy = v;
  EXPECT_STREQ("from var", copy.in());
  EXPECT_NE(v.in(), copy.in());

  char *taken = copy._retn();
  EXPECT_EQ(nullptr, copy.in());
  CORBA::string_free(taken);

  TAO::WString_Manager w;
  EXPECT_EQ(0, std::wcscmp(L"", w.in()));
}

// Unwritten members and new string elements share one empty string: they
// cost nothing, read and marshal as "", and every way out of the holder
// (_retn, inout, adoption by a String_var, string_free) stays safe with it.
TEST(OrbCoreString, EmptyValuesAllocateNothingUntilWritten) {
  TAO_OutputCDR out;
  {
    allocation_counter::Counting counting;
    TAO::String_Manager m;
    TAO::WString_Manager w;
    TAO::String_Manager copy(m);
    copy = "";
    TAO::String_Manager from_null(static_cast<const char *>(nullptr));
    TAO::unbounded_string_sequence names;
    names.length(100);
    names[3] = "";
    if (allocation_counter::counted()) {
      EXPECT_EQ(1u, counting.allocations()) << "only the sequence's array";
    }
    EXPECT_STREQ("", m.in());
    EXPECT_EQ(0, std::wcscmp(L"", w.in()));
    EXPECT_STREQ("", copy.in());
    EXPECT_STREQ("", from_null.in());
    EXPECT_STREQ("", names[99]);
    ASSERT_TRUE(out << m);
    ASSERT_TRUE(out << copy);
  }
  TAO_InputCDR in(out);
  for (int i = 0; i < 2; ++i) {
    CORBA::String_var back;
    ASSERT_TRUE(in >> back);
    EXPECT_STREQ("", back.in()) << "marshalled as the empty string";
  }

  TAO::String_Manager given;
  CORBA::String_var adopted(given._retn());
  EXPECT_STREQ("", adopted.in());
  TAO::WString_Manager freed;
  CORBA::wstring_free(freed._retn());
  TAO::String_Manager written;
  CORBA::string_free(written.inout());
  written.inout() = CORBA::string_dup("written");
  EXPECT_STREQ("written", written.in());
  TAO::unbounded_string_sequence names(2);
  names.length(2);
  CORBA::string_free(names[0]._retn());
  names[1] = CORBA::string_dup("x");
}

TEST(OrbCoreString, SequenceElementsCopyConstAndAdoptNonConst) {
  TAO::unbounded_string_sequence s(2);
  s.length(2);
  EXPECT_STREQ("", s[0]) << "new elements are empty strings";

  const char *lit = "copy me";
  s[0] = lit;
  EXPECT_NE(lit, static_cast<const char *>(s[0]));
  char *raw = CORBA::string_dup("adopt me");
  s[1] = raw;
  EXPECT_EQ(raw, static_cast<const char *>(s[1]));

  s[0] = s[1];  // element to element copies
  EXPECT_STREQ("adopt me", s[0]);
  EXPECT_NE(static_cast<const char *>(s[0]), static_cast<const char *>(s[1]));

  CORBA::String_var v("var");
  s[1] = v;
  EXPECT_STREQ("var", s[1]);
}

}  // namespace
