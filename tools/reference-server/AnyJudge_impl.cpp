#include "AnyJudge_impl.h"

#include "common.hh"
#include "judge_recipe.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace sm_reference {
namespace {

[[noreturn]] void refuse(const std::string &what) { throw SMTest::Mismatch(what.c_str()); }

// What the Any says it holds, for the message of a failed extraction.
std::string held_type(const CORBA::Any &value) {
  CORBA::TypeCode_var tc = value.type();
  try {
    return tc->id();
  } catch (const CORBA::TypeCode::BadKind &) {
    return "a value of TypeCode kind " + std::to_string(static_cast<int>(tc->kind()));
  }
}

// Where the TypeCode that came with the value first differs from omniORB's
// (kinds, ids, names, members, bounds, content), empty when they are equal.
// Extraction alone would not see a wrong member TypeCode: it trusts equal
// repository ids.
std::string typecode_difference(CORBA::TypeCode_ptr expected, CORBA::TypeCode_ptr actual,
                                const std::string &path) {
  const CORBA::TCKind kind = expected->kind();
  if (actual->kind() != kind)
    return path + ": kind " + std::to_string(static_cast<int>(actual->kind())) + ", expected " +
           std::to_string(static_cast<int>(kind));
  switch (kind) {
    case CORBA::tk_struct:
    case CORBA::tk_except:
    case CORBA::tk_enum:
    case CORBA::tk_alias:
      if (std::strcmp(expected->id(), actual->id()) != 0)
        return path + ": id " + actual->id() + ", expected " + expected->id();
      if (std::strcmp(expected->name(), actual->name()) != 0)
        return path + ": name " + actual->name() + ", expected " + expected->name();
      break;
    default:
      break;
  }
  switch (kind) {
    case CORBA::tk_struct:
    case CORBA::tk_except:
    case CORBA::tk_enum: {
      const CORBA::ULong n = expected->member_count();
      if (actual->member_count() != n)
        return path + ": " + std::to_string(actual->member_count()) + " members, expected " +
               std::to_string(n);
      for (CORBA::ULong i = 0; i < n; ++i) {
        const std::string member = path + "." + expected->member_name(i);
        if (std::strcmp(expected->member_name(i), actual->member_name(i)) != 0)
          return member + ": named " + actual->member_name(i);
        if (kind == CORBA::tk_enum) continue;
        CORBA::TypeCode_var e = expected->member_type(i), a = actual->member_type(i);
        std::string d = typecode_difference(e, a, member);
        if (!d.empty()) return d;
      }
      return "";
    }
    case CORBA::tk_sequence:
    case CORBA::tk_string:
    case CORBA::tk_wstring:
      if (actual->length() != expected->length())
        return path + ": bound " + std::to_string(actual->length()) + ", expected " +
               std::to_string(expected->length());
      if (kind != CORBA::tk_sequence) return "";
      [[fallthrough]];
    case CORBA::tk_alias: {
      CORBA::TypeCode_var e = expected->content_type(), a = actual->content_type();
      return typecode_difference(e, a, path + "<content>");
    }
    default:
      return "";
  }
}

// judge_types.h must say what omniORB's TypeCode says: member names in
// order, the number of enumerators, a sequence behind a sequence's alias.
template <class T>
void check_listing(const char *name, CORBA::TypeCode_ptr tc) {
  std::string problem;
  if constexpr (std::is_enum_v<T>) {
    if (tc->member_count() != sm_judge::Enum_Count<T>::value) problem = "enumerator count";
  } else if constexpr (sm_judge::is_sequence<T>::value) {
    CORBA::TypeCode_var content = tc->kind() == CORBA::tk_alias ? tc->content_type()
                                                                 : CORBA::TypeCode::_duplicate(tc);
    if (content->kind() != CORBA::tk_sequence) problem = "not a sequence";
  } else {
    std::vector<std::string> listed;
    sm_judge::Members<T>::each([&](const char *member, auto) { listed.push_back(member); });
    if (listed.size() != tc->member_count()) problem = "member count";
    for (CORBA::ULong i = 0; problem.empty() && i < listed.size(); ++i)
      if (listed[i] != tc->member_name(i)) problem = "member " + listed[i];
  }
  if (!problem.empty())
    refuse(std::string(name) + ": judge_types.h disagrees with the IDL: " + problem);
}

template <class T>
CORBA::Any *judge_value(const char *name, CORBA::TypeCode_ptr tc, const CORBA::Any &value) {
  check_listing<T>(name, tc);
  const T expected = sm_judge::recipe_value<T>();
  const std::string not_extracted = std::string(name) + ": not extracted: the Any holds ";
  std::string difference;
  if constexpr (std::is_enum_v<T>) {
    T got;
    if (!(value >>= got)) refuse(not_extracted + held_type(value));
    difference = sm_judge::first_difference(expected, got, name);
  } else {
    const T *got = nullptr;
    if (!(value >>= got)) refuse(not_extracted + held_type(value));
    difference = sm_judge::first_difference(expected, *got, name);
  }
  // A wrong TypeCode is the likelier cause of a wrong value: it is named first.
  CORBA::TypeCode_var sent = value.type();
  const std::string tc_difference = typecode_difference(tc, sent, std::string(name) + " TypeCode");
  if (!tc_difference.empty()) difference = tc_difference;
  if (!difference.empty()) refuse(difference);
  CORBA::Any *result = new CORBA::Any;
  *result <<= expected;
  return result;
}

template <class T>
CORBA::Any *give_value(const char *name, CORBA::TypeCode_ptr tc) {
  check_listing<T>(name, tc);
  CORBA::Any *result = new CORBA::Any;
  *result <<= sm_judge::recipe_value<T>();
  return result;
}

struct Judge_Row {
  const char *name;
  CORBA::Any *(*judge)(const char *, CORBA::TypeCode_ptr, const CORBA::Any &);
  CORBA::Any *(*give)(const char *, CORBA::TypeCode_ptr);
  const CORBA::TypeCode_ptr *tc;  // omniORB's constant, set during static initialisation
};

const Judge_Row judge_table[] = {
#define SM_JUDGE_ROW(NS, T) {#T, &judge_value<NS::T>, &give_value<NS::T>, &NS::_tc_##T},
#define SM_JUDGE_ENUM(NS, T, COUNT) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_SEQUENCE(NS, T) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_RECORD(NS, T, MEMBERS) SM_JUDGE_ROW(NS, T)
#define SM_JUDGE_EXCEPTION(NS, T, MEMBERS) SM_JUDGE_ROW(NS, T)
#include "judge_types.h"
#undef SM_JUDGE_ROW
#undef SM_JUDGE_ENUM
#undef SM_JUDGE_SEQUENCE
#undef SM_JUDGE_RECORD
#undef SM_JUDGE_EXCEPTION
};

}  // namespace

CORBA::Any *AnyJudge_impl::judge(const char *type_name, const CORBA::Any &value) {
  for (const Judge_Row &row : judge_table)
    if (std::strcmp(row.name, type_name) == 0) return row.judge(row.name, *row.tc, value);
  refuse(std::string("no type named ") + type_name);
}

CORBA::Any *AnyJudge_impl::give(const char *type_name) {
  for (const Judge_Row &row : judge_table)
    if (std::strcmp(row.name, type_name) == 0) return row.give(row.name, *row.tc);
  refuse(std::string("no type named ") + type_name);
}

}  // namespace sm_reference
