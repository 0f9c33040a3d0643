#include "orb/core/String.h"

#include <cstring>
#include <cwchar>

namespace TAO {
const char shared_empty_string[1] = {0};
const CORBA::WChar shared_empty_wstring[1] = {0};
}  // namespace TAO

namespace CORBA {

char *string_alloc(ULong len) {
  char *s = new char[std::size_t(len) + 1];
  s[0] = '\0';
  return s;
}

char *string_dup(const char *s) {
  if (s == nullptr) return nullptr;
  const std::size_t n = std::strlen(s);
  char *d = new char[n + 1];
  std::memcpy(d, s, n + 1);
  return d;
}

void string_free(char *s) {
  if (s != TAO::shared_empty_string) delete[] s;
}

WChar *wstring_alloc(ULong len) {
  WChar *s = new WChar[std::size_t(len) + 1];
  s[0] = 0;
  return s;
}

WChar *wstring_dup(const WChar *s) {
  if (s == nullptr) return nullptr;
  const std::size_t n = std::wcslen(s);
  WChar *d = new WChar[n + 1];
  std::wmemcpy(d, s, n + 1);
  return d;
}

void wstring_free(WChar *s) {
  if (s != TAO::shared_empty_wstring) delete[] s;
}

}  // namespace CORBA
