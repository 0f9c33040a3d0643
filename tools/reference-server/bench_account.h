// The accounts of the server's bench mode (Bench_Mode.h), shared with the
// bench clients, which send the same kind of account to createUser and
// check what loadAllUsers returns: account i of any count is always the
// same. They look like a directory's: short names, a full name and a
// description, one login period on weekdays.
//
// Plain C++ over either ORB's own types: include this header after the
// ORB's declarations of module Norvsm.
#ifndef SM_REFERENCE_SERVER_BENCH_ACCOUNT_H
#define SM_REFERENCE_SERVER_BENCH_ACCOUNT_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace sm_bench_account {

inline std::string text(const char *format, std::uint32_t i) {
  char s[96];
  std::snprintf(s, sizeof s, format, static_cast<unsigned>(i));
  return s;
}

inline std::wstring wide(const char *format, std::uint32_t i) {
  const std::string s = text(format, i);
  return std::wstring(s.begin(), s.end());
}

inline std::wstring user_name(std::uint32_t i) { return wide("user%06u", i); }

template <class Account>
void fill(Account &a, std::uint32_t i) {
  a.userid = static_cast<std::int32_t>(i);
  a.user.name = user_name(i).c_str();
  a.UserFullName = wide("Operator %06u of the network centre", i).c_str();
  a.userDesc = wide("account %u, maintenance shift, created by the directory import", i).c_str();
  a.usrType = i % 10 == 0 ? Norvsm::ADMIN_USER : Norvsm::COMMON_USER;
  a.loginDurations.length(1);
  auto &d = a.loginDurations[0];
  d.StartDate.year = 2024;
  d.StartDate.month = 1;
  d.StartDate.day = 1;
  d.EndDate.year = 2030;
  d.EndDate.month = 12;
  d.EndDate.day = 31;
  d.StartTime.hour = 7;
  d.StartTime.minute = 0;
  d.StartTime.second = 0;
  d.EndTime.hour = 19;
  d.EndTime.minute = 30;
  d.EndTime.second = 0;
  d.WeekDays.length(7);
  for (std::uint32_t k = 0; k < 7; ++k) d.WeekDays[k] = k < 5;
  a.accountValidity = true;
  a.pwdStatus = static_cast<std::int16_t>(i % 3);
  a.igflag = false;
  a.lockflag = i % 97 == 0;
  a.onLine = i % 7 == 0;
  a.LoginTime = static_cast<std::int32_t>(1700000000 + i % 100000000);
  a.TerminalID = (text("10.%u.", i >> 16 & 0xFF) + text("%u.", i >> 8 & 0xFF) +
                  text("%u", i & 0xFF)).c_str();
  a.ChangePwdDate = static_cast<std::int32_t>(1690000000 + i % 100000000);
  a.pwdMinValidDays = 1;
  a.pwdMinValidDate = 1690086400;
  a.pwdMaxValidDays = 90;
  a.pwdMaxValidDate = 1697776000;
  a.usingUserInactivePolicy = true;
  a.noLoginPolicy = 0;
  a.loginMaxInterval = 30;
  a.maxLoginNum = 5;
  a.userInactiveTime = 60;
}

}  // namespace sm_bench_account

#endif
