#include "Account.h"

#include "Convert.h"
#include "Names.h"

#include <cstdio>
#include <ctime>
#include <map>

namespace sm_emulator {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool no_date(const Date_Value &d) { return d.year == 0 && d.month == 0 && d.day == 0; }

bool valid_date(const Date_Value &d) {
  if (no_date(d)) return true;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1970 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  const int last = days[d.month - 1] + (d.month == 2 && leap(d.year) ? 1 : 0);
  return d.day <= last;
}

bool valid_time(const Time_Value &t) {
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

long date_number(short year, short month, short day) { return year * 10000L + month * 100L + day; }
long date_number(const Date_Value &d) { return date_number(d.year, d.month, d.day); }

Norvsm::Date date_of(const Date_Value &d) {
  Norvsm::Date out;
  out.year = d.year, out.month = d.month, out.day = d.day;
  return out;
}

Norvsm::Time time_of(const Time_Value &t) {
  Norvsm::Time out;
  out.hour = t.hour, out.minute = t.minute, out.second = t.second;
  return out;
}

}  // namespace

Norvsm::UserAccount account_of(Core &core, const User &u, bool with_periods) {
  Norvsm::UserAccount a;
  a.userid = u.id;
  a.user = user_name(u.name);
  a.UserFullName = wide_dup(u.full_name);
  a.userDesc = wide_dup(u.description);
  a.usrType = core.is_admin(u.id)              ? Norvsm::ADMIN_USER
              : u.type == Stored_Type::NE      ? Norvsm::NE_USER
                                               : Norvsm::COMMON_USER;
  if (with_periods) {
    a.loginDurations.length(static_cast<CORBA::ULong>(u.periods.size()));
    for (CORBA::ULong i = 0; i < a.loginDurations.length(); ++i) {
      const Login_Period &p = u.periods[i];
      Norvsm::LoginDuration &d = a.loginDurations[i];
      d.StartDate = date_of(p.start_date);
      d.EndDate = date_of(p.end_date);
      d.StartTime = time_of(p.start_time);
      d.EndTime = time_of(p.end_time);
      d.WeekDays.length(static_cast<CORBA::ULong>(p.week_days.size()));
      for (CORBA::ULong k = 0; k < d.WeekDays.length(); ++k) d.WeekDays[k] = p.week_days[k];
    }
  }
  a.accountValidity = u.account_valid;
  // An expired password must be changed, as if an administrator had said so.
  const bool expired = u.pwd_max_days > 0 && Core::now() >= u.pwd_changed + u.pwd_max_days * day_seconds;
  a.pwdStatus = expired && u.pwd_status == 0 ? 1 : u.pwd_status;
  a.igflag = u.igflag;
  a.lockflag = core.is_locked(u);
  a.onLine = core.online(u.id);
  a.LoginTime = clamp_long(u.last_login);
  a.TerminalID = CORBA::string_dup(u.terminal.c_str());
  a.ChangePwdDate = clamp_long(u.pwd_changed);
  a.pwdMinValidDays = u.pwd_min_days;
  a.pwdMinValidDate = u.pwd_min_days > 0 ? clamp_long(u.pwd_changed + u.pwd_min_days * day_seconds) : 0;
  a.pwdMaxValidDays = u.pwd_max_days;
  a.pwdMaxValidDate = u.pwd_max_days > 0 ? clamp_long(u.pwd_changed + u.pwd_max_days * day_seconds) : 0;
  a.usingUserInactivePolicy = u.inactive_policy;
  a.noLoginPolicy = u.no_login_policy;
  a.loginMaxInterval = u.login_max_interval;
  a.maxLoginNum = u.max_login_num;
  a.userInactiveTime = u.inactive_days;
  return a;
}

Period_Problem check_periods(const Norvsm::LoginDurationSeq &durations) {
  User u;
  u.periods = periods_of(durations);
  const Value_Problem v = account_values_problem(u);
  return {v.what, v.kind == Value_Problem::Date};
}

std::vector<Login_Period> periods_of(const Norvsm::LoginDurationSeq &durations) {
  std::vector<Login_Period> out;
  for (CORBA::ULong i = 0; i < durations.length(); ++i) {
    const Norvsm::LoginDuration &d = durations[i];
    Login_Period p;
    p.start_date = {d.StartDate.year, d.StartDate.month, d.StartDate.day};
    p.end_date = {d.EndDate.year, d.EndDate.month, d.EndDate.day};
    p.start_time = {d.StartTime.hour, d.StartTime.minute, d.StartTime.second};
    p.end_time = {d.EndTime.hour, d.EndTime.minute, d.EndTime.second};
    for (CORBA::ULong k = 0; k < d.WeekDays.length(); ++k) p.week_days.push_back(d.WeekDays[k] != 0);
    out.push_back(std::move(p));
  }
  return out;
}

bool within_periods(const std::vector<Login_Period> &periods, std::int64_t when) {
  if (periods.empty()) return true;
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm local {};
  localtime_r(&t, &local);
  const long today = date_number(static_cast<short>(local.tm_year + 1900),
                                 static_cast<short>(local.tm_mon + 1), static_cast<short>(local.tm_mday));
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  for (const Login_Period &p : periods) {
    const Date_Value &s = p.start_date, &e = p.end_date;
    if (!(s.year == 0 && s.month == 0 && s.day == 0) && today < date_number(s.year, s.month, s.day))
      continue;
    if (!(e.year == 0 && e.month == 0 && e.day == 0) && today > date_number(e.year, e.month, e.day))
      continue;
    if (!p.week_days.empty() && !p.week_days[static_cast<std::size_t>(local.tm_wday)]) continue;
    const long from = p.start_time.hour * 3600L + p.start_time.minute * 60L + p.start_time.second;
    const long to = p.end_time.hour * 3600L + p.end_time.minute * 60L + p.end_time.second;
    const bool in_time = from <= to ? seconds >= from && seconds <= to : seconds >= from || seconds <= to;
    if (in_time) return true;
  }
  return false;
}

std::string name_problem(const std::string &name) {
  if (name.empty()) return "the name is empty";
  if (characters(name) > max_name_length)
    return "the name is longer than " + std::to_string(max_name_length) + " characters";
  if (const char32_t c = first_unprintable(name)) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string("the name holds ") +
           (format_character(c) ? "an invisible format character (" : "a control character (") + code +
           "), which would let it pass for another name";
  }
  if (name.front() == ' ' || name.back() == ' ') return "the name begins or ends with a space";
  if (name.find("\xEF\xBF\xBD") != std::string::npos) return "the name holds characters that are not allowed";
  return identifier_problem(name);
}

std::string lookalike(const std::string &name, const std::vector<std::string> &others) {
  const std::string mine = skeleton(name);
  for (const std::string &o : others)
    if (o != name && skeleton(o) == mine) return o;
  return {};
}

Value_Problem account_values_problem(const User &u) {
  for (std::size_t i = 0; i < u.periods.size(); ++i) {
    const Login_Period &p = u.periods[i];
    const std::string which = "login period " + std::to_string(i + 1);
    if (!valid_date(p.start_date) || !valid_date(p.end_date)) return {Value_Problem::Date, which + ": no such date"};
    if (!no_date(p.start_date) && !no_date(p.end_date) &&
        date_number(p.start_date) > date_number(p.end_date))
      return {Value_Problem::Duration, which + ": ends before it starts"};
    if (!valid_time(p.start_time) || !valid_time(p.end_time)) return {Value_Problem::Duration, which + ": no such time"};
    if (!p.week_days.empty() && p.week_days.size() != 7)
      return {Value_Problem::Duration, which + ": week days must be empty or seven flags"};
  }
  const struct {
    bool bad;
    const char *what;
  } values[] = {
      {u.pwd_min_days < 0, "pwdMinValidDays is negative"},
      {u.pwd_max_days < 0, "pwdMaxValidDays is negative"},
      {u.pwd_max_days > 0 && u.pwd_min_days > u.pwd_max_days, "pwdMinValidDays is above pwdMaxValidDays"},
      {u.inactive_days < 0, "userInactiveTime is negative"},
      {u.max_login_num < 0, "maxLoginNum is negative"},
      {u.login_max_interval < 0, "loginMaxInterval is negative"},
      {u.pwd_status < 0 || u.pwd_status > 2, "pwdStatus is not 0, 1 or 2"},
  };
  for (const auto &v : values)
    if (v.bad) return {Value_Problem::Bad_Param, v.what};
  return {};
}

std::string state_problem(const State &state) {
  if (state.users.size() > max_accounts)
    return "more than " + std::to_string(max_accounts) + " accounts (" + std::to_string(state.users.size()) + ")";
  auto names_problem = [](const char *kind, const std::vector<std::string> &names) -> std::string {
    std::map<std::string, std::string> by_skeleton;
    for (const std::string &n : names) {
      if (const std::string why = name_problem(n); !why.empty())
        return std::string(kind) + " " + printable(n) + ": " + why;
      const auto [at, fresh] = by_skeleton.emplace(skeleton(n), n);
      if (!fresh)
        return std::string(kind) + " " + printable(n) + ": looks like the " + kind + " " + printable(at->second);
    }
    return {};
  };
  std::vector<std::string> names;
  for (const User &u : state.users) {
    names.push_back(u.name);
    if (const Value_Problem v = account_values_problem(u); v.kind != Value_Problem::None)
      return "account " + printable(u.name) + ": " + v.what;
  }
  if (std::string why = names_problem("account", names); !why.empty()) return why;
  names.clear();
  for (const Group &g : state.groups) names.push_back(g.name);
  return names_problem("group", names);
}

CORBA::ULong checksum(Core &core, const User &u) {
  // FNV-1a over the account's settings, its groups and its password hash.
  std::uint32_t h = 2166136261u;
  auto mix = [&h](const std::string &s) {
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    h = (h ^ 0xFFu) * 16777619u;  // field separator
  };
  auto num = [&mix](std::int64_t v) { mix(std::to_string(v)); };
  num(u.id), mix(u.name), mix(u.full_name), mix(u.description), num(static_cast<int>(u.type));
  for (const Login_Period &p : u.periods) {
    num(p.start_date.year), num(p.start_date.month), num(p.start_date.day);
    num(p.end_date.year), num(p.end_date.month), num(p.end_date.day);
    num(p.start_time.hour), num(p.start_time.minute), num(p.start_time.second);
    num(p.end_time.hour), num(p.end_time.minute), num(p.end_time.second);
    for (bool d : p.week_days) num(d);
  }
  num(u.account_valid), num(u.pwd_status), num(u.igflag), num(u.pwd_min_days), num(u.pwd_max_days);
  num(u.inactive_policy), num(u.no_login_policy), num(u.login_max_interval), num(u.max_login_num);
  num(u.inactive_days), mix(u.password_hash);
  for (const Group *g : core.groups_of(u.id)) mix(g->name);
  for (const Sub_Res_Grant &g : u.sub_res) mix(g.so_oid), mix(g.sub_res_oid), num(g.sub_res_type), mix(g.access_name);
  return h;
}

}  // namespace sm_emulator
