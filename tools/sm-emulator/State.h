// The emulator's lasting state: accounts, groups and their grants, and the
// static-type filter. Plain C++ (text is UTF-8), so that the database layer
// needs no ORB types. Login sessions are not part of it: they live in Core
// and end with the process.
#ifndef SM_EMULATOR_STATE_H
#define SM_EMULATOR_STATE_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace sm_emulator {

struct Date_Value {
  short year = 0, month = 0, day = 0;  // all zero: no bound
};

struct Time_Value {
  short hour = 0, minute = 0, second = 0;
};

// One period in which an account may log in.
struct Login_Period {
  Date_Value start_date, end_date;
  Time_Value start_time, end_time;  // start after end: the period spans midnight
  std::vector<bool> week_days;      // empty: every day; else 7 flags, Sunday first
};

// A sub-resource that an account or a group may use under an access name.
struct Sub_Res_Grant {
  std::string so_oid, sub_res_oid;
  std::int32_t sub_res_type = 0;
  std::string access_name;
};

// The account types that are stored; administrators are those in the
// administrators' group.
enum class Stored_Type : int { Common = 0, NE = 2 };

struct User {
  std::int32_t id = 0;
  std::string name, full_name, description;
  Stored_Type type = Stored_Type::Common;
  std::vector<Login_Period> periods;
  bool account_valid = true;
  std::int16_t pwd_status = 0;  // 0 normal, 1 must change, 2 may not change own
  bool igflag = false;
  std::int32_t failed_logins = 0;
  std::int64_t locked_at = 0;  // 0: not locked
  std::int64_t last_login = 0;
  std::string terminal;  // remote address of the last login
  std::int64_t pwd_changed = 0;
  std::int16_t pwd_min_days = 0, pwd_max_days = 0;  // 0: no limit
  bool inactive_policy = false;
  std::int16_t no_login_policy = 0, login_max_interval = 0, max_login_num = 0, inactive_days = 0;
  std::int64_t created = 0;
  std::string password_hash;         // libsodium's crypto_pwhash_str form
  std::vector<std::string> history;  // earlier password hashes, newest first
  std::vector<Sub_Res_Grant> sub_res;
};

struct Access_Grant {
  std::string so_oid;
  std::int32_t access_id = 0;
  bool operator==(const Access_Grant &o) const { return so_oid == o.so_oid && access_id == o.access_id; }
};

struct Policy {
  std::string name, value;
};

struct Group {
  std::int32_t id = 0;
  std::string name;
  std::set<std::int32_t> members;  // user ids
  std::vector<Access_Grant> grants;
  std::vector<Sub_Res_Grant> sub_res;
  std::vector<Policy> policies;
};

struct Static_Type {
  std::int32_t type_id = 0, access_id = 0;
  std::string name;
};

struct State {
  std::vector<User> users;    // by id
  std::vector<Group> groups;  // by id; the first is the administrators' group
  std::int32_t next_user_id = 1;
  bool static_filter_enabled = false;
  std::vector<Static_Type> static_filter;
};

// The groups every new state starts with; no operation creates or removes
// groups.
inline const char *const administrators_group = "Administrators";
inline const char *const seeded_groups[] = {administrators_group, "Operators", "Monitors"};

}  // namespace sm_emulator

#endif
