#include "Names.h"

#include <unicode/uscript.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <vector>

namespace sm_emulator {
namespace {

// One checker for the process, set up once; ICU allows concurrent checks
// on a configured checker.
class Checker {
public:
  Checker() {
    UErrorCode status = U_ZERO_ERROR;
    allowed_ = uset_openEmpty();
    uset_addAll(allowed_, uspoof_getRecommendedSet(&status));
    uset_addAll(allowed_, uspoof_getInclusionSet(&status));
    uset_addRange(allowed_, 0x20, 0x7E);
    uset_freeze(allowed_);
    checker_ = uspoof_open(&status);
    uspoof_setAllowedChars(checker_, allowed_, &status);
    uspoof_setRestrictionLevel(checker_, USPOOF_MODERATELY_RESTRICTIVE);
    uspoof_setChecks(checker_,
                     USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_CHAR_LIMIT | USPOOF_MIXED_NUMBERS |
                         USPOOF_HIDDEN_OVERLAY,
                     &status);
    if (U_FAILURE(status)) error_ = u_errorName(status);
  }
  ~Checker() {
    uspoof_close(checker_);
    uset_close(allowed_);
  }
  Checker(const Checker &) = delete;
  Checker &operator=(const Checker &) = delete;

  const USpoofChecker *get() const {
    if (!error_.empty()) throw std::runtime_error("ICU's spoof checker is not available: " + error_);
    return checker_;
  }
  bool allowed(UChar32 c) const { return uset_contains(allowed_, c); }

private:
  USet *allowed_ = nullptr;
  USpoofChecker *checker_ = nullptr;
  std::string error_;
};

const Checker &checker() {
  static const Checker instance;
  return instance;
}

std::vector<UChar32> code_points(const std::string &s) {
  std::vector<UChar32> out;
  const auto *p = reinterpret_cast<const uint8_t *>(s.data());
  const int32_t n = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c = 0;
    U8_NEXT(p, i, n, c);
    out.push_back(c);
  }
  return out;
}

std::string code(UChar32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// "Latin and Cyrillic": the scripts of the name's letters.
std::string scripts_of(const std::vector<UChar32> &chars) {
  std::set<std::string> names;
  for (UChar32 c : chars) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    names.insert(uscript_getName(script));
  }
  std::string out;
  std::size_t i = 0;
  for (const std::string &n : names) out += (i++ == 0 ? "" : i == names.size() ? " and " : ", ") + n;
  return out;
}

}  // namespace

std::string identifier_problem(const std::string &name) {
  const Checker &c = checker();
  UErrorCode status = U_ZERO_ERROR;
  const int32_t failed =
      uspoof_check2UTF8(c.get(), name.data(), static_cast<int32_t>(name.size()), nullptr, &status);
  if (U_FAILURE(status)) return std::string("the name cannot be checked (") + u_errorName(status) + ")";
  if (failed == 0) return {};
  const std::vector<UChar32> chars = code_points(name);
  if (failed & USPOOF_CHAR_LIMIT)
    for (UChar32 ch : chars)
      if (ch < 0 || !c.allowed(ch))
        return "the name holds " + (ch < 0 ? std::string("bytes that are no UTF-8") : code(ch)) +
               ", which is not a character of names (it can pass for another one, or for none)";
  if (failed & USPOOF_RESTRICTION_LEVEL)
    return "the name mixes the scripts " + scripts_of(chars) + ", which lets it pass for another name";
  if (failed & USPOOF_MIXED_NUMBERS) return "the name mixes digits of several number systems";
  if (failed & USPOOF_INVISIBLE) return "the name repeats a combining mark, which does not show";
  return "the name holds characters that let it pass for another name";
}

std::string skeleton(const std::string &name) {
  UErrorCode status = U_ZERO_ERROR;
  std::string out(name.size() * 4 + 16, '\0');
  int32_t n = uspoof_getSkeletonUTF8(checker().get(), 0, name.data(), static_cast<int32_t>(name.size()), &out[0],
                                     static_cast<int32_t>(out.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(n) + 1, '\0');
    n = uspoof_getSkeletonUTF8(checker().get(), 0, name.data(), static_cast<int32_t>(name.size()), &out[0],
                               static_cast<int32_t>(out.size()), &status);
  }
  if (U_FAILURE(status)) return name;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace sm_emulator
