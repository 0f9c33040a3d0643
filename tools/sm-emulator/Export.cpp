#include "Export.h"

#include "Convert.h"
#include "Json_Reader.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace sm_emulator {
namespace {

const char format_name[] = "sm_emulator state";
constexpr std::int64_t format_version = 1;

// ---- writing ----

class Writer {
public:
  std::string text;

  void string(const std::string &s) {
    text += '"';
    for (unsigned char c : s) {
      switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
          if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            text += esc;
          } else {
            text += static_cast<char>(c);  // UTF-8 as it is
          }
      }
    }
    text += '"';
  }
  void key(const char *k) {
    comma();
    string(k);
    text += ':';
    fresh_ = true;
  }
  void number(std::int64_t v) {
    comma();
    text += std::to_string(v);
  }
  void boolean(bool v) {
    comma();
    text += v ? "true" : "false";
  }
  void str(const std::string &s) {
    comma();
    string(s);
  }
  void open(char c) {
    comma();
    text += c;
    fresh_ = true;
  }
  void close(char c) {
    text += c;
    fresh_ = false;
  }

  template <class T>
  void field(const char *k, const T &v) {
    key(k);
    value(v);
  }
  // "k": an array with one object per item, whose fields `fields` writes.
  template <class Items, class Fields>
  void objects(const char *k, const Items &items, Fields fields) {
    key(k);
    open('[');
    for (const auto &item : items) {
      open('{');
      fields(item);
      close('}');
    }
    close(']');
  }

private:
  void value(bool v) { boolean(v); }
  void value(std::int64_t v) { number(v); }
  void value(std::int32_t v) { number(v); }
  void value(std::int16_t v) { number(v); }
  void value(const std::string &v) { str(v); }
  void comma() {
    if (!fresh_) text += ',';
    fresh_ = false;
  }
  bool fresh_ = true;
};

void write_sub_res(Writer &w, const std::vector<Sub_Res_Grant> &grants) {
  w.objects("subResources", grants, [&w](const Sub_Res_Grant &g) {
    w.field("object", g.so_oid);
    w.field("subResource", g.sub_res_oid);
    w.field("type", g.sub_res_type);
    w.field("access", g.access_name);
  });
}

// ---- reading ----

using Value = sm_tools::Json_Value;
using Kind = Value::Kind;

// The state nests four deep; anything much deeper is no export.
constexpr int max_depth = 16;

// Typed access with the path in every complaint.
class Reader {
public:
  Reader(const Value &v, std::string path) : v_(v), path_(std::move(path)) {}

  [[noreturn]] void bad(const std::string &what) const { throw Import_Error(path_ + ": " + what); }

  const Value &member(const char *k) const {
    if (v_.kind != Kind::Object) bad("an object expected");
    for (const auto &[name, value] : v_.members)
      if (name == k) return value;
    bad(std::string("\"") + k + "\" is missing");
  }
  Reader at(const char *k) const { return Reader(member(k), path_ + "." + k); }
  std::vector<Reader> items(const char *k) const {
    const Value &a = member(k);
    if (a.kind != Kind::Array) Reader(a, path_ + "." + k).bad("an array expected");
    std::vector<Reader> out;
    for (std::size_t i = 0; i < a.items.size(); ++i)
      out.emplace_back(a.items[i], path_ + "." + k + "[" + std::to_string(i) + "]");
    return out;
  }
  std::int64_t integer(const char *k, std::int64_t low, std::int64_t high) const {
    const Value &n = member(k);
    if (n.kind != Kind::Number || n.n < low || n.n > high)
      Reader(n, path_ + "." + k).bad("an integer from " + std::to_string(low) + " to " + std::to_string(high) + " expected");
    return n.n;
  }
  std::int32_t int32(const char *k) const { return static_cast<std::int32_t>(integer(k, INT32_MIN, INT32_MAX)); }
  std::int16_t int16(const char *k) const { return static_cast<std::int16_t>(integer(k, INT16_MIN, INT16_MAX)); }
  std::int64_t int64(const char *k) const { return integer(k, INT64_MIN / 2, INT64_MAX / 2); }
  bool flag(const char *k) const {
    const Value &b = member(k);
    if (b.kind != Kind::Bool) Reader(b, path_ + "." + k).bad("true or false expected");
    return b.b;
  }
  std::string text(const char *k) const {
    const Value &s = member(k);
    if (s.kind != Kind::String) Reader(s, path_ + "." + k).bad("a string expected");
    return s.s;
  }
  const Value &value() const { return v_; }
  const std::string &path() const { return path_; }

private:
  const Value &v_;
  std::string path_;
};

std::vector<Sub_Res_Grant> read_sub_res(const Reader &owner) {
  std::vector<Sub_Res_Grant> out;
  for (const Reader &g : owner.items("subResources"))
    out.push_back({g.text("object"), g.text("subResource"), g.int32("type"), g.text("access")});
  return out;
}

}  // namespace

std::string state_to_json(const State &state) {
  Writer w;
  w.open('{');
  w.field("format", std::string(format_name));
  w.field("version", format_version);
  w.field("nextUserId", state.next_user_id);
  w.field("staticFilterEnabled", state.static_filter_enabled);
  w.objects("users", state.users, [&w](const User &u) {
    w.field("id", u.id);
    w.field("name", u.name);
    w.field("fullName", u.full_name);
    w.field("description", u.description);
    w.field("type", static_cast<std::int32_t>(u.type));
    w.field("accountValid", u.account_valid);
    w.field("pwdStatus", u.pwd_status);
    w.field("igflag", u.igflag);
    w.field("failedLogins", u.failed_logins);
    w.field("lockedAt", u.locked_at);
    w.field("lastLogin", u.last_login);
    w.field("terminal", u.terminal);
    w.field("pwdChanged", u.pwd_changed);
    w.field("pwdMinDays", u.pwd_min_days);
    w.field("pwdMaxDays", u.pwd_max_days);
    w.field("inactivePolicy", u.inactive_policy);
    w.field("noLoginPolicy", u.no_login_policy);
    w.field("loginMaxInterval", u.login_max_interval);
    w.field("maxLoginNum", u.max_login_num);
    w.field("inactiveDays", u.inactive_days);
    w.field("created", u.created);
    w.field("passwordHash", u.password_hash);
    w.key("passwordHistory");
    w.open('[');
    for (const std::string &h : u.history) w.str(h);
    w.close(']');
    w.objects("loginPeriods", u.periods, [&w](const Login_Period &p) {
      w.field("startYear", p.start_date.year), w.field("startMonth", p.start_date.month);
      w.field("startDay", p.start_date.day), w.field("endYear", p.end_date.year);
      w.field("endMonth", p.end_date.month), w.field("endDay", p.end_date.day);
      w.field("startHour", p.start_time.hour), w.field("startMinute", p.start_time.minute);
      w.field("startSecond", p.start_time.second), w.field("endHour", p.end_time.hour);
      w.field("endMinute", p.end_time.minute), w.field("endSecond", p.end_time.second);
      std::string days;
      for (bool d : p.week_days) days += d ? '1' : '0';
      w.field("weekDays", days);
    });
    write_sub_res(w, u.sub_res);
  });
  w.objects("groups", state.groups, [&w](const Group &g) {
    w.field("id", g.id);
    w.field("name", g.name);
    w.key("members");
    w.open('[');
    for (std::int32_t id : g.members) w.number(id);
    w.close(']');
    w.objects("grants", g.grants, [&w](const Access_Grant &a) {
      w.field("object", a.so_oid);
      w.field("access", a.access_id);
    });
    write_sub_res(w, g.sub_res);
    w.objects("policies", g.policies, [&w](const Policy &p) {
      w.field("name", p.name);
      w.field("value", p.value);
    });
  });
  w.objects("staticFilter", state.static_filter, [&w](const Static_Type &t) {
    w.field("type", t.type_id);
    w.field("access", t.access_id);
    w.field("name", t.name);
  });
  w.close('}');
  return w.text + "\n";
}

State state_from_json(const std::string &text) {
  Value doc;
  try {
    doc = sm_tools::read_json(text, max_depth);
  } catch (const sm_tools::Json_Error &e) {
    throw Import_Error("not a valid export (" + e.reason() + " at byte " + std::to_string(e.offset()) + ")");
  }
  const Reader top(doc, "export");
  if (top.text("format") != format_name) top.bad("not an sm_emulator export");
  if (top.integer("version", 0, INT32_MAX) != format_version)
    top.bad("format version " + std::to_string(top.int64("version")) + " is not known to this emulator");
  State st;
  st.next_user_id = top.int32("nextUserId");
  st.static_filter_enabled = top.flag("staticFilterEnabled");
  std::set<std::int32_t> ids;
  std::set<std::string> names;
  for (const Reader &r : top.items("users")) {
    User u;
    u.id = r.int32("id");
    u.name = r.text("name");
    if (u.name.empty() || !names.insert(u.name).second) r.bad("an empty or repeated account name");
    if (!st.users.empty() && u.id <= st.users.back().id) r.bad("accounts must be in rising id order");
    if (u.id >= st.next_user_id || u.id < 1) r.bad("an id outside 1..nextUserId-1");
    ids.insert(u.id);
    u.full_name = r.text("fullName");
    u.description = r.text("description");
    const std::int64_t type = r.integer("type", 0, 2);
    if (type == 1) r.bad("type 1 is not stored (administrators are the Administrators' members)");
    u.type = static_cast<Stored_Type>(type);
    u.account_valid = r.flag("accountValid");
    u.pwd_status = static_cast<std::int16_t>(r.integer("pwdStatus", 0, 2));
    u.igflag = r.flag("igflag");
    u.failed_logins = static_cast<std::int32_t>(r.integer("failedLogins", 0, INT32_MAX));
    u.locked_at = r.integer("lockedAt", 0, INT64_MAX / 2);
    u.last_login = r.int64("lastLogin");
    u.terminal = r.text("terminal");
    u.pwd_changed = r.int64("pwdChanged");
    u.pwd_min_days = r.int16("pwdMinDays");
    u.pwd_max_days = r.int16("pwdMaxDays");
    u.inactive_policy = r.flag("inactivePolicy");
    u.no_login_policy = r.int16("noLoginPolicy");
    u.login_max_interval = r.int16("loginMaxInterval");
    u.max_login_num = r.int16("maxLoginNum");
    u.inactive_days = r.int16("inactiveDays");
    u.created = r.int64("created");
    u.password_hash = r.text("passwordHash");
    if (u.password_hash.compare(0, 10, "$argon2id$") != 0 && u.password_hash.compare(0, 9, "$argon2i$") != 0)
      r.bad("passwordHash is not a libsodium password hash");
    for (const Reader &h : r.items("passwordHistory")) {
      if (h.value().kind != Kind::String) h.bad("a string expected");
      u.history.push_back(h.value().s);
    }
    for (const Reader &p : r.items("loginPeriods")) {
      Login_Period lp;
      lp.start_date = {p.int16("startYear"), p.int16("startMonth"), p.int16("startDay")};
      lp.end_date = {p.int16("endYear"), p.int16("endMonth"), p.int16("endDay")};
      lp.start_time = {p.int16("startHour"), p.int16("startMinute"), p.int16("startSecond")};
      lp.end_time = {p.int16("endHour"), p.int16("endMinute"), p.int16("endSecond")};
      const std::string days = p.text("weekDays");
      if (!days.empty() && days.size() != 7) p.bad("weekDays is empty or seven 0s and 1s");
      for (char c : days) {
        if (c != '0' && c != '1') p.bad("weekDays is empty or seven 0s and 1s");
        lp.week_days.push_back(c == '1');
      }
      u.periods.push_back(std::move(lp));
    }
    u.sub_res = read_sub_res(r);
    st.users.push_back(std::move(u));
  }
  std::set<std::string> group_names;
  for (const Reader &r : top.items("groups")) {
    Group g;
    g.id = r.int32("id");
    g.name = r.text("name");
    if (!group_names.insert(g.name).second) r.bad("a repeated group name");
    for (const Reader &m : r.items("members")) {
      if (m.value().kind != Kind::Number || !ids.count(static_cast<std::int32_t>(m.value().n)))
        m.bad("not the id of an account");
      g.members.insert(static_cast<std::int32_t>(m.value().n));
    }
    for (const Reader &a : r.items("grants")) g.grants.push_back({a.text("object"), a.int32("access")});
    g.sub_res = read_sub_res(r);
    for (const Reader &p : r.items("policies")) g.policies.push_back({p.text("name"), p.text("value")});
    st.groups.push_back(std::move(g));
  }
  if (st.groups.empty() || st.groups.front().name != administrators_group)
    top.bad(std::string("the first group must be ") + administrators_group);
  if (st.groups.front().members.empty()) top.bad("the state has no administrator");
  for (const Reader &r : top.items("staticFilter"))
    st.static_filter.push_back({r.int32("type"), r.int32("access"), r.text("name")});
  return st;
}

}  // namespace sm_emulator
