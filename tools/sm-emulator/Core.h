// What every servant of the emulator works on: the lasting State (kept in
// the database, if there is one), the live login sessions, the login
// records, and the rules that several operations share (rights, locking,
// password policy). One mutex guards all of it; each servant call holds it
// from start to end, so calls see one another whole, except while it hashes
// or checks a password: that is slow on purpose, so the lock is let go for
// it (unlocked()) and what the call relies on is looked up again after.
#ifndef SM_EMULATOR_CORE_H
#define SM_EMULATOR_CORE_H

#include "Database.h"
#include "Norvsm.hh"
#include "Passwords.h"
#include "State.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sm_emulator {

struct Settings {
  std::string admin_name = "admin";
  int max_login_failures = 3;        // 0: accounts never lock
  std::int64_t lock_seconds = 300;   // 0: locked until an administrator resets the password
  std::size_t min_password_length = 8;
  int password_history = 3;          // earlier passwords that may not be used again
  bool lock_admin = false;           // failed logins may lock the built-in administrator too
};

constexpr std::size_t max_password_length = 1024;
constexpr std::size_t max_name_length = 64;
constexpr std::size_t max_accounts = 10000;
constexpr std::size_t max_login_records = 1000;
constexpr std::size_t max_iterators_per_session = 16;

struct Session {
  CORBA::Long id = 0;
  std::int32_t user_id = 0;
  std::string remote_ip;
  CORBA::Short client_type = 0;
  std::int64_t login_time = 0;
  struct Iterator {
    std::vector<std::string> oids;
    std::size_t next = 0;
  };
  std::map<CORBA::LongLong, Iterator> iterators;
  CORBA::LongLong next_iterator = 1;
};

struct Login_Record {
  std::string user, remote_ip;
  std::int64_t login_time = 0, logout_time = 0;
  bool succeeded = false;
  CORBA::Long session_id = 0;  // 0 for a refused login
};

// Reasons carried by SM_LOGIN_FAILURE.
enum Login_Reason : CORBA::Long {
  reason_bad_credentials = 1,
  reason_locked = 2,
  reason_disabled = 3,
  reason_outside_period = 5,
  reason_too_many_sessions = 6,
  reason_no_password_login = 9,
};

// The name of the password policy that `password` breaks for the account
// `user_name`, or "".
std::string password_policy_violation(const Settings &settings, const std::string &user_name,
                                      const Secret &password);

class Core {
public:
  // `db` may be null (state in memory only); it must outlive the Core.
  Core(Settings settings, const Passwords &passwords, Database *db, State state);

  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

  // Everything below expects the caller to hold lock().
  State &state() { return state_; }
  const Settings &settings() const { return settings_; }
  const Passwords &passwords() const { return passwords_; }
  static std::int64_t now();

  // ---- sessions ----
  // The live session of `token`: SM_INVALID_TOKEN if there is none. A lock
  // of the account (failed password checks) stops new logins only: the
  // failures prove nothing about whoever holds a live session.
  Session &session(const Norvsm::SecurityToken &token);
  Session *find_session(const Norvsm::SecurityToken &token);
  // Opens a session and returns its token (the only copy that is kept is
  // the caller's).
  std::vector<unsigned char> open_session(const User &user, const std::string &remote_ip,
                                          CORBA::Short client_type, CORBA::Long &session_id);
  // Ends the session of `token`; false if there was none.
  bool end_session(const Norvsm::SecurityToken &token);
  std::vector<const Session *> sessions() const;  // by session id
  std::size_t session_count(std::int32_t user_id) const;
  bool online(std::int32_t user_id) const { return session_count(user_id) > 0; }

  // ---- accounts and groups ----
  User *find_user(const std::string &name);
  User *find_user_id(std::int32_t id);  // the users are kept by id: a binary search
  User &user_of(const Session &s);
  Group *find_group(const std::string &name);
  Group &admin_group() { return state_.groups.front(); }
  bool is_admin(std::int32_t user_id) const;
  std::size_t admin_count() const;
  std::vector<const Group *> groups_of(std::int32_t user_id) const;
  bool is_locked(const User &u) const;
  // A lock whose time is up is lifted (the failure count starts again).
  void lift_expired_lock(User &u);

  // ---- rights ----
  // SM_EXCEED_RIGHT unless the session's account is an administrator.
  void require_admin(const Session &s) const;
  void require_self_or_admin(const Session &s, const User &target) const;
  // For operations that declare no SM_EXCEED_RIGHT: CORBA::NO_PERMISSION.
  void require_admin_undeclared(const Session &s) const;
  void require_self_or_admin_undeclared(const Session &s, const User &target) const;

  // ---- passwords ----
  // Counts a failed password check; true if it locked the account. The
  // built-in administrator (admin_name, while in Administrators) is never
  // locked by them unless lock_admin: whoever can reach the port could
  // otherwise keep everyone out of the service.
  bool count_failure(User &u);
  bool is_builtin_admin(const User &u) const { return u.name == settings_.admin_name && is_admin(u.id); }
  // The name of the policy that `password` breaks for `user_name`, or "".
  std::string policy_violation(const std::string &user_name, const Secret &password) const {
    return password_policy_violation(settings_, user_name, password);
  }
  // Whether `password` is the account's current or one of its earlier ones.
  std::optional<Norvsm::usedPasswordType> reuse(const User &u, const Secret &password) const;
  static std::optional<Norvsm::usedPasswordType> reuse(const Passwords &passwords,
                                                       const std::string &current,
                                                       const std::vector<std::string> &history,
                                                       const Secret &password);
  // Stores a new password (the old one goes into the history).
  void set_password(User &u, const Secret &password);
  // The same with a hash made beforehand (outside the lock).
  void set_password_hash(User &u, std::string hash);

  // ---- login records and the event log ----
  void record_login(const std::string &user, const std::string &remote_ip, bool succeeded,
                    CORBA::Long session_id);
  const std::deque<Login_Record> &login_records() const { return records_; }
  void log(const char *format, ...) const __attribute__((format(printf, 2, 3)));
  // A refused request: the operation, the caller's account and peer, why.
  void log_refusal(const Session *s, const char *why);
  // The audit trail of the lasting state, one line per change that was
  // kept: "account NAME: WHAT, by ACTOR (peer HOST:PORT)" (`kind` is
  // "account", "group" or "static filter" with an empty name). `what`
  // never holds a password.
  void audit(const std::string &actor, const char *kind, const std::string &name, const std::string &what);
  void audit(const Session &by, const char *kind, const std::string &name, const std::string &what);

  // ---- keeping changes ----
  // Writes the state to the database; "" on success, else why not.
  std::string persist();

private:
  Settings settings_;
  const Passwords &passwords_;
  Database *db_;
  State state_;
  std::mutex mutex_;
  std::map<Token_Key, Session> sessions_;
  CORBA::Long next_session_id_ = 1;
  std::deque<Login_Record> records_;
};

// A change of the lasting state: all of it is kept, and written to the
// database, or none. The state is copied at the start and put back unless
// commit() succeeds, also when an exception leaves the operation.
// Runs `work` with the Core's lock let go (password hashing and checks,
// which are slow on purpose), and takes the lock again after. References
// into the state or to sessions may be stale then: look them up again.
template <class Work>
auto unlocked(std::unique_lock<std::mutex> &guard, Work work) {
  struct Relock {
    std::unique_lock<std::mutex> &guard;
    ~Relock() { guard.lock(); }
  };
  guard.unlock();
  const Relock relock{guard};
  return work();
}

class Change {
public:
  explicit Change(Core &core) : core_(core), before_(core.state()) {}
  ~Change() {
    if (!done_) core_.state() = std::move(before_);
  }
  Change(const Change &) = delete;
  Change &operator=(const Change &) = delete;

  // On a database failure the change is undone and E(description) thrown.
  template <class E>
  void commit() {
    const std::string error = keep();
    if (!error.empty()) throw E(error.c_str());
  }
  // For operations that declare no database exception: CORBA::PERSIST_STORE.
  void commit();

private:
  std::string keep();

  Core &core_;
  State before_;
  bool done_ = false;
};

[[noreturn]] void raise_unknown_user(const std::string &name);
[[noreturn]] void raise_login_failure(Login_Reason reason, const char *description);

}  // namespace sm_emulator

#endif
