#include "Core.h"

#include "Convert.h"
#include "Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace sm_emulator {

Core::Core(Settings settings, const Passwords &passwords, Database *db, State state)
    : settings_(std::move(settings)), passwords_(passwords), db_(db), state_(std::move(state)) {}

std::int64_t Core::now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// ---- sessions ----

Session *Core::find_session(const Norvsm::SecurityToken &token) {
  const auto it = sessions_.find(token_key(token.get_buffer(), token.length()));
  return it == sessions_.end() ? nullptr : &it->second;
}

Session &Core::session(const Norvsm::SecurityToken &token) {
  Session *s = find_session(token);
  if (!s) {
    log("refused: %s with an unknown or ended token (peer %s)", call_operation(), call_peer().c_str());
    throw Norvsm::SM_INVALID_TOKEN();
  }
  return *s;
}

std::vector<unsigned char> Core::open_session(const User &user, const std::string &remote_ip,
                                              CORBA::Short client_type, CORBA::Long &session_id) {
  std::vector<unsigned char> token = new_token();
  Session s;
  s.id = session_id = next_session_id_++;
  s.user_id = user.id;
  s.remote_ip = remote_ip;
  s.client_type = client_type;
  s.login_time = now();
  sessions_[token_key(token.data(), token.size())] = std::move(s);
  return token;
}

bool Core::end_session(const Norvsm::SecurityToken &token) {
  const auto it = sessions_.find(token_key(token.get_buffer(), token.length()));
  if (it == sessions_.end()) return false;
  const Session &s = it->second;
  for (auto r = records_.rbegin(); r != records_.rend(); ++r)
    if (r->session_id == s.id) {
      r->logout_time = now();
      break;
    }
  const User *u = find_user_id(s.user_id);
  log("logout: %s, session %ld", u ? printable(u->name).c_str() : "?", static_cast<long>(s.id));
  sessions_.erase(it);
  return true;
}

std::vector<const Session *> Core::sessions() const {
  std::vector<const Session *> out;
  for (const auto &entry : sessions_) out.push_back(&entry.second);
  std::sort(out.begin(), out.end(), [](const Session *a, const Session *b) { return a->id < b->id; });
  return out;
}

std::size_t Core::session_count(std::int32_t user_id) const {
  return static_cast<std::size_t>(std::count_if(
      sessions_.begin(), sessions_.end(), [&](const auto &e) { return e.second.user_id == user_id; }));
}

// ---- accounts and groups ----

User *Core::find_user(const std::string &name) {
  for (User &u : state_.users)
    if (u.name == name) return &u;
  return nullptr;
}

User *Core::find_user_id(std::int32_t id) {
  std::vector<User> &users = state_.users;
  const auto it = std::lower_bound(users.begin(), users.end(), id,
                                   [](const User &u, std::int32_t v) { return u.id < v; });
  return it != users.end() && it->id == id ? &*it : nullptr;
}

User &Core::user_of(const Session &s) {
  User *u = find_user_id(s.user_id);
  // Accounts with live sessions cannot be deleted.
  if (!u) throw CORBA::INTERNAL(0, CORBA::COMPLETED_NO);
  return *u;
}

Group *Core::find_group(const std::string &name) {
  for (Group &g : state_.groups)
    if (g.name == name) return &g;
  return nullptr;
}

bool Core::is_admin(std::int32_t user_id) const { return state_.groups.front().members.count(user_id) != 0; }

std::size_t Core::admin_count() const { return state_.groups.front().members.size(); }

std::vector<const Group *> Core::groups_of(std::int32_t user_id) const {
  std::vector<const Group *> out;
  for (const Group &g : state_.groups)
    if (g.members.count(user_id)) out.push_back(&g);
  return out;
}

bool Core::is_locked(const User &u) const {
  if (u.locked_at == 0) return false;
  if (!settings_.lock_admin && is_builtin_admin(u)) return false;  // a lock of an earlier run
  return settings_.lock_seconds == 0 || now() < u.locked_at + settings_.lock_seconds;
}

void Core::lift_expired_lock(User &u) {
  if (u.locked_at != 0 && !is_locked(u)) {
    u.locked_at = 0;
    u.failed_logins = 0;
  }
}

// ---- rights ----

void Core::require_admin(const Session &s) const {
  if (!is_admin(s.user_id)) {
    const_cast<Core *>(this)->log_refusal(&s, "administrators only");
    throw Norvsm::SM_EXCEED_RIGHT();
  }
}

void Core::require_self_or_admin(const Session &s, const User &target) const {
  if (s.user_id != target.id) require_admin(s);
}

void Core::require_admin_undeclared(const Session &s) const {
  if (!is_admin(s.user_id)) {
    const_cast<Core *>(this)->log_refusal(&s, "administrators only");
    throw CORBA::NO_PERMISSION(0, CORBA::COMPLETED_NO);
  }
}

void Core::require_self_or_admin_undeclared(const Session &s, const User &target) const {
  if (s.user_id != target.id) require_admin_undeclared(s);
}

// ---- passwords ----

bool Core::count_failure(User &u) {
  if (u.failed_logins < INT32_MAX) ++u.failed_logins;
  if (!settings_.lock_admin && is_builtin_admin(u)) {
    if (settings_.max_login_failures > 0 && u.failed_logins == settings_.max_login_failures)
      log("the built-in administrator %s had %d failed password checks in a row; it is not locked "
          "(--lock-admin would)", printable(u.name).c_str(), static_cast<int>(u.failed_logins));
    return false;
  }
  if (settings_.max_login_failures > 0 && u.failed_logins >= settings_.max_login_failures &&
      u.locked_at == 0) {
    u.locked_at = now();
    log("account %s locked after %d failed password checks", printable(u.name).c_str(),
        static_cast<int>(u.failed_logins));
    return true;
  }
  return false;
}

std::string password_policy_violation(const Settings &settings, const std::string &user_name,
                                      const Secret &password) {
  if (password.size() < settings.min_password_length) return "minLength";
  if (password.size() > max_password_length) return "maxLength";
  if (password.size() == user_name.size() &&
      std::equal(user_name.begin(), user_name.end(), password.data(),
                 [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
    return "notUserName";
  return {};
}

std::optional<Norvsm::usedPasswordType> Core::reuse(const User &u, const Secret &password) const {
  return reuse(passwords_, u.password_hash, u.history, password);
}

std::optional<Norvsm::usedPasswordType> Core::reuse(const Passwords &passwords,
                                                    const std::string &current,
                                                    const std::vector<std::string> &history,
                                                    const Secret &password) {
  if (passwords.verify(current, password)) return Norvsm::CURRENT_PASSWORD;
  for (const std::string &h : history)
    if (passwords.verify(h, password)) return Norvsm::HISTORY_PASSWORD;
  return std::nullopt;
}

void Core::set_password(User &u, const Secret &password) { set_password_hash(u, passwords_.hash(password)); }

void Core::set_password_hash(User &u, std::string hash) {
  if (settings_.password_history > 0) {
    u.history.insert(u.history.begin(), u.password_hash);
    if (u.history.size() > static_cast<std::size_t>(settings_.password_history))
      u.history.resize(static_cast<std::size_t>(settings_.password_history));
  }
  u.password_hash = std::move(hash);
  u.pwd_changed = now();
}

// ---- login records and the event log ----

void Core::record_login(const std::string &user, const std::string &remote_ip, bool succeeded,
                        CORBA::Long session_id) {
  Login_Record r;
  r.user = user;
  r.remote_ip = remote_ip;
  r.login_time = now();
  r.succeeded = succeeded;
  r.session_id = session_id;
  records_.push_back(std::move(r));
  while (records_.size() > max_login_records) records_.pop_front();
}

void Core::log(const char *format, ...) const {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_event("%s", line);
}

void Core::log_refusal(const Session *s, const char *why) {
  const User *u = s ? find_user_id(s->user_id) : nullptr;
  if (u)
    log("refused: %s by %s (peer %s): %s", call_operation(), printable(u->name).c_str(), call_peer().c_str(), why);
  else
    log("refused: %s (peer %s): %s", call_operation(), call_peer().c_str(), why);
}

void Core::audit(const std::string &actor, const char *kind, const std::string &name, const std::string &what) {
  if (name.empty())
    log("%s: %s, by %s (peer %s)", kind, what.c_str(), printable(actor).c_str(), call_peer().c_str());
  else
    log("%s %s: %s, by %s (peer %s)", kind, printable(name).c_str(), printable(what).c_str(),
        printable(actor).c_str(), call_peer().c_str());
}

void Core::audit(const Session &by, const char *kind, const std::string &name, const std::string &what) {
  const User *u = find_user_id(by.user_id);
  audit(u ? u->name : std::string("?"), kind, name, what);
}

// ---- keeping changes ----

std::string Core::persist() {
  if (!db_) return {};
  try {
    db_->save(state_);
    return {};
  } catch (const std::exception &e) {
    log("database write failed: %s", e.what());
    return std::string("the emulator's database could not be written: ") + e.what();
  }
}

std::string Change::keep() {
  done_ = true;
  std::string error = core_.persist();
  if (!error.empty()) core_.state() = std::move(before_);
  return error;
}

void Change::commit() {
  if (!keep().empty()) throw CORBA::PERSIST_STORE(0, CORBA::COMPLETED_NO);
}

[[noreturn]] void raise_unknown_user(const std::string &name) {
  throw Norvsm::SM_UNKNOWN_USER(user_names({name}));
}

[[noreturn]] void raise_login_failure(Login_Reason reason, const char *description) {
  CORBA::WString_var text = wide_dup(description);
  throw Norvsm::SM_LOGIN_FAILURE(reason, text.in());
}

}  // namespace sm_emulator
