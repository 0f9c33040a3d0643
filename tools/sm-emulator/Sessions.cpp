// SessionCommon and ProductSessionManager: logging in and out, and what
// the live sessions and login records say.
#include "Account.h"
#include "Convert.h"
#include "Log.h"
#include "Servants.h"

namespace sm_emulator {
namespace {

const char bad_credentials[] = "wrong user name or password";

std::string text_of(const char *s) { return s ? s : ""; }

struct Login_Result {
  std::vector<unsigned char> token;
  std::int32_t user_id = 0;
};

// The checks of every login with a password, in this order: the account
// exists, is not locked, the password is right (a wrong one counts towards
// the lock), the account is enabled, now is within its login periods, and
// it has room for another session. The password is checked with the lock
// let go; the account is looked up again after.
Login_Result log_in(Core &core, std::unique_lock<std::mutex> &guard, const char *how,
                    const Norvsm::UserName &who, const Norvsm::PasswordString &password,
                    const char *remote_ip, CORBA::Short client_type) {
  const std::string name = name_of(who);
  const std::string ip = text_of(remote_ip);
  const Secret pw = secret_of(password);
  wipe(password);
  const std::string where = from_where(ip);
  const std::string shown = printable(name);
  auto refuse_unknown = [&] {
    // The name is not logged: a password typed into the name field would be.
    core.log("%s refused %s: no such account", how, where.c_str());
    raise_login_failure(reason_bad_credentials, bad_credentials);
  };
  User *u = core.find_user(name);
  if (!u) {
    unlocked(guard, [&] { core.passwords().verify_nothing(pw.data(), pw.size()); });
    refuse_unknown();
  }
  const std::int32_t id = u->id;
  bool right = false;
  for (std::string checked;;) {
    u = core.find_user_id(id);
    if (!u || u->name != name) refuse_unknown();  // deleted meanwhile
    if (u->password_hash == checked) break;
    checked = u->password_hash;
    // Checked while locked too: only the password's holder learns of the
    // lock, and the check takes as long as for a name without account.
    right = unlocked(guard, [&] { return core.passwords().verify(checked, pw); });
    // Checked again if the password changed meanwhile.
  }

  Change change(core);
  auto refuse = [&](Login_Reason reason, const char *why, const char *description) {
    change.commit();
    core.record_login(name, ip, false, 0);
    core.log("%s refused: %s %s: %s", how, shown.c_str(), where.c_str(), why);
    raise_login_failure(reason, description);
  };

  // A stranger gets the answer of a name without account, whatever the
  // account's state: only the right password tells of a lock.
  core.lift_expired_lock(*u);
  if (core.is_locked(*u)) {
    if (right) refuse(reason_locked, "account locked", "the account is locked after repeated failed logins");
    refuse(reason_bad_credentials, "account locked, and a wrong password", bad_credentials);
  }
  if (!right) {
    const bool locked_now = core.count_failure(*u);
    refuse(reason_bad_credentials, locked_now ? "wrong password; the account is now locked" : "wrong password",
           bad_credentials);
  }
  u->failed_logins = 0;
  if (!u->account_valid) refuse(reason_disabled, "account disabled", "the account is disabled");
  const std::int64_t now = Core::now();
  if (!within_periods(u->periods, now))
    refuse(reason_outside_period, "outside its login periods",
           "the account may not log in at this time");
  if (u->max_login_num > 0 && core.session_count(u->id) >= static_cast<std::size_t>(u->max_login_num))
    refuse(reason_too_many_sessions, "session limit reached",
           "the account has as many sessions as it may have");

  u->last_login = now;
  u->terminal = ip;
  change.commit();
  if (core.passwords().needs_rehash(u->password_hash)) {
    // A hash of older limits is renewed, unless the password changed meanwhile.
    const std::string old_hash = u->password_hash;
    std::string renewed = unlocked(guard, [&] { return core.passwords().hash(pw); });
    User *again = core.find_user_id(id);
    if (again && again->password_hash == old_hash) {
      Change rehash(core);
      again->password_hash = std::move(renewed);
      rehash.commit();
    }
  }
  u = core.find_user_id(id);
  if (!u) refuse_unknown();
  Login_Result result;
  CORBA::Long session_id = 0;
  result.token = core.open_session(*u, ip, client_type, session_id);
  result.user_id = u->id;
  core.record_login(name, ip, true, session_id);
  core.log("%s: %s %s, session %ld", how, shown.c_str(), where.c_str(), static_cast<long>(session_id));
  return result;
}

Norvsm::SecuritySession session_record(Core &core, const Session &s) {
  Norvsm::SecuritySession out;
  out.sessionID = s.id;
  out.user = user_name(core.user_of(s).name);
  out.remoteIP = CORBA::string_dup(s.remote_ip.c_str());
  out.clientType = s.client_type;
  out.loginTime = clamp_long(s.login_time);
  return out;
}

template <class Keep>
Norvsm::LoginSessionsSeq *sessions_where(Core &core, Keep keep) {
  Norvsm::LoginSessionsSeq_var out = new Norvsm::LoginSessionsSeq;
  for (const Session *s : core.sessions()) {
    if (!keep(*s)) continue;
    const CORBA::ULong n = out->length();
    out->length(n + 1);
    out[n] = session_record(core, *s);
  }
  return out._retn();
}

// A check of a password of an account that is already logged in; a wrong
// password counts towards the lock like a failed login. The check runs with
// the lock let go.
void check_password(Core &core, std::unique_lock<std::mutex> &guard, std::int32_t id,
                    const Norvsm::PasswordString &password) {
  const Secret pw = secret_of(password);
  wipe(password);
  bool right = false;
  User *u = nullptr;
  for (std::string checked;;) {
    u = core.find_user_id(id);
    if (!u) raise_login_failure(reason_bad_credentials, bad_credentials);
    if (u->password_hash == checked) break;
    checked = u->password_hash;
    core.lift_expired_lock(*u);
    if (core.is_locked(*u)) break;
    right = unlocked(guard, [&] { return core.passwords().verify(checked, pw); });
  }
  Change change(core);
  core.lift_expired_lock(*u);
  if (core.is_locked(*u)) {
    change.commit();
    core.log_refusal(nullptr, ("password check of " + printable(u->name) + ": the account is locked").c_str());
    raise_login_failure(reason_locked, "the account is locked after repeated failed logins");
  }
  if (!right) {
    const bool locked_now = core.count_failure(*u);
    change.commit();
    core.log_refusal(nullptr, ("password check of " + printable(u->name) + ": wrong password").c_str());
    raise_login_failure(reason_bad_credentials, locked_now
                                                    ? "wrong user name or password; the account is now locked"
                                                    : bad_credentials);
  }
  u->failed_logins = 0;
  change.commit();
}

void end_session(Core &core, const Norvsm::SecurityToken &token) {
  if (!core.end_session(token)) throw Norvsm::SM_INVALID_TOKEN();
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

void SessionCommon_impl::logout(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  end_session(core_, token);
}

void ProductSessionManager_impl::logout(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  end_session(core_, token);
}

Norvsm::SecurityToken *ProductSessionManager_impl::login(const Norvsm::UserName &user,
                                                         const Norvsm::PasswordString &password,
                                                         const char *remoteIP) {
  auto guard = core_.lock();
  return new_token_seq(log_in(core_, guard, "login", user, password, remoteIP, 0).token);
}

Norvsm::SecurityToken *ProductSessionManager_impl::loginByClientType(
    const Norvsm::UserName &user, const Norvsm::PasswordString &password, const char *remoteIP,
    CORBA::Short clientType) {
  auto guard = core_.lock();
  return new_token_seq(log_in(core_, guard, "login", user, password, remoteIP, clientType).token);
}

Norvsm::LoginSessionsSeq *ProductSessionManager_impl::getAllLoginSessions(
    const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  return sessions_where(core_, [](const Session &) { return true; });
}

Norvsm::LoginSessionsSeq *ProductSessionManager_impl::getUserLoginSessions(
    const Norvsm::SecurityToken &token, const Norvsm::UserName &user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const std::string name = name_of(user);
  if (name != core_.user_of(s).name) core_.require_admin(s);
  const User *u = core_.find_user(name);
  if (!u) throw Norvsm::SM_UNKNOWN_LOGIN_USER();
  const std::int32_t id = u->id;
  return sessions_where(core_, [id](const Session &x) { return x.user_id == id; });
}

Norvsm::SecuritySession *ProductSessionManager_impl::getSession(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  return new Norvsm::SecuritySession(session_record(core_, core_.session(token)));
}

Norvsm::SystemMode ProductSessionManager_impl::getSystemMode(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
  return Norvsm::RUNTIME_MODE;
}

Norvsm::SessionMode ProductSessionManager_impl::getSessionMode(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
  return Norvsm::MULTIPLE_SESSION;
}

Norvsm::LoginSessionsSeq *ProductSessionManager_impl::getSessionByRemoteIP(
    const Norvsm::SecurityToken &token, const char *remoteIP) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const bool all = core_.is_admin(s.user_id);
  const std::string ip = text_of(remoteIP);
  const std::int32_t self = s.user_id;
  return sessions_where(core_, [&](const Session &x) {
    return x.remote_ip == ip && (all || x.user_id == self);
  });
}

void ProductSessionManager_impl::validatePasswd(const Norvsm::SecurityToken &token,
                                                const Norvsm::UserName &user,
                                                const Norvsm::PasswordString &password) {
  auto guard = core_.lock();
  const Session &s = core_.session(token);
  const std::string name = name_of(user);
  if (name != core_.user_of(s).name) core_.require_admin(s);
  const User *u = core_.find_user(name);
  if (!u) {
    unlocked(guard, [&] { core_.passwords().verify_nothing(password.get_buffer(), password.length()); });
    wipe(password);
    raise_login_failure(reason_bad_credentials, bad_credentials);
  }
  check_password(core_, guard, u->id, password);
}

void ProductSessionManager_impl::unlockTerminal(const Norvsm::SecurityToken &token,
                                                const Norvsm::UserName &user,
                                                const Norvsm::PasswordString &password) {
  auto guard = core_.lock();
  const Session &s = core_.session(token);
  const User &own = core_.user_of(s);
  // Only the session's own account unlocks its terminal.
  if (name_of(user) != own.name) {
    unlocked(guard, [&] { core_.passwords().verify_nothing(password.get_buffer(), password.length()); });
    wipe(password);
    core_.log_refusal(&s, "another account's name");
    raise_login_failure(reason_bad_credentials, bad_credentials);
  }
  check_password(core_, guard, own.id, password);
}

Norvsm::LoginRecSeq *ProductSessionManager_impl::getLoginRec(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const bool all = core_.is_admin(s.user_id);
  const std::string own = core_.user_of(s).name;
  Norvsm::LoginRecSeq_var out = new Norvsm::LoginRecSeq;
  for (const Login_Record &r : core_.login_records()) {
    if (!all && r.user != own) continue;
    const CORBA::ULong n = out->length();
    out->length(n + 1);
    Norvsm::LoginRec &rec = out[n];
    rec.user = user_name(r.user);
    rec.remoteIP = CORBA::string_dup(r.remote_ip.c_str());
    rec.loginTime = clamp_long(r.login_time);
    rec.logoutTime = clamp_long(r.logout_time);
    rec.succeeded = r.succeeded;
  }
  return out._retn();
}

void ProductSessionManager_impl::checkToken(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
}

// No service is registered with the emulator, so no service token is ever
// issued: the result 1 says so, with an empty token.
CORBA::Short ProductSessionManager_impl::getServiceToken(const char *, const char *, const char *,
                                                         Norvsm::SecurityToken_out token) {
  token = new Norvsm::SecurityToken;
  return 1;
}

void ProductSessionManager_impl::isServiceToken(const Norvsm::SecurityToken &,
                                                CORBA::Short &serviceType) {
  serviceType = 0;  // not a service token: the emulator issues none
}

Norvsm::SecurityToken *ProductSessionManager_impl::neLogin(const Norvsm::UserName &user,
                                                           const Norvsm::PasswordString &password,
                                                           const char *remoteIP,
                                                           Norvsm::UserAccount_out account) {
  auto guard = core_.lock();
  Login_Result r = log_in(core_, guard, "NE login", user, password, remoteIP, 0);
  Norvsm::SecurityToken_var token = new_token_seq(std::move(r.token));
  account = new Norvsm::UserAccount(account_of(core_, *core_.find_user_id(r.user_id), true));
  return token._retn();
}

Norvsm::SecurityToken *ProductSessionManager_impl::neLoginByClientType(
    const Norvsm::UserName &user, const Norvsm::PasswordString &password, const char *remoteIP,
    CORBA::Short clientType, Norvsm::UserAccount_out account) {
  auto guard = core_.lock();
  Login_Result r = log_in(core_, guard, "NE login", user, password, remoteIP, clientType);
  Norvsm::SecurityToken_var token = new_token_seq(std::move(r.token));
  account = new Norvsm::UserAccount(account_of(core_, *core_.find_user_id(r.user_id), true));
  return token._retn();
}

void ProductSessionManager_impl::neLogout(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  end_session(core_, token);
}

Norvsm::SecurityToken *ProductSessionManager_impl::assignedLogin(const Norvsm::UserName &user,
                                                                 const Norvsm::PasswordString &password,
                                                                 const char *remoteIP) {
  auto guard = core_.lock();
  return new_token_seq(log_in(core_, guard, "assigned login", user, password, remoteIP, 0).token);
}

void ProductSessionManager_impl::assignedLogout(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.end_session(token);  // declares no exception: an unknown token is ignored
}

// A login without a password cannot be checked, so the emulator offers none.
Norvsm::SecurityToken *ProductSessionManager_impl::neLoginBySRan(const Norvsm::UserName &,
                                                                 const char *remoteIP, const char *,
                                                                 const char *,
                                                                 Norvsm::UserAccount_out,
                                                                 CORBA::String_out) {
  const auto guard = core_.lock();
  core_.log("login without password refused %s", from_where(text_of(remoteIP)).c_str());
  raise_login_failure(reason_no_password_login, "this service offers no login without a password");
}

}  // namespace sm_servants
