// ProductUserManager: accounts, their passwords and settings, their groups
// and their sub-resource access.
#include "Access.h"
#include "Account.h"
#include "Convert.h"
#include "Domain.h"
#include "Log.h"
#include "Servants.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace sm_emulator {
namespace {

// Who may act on an account. The rights are checked before the account is
// looked up, so that a refused caller learns nothing about other accounts.
enum class Rights {
  Admin,                     // SM_EXCEED_RIGHT for others
  Self_Or_Admin,             // the account itself too
  Admin_Undeclared,          // CORBA::NO_PERMISSION for others
  Self_Or_Admin_Undeclared,
};

User &account_for(Core &core, const Session &s, const std::string &name, Rights rights) {
  const bool self = core.user_of(s).name == name;
  switch (rights) {
    case Rights::Admin: core.require_admin(s); break;
    case Rights::Self_Or_Admin: if (!self) core.require_admin(s); break;
    case Rights::Admin_Undeclared: core.require_admin_undeclared(s); break;
    case Rights::Self_Or_Admin_Undeclared: if (!self) core.require_admin_undeclared(s); break;
  }
  User *u = core.find_user(name);
  if (!u) raise_unknown_user(name);
  return *u;
}

User &account_for(Core &core, const Session &s, const Norvsm::UserName &name, Rights rights) {
  return account_for(core, s, name_of(name), rights);
}

Norvsm::UserGroupNameSeq *groups_seq(Core &core, const User &u) {
  std::vector<std::string> names;
  for (const Group *g : core.groups_of(u.id)) names.push_back(g->name);
  return new Norvsm::UserGroupNameSeq(group_names(names));
}

std::string text_of(const char *s) { return s ? s : ""; }

// Days until the account's own password may be changed again, 0 if now.
std::int64_t days_until_changeable(const User &u) {
  if (u.pwd_min_days <= 0 || u.pwd_status == 1) return 0;
  const std::int64_t left = u.pwd_changed + u.pwd_min_days * day_seconds - Core::now();
  return left <= 0 ? 0 : (left + day_seconds - 1) / day_seconds;
}

// The part that changePassword, modifyPassword and forceChangePassword
// share: the old password must be right (a wrong one counts towards the
// lock), the new one must keep the policy and not be a recent one. The
// checks and the new hash are made with the lock let go; if the password
// changed meanwhile, they are made again.
template <class Db_Error>
void replace_password(Core &core, std::unique_lock<std::mutex> &guard, const std::string &actor, std::int32_t id,
                      const Norvsm::PasswordString &old_password,
                      const Norvsm::PasswordString &new_password) {
  const Secret old_pw = secret_of(old_password), new_pw = secret_of(new_password);
  wipe(old_password);
  wipe(new_password);
  for (;;) {
    User *u = core.find_user_id(id);
    if (!u) throw Norvsm::SM_UNKNOWN_USER(Norvsm::UserNameSeq());  // deleted meanwhile
    const std::string name = u->name, current = u->password_hash;
    const std::vector<std::string> history = u->history;
    const std::string broken = new_pw.empty() ? std::string() : core.policy_violation(name, new_pw);
    bool old_right = false;
    std::optional<Norvsm::usedPasswordType> used;
    std::string new_hash;
    unlocked(guard, [&] {
      old_right = core.passwords().verify(current, old_pw);
      if (!old_right || new_pw.empty() || !broken.empty()) return;
      used = Core::reuse(core.passwords(), current, history, new_pw);
      if (!used) new_hash = core.passwords().hash(new_pw);
    });
    u = core.find_user_id(id);
    if (!u) throw Norvsm::SM_UNKNOWN_USER(Norvsm::UserNameSeq());
    if (u->password_hash != current || u->history != history) continue;
    const std::string shown = printable(name);
    Change change(core);
    if (!old_right) {
      core.count_failure(*u);
      change.commit<Db_Error>();
      core.log_refusal(nullptr, ("password change of " + shown + ": wrong old password").c_str());
      throw Norvsm::SM_WRONG_PASSWORD();
    }
    if (new_pw.empty()) {
      core.log_refusal(nullptr, ("password change of " + shown + ": empty new password").c_str());
      throw Norvsm::SM_PWD_INDIC();
    }
    if (!broken.empty()) {
      core.log_refusal(nullptr, ("password change of " + shown + ": breaks the password policy (" +
                                 broken + ")").c_str());
      throw Norvsm::SM_PWD_POLICY_CHECK_ERR(broken.c_str());
    }
    if (used) {
      core.log_refusal(nullptr, ("password change of " + shown + ": a current or recent password").c_str());
      throw Norvsm::SM_PASSWORD_USED(*used);
    }
    u->failed_logins = 0;
    core.set_password_hash(*u, std::move(new_hash));
    if (u->pwd_status == 1) u->pwd_status = 0;
    change.commit<Db_Error>();
    core.audit(actor, "account", name, actor == name ? "own password changed" : "password changed");
    return;
  }
}

// Refusals that name the rule: logged, then raised.
[[noreturn]] void refuse_password_policy(Core &core, const Session &s, const std::string &rule) {
  core.log_refusal(&s, ("breaks the password policy (" + rule + ")").c_str());
  throw Norvsm::SM_PWD_POLICY_CHECK_ERR(rule.c_str());
}

[[noreturn]] void refuse_min_age(Core &core, const Session &s, std::int64_t days_left) {
  core.log_refusal(&s, "the password's minimum age is not reached");
  throw Norvsm::SM_NOTREACH_MINVALIDDAY(clamp_long(days_left));
}

// changePassword, modifyPassword and forceChangePassword: they differ only
// in how an account changing its own password is refused (an administrator
// changing its own never is): with Locked while its password may not be
// changed (status 2), by `too_young(core, session, days left)` while the
// password is younger than its minimum age.
template <class Locked, class Too_Young>
void change_password(Core &core, const Norvsm::SecurityToken &token, const Norvsm::UserName &user,
                     const Norvsm::PasswordString &oldPassword,
                     const Norvsm::PasswordString &newPassword, Too_Young too_young) {
  auto guard = core.lock();
  const Session &s = core.session(token);
  User &u = account_for(core, s, user, Rights::Self_Or_Admin);
  if (s.user_id == u.id && !core.is_admin(u.id)) {
    if (u.pwd_status == 2) {
      core.log_refusal(&s, "the account may not change its own password");
      throw Locked();
    }
    if (const std::int64_t days = days_until_changeable(u)) too_young(core, s, days);
  }
  replace_password<Norvsm::SM_DB_ERROR>(core, guard, core.user_of(s).name, u.id, oldPassword, newPassword);
}

}  // namespace
}  // namespace sm_emulator

namespace sm_servants {

using namespace sm_emulator;

// The emulator keeps no reversible form of a password, so it has none to give.
void ProductUserManager_impl::getUserEPassword(const Norvsm::SecurityToken &token,
                                               const Norvsm::UserName &user,
                                               Norvsm::PasswordString_out) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  account_for(core_, s, user, Rights::Self_Or_Admin_Undeclared);
  throw Norvsm::SM_MIT_ERROR("passwords are kept only as one-way hashes and are not given out");
}

namespace {

// The record createUser stores, before the service gives it its id, its
// times and its password hash.
User new_account(const Norvsm::UserAccount &account) {
  User u;
  u.name = name_of(account.user);
  u.full_name = utf8(account.UserFullName.in());
  u.description = utf8(account.userDesc.in());
  u.type = account.usrType == Norvsm::NE_USER ? Stored_Type::NE : Stored_Type::Common;
  u.periods = periods_of(account.loginDurations);
  u.account_valid = account.accountValidity;
  u.pwd_status = account.pwdStatus;
  u.igflag = account.igflag;
  u.pwd_min_days = account.pwdMinValidDays;
  u.pwd_max_days = account.pwdMaxValidDays;
  u.inactive_policy = account.usingUserInactivePolicy;
  u.no_login_policy = account.noLoginPolicy;
  u.login_max_interval = account.loginMaxInterval;
  u.max_login_num = account.maxLoginNum;
  u.inactive_days = account.userInactiveTime;
  return u;
}

// The name must be free and look like no other account's.
void check_free_name(Core &core, const Session &s, const std::string &name) {
  if (core.find_user(name)) throw Norvsm::SM_EXIST_USER(user_names({name}));
  std::vector<std::string> names;
  for (const User &u : core.state().users) names.push_back(u.name);
  const std::string like = lookalike(name, names);
  if (like.empty()) return;
  const std::string problem = "the name looks like that of the account " + like;
  core.log_refusal(&s, ("account name " + printable(name) + ": looks like " + printable(like)).c_str());
  CORBA::WString_var text = wide_dup(problem);
  throw Norvsm::SM_INVALID_NAME(text.in());
}

}  // namespace

CORBA::Long ProductUserManager_impl::createUser(const Norvsm::SecurityToken &token,
                                                const Norvsm::UserAccount &account,
                                                const Norvsm::PasswordString &password,
                                                CORBA::Long &userid) {
  auto guard = core_.lock();
  const std::string by = core_.user_of(core_.session(token)).name;
  core_.require_admin(core_.session(token));
  User u = new_account(account);
  const std::string name = u.name;
  // Everything that needs no hash is checked before the hash is made.
  auto check = [&] {
    const Session &s = core_.session(token);
    const std::string problem = name_problem(name);
    if (!problem.empty()) {
      core_.log_refusal(&s, ("account name " + printable(name) + ": " + problem).c_str());
      CORBA::WString_var text = wide_dup(problem);
      throw Norvsm::SM_INVALID_NAME(text.in());
    }
    check_free_name(core_, s, name);
    const Value_Problem values = account_values_problem(u);
    if (values.kind != Value_Problem::None) core_.log_refusal(&s, values.what.c_str());
    if (values.kind == Value_Problem::Date) throw Norvsm::SM_INVALID_DATE();
    if (values.kind == Value_Problem::Duration) throw Norvsm::SM_INVALID_DURATION();
    if (values.kind == Value_Problem::Bad_Param) throw Norvsm::BAD_PARAM();
    if (password.length() == 0) throw Norvsm::SM_PWD_INDIC();
    const std::string broken = core_.policy_violation(name, secret_of(password));
    if (!broken.empty()) refuse_password_policy(core_, s, broken);
    if (core_.state().users.size() >= max_accounts) throw Norvsm::SM_USER_POLICY_CHECK_ERR("maxUsers");
  };
  check();
  const Secret pw = secret_of(password);
  wipe(password);
  std::string hash = unlocked(guard, [&] { return core_.passwords().hash(pw); });
  // Another call may have made the name (or one like it) meanwhile; the
  // caller's session must still be there.
  check_free_name(core_, core_.session(token), name);
  if (core_.state().users.size() >= max_accounts) throw Norvsm::SM_USER_POLICY_CHECK_ERR("maxUsers");

  Change change(core_);
  State &st = core_.state();
  u.id = st.next_user_id++;
  u.created = u.pwd_changed = Core::now();
  u.password_hash = std::move(hash);
  if (account.usrType == Norvsm::ADMIN_USER) core_.admin_group().members.insert(u.id);
  st.users.push_back(std::move(u));
  change.commit<Norvsm::SM_DB_ERROR>();
  userid = st.users.back().id;
  core_.audit(by, "account", name,
              "created (id " + std::to_string(userid) + ", " +
                  (account.usrType == Norvsm::ADMIN_USER ? "in Administrators"
                   : account.usrType == Norvsm::NE_USER  ? "NE account"
                                                         : "common account") +
                  (account.accountValidity ? "" : ", disabled") + ")");
  return 0;
}

void ProductUserManager_impl::deleteUser(const Norvsm::SecurityToken &token,
                                         const Norvsm::UserNameSeq &users) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  core_.require_admin(s);
  // Linear in the names and the accounts: the list may be long.
  std::unordered_map<std::string, std::int32_t> by_name;
  for (const User &u : core_.state().users) by_name.emplace(u.name, u.id);
  std::unordered_set<std::string> seen;
  std::vector<std::string> names, unknown, busy;
  std::set<std::int32_t> ids;
  std::size_t admins = 0;
  std::unordered_map<std::int32_t, std::size_t> sessions_of;
  for (const Session *x : core_.sessions()) ++sessions_of[x->user_id];
  for (CORBA::ULong i = 0; i < users.length(); ++i) {
    std::string n = name_of(users[i]);
    if (!seen.insert(n).second) continue;
    const auto found = by_name.find(n);
    if (found == by_name.end()) {
      unknown.push_back(std::move(n));
      continue;
    }
    const std::int32_t id = found->second;
    if (sessions_of.count(id)) busy.push_back(n);
    if (core_.is_admin(id)) ++admins;
    ids.insert(id);
    names.push_back(std::move(n));
  }
  if (!unknown.empty()) throw Norvsm::SM_UNKNOWN_USER(user_names(unknown));
  if (!busy.empty()) throw Norvsm::SM_NOT_IDLE_USER(user_names(busy));
  if (admins > 0 && admins == core_.admin_count())
    throw Norvsm::SM_SMGROUPRIGHT_RESTRICT(Norvsm::SMGROUPRIGHTRESTRICT);

  Change change(core_);
  State &st = core_.state();
  st.users.erase(std::remove_if(st.users.begin(), st.users.end(),
                                [&](const User &u) { return ids.count(u.id) != 0; }),
                 st.users.end());
  for (Group &g : st.groups)
    for (auto it = g.members.begin(); it != g.members.end();)
      it = ids.count(*it) ? g.members.erase(it) : std::next(it);
  change.commit<Norvsm::SM_MIT_ERROR>();
  for (const std::string &n : names) core_.audit(s, "account", n, "deleted");
}

void ProductUserManager_impl::setUserDesc(const Norvsm::SecurityToken &token,
                                          const Norvsm::UserName &user,
                                          const CORBA::WChar *description) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Self_Or_Admin);
  Change change(core_);
  u.description = utf8(description);
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name, "description set (" + std::to_string(characters(u.description)) + " characters)");
}

void ProductUserManager_impl::changePassword(const Norvsm::SecurityToken &token,
                                             const Norvsm::UserName &user,
                                             const Norvsm::PasswordString &oldPassword,
                                             const Norvsm::PasswordString &newPassword) {
  change_password<Norvsm::SM_EXCEED_RIGHT>(
      core_, token, user, oldPassword, newPassword,
      [](Core &core, const Session &s, std::int64_t) { refuse_password_policy(core, s, "minValidDays"); });
}

void ProductUserManager_impl::modifyPassword(const Norvsm::SecurityToken &token, const char *,
                                             const Norvsm::UserName &user,
                                             const Norvsm::PasswordString &oldPassword,
                                             const Norvsm::PasswordString &newPassword) {
  change_password<Norvsm::SM_FORBIT_CHANGE>(core_, token, user, oldPassword, newPassword, refuse_min_age);
}

void ProductUserManager_impl::resetPassword(const Norvsm::SecurityToken &token,
                                            const Norvsm::UserName &user,
                                            const Norvsm::PasswordString &password,
                                            CORBA::Boolean mustChange) {
  auto guard = core_.lock();
  const Secret pw = secret_of(password);
  wipe(password);
  for (;;) {
    const Session &s = core_.session(token);
    User &u = account_for(core_, s, user, Rights::Admin);
    if (core_.online(u.id)) throw Norvsm::SM_NOT_IDLE_USER(user_names({u.name}));
    if (pw.empty()) throw Norvsm::SM_PWD_INDIC();
    const std::string broken = core_.policy_violation(u.name, pw);
    if (!broken.empty()) refuse_password_policy(core_, s, broken);
    const std::int32_t id = u.id;
    const std::string current = u.password_hash;
    const std::vector<std::string> history = u.history;
    std::optional<Norvsm::usedPasswordType> used;
    std::string hash;
    unlocked(guard, [&] {
      used = Core::reuse(core_.passwords(), current, history, pw);
      if (!used) hash = core_.passwords().hash(pw);
    });
    User *again = core_.find_user_id(id);
    if (!again || again->password_hash != current || again->history != history) continue;
    const Session &by = core_.session(token);
    if (core_.online(id)) throw Norvsm::SM_NOT_IDLE_USER(user_names({again->name}));
    if (used) {
      core_.log_refusal(&by, ("password reset of " + printable(again->name) +
                              ": a current or recent password").c_str());
      throw Norvsm::SM_PASSWORD_USED(*used);
    }
    Change change(core_);
    core_.set_password_hash(*again, std::move(hash));
    again->pwd_status = mustChange ? 1 : 0;
    again->failed_logins = 0;
    again->locked_at = 0;  // a reset also lifts a lock
    change.commit<Norvsm::SM_DB_ERROR>();
    core_.audit(by, "account", again->name,
                std::string("password reset") + (mustChange ? " (to be changed at next login)" : ""));
    return;
  }
}

void ProductUserManager_impl::setUserValidLoginDurations(const Norvsm::SecurityToken &token,
                                                         const Norvsm::UserName &user,
                                                         const Norvsm::LoginDurationSeq &durations,
                                                         CORBA::Boolean enable) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  if (enable && !check_periods(durations).what.empty()) throw Norvsm::SM_INVALID_DURATION();
  Change change(core_);
  u.periods = enable ? periods_of(durations) : std::vector<Login_Period>();
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name,
              enable ? "login periods set (" + std::to_string(u.periods.size()) + ")"
                     : std::string("login periods removed (logins at any time)"));
}

void ProductUserManager_impl::setAccountValidity(const Norvsm::SecurityToken &token,
                                                 const Norvsm::UserName &user, CORBA::Boolean valid) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  if (!valid && u.account_valid && core_.is_admin(u.id)) {
    std::size_t usable_admins = 0;
    for (const User &x : core_.state().users)
      if (x.account_valid && core_.is_admin(x.id)) ++usable_admins;
    if (usable_admins == 1) throw Norvsm::SM_SMGROUPRIGHT_RESTRICT(Norvsm::SMGROUPRIGHTRESTRICT);
  }
  Change change(core_);
  u.account_valid = valid;
  // Enabling is also how an administrator lifts a lock: the failures count
  // from nothing again.
  const bool was_locked = valid && (u.locked_at != 0 || u.failed_logins != 0);
  if (valid) {
    u.locked_at = 0;
    u.failed_logins = 0;
  }
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name, std::string(valid ? "enabled" : "disabled") + (was_locked ? " (its lock lifted)" : ""));
}

void ProductUserManager_impl::setUserInactivePolicy(const Norvsm::SecurityToken &token,
                                                    const Norvsm::UserName &user,
                                                    CORBA::Boolean enable, CORBA::Long inactiveDays) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  if (inactiveDays < 0 || inactiveDays > INT16_MAX) throw Norvsm::BAD_PARAM();
  Change change(core_);
  u.inactive_policy = enable;
  u.inactive_days = static_cast<std::int16_t>(inactiveDays);
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name,
              std::string("inactivity policy ") + (enable ? "on" : "off") + ", " + std::to_string(inactiveDays) + " days");
}

void ProductUserManager_impl::loadAllUsers(const Norvsm::SecurityToken &token,
                                           CORBA::Boolean withDetails,
                                           Norvsm::UserAccountSeq_out accounts) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  Norvsm::UserAccountSeq_var out = new Norvsm::UserAccountSeq;
  const std::vector<User> &users = core_.state().users;
  out->length(static_cast<CORBA::ULong>(users.size()));
  for (CORBA::ULong i = 0; i < out->length(); ++i) out[i] = account_of(core_, users[i], withDetails);
  accounts = out._retn();
}

void ProductUserManager_impl::setPwdValidDays(const Norvsm::SecurityToken &token,
                                              const Norvsm::UserName &user, CORBA::Short days) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  if (days < 0 || (days > 0 && days < u.pwd_min_days)) throw Norvsm::BAD_PARAM();
  const std::int16_t before = u.pwd_max_days;
  Change change(core_);
  u.pwd_max_days = days;
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name, "pwdMaxValidDays " + std::to_string(before) + " -> " + std::to_string(days));
}

void ProductUserManager_impl::setPwdStatus(const Norvsm::SecurityToken &token,
                                           const Norvsm::UserName &user, CORBA::Short status) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  // 0 normal, 1 must change, 2 may not change its own; the operation
  // declares no exception for other values.
  if (status < 0 || status > 2) throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
  const std::int16_t before = u.pwd_status;
  Change change(core_);
  u.pwd_status = status;
  change.commit<Norvsm::SM_MIT_ERROR>();
  core_.audit(s, "account", u.name, "pwdStatus " + std::to_string(before) + " -> " + std::to_string(status));
}

Norvsm::UserNameSeq *ProductUserManager_impl::getAllUsers(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.require_admin(core_.session(token));
  std::vector<std::string> names;
  for (const User &u : core_.state().users) names.push_back(u.name);
  return new Norvsm::UserNameSeq(user_names(names));
}

Norvsm::UserGroupNameSeq *ProductUserManager_impl::getAllGroupsOfUser(const Norvsm::SecurityToken &token,
                                                                      const Norvsm::UserName &user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return groups_seq(core_, account_for(core_, s, user, Rights::Self_Or_Admin));
}

void ProductUserManager_impl::forceChangePassword(const Norvsm::SecurityToken &token,
                                                  const Norvsm::UserName &user,
                                                  const Norvsm::PasswordString &oldPassword,
                                                  const Norvsm::PasswordString &newPassword) {
  change_password<Norvsm::SM_EXCEED_RIGHT>(core_, token, user, oldPassword, newPassword, refuse_min_age);
}

Norvsm::UserGroupNameSeq *ProductUserManager_impl::getAllUserGroups(const Norvsm::SecurityToken &token,
                                                                    const Norvsm::UserName &user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return groups_seq(core_, account_for(core_, s, user, Rights::Self_Or_Admin));
}

void ProductUserManager_impl::getAccountInfo(const Norvsm::SecurityToken &token,
                                             const Norvsm::UserName &user,
                                             CORBA::Boolean withDurations, CORBA::Boolean &online,
                                             Norvsm::UserAccount_out account) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const User &u = account_for(core_, s, user, Rights::Self_Or_Admin);
  online = core_.online(u.id);
  account = new Norvsm::UserAccount(account_of(core_, u, withDurations));
}

void ProductUserManager_impl::allocateGroups(const Norvsm::SecurityToken &token, CORBA::Long userid,
                                             const Norvsm::UserGroupNameSeq &addGroups,
                                             const Norvsm::UserGroupNameSeq &removeGroups) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  core_.require_admin(s);
  User *u = core_.find_user_id(userid);
  if (!u) throw Norvsm::SM_UNKNOWN_USER(Norvsm::UserNameSeq());  // known by id only
  std::vector<std::string> unknown;
  std::vector<Group *> add, remove;
  auto collect = [&](const Norvsm::UserGroupNameSeq &names, std::vector<Group *> &into) {
    for (CORBA::ULong i = 0; i < names.length(); ++i) {
      const std::string n = name_of(names[i]);
      if (Group *g = core_.find_group(n))
        into.push_back(g);
      else if (std::find(unknown.begin(), unknown.end(), n) == unknown.end())
        unknown.push_back(n);
    }
  };
  collect(addGroups, add);
  collect(removeGroups, remove);
  if (!unknown.empty()) throw Norvsm::SM_UNKNOWN_GROUP(group_names(unknown));
  // Additions first, then removals; the last administrator stays one.
  const bool stays_admin =
      std::find(remove.begin(), remove.end(), &core_.admin_group()) == remove.end() &&
      (core_.is_admin(u->id) ||
       std::find(add.begin(), add.end(), &core_.admin_group()) != add.end());
  if (core_.is_admin(u->id) && !stays_admin && core_.admin_count() == 1)
    throw Norvsm::SM_SMGROUPRIGHT_RESTRICT(Norvsm::SMGROUPRIGHTRESTRICT);
  const std::int32_t id = u->id;
  std::vector<std::int32_t> add_ids, remove_ids;
  for (Group *g : add) add_ids.push_back(g->id);
  for (Group *g : remove) remove_ids.push_back(g->id);
  Change change(core_);
  std::string added, removed;
  for (Group &g : core_.state().groups) {
    const bool was = g.members.count(id) != 0;
    if (std::find(add_ids.begin(), add_ids.end(), g.id) != add_ids.end()) g.members.insert(id);
    if (std::find(remove_ids.begin(), remove_ids.end(), g.id) != remove_ids.end()) g.members.erase(id);
    const bool is = g.members.count(id) != 0;
    if (was == is) continue;
    std::string &list = is ? added : removed;
    list += (list.empty() ? "" : ", ") + g.name;
  }
  change.commit<Norvsm::SM_MIT_ERROR>();
  std::string what = "groups:";
  if (!added.empty()) what += " added to " + added + (removed.empty() ? "" : ";");
  if (!removed.empty()) what += " removed from " + removed;
  if (added.empty() && removed.empty()) what += " no change";
  core_.audit(s, "account", core_.find_user_id(id)->name, what);
}

CORBA::Boolean ProductUserManager_impl::isInAdmins(const Norvsm::SecurityToken &token,
                                                   const CORBA::WChar *user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return core_.is_admin(account_for(core_, s, utf8(user), Rights::Self_Or_Admin).id);
}

void ProductUserManager_impl::getSOByUserAndOp(const Norvsm::SecurityToken &token,
                                               const Norvsm::UserName &user,
                                               const Norvsm::SecurityStaticType &operation,
                                               Norvcommon::StringSeq_out soOIDs) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const User &u = account_for(core_, s, user, Rights::Self_Or_Admin);
  if ((operation.staticTypeID != 0 && !known_id(object_types, operation.staticTypeID)) ||
      !known_id(access_kinds, operation.accessID)) {
    Norvsm::StaticTypeSeq unknown;
    unknown.length(1);
    unknown[0] = operation;
    throw Norvsm::SM_UNKNOWN_SO_CLASS_ACCESSID(unknown);
  }
  std::vector<std::string> oids;
  for (const Security_Object &o : domain_objects)
    if ((operation.staticTypeID == 0 || o.type == operation.staticTypeID) &&
        allowed(core_, u.id, o.oid, o.type, operation.accessID))
      oids.push_back(o.oid);
  soOIDs = string_seq(oids);
}

CORBA::ULong ProductUserManager_impl::getUserCheckSum(const Norvsm::SecurityToken &token,
                                                      const Norvsm::UserName &user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return checksum(core_, account_for(core_, s, user, Rights::Self_Or_Admin));
}

void ProductUserManager_impl::allocateUserSubResAccess(const Norvsm::SecurityToken &token,
                                                       const Norvsm::UserName &user, const char *soOID,
                                                       const Norvsm::SubResAccInfoSeq &granted,
                                                       const Norvsm::SubResAccInfoSeq &revoked) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin);
  const std::string so = text_of(soOID);
  if (!find_object(so)) raise_unknown_object(so);
  Change change(core_);
  apply_sub_res_grants(u.sub_res, so, granted, revoked);
  change.commit<Norvsm::SM_DB_ERROR>();
  core_.audit(s, "account", u.name,
              "sub-resources of " + so + ": " + std::to_string(granted.length()) + " granted, " +
                  std::to_string(revoked.length()) + " revoked");
}

void ProductUserManager_impl::copySubResAccess(const Norvsm::SecurityToken &token,
                                               const Norvsm::UserName &user,
                                               const Norvsm::CopySubResAccInfoSeq &copies) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  User &u = account_for(core_, s, user, Rights::Admin_Undeclared);
  for (CORBA::ULong i = 0; i < copies.length(); ++i)
    if (!find_object(copies[i].soOID.in()))
      throw Norvsm::SM_DB_ERROR(("no security object " + std::string(copies[i].soOID.in())).c_str());
  Change change(core_);
  for (CORBA::ULong i = 0; i < copies.length(); ++i) {
    const Norvsm::CopySubResAccInfo &c = copies[i];
    // The copy names its access by number; it is held under that number.
    Sub_Res_Grant g{c.soOID.in(), c.subResOID.in(), c.subResType, std::to_string(c.AccessID)};
    const bool held = std::any_of(u.sub_res.begin(), u.sub_res.end(), [&](const Sub_Res_Grant &x) {
      return x.so_oid == g.so_oid && x.sub_res_oid == g.sub_res_oid && x.access_name == g.access_name;
    });
    if (!held) u.sub_res.push_back(std::move(g));
  }
  change.commit<Norvsm::SM_DB_ERROR>();
  core_.audit(s, "account", u.name, "sub-resources copied (" + std::to_string(copies.length()) + ")");
}

void ProductUserManager_impl::queryUserSubRes(const Norvsm::SecurityToken &token,
                                              const Norvsm::UserName &user, const char *soOID,
                                              CORBA::Long subResType,
                                              Norvcommon::StringSeq_out subResOIDs) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  const User &u = account_for(core_, s, user, Rights::Self_Or_Admin_Undeclared);
  const std::string so = text_of(soOID);
  if (!find_object(so)) raise_unknown_object(so);
  subResOIDs = sub_res_of(u.sub_res, so, subResType);
}

CORBA::Boolean ProductUserManager_impl::isInAdminGroups(const Norvsm::SecurityToken &token,
                                                        const Norvsm::UserName &user) {
  const auto guard = core_.lock();
  const Session &s = core_.session(token);
  return core_.is_admin(account_for(core_, s, user, Rights::Self_Or_Admin).id);
}

// The default administrator: the one with the lowest id.
CORBA::Long ProductUserManager_impl::getAdminID(const Norvsm::SecurityToken &token) {
  const auto guard = core_.lock();
  core_.session(token);
  const std::set<std::int32_t> &admins = core_.admin_group().members;
  return admins.empty() ? 0 : *admins.begin();
}

}  // namespace sm_servants
