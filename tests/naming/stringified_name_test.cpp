// The string form of names: what each string reads as, what is refused,
// and that writing a name gives a string that reads back as the same name.
#include "naming/naming_test.h"

namespace sm_test {
namespace naming {
namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

Parts parts_of(const TAO::Naming::Name &n) {
  Parts p;
  for (CORBA::ULong i = 0; i < n.length(); ++i) p.emplace_back(n[i].id.in(), n[i].kind.in());
  return p;
}

TEST(StringifiedName, ReadsComponentsIdsAndKinds) {
  struct Case {
    const char *text;
    Parts parts;
  };
  const Case cases[] = {
      {"a", {{"a", ""}}},
      {"a.b", {{"a", "b"}}},
      {"a.b/c\\/d", {{"a", "b"}, {"c/d", ""}}},
      {"a/./c.d/.e", {{"a", ""}, {"", ""}, {"c", "d"}, {"", "e"}}},
      {".", {{"", ""}}},
      {".k", {{"", "k"}}},
      {"x\\.y.z", {{"x.y", "z"}}},
      {"x.y\\.z", {{"x", "y.z"}}},
      {"\\\\", {{"\\", ""}}},
      {"a\\/b\\.c\\\\d.e\\/f", {{"a/b.c\\d", "e/f"}}},
      {"\\.", {{".", ""}}},
      {"\\..\\.", {{".", "."}}},
      {" sp ace . x", {{" sp ace ", " x"}}},
      {"%41", {{"%41", ""}}},  // no URL escapes at this layer
      {"a/b/c/d/e/f/g/h", {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""},
                           {"e", ""}, {"f", ""}, {"g", ""}, {"h", ""}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parts_of(TAO::Naming::to_name(c.text)), c.parts);
  }
}

TEST(StringifiedName, RefusesMalformedStrings) {
  const std::string cases[] = {
      "",      "/",     "a/",   "/a",  "a//b", "a.",   "a.b.c", "..",   "a/b./c",
      "\\",    "a\\",   "a\\b", "a\\%", ".a.",  "a..b", "x/.k.", std::string("a\0b", 3),
  };
  for (const std::string &c : cases) {
    SCOPED_TRACE(c);
    EXPECT_THROW(TAO::Naming::to_name(c), TAO::Naming::InvalidName);
  }
}

TEST(StringifiedName, WritesWhatItReadsBack) {
  struct Case {
    Parts parts;
    const char *text;
  };
  const Case cases[] = {
      {{{"a", ""}}, "a"},
      {{{"a", "b"}, {"c/d", ""}}, "a.b/c\\/d"},
      {{{"", ""}}, "."},
      {{{"", "k"}}, ".k"},
      {{{"x.y", "z.w"}}, "x\\.y.z\\.w"},
      {{{"\\", "\\"}}, "\\\\.\\\\"},
      {{{"a", ""}, {"", ""}, {"c", "d"}, {"", "e"}}, "a/./c.d/.e"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const TAO::Naming::Name n = make_name(c.parts);
    EXPECT_EQ(TAO::Naming::to_string(n), c.text);
    EXPECT_EQ(parts_of(TAO::Naming::to_name(TAO::Naming::to_string(n))), c.parts);
  }
  EXPECT_THROW(TAO::Naming::to_string(TAO::Naming::Name()), TAO::Naming::InvalidName);
}

}  // namespace
}  // namespace naming
}  // namespace sm_test
