// Every record, sequence, enumeration and exception of the contract, judged
// by omniORB. Our client builds each value by judge_recipe.h with our types
// and sends it in an Any to the reference server's AnyJudge, where omniORB's
// generated operator>>= extracts it and compares it member by member with
// omniORB's own value of the recipe; that value comes back in an Any, and our
// operator>>= must extract a value that encodes exactly like ours.
//
// What this catches: a TypeCode that omniORB does not take as the IDL's
// (ids, names, member kinds, aliases), a value whose members travel in
// another order or size than the IDL's, an Any marshalled wrongly either
// way, and wide and Latin-1 strings that do not survive the trip.
#include "any_judge_proxy.h"
#include "interop_test.h"
#include "unit/round_trip.h"

#include "tools/reference-server/judge_recipe.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

namespace sm_test {
namespace {

constexpr const char judge_name[] = "AnyJudge";

// What came back from judge(): "" when omniORB took the value and we took
// omniORB's, else what went wrong.
typedef std::string (*Judge_Run)(SMTest::AnyJudge_ptr, const char *type_name);

std::string called(SMTest::AnyJudge_ptr judge, const char *type_name, const CORBA::Any &sent,
                   CORBA::Any_var &back) {
  try {
    back = judge->judge(type_name, sent);
    return "";
  } catch (const SMTest::Mismatch &m) {
    return std::string("omniORB refused it: ") + m.what.in();
  } catch (const CORBA::Exception &e) {
    return describe(e);
  }
}

template <class T, const CORBA::TypeCode_ptr *TC>
std::string judged(SMTest::AnyJudge_ptr judge, const char *type_name) {
  const T ours = sm_judge::recipe_value<T>();
  CORBA::Any sent;
  sent <<= ours;
  CORBA::Any_var back;
  const std::string failure = called(judge, type_name, sent, back);
  if (!failure.empty()) return failure;
  CORBA::TypeCode_var theirs_tc = back->type();
  if (!theirs_tc->equal(*TC)) return "omniORB's TypeCode is not equal to ours";
  std::string difference;
  if constexpr (std::is_enum_v<T>) {
    T theirs{};
    if (!(back.in() >>= theirs)) return "omniORB's value not extracted";
    difference = sm_judge::first_difference(ours, theirs, type_name);
  } else {
    const T *theirs = nullptr;
    if (!(back.in() >>= theirs)) return "omniORB's value not extracted";
    if (round_trip::encoded(*theirs) == round_trip::encoded(ours)) return "";
    difference = sm_judge::first_difference(ours, *theirs, type_name);
    if (difference.empty()) difference = type_name + std::string(" (encodes differently)");
  }
  return difference.empty() ? "" : "omniORB's value differs: " + difference;
}

// An exception in an Any goes one way only. omniORB 4.2 writes and reads an
// exception's value as its members alone; the standard encoding, which this
// runtime writes (as TAO does), puts the repository id first, and omniORB
// refuses it. So omniORB builds each exception by the recipe and inserts it
// with its generated operator<<=; our runtime, which reads both forms, must
// extract a value that encodes exactly like ours.
template <class T, const CORBA::TypeCode_ptr *TC>
std::string given(SMTest::AnyJudge_ptr judge, const char *type_name) {
  const T ours = sm_judge::recipe_value<T>();
  CORBA::Any_var back;
  try {
    back = judge->give(type_name);
  } catch (const SMTest::Mismatch &m) {
    return std::string("omniORB refused it: ") + m.what.in();
  } catch (const CORBA::Exception &e) {
    return describe(e);
  }
  CORBA::TypeCode_var theirs_tc = back->type();
  if (!theirs_tc->equal(*TC)) return "omniORB's TypeCode is not equal to ours";
  const T *theirs = nullptr;
  if (!(back.in() >>= theirs)) return "omniORB's value not extracted";
  if (round_trip::encoded(*theirs) == round_trip::encoded(ours)) return "";
  const std::string difference = sm_judge::first_difference(ours, *theirs, type_name);
  return "omniORB's value differs: " +
         (difference.empty() ? type_name + std::string(" (encodes differently)") : difference);
}

struct Judge_Case {
  const char *name;
  Judge_Run run;
};

// The rows of judge_types.h: the records, sequences and enumerations, and
// apart from them the exceptions.
const Judge_Case every_value_type[] = {
#define SM_JUDGE_ROW(NS, T) {#T, &judged<NS::T, &NS::_tc_##T>},
#define SM_JUDGE_ENUM(NS, T, COUNT) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_SEQUENCE(NS, T) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_RECORD(NS, T, MEMBERS) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_EXCEPTION(NS, T, MEMBERS)
#include "tools/reference-server/judge_types.h"
#undef SM_JUDGE_ENUM
#undef SM_JUDGE_SEQUENCE
#undef SM_JUDGE_RECORD
#undef SM_JUDGE_EXCEPTION
};

const Judge_Case every_exception[] = {
#undef SM_JUDGE_ROW
#define SM_JUDGE_ROW(NS, T) {#T, &given<NS::T, &NS::_tc_##T>},
#define SM_JUDGE_ENUM(NS, T, COUNT)
#define SM_JUDGE_SEQUENCE(NS, T)
#define SM_JUDGE_RECORD(NS, T, MEMBERS)
#define SM_JUDGE_EXCEPTION(NS, T, MEMBERS) SM_JUDGE_ROW(NS, T)
#include "tools/reference-server/judge_types.h"
#undef SM_JUDGE_ROW
#undef SM_JUDGE_ENUM
#undef SM_JUDGE_SEQUENCE
#undef SM_JUDGE_RECORD
#undef SM_JUDGE_EXCEPTION
};

void PrintTo(const Judge_Case &c, std::ostream *os) { *os << c.name; }

// One test per type, so the report names each type that passed or failed.
class Judged : public Shared_Server<Judged>, public ::testing::WithParamInterface<Judge_Case> {
 protected:
  std::string run_case() {
    CORBA::Object_var obj = object(server().ior(judge_name));
    SMTest::AnyJudge_var judge = SMTest::AnyJudge::_narrow(obj.in());
    if (CORBA::is_nil(judge.in())) return "no AnyJudge";
    return GetParam().run(judge.in(), GetParam().name);
  }
};

std::string case_name(const ::testing::TestParamInfo<Judge_Case> &info) { return info.param.name; }

TEST_P(Judged, OmniOrbTakesOurValueAndWeTakeOmniOrbs) { EXPECT_EQ(run_case(), ""); }

INSTANTIATE_TEST_SUITE_P(AnyJudge, Judged, ::testing::ValuesIn(every_value_type), case_name);

// Exceptions: omniORB's value, in omniORB's form, taken by our runtime (see
// given() above).
INSTANTIATE_TEST_SUITE_P(AnyJudgeException, Judged, ::testing::ValuesIn(every_exception),
                         case_name);

template <class T>
CORBA::Any any_of(const T &value) {
  CORBA::Any a;
  a <<= value;
  return a;
}

// The recipe value of T after `change`.
template <class T, class F>
CORBA::Any altered(F &&change) {
  T value = sm_judge::recipe_value<T>();
  change(value);
  return any_of(value);
}

struct Refusal_Case {
  const char *label;
  const char *type_name;
  std::function<CORBA::Any()> value;
  const char *expected;  // the start of the Mismatch text
};

// The judge refuses what is not the named type's recipe value.
class AnyJudge_Refusal : public Shared_Server<AnyJudge_Refusal> {
 protected:
  // The text of the Mismatch, or what came instead.
  std::string refusal(const char *type_name, const CORBA::Any &sent) {
    CORBA::Object_var obj = object(server().ior(judge_name));
    SMTest::AnyJudge_var judge = SMTest::AnyJudge::_narrow(obj.in());
    if (CORBA::is_nil(judge.in())) return "no AnyJudge";
    try {
      CORBA::Any_var back = judge->judge(type_name, sent);
      return "accepted";
    } catch (const SMTest::Mismatch &m) {
      return m.what.in();
    } catch (const CORBA::Exception &e) {
      return describe(e);
    }
  }

  template <std::size_t N>
  void expect_refusals(const Refusal_Case (&cases)[N]) {
    for (const Refusal_Case &c : cases) {
      SCOPED_TRACE(c.label);
      const std::string what = refusal(c.type_name, c.value());
      EXPECT_EQ(what.substr(0, std::strlen(c.expected)), c.expected) << what;
    }
  }
};

// The recipe gives each pair the same members and the same values, so only
// the TypeCode tells them apart: omniORB's extraction must look at it.
TEST_F(AnyJudge_Refusal, SameShapeUnderAnotherNameIsNotExtracted) {
  const Refusal_Case cases[] = {
      {"record", "UserAndNEUserRel",
       [] { return any_of(sm_judge::recipe_value<Norvsm::UserAndGroupRel>()); },
       "UserAndNEUserRel: not extracted: the Any holds IDL:Norvsm/UserAndGroupRel:1.0"},
      {"enumeration", "SessionMode",
       [] { return any_of(sm_judge::recipe_value<Norvsm::SystemMode>()); },
       "SessionMode: not extracted: the Any holds IDL:Norvsm/SystemMode:1.0"},
      {"unknown name", "NoSuchType", [] { return any_of(sm_judge::recipe_value<Norvsm::Date>()); },
       "no type named NoSuchType"},
  };
  expect_refusals(cases);
}

// A value of the right type that is not the recipe's: the judge names the
// first member that differs.
TEST_F(AnyJudge_Refusal, ChangedMemberIsNamed) {
  const Refusal_Case cases[] = {
      {"short", "UserAccount",
       [] { return altered<Norvsm::UserAccount>([](auto &v) { v.pwdMaxValidDays ^= 1; }); },
       "UserAccount.pwdMaxValidDays (expected "},
      {"wide string in a nested record", "UserAccountSeq",
       [] { return altered<Norvsm::UserAccountSeq>([](auto &v) { v[1].user.name = L"\u00E9"; }); },
       "UserAccountSeq[1].user.name (text differs)"},
      {"boolean in a sequence", "WeekDaySettings",
       [] { return altered<Norvsm::WeekDaySettings>([](auto &v) { v[2] = !v[2]; }); },
       "WeekDaySettings[2] (expected "},
      {"sequence length", "EmsUserSeq",
       [] { return altered<Norvsm::EmsUserSeq>([](auto &v) { v.length(2); }); },
       "EmsUserSeq.length() (expected 3, got 2)"},
  };
  expect_refusals(cases);
}

// Exceptions come from omniORB (see given()): one of another id with the same
// members is not taken as this one.
TEST_F(AnyJudge_Refusal, ExceptionOfAnotherIdIsNotExtracted) {
  CORBA::Object_var obj = object(server().ior(judge_name));
  SMTest::AnyJudge_var judge = SMTest::AnyJudge::_narrow(obj.in());
  ASSERT_FALSE(CORBA::is_nil(judge.in()));
  CORBA::Any_var db_error = judge->give("SM_DB_ERROR");
  const Norvsm::SM_DB_ERROR *right = nullptr;
  EXPECT_TRUE(db_error.in() >>= right);
  const Norvsm::SM_MIT_ERROR *wrong = nullptr;
  EXPECT_FALSE(db_error.in() >>= wrong);
  EXPECT_EQ(wrong, nullptr);
}

// The names of the records, enumerations, exceptions and sequence typedefs
// that IDL source text declares (comments removed; no preprocessing).
std::set<std::string> declared_types(const std::string &idl) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < idl.size();) {
    const unsigned char c = static_cast<unsigned char>(idl[i]);
    if (idl.compare(i, 2, "//") == 0) {
      i = idl.find('\n', i);
      if (i == std::string::npos) break;
    } else if (std::isalnum(c) || c == '_') {
      std::size_t j = i;
      while (j < idl.size() && (std::isalnum(static_cast<unsigned char>(idl[j])) || idl[j] == '_'))
        ++j;
      tokens.push_back(idl.substr(i, j - i));
      i = j;
    } else {
      if (!std::isspace(c)) tokens.push_back(std::string(1, idl[i]));
      ++i;
    }
  }
  std::set<std::string> names;
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    const std::string &t = tokens[i];
    if ((t == "struct" || t == "enum" || t == "exception") && tokens[i + 2] == "{") {
      names.insert(tokens[i + 1]);
    } else if (t == "typedef" && tokens[i + 1] == "sequence") {
      std::size_t j = i + 2;
      for (int depth = 0; j < tokens.size(); ++j) {
        if (tokens[j] == "<") ++depth;
        if (tokens[j] == ">" && --depth == 0) break;
      }
      if (j + 1 < tokens.size()) names.insert(tokens[j + 1]);
    }
  }
  return names;
}

// judge_types.h must list every type that the contract's IDL declares, or
// the judge would skip it silently.
TEST(AnyJudge_Listing, EveryTypeOfTheIdlIsJudged) {
  const std::string source = __FILE__;  // <root>/tests/interop/any_judge_test.cpp
  const std::string root = source.substr(0, source.rfind("/tests/interop/"));
  std::set<std::string> declared;
  for (const char *file : {"common.idl", "SMCommon.idl", "Norvsm.idl"}) {
    std::ifstream in(root + "/idl/" + file);
    ASSERT_TRUE(in) << root << "/idl/" << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::set<std::string> names = declared_types(text);
    EXPECT_FALSE(names.empty()) << file;
    declared.insert(names.begin(), names.end());
  }
  std::set<std::string> listed;
  for (const Judge_Case &c : every_value_type) listed.insert(c.name);
  for (const Judge_Case &c : every_exception) listed.insert(c.name);
  EXPECT_EQ(listed, declared);
  EXPECT_EQ(listed.size(), std::size(every_value_type) + std::size(every_exception));  // no repeats
}

}  // namespace
}  // namespace sm_test
