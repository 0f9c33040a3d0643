#include "Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace sm_emulator {
namespace {

// "SMEm" in the header's application id field marks the emulator's files.
constexpr std::int32_t application_id = 0x534D456D;

// Every table of schema version 1. Text columns hold UTF-8.
const char *const schema[] = {
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, full_name TEXT NOT NULL,"
    " description TEXT NOT NULL, user_type INTEGER NOT NULL, account_valid INTEGER NOT NULL,"
    " pwd_status INTEGER NOT NULL, igflag INTEGER NOT NULL, failed_logins INTEGER NOT NULL,"
    " locked_at INTEGER NOT NULL, last_login INTEGER NOT NULL, terminal TEXT NOT NULL,"
    " pwd_changed INTEGER NOT NULL, pwd_min_days INTEGER NOT NULL, pwd_max_days INTEGER NOT NULL,"
    " inactive_policy INTEGER NOT NULL, no_login_policy INTEGER NOT NULL,"
    " login_max_interval INTEGER NOT NULL, max_login_num INTEGER NOT NULL,"
    " inactive_days INTEGER NOT NULL, created INTEGER NOT NULL, password_hash TEXT NOT NULL)",
    "CREATE TABLE password_history(user_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " hash TEXT NOT NULL, PRIMARY KEY(user_id, position))",
    "CREATE TABLE login_periods(user_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " start_year INTEGER NOT NULL, start_month INTEGER NOT NULL, start_day INTEGER NOT NULL,"
    " end_year INTEGER NOT NULL, end_month INTEGER NOT NULL, end_day INTEGER NOT NULL,"
    " start_hour INTEGER NOT NULL, start_minute INTEGER NOT NULL, start_second INTEGER NOT NULL,"
    " end_hour INTEGER NOT NULL, end_minute INTEGER NOT NULL, end_second INTEGER NOT NULL,"
    " week_days TEXT NOT NULL, PRIMARY KEY(user_id, position))",
    "CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)",
    "CREATE TABLE memberships(group_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
    " PRIMARY KEY(group_id, user_id))",
    "CREATE TABLE group_grants(group_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " so_oid TEXT NOT NULL, access_id INTEGER NOT NULL, PRIMARY KEY(group_id, position))",
    // owner_kind: 0 an account, 1 a group.
    "CREATE TABLE sub_res_grants(owner_kind INTEGER NOT NULL, owner_id INTEGER NOT NULL,"
    " position INTEGER NOT NULL, so_oid TEXT NOT NULL, sub_res_oid TEXT NOT NULL,"
    " sub_res_type INTEGER NOT NULL, access_name TEXT NOT NULL,"
    " PRIMARY KEY(owner_kind, owner_id, position))",
    "CREATE TABLE group_policies(group_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(group_id, position))",
    "CREATE TABLE static_filter(position INTEGER PRIMARY KEY, type_id INTEGER NOT NULL,"
    " access_id INTEGER NOT NULL, name TEXT NOT NULL)",
};

const char *const tables[] = {"settings",      "users",          "password_history",
                              "login_periods", "groups",         "memberships",
                              "group_grants",  "sub_res_grants", "group_policies",
                              "static_filter"};

// Whole statements, so that no SQL text is ever put together at run time.
const char *const clear_tables[] = {
    "DELETE FROM settings",     "DELETE FROM users",          "DELETE FROM password_history",
    "DELETE FROM login_periods", "DELETE FROM groups",        "DELETE FROM memberships",
    "DELETE FROM group_grants", "DELETE FROM sub_res_grants", "DELETE FROM group_policies",
    "DELETE FROM static_filter"};
static_assert(std::size(clear_tables) == std::size(tables));

// Pragmas take no bound parameters: the values are spelled out here.
const char set_application_id[] = "PRAGMA application_id = 1397572973";
static_assert(application_id == 1397572973);
const char set_schema_version[] = "PRAGMA user_version = 1";

constexpr int owner_user = 0, owner_group = 1;

// One prepared statement; every value goes in through a bound parameter.
class Statement {
public:
  Statement(sqlite3 *db, const std::string &path, const char *sql) : db_(db), path_(path) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  Statement &bind(int i, std::int64_t v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) fail();
    return *this;
  }
  Statement &bind(int i, const std::string &s) {
    if (sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      fail();
    return *this;
  }

  // True while there is a row to read.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail();
  }

  // Runs a statement that returns no rows, ready to be bound and run again.
  void run() {
    while (step()) {
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    const unsigned char *p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char *>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

  [[noreturn]] void fail() const {
    const int code = sqlite3_errcode(db_) & 0xFF;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
      throw Database_Error(path_ + ": in use by another process (" + sqlite3_errmsg(db_) +
                           "); the file is left as it is");
    throw Database_Error(path_ + ": " + sqlite3_errmsg(db_));
  }

private:
  sqlite3 *db_;
  const std::string &path_;
  sqlite3_stmt *stmt_ = nullptr;
};

void exec(sqlite3 *db, const std::string &path, const char *sql) { Statement(db, path, sql).run(); }

std::int64_t single_integer(sqlite3 *db, const std::string &path, const char *sql) {
  Statement s(db, path, sql);
  return s.step() ? s.integer(0) : 0;
}

std::string week_days_text(const std::vector<bool> &days) {
  std::string s;
  for (bool d : days) s += d ? '1' : '0';
  return s;
}

// Checks of the values read back: a file that passes SQLite's own checks
// can still hold rows this emulator never writes.
class Reader {
public:
  explicit Reader(const std::string &path) : path_(path) {}

  [[noreturn]] void damaged(const std::string &what) const {
    throw Database_Error(path_ + ": damaged contents (" + what + "); the file is left as it is");
  }

  std::int32_t int32(std::int64_t v, const char *what) const {
    if (v < INT32_MIN || v > INT32_MAX) damaged(std::string(what) + " out of range");
    return static_cast<std::int32_t>(v);
  }
  std::int16_t int16(std::int64_t v, const char *what) const {
    if (v < INT16_MIN || v > INT16_MAX) damaged(std::string(what) + " out of range");
    return static_cast<std::int16_t>(v);
  }
  bool flag(std::int64_t v, const char *what) const {
    if (v != 0 && v != 1) damaged(std::string(what) + " is not 0 or 1");
    return v == 1;
  }
  std::vector<bool> week_days(const std::string &s) const {
    std::vector<bool> days;
    for (char c : s) {
      if (c != '0' && c != '1') damaged("week days are not 0s and 1s");
      days.push_back(c == '1');
    }
    return days;
  }

private:
  const std::string &path_;
};

// Reads a state back, table by table. Each row is checked as it is read;
// rows that refer to accounts or groups find them by id.
class Loader {
public:
  Loader(sqlite3 *db, const std::string &path) : db_(db), path_(path), r_(path) {}

  State run() {
    settings();
    users();
    account_rows();
    groups();
    group_rows();
    static_filter();
    return std::move(state_);
  }

private:
  void settings() {
    std::map<std::string, std::int64_t> values;
    Statement s(db_, path_, "SELECT key, value FROM settings");
    while (s.step()) values[s.text(0)] = s.integer(1);
    if (!values.count("next_user_id") || !values.count("static_filter_enabled"))
      r_.damaged("settings are missing");
    state_.next_user_id = r_.int32(values["next_user_id"], "next user id");
    state_.static_filter_enabled = r_.flag(values["static_filter_enabled"], "static filter switch");
  }

  User user_row(const Statement &s) const {
    User u;
    u.id = r_.int32(s.integer(0), "user id");
    u.name = s.text(1);
    u.full_name = s.text(2);
    u.description = s.text(3);
    const std::int64_t type = s.integer(4);
    if (type != static_cast<int>(Stored_Type::Common) && type != static_cast<int>(Stored_Type::NE))
      r_.damaged("unknown user type");
    u.type = static_cast<Stored_Type>(type);
    u.account_valid = r_.flag(s.integer(5), "account validity");
    u.pwd_status = r_.int16(s.integer(6), "password status");
    u.igflag = r_.flag(s.integer(7), "igflag");
    u.failed_logins = r_.int32(s.integer(8), "failed logins");
    u.locked_at = s.integer(9);
    u.last_login = s.integer(10);
    u.terminal = s.text(11);
    u.pwd_changed = s.integer(12);
    u.pwd_min_days = r_.int16(s.integer(13), "minimum password days");
    u.pwd_max_days = r_.int16(s.integer(14), "maximum password days");
    u.inactive_policy = r_.flag(s.integer(15), "inactivity policy");
    u.no_login_policy = r_.int16(s.integer(16), "no-login policy");
    u.login_max_interval = r_.int16(s.integer(17), "login interval");
    u.max_login_num = r_.int16(s.integer(18), "login count");
    u.inactive_days = r_.int16(s.integer(19), "inactive days");
    u.created = s.integer(20);
    u.password_hash = s.text(21);
    if (u.name.empty() || u.password_hash.empty()) r_.damaged("an account without name or password");
    return u;
  }

  void users() {
    Statement s(db_, path_,
                "SELECT id, name, full_name, description, user_type, account_valid, pwd_status,"
                " igflag, failed_logins, locked_at, last_login, terminal, pwd_changed,"
                " pwd_min_days, pwd_max_days, inactive_policy, no_login_policy,"
                " login_max_interval, max_login_num, inactive_days, created, password_hash"
                " FROM users ORDER BY id");
    while (s.step()) {
      User u = user_row(s);
      if (u.id >= state_.next_user_id) r_.damaged("user id beyond the next user id");
      user_at_[u.id] = state_.users.size();
      state_.users.push_back(std::move(u));
    }
  }

  User &user_of(std::int64_t id) {
    const auto it = user_at_.find(r_.int32(id, "user id"));
    if (it == user_at_.end()) r_.damaged("a row refers to an unknown account");
    return state_.users[it->second];
  }

  Group &group_of(std::int64_t id) {
    const auto it = group_at_.find(r_.int32(id, "group id"));
    if (it == group_at_.end()) r_.damaged("a row refers to an unknown group");
    return state_.groups[it->second];
  }

  // Password history and login periods.
  void account_rows() {
    {
      Statement s(db_, path_, "SELECT user_id, hash FROM password_history ORDER BY user_id, position");
      while (s.step()) user_of(s.integer(0)).history.push_back(s.text(1));
    }
    Statement s(db_, path_,
                "SELECT user_id, start_year, start_month, start_day, end_year, end_month, end_day,"
                " start_hour, start_minute, start_second, end_hour, end_minute, end_second,"
                " week_days FROM login_periods ORDER BY user_id, position");
    while (s.step()) {
      Login_Period p;
      p.start_date = {r_.int16(s.integer(1), "date"), r_.int16(s.integer(2), "date"),
                      r_.int16(s.integer(3), "date")};
      p.end_date = {r_.int16(s.integer(4), "date"), r_.int16(s.integer(5), "date"),
                    r_.int16(s.integer(6), "date")};
      p.start_time = {r_.int16(s.integer(7), "time"), r_.int16(s.integer(8), "time"),
                      r_.int16(s.integer(9), "time")};
      p.end_time = {r_.int16(s.integer(10), "time"), r_.int16(s.integer(11), "time"),
                    r_.int16(s.integer(12), "time")};
      p.week_days = r_.week_days(s.text(13));
      user_of(s.integer(0)).periods.push_back(std::move(p));
    }
  }

  void groups() {
    Statement s(db_, path_, "SELECT id, name FROM groups ORDER BY id");
    while (s.step()) {
      Group g;
      g.id = r_.int32(s.integer(0), "group id");
      g.name = s.text(1);
      group_at_[g.id] = state_.groups.size();
      state_.groups.push_back(std::move(g));
    }
    if (state_.groups.empty() || state_.groups.front().name != administrators_group)
      r_.damaged("the administrators' group is missing");
  }

  // Memberships, grants, sub-resource grants (of accounts too) and policies.
  void group_rows() {
    {
      Statement s(db_, path_, "SELECT group_id, user_id FROM memberships");
      while (s.step()) group_of(s.integer(0)).members.insert(user_of(s.integer(1)).id);
    }
    {
      Statement s(db_, path_,
                  "SELECT group_id, so_oid, access_id FROM group_grants ORDER BY group_id, position");
      while (s.step())
        group_of(s.integer(0)).grants.push_back({s.text(1), r_.int32(s.integer(2), "access id")});
    }
    {
      Statement s(db_, path_,
                  "SELECT owner_kind, owner_id, so_oid, sub_res_oid, sub_res_type, access_name"
                  " FROM sub_res_grants ORDER BY owner_kind, owner_id, position");
      while (s.step()) {
        Sub_Res_Grant g{s.text(2), s.text(3), r_.int32(s.integer(4), "sub-resource type"), s.text(5)};
        const std::int64_t kind = s.integer(0);
        if (kind == owner_user)
          user_of(s.integer(1)).sub_res.push_back(std::move(g));
        else if (kind == owner_group)
          group_of(s.integer(1)).sub_res.push_back(std::move(g));
        else
          r_.damaged("unknown owner of a sub-resource grant");
      }
    }
    Statement s(db_, path_, "SELECT group_id, name, value FROM group_policies ORDER BY group_id, position");
    while (s.step()) group_of(s.integer(0)).policies.push_back({s.text(1), s.text(2)});
  }

  void static_filter() {
    Statement s(db_, path_, "SELECT type_id, access_id, name FROM static_filter ORDER BY position");
    while (s.step())
      state_.static_filter.push_back({r_.int32(s.integer(0), "static type"),
                                      r_.int32(s.integer(1), "access id"), s.text(2)});
  }

  sqlite3 *db_;
  const std::string &path_;
  const Reader r_;
  State state_;
  std::map<std::int32_t, std::size_t> user_at_, group_at_;
};

}  // namespace

std::unique_ptr<Database> Database::open(const std::string &path, bool create) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || !create)
      throw Database_Error(path + ": " + std::strerror(errno));
    // The file holds password hashes: its owner only. O_EXCL: never
    // anything that appeared meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw Database_Error(path + ": cannot create: " + std::strerror(errno));
    ::close(fd);
  } else if (S_ISLNK(st.st_mode)) {
    throw Database_Error(path + ": a symbolic link (name the file itself)");
  } else if (!S_ISREG(st.st_mode)) {
    throw Database_Error(path + ": not a regular file");
  }

  sqlite3 *db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::unique_ptr<Database> result(new Database(path, db));
  if (rc != SQLITE_OK)
    throw Database_Error(path + ": cannot open: " +
                         (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_db_readonly(db, "main") == 1)
    throw Database_Error(path + ": cannot be written (opened read-only)");
  result->check_identity();
  result->take_lock();
  return result;
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::check_identity() {
  std::int64_t app = 0;
  try {
    app = single_integer(db_, path_, "PRAGMA application_id");
  } catch (const Database_Error &e) {
    const int code = sqlite3_errcode(db_) & 0xFF;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
      throw Database_Error(path_ + ": not an SQLite database, or a damaged one (" +
                           sqlite3_errmsg(db_) + "); the file is left as it is");
    throw;
  }
  // Damage anywhere in the file, before anything else is read from it.
  {
    Statement check(db_, path_, "PRAGMA quick_check");
    std::string first;
    if (check.step()) first = check.text(0);
    if (first != "ok")
      throw Database_Error(path_ + ": damaged (SQLite integrity check: " + first +
                           "); the file is left as it is");
  }
  const std::int64_t version = single_integer(db_, path_, "PRAGMA user_version");
  const std::int64_t objects = single_integer(db_, path_, "SELECT count(*) FROM sqlite_master");

  if (app == 0 && version == 0 && objects == 0) {
    has_state_ = false;  // a new, empty database
    return;
  }
  if (app != application_id) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08llx", static_cast<unsigned long long>(app) & 0xffffffffULL);
    throw Database_Error(path_ + ": an SQLite database of another program (application id " + id +
                         "), not an sm_emulator database; the file is left as it is");
  }
  if (version > schema_version)
    throw Database_Error(path_ + ": written by a newer sm_emulator (schema version " +
                         std::to_string(version) + "; this one knows version " +
                         std::to_string(schema_version) + "); the file is left as it is");
  if (version != schema_version)
    throw Database_Error(path_ + ": unknown schema version " + std::to_string(version) +
                         "; the file is left as it is");
  for (const char *table : tables) {
    Statement s(db_, path_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
    s.bind(1, std::string(table));
    if (!s.step() || s.integer(0) != 1)
      throw Database_Error(path_ + ": damaged (table " + table + " is missing); the file is left as it is");
  }
  has_state_ = true;
}

void Database::take_lock() {
  // Kept from the first write transaction on, until the process ends. A
  // new database is locked by its first save: an empty transaction on it
  // would already write its header, and a start that is refused must leave
  // the file as it was.
  exec(db_, path_, "PRAGMA locking_mode = EXCLUSIVE");
  if (!has_state_) return;
  exec(db_, path_, "BEGIN EXCLUSIVE");
  exec(db_, path_, "COMMIT");
}

void Database::create_schema() {
  static_assert(schema_version == 1, "set_schema_version names another version");
  for (const char *sql : schema) exec(db_, path_, sql);
  exec(db_, path_, set_application_id);
  exec(db_, path_, set_schema_version);
}

State Database::load() {
  if (!has_state_) return State();
  return Loader(db_, path_).run();
}

void Database::save(const State &state) {
  exec(db_, path_, "BEGIN IMMEDIATE");
  try {
    if (!has_state_) create_schema();
    for (const char *sql : clear_tables) exec(db_, path_, sql);
    {
      Statement s(db_, path_, "INSERT INTO settings(key, value) VALUES (?1, ?2)");
      s.bind(1, std::string("next_user_id")).bind(2, state.next_user_id).run();
      s.bind(1, std::string("static_filter_enabled")).bind(2, state.static_filter_enabled ? 1 : 0).run();
    }
    Statement user(db_, path_,
                   "INSERT INTO users(id, name, full_name, description, user_type, account_valid,"
                   " pwd_status, igflag, failed_logins, locked_at, last_login, terminal,"
                   " pwd_changed, pwd_min_days, pwd_max_days, inactive_policy, no_login_policy,"
                   " login_max_interval, max_login_num, inactive_days, created, password_hash)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15,"
                   " ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
    Statement history(db_, path_,
                      "INSERT INTO password_history(user_id, position, hash) VALUES (?1, ?2, ?3)");
    Statement period(db_, path_,
                     "INSERT INTO login_periods(user_id, position, start_year, start_month,"
                     " start_day, end_year, end_month, end_day, start_hour, start_minute,"
                     " start_second, end_hour, end_minute, end_second, week_days)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    Statement sub_res(db_, path_,
                      "INSERT INTO sub_res_grants(owner_kind, owner_id, position, so_oid,"
                      " sub_res_oid, sub_res_type, access_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    auto save_sub_res = [&](int kind, std::int32_t owner, const std::vector<Sub_Res_Grant> &grants) {
      std::int64_t position = 0;
      for (const Sub_Res_Grant &g : grants)
        sub_res.bind(1, kind).bind(2, owner).bind(3, position++).bind(4, g.so_oid)
            .bind(5, g.sub_res_oid).bind(6, g.sub_res_type).bind(7, g.access_name).run();
    };
    for (const User &u : state.users) {
      user.bind(1, u.id).bind(2, u.name).bind(3, u.full_name).bind(4, u.description)
          .bind(5, static_cast<int>(u.type)).bind(6, u.account_valid ? 1 : 0)
          .bind(7, u.pwd_status).bind(8, u.igflag ? 1 : 0).bind(9, u.failed_logins)
          .bind(10, u.locked_at).bind(11, u.last_login).bind(12, u.terminal)
          .bind(13, u.pwd_changed).bind(14, u.pwd_min_days).bind(15, u.pwd_max_days)
          .bind(16, u.inactive_policy ? 1 : 0).bind(17, u.no_login_policy)
          .bind(18, u.login_max_interval).bind(19, u.max_login_num).bind(20, u.inactive_days)
          .bind(21, u.created).bind(22, u.password_hash).run();
      std::int64_t position = 0;
      for (const std::string &h : u.history)
        history.bind(1, u.id).bind(2, position++).bind(3, h).run();
      position = 0;
      for (const Login_Period &p : u.periods)
        period.bind(1, u.id).bind(2, position++)
            .bind(3, p.start_date.year).bind(4, p.start_date.month).bind(5, p.start_date.day)
            .bind(6, p.end_date.year).bind(7, p.end_date.month).bind(8, p.end_date.day)
            .bind(9, p.start_time.hour).bind(10, p.start_time.minute).bind(11, p.start_time.second)
            .bind(12, p.end_time.hour).bind(13, p.end_time.minute).bind(14, p.end_time.second)
            .bind(15, week_days_text(p.week_days)).run();
      save_sub_res(owner_user, u.id, u.sub_res);
    }
    Statement group(db_, path_, "INSERT INTO groups(id, name) VALUES (?1, ?2)");
    Statement member(db_, path_, "INSERT INTO memberships(group_id, user_id) VALUES (?1, ?2)");
    Statement grant(db_, path_,
                    "INSERT INTO group_grants(group_id, position, so_oid, access_id)"
                    " VALUES (?1, ?2, ?3, ?4)");
    Statement policy(db_, path_,
                     "INSERT INTO group_policies(group_id, position, name, value)"
                     " VALUES (?1, ?2, ?3, ?4)");
    for (const Group &g : state.groups) {
      group.bind(1, g.id).bind(2, g.name).run();
      for (std::int32_t id : g.members) member.bind(1, g.id).bind(2, id).run();
      std::int64_t position = 0;
      for (const Access_Grant &a : g.grants)
        grant.bind(1, g.id).bind(2, position++).bind(3, a.so_oid).bind(4, a.access_id).run();
      position = 0;
      for (const Policy &p : g.policies)
        policy.bind(1, g.id).bind(2, position++).bind(3, p.name).bind(4, p.value).run();
      save_sub_res(owner_group, g.id, g.sub_res);
    }
    Statement filter(db_, path_,
                     "INSERT INTO static_filter(position, type_id, access_id, name)"
                     " VALUES (?1, ?2, ?3, ?4)");
    std::int64_t position = 0;
    for (const Static_Type &t : state.static_filter)
      filter.bind(1, position++).bind(2, t.type_id).bind(3, t.access_id).bind(4, t.name).run();
    exec(db_, path_, "COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  has_state_ = true;
}

void Database::copy_from(Database &source) {
  sqlite3_backup *backup = sqlite3_backup_init(db_, "main", source.db_, "main");
  if (!backup) throw Database_Error(path_ + ": cannot copy into it: " + sqlite3_errmsg(db_));
  const int step = sqlite3_backup_step(backup, -1);
  const int finish = sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE || finish != SQLITE_OK)
    throw Database_Error(path_ + ": the copy failed: " + sqlite3_errstr(step != SQLITE_DONE ? step : finish));
  has_state_ = true;
}

}  // namespace sm_emulator
