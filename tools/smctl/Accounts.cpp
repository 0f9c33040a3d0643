#include "Accounts.h"

#include "Errors.h"
#include "Failure.h"

#include <cstdio>
#include <cstdlib>

namespace smctl {
namespace {

const char *const day_names[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

[[noreturn]] void bad_period(const std::string &why) {
  usage_error("--login-period: " + why +
              " (form: [YYYY-MM-DD..YYYY-MM-DD/]HH:MM[:SS]-HH:MM[:SS][/DAYS], days like mon-fri or sat,sun)");
}

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

bool all_digits(const std::string &s, std::size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

Norvsm::Date parse_date(const std::string &s) {
  Norvsm::Date d;
  d.year = d.month = d.day = 0;
  if (s.empty()) return d;  // no bound
  const std::vector<std::string> p = split(s, '-');
  if (p.size() != 3 || !all_digits(p[0], 4) || !all_digits(p[1], 2) || !all_digits(p[2], 2))
    bad_period("a date is YYYY-MM-DD");
  d.year = static_cast<CORBA::Short>(std::atoi(p[0].c_str()));
  d.month = static_cast<CORBA::Short>(std::atoi(p[1].c_str()));
  d.day = static_cast<CORBA::Short>(std::atoi(p[2].c_str()));
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) bad_period("no such date " + s);
  return d;
}

Norvsm::Time parse_time(const std::string &s) {
  const std::vector<std::string> p = split(s, ':');
  if ((p.size() != 2 && p.size() != 3) || !all_digits(p[0], 2) || !all_digits(p[1], 2) ||
      (p.size() == 3 && !all_digits(p[2], 2)))
    bad_period("a time is HH:MM or HH:MM:SS");
  Norvsm::Time t;
  t.hour = static_cast<CORBA::Short>(std::atoi(p[0].c_str()));
  t.minute = static_cast<CORBA::Short>(std::atoi(p[1].c_str()));
  t.second = p.size() == 3 ? static_cast<CORBA::Short>(std::atoi(p[2].c_str())) : 0;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) bad_period("no such time " + s);
  return t;
}

int day_index(const std::string &name) {
  for (int i = 0; i < 7; ++i)
    if (name == day_names[i]) return i;
  bad_period("unknown day; days are sun, mon, tue, wed, thu, fri, sat");
}

std::string date_text(const Norvsm::Date &d) {
  if (d.year == 0 && d.month == 0 && d.day == 0) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string time_text(const Norvsm::Time &t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

Json date_json(const Norvsm::Date &d) {
  return Json::object().set("year", Json::number(d.year)).set("month", Json::number(d.month)).set("day", Json::number(d.day));
}

Json time_json(const Norvsm::Time &t) {
  return Json::object()
      .set("hour", Json::number(t.hour))
      .set("minute", Json::number(t.minute))
      .set("second", Json::number(t.second));
}

}  // namespace

Norvsm::LoginDuration parse_login_period(const std::string &text) {
  std::vector<std::string> parts = split(text, '/');
  Norvsm::LoginDuration d;
  d.StartDate = parse_date("");
  d.EndDate = parse_date("");
  std::size_t at = 0;
  if (parts.size() > 3) bad_period("too many '/' parts");
  if (!parts.empty() && parts[0].find("..") != std::string::npos) {
    const std::size_t dots = parts[0].find("..");
    d.StartDate = parse_date(parts[0].substr(0, dots));
    d.EndDate = parse_date(parts[0].substr(dots + 2));
    ++at;
  }
  if (at >= parts.size()) bad_period("the time range is missing");
  const std::vector<std::string> times = split(parts[at], '-');
  if (times.size() != 2) bad_period("a time range is FROM-TO");
  d.StartTime = parse_time(times[0]);
  d.EndTime = parse_time(times[1]);
  ++at;
  if (at < parts.size()) {
    bool flags[7] = {false, false, false, false, false, false, false};
    for (const std::string &item : split(parts[at], ',')) {
      const std::vector<std::string> range = split(item, '-');
      if (range.size() == 1) {
        flags[day_index(range[0])] = true;
      } else if (range.size() == 2) {
        // mon-fri; a range may wrap over the week's end (fri-mon).
        int i = day_index(range[0]);
        const int last = day_index(range[1]);
        for (;; i = (i + 1) % 7) {
          flags[i] = true;
          if (i == last) break;
        }
      } else {
        bad_period("a day range is FROM-TO");
      }
    }
    d.WeekDays.length(7);
    for (CORBA::ULong i = 0; i < 7; ++i) d.WeekDays[i] = flags[i];
    ++at;
  }
  if (at != parts.size()) bad_period("unexpected text after the days");
  return d;
}

std::string login_period_text(const Norvsm::LoginDuration &d) {
  std::string out;
  const std::string from = date_text(d.StartDate), to = date_text(d.EndDate);
  if (!from.empty() || !to.empty()) out = from + ".." + to + "/";
  out += time_text(d.StartTime) + "-" + time_text(d.EndTime);
  if (d.WeekDays.length() == 7) {
    std::string days;
    for (CORBA::ULong i = 0; i < 7; ++i)
      if (d.WeekDays[i]) days += (days.empty() ? "" : ",") + std::string(day_names[i]);
    out += "/" + (days.empty() ? std::string("never") : days);
  } else if (d.WeekDays.length() != 0) {
    out += "/(" + std::to_string(d.WeekDays.length()) + " day flags)";
  }
  return out;
}

std::string account_type(Norvsm::UserType t) {
  switch (t) {
    case Norvsm::COMMON_USER: return "common";
    case Norvsm::ADMIN_USER: return "admin";
    case Norvsm::NE_USER: return "ne";
  }
  return user_type_name(t);
}

std::string account_state(const Norvsm::UserAccount &a) {
  std::string s;
  auto add = [&s](const char *w) { s += (s.empty() ? "" : ", ") + std::string(w); };
  if (a.onLine) add("online");
  if (a.lockflag) add("locked");
  if (!a.accountValidity) add("disabled");
  return s.empty() ? "-" : s;
}

Json account_json(const Norvsm::UserAccount &a) {
  Json periods = Json::array();
  for (CORBA::ULong i = 0; i < a.loginDurations.length(); ++i) {
    const Norvsm::LoginDuration &d = a.loginDurations[i];
    Json days = Json::array();
    for (CORBA::ULong k = 0; k < d.WeekDays.length(); ++k) days.push(Json::boolean(d.WeekDays[k]));
    periods.push(Json::object()
                     .set("StartDate", date_json(d.StartDate))
                     .set("EndDate", date_json(d.EndDate))
                     .set("StartTime", time_json(d.StartTime))
                     .set("EndTime", time_json(d.EndTime))
                     .set("WeekDays", std::move(days)));
  }
  return Json::object()
      .set("userid", Json::number(a.userid))
      .set("user", Json::string(utf8_of(a.user.name.in())))
      .set("UserFullName", Json::string(utf8_of(a.UserFullName.in())))
      .set("userDesc", Json::string(utf8_of(a.userDesc.in())))
      .set("usrType", Json::string(user_type_name(a.usrType)))
      .set("loginDurations", std::move(periods))
      .set("accountValidity", Json::boolean(a.accountValidity))
      .set("pwdStatus", Json::number(a.pwdStatus))
      .set("igflag", Json::boolean(a.igflag))
      .set("lockflag", Json::boolean(a.lockflag))
      .set("onLine", Json::boolean(a.onLine))
      .set("LoginTime", iso_time(a.LoginTime))
      .set("TerminalID", Json::string(valid_utf8(a.TerminalID.in())))
      .set("ChangePwdDate", iso_time(a.ChangePwdDate))
      .set("pwdMinValidDays", Json::number(a.pwdMinValidDays))
      .set("pwdMinValidDate", iso_time(a.pwdMinValidDate))
      .set("pwdMaxValidDays", Json::number(a.pwdMaxValidDays))
      .set("pwdMaxValidDate", iso_time(a.pwdMaxValidDate))
      .set("usingUserInactivePolicy", Json::boolean(a.usingUserInactivePolicy))
      .set("noLoginPolicy", Json::number(a.noLoginPolicy))
      .set("loginMaxInterval", Json::number(a.loginMaxInterval))
      .set("maxLoginNum", Json::number(a.maxLoginNum))
      .set("userInactiveTime", Json::number(a.userInactiveTime));
}

std::vector<std::pair<std::string, std::string>> account_lines(const Norvsm::UserAccount &a) {
  std::string periods;
  for (CORBA::ULong i = 0; i < a.loginDurations.length(); ++i)
    periods += (i ? "; " : "") + login_period_text(a.loginDurations[i]);
  auto days = [](CORBA::Short n) { return n == 0 ? std::string("-") : std::to_string(n); };
  auto text = [](const std::string &s) { return s.empty() ? std::string("-") : s; };
  return {
      {"id", std::to_string(a.userid)},
      {"name", utf8_of(a.user.name.in())},
      {"full name", text(utf8_of(a.UserFullName.in()))},
      {"description", text(utf8_of(a.userDesc.in()))},
      {"type", account_type(a.usrType)},
      {"login periods", periods.empty() ? "any time" : periods},
      {"account valid", yes_no(a.accountValidity)},
      {"password status", std::to_string(a.pwdStatus)},
      {"ig flag", yes_no(a.igflag)},
      {"locked", yes_no(a.lockflag)},
      {"online", yes_no(a.onLine)},
      {"last login", local_time(a.LoginTime)},
      {"terminal", text(valid_utf8(a.TerminalID.in()))},
      {"password changed", local_time(a.ChangePwdDate)},
      {"password min days", days(a.pwdMinValidDays)},
      {"password min date", local_time(a.pwdMinValidDate)},
      {"password max days", days(a.pwdMaxValidDays)},
      {"password max date", local_time(a.pwdMaxValidDate)},
      {"inactivity policy", yes_no(a.usingUserInactivePolicy)},
      {"no-login policy", std::to_string(a.noLoginPolicy)},
      {"login max interval", std::to_string(a.loginMaxInterval)},
      {"max sessions", a.maxLoginNum == 0 ? std::string("no limit") : std::to_string(a.maxLoginNum)},
      {"inactive days", std::to_string(a.userInactiveTime)},
  };
}

}  // namespace smctl
