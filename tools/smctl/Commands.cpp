#include "Commands.h"

#include "Accounts.h"
#include "Errors.h"
#include "Failure.h"
#include "Secrets.h"
#include "Service.h"
#include "Session_File.h"

#include <sm_stub/sm_stub.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace smctl {
namespace {

std::string where_described = "the ORB's initial references";

using Wide = std::basic_string<CORBA::WChar>;

Wide wide(const std::string &utf8, const std::string &what) {
  Wide w;
  if (!wide_of(utf8, w)) usage_error(what + " is not valid UTF-8 text");
  return w;
}

Norvsm::UserName user_name(const std::string &utf8) {
  if (utf8.empty()) usage_error("an account name may not be empty");
  Norvsm::UserName n;
  n.name = wide(utf8, "the account name " + brief(utf8)).c_str();
  return n;
}

Norvsm::UserGroupName group_name(const std::string &utf8) {
  if (utf8.empty()) usage_error("a group name may not be empty");
  Norvsm::UserGroupName n;
  n.name = wide(utf8, "the group name " + brief(utf8)).c_str();
  return n;
}

// A token or password as the contract's octet sequence, wiped when dropped.
template <class Seq>
class Wiped_Octets {
public:
  explicit Wiped_Octets(const Secret &s) {
    seq_.length(static_cast<CORBA::ULong>(s.size()));
    for (CORBA::ULong i = 0; i < seq_.length(); ++i) seq_[i] = s.data()[i];
  }
  ~Wiped_Octets() {
    if (seq_.length() != 0) wipe_bytes(seq_.get_buffer(), seq_.length());
  }
  Wiped_Octets(const Wiped_Octets &) = delete;
  Wiped_Octets &operator=(const Wiped_Octets &) = delete;
  const Seq &in() const { return seq_; }

private:
  Seq seq_;
};
using Token = Wiped_Octets<Norvsm::SecurityToken>;
using Password = Wiped_Octets<Norvsm::PasswordString>;

std::string absolute(const std::string &path) {
  if (!path.empty() && path[0] == '/') return path;
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) local_error("cannot tell the current directory for " + path);
  return std::string(buf) + "/" + path;
}

void warn(const Options &o, const std::string &text) {
  if (!o.quiet) std::fprintf(stderr, "smctl: warning: %s\n", text.c_str());
}

void progress(const Options &o, const std::string &text) {
  if (o.progress) std::fprintf(stderr, "smctl: %s\n", text.c_str());
}

// The service for a command: the command line's --ior or --url, else its
// -ORBInitRef/-ORBDefaultInitRef, else what the login remembered, else
// SMCTL_URL.
Locator locator_for(const Options &o, const Session_Data *saved) {
  Locator l;
  if (o.ior_dir) {
    l.kind = Locator::Kind::Ior_Dir;
    l.value = absolute(*o.ior_dir);
  } else if (o.url && !(o.url_from_environment && saved)) {
    check_url(*o.url);
    l.kind = Locator::Kind::Url;
    l.value = *o.url;
  } else if (!o.orb_references && saved) {
    l = Locator::from_saved(saved->locator_kind, saved->locator);
  }
  where_described = l.describe();
  return l;
}

// What a login kept about TLS: the URL it used and its TLS settings.
struct Saved_Tls {
  std::string url;
  std::optional<std::string> ca, cert, key;
  bool tls = false;
};

Saved_Tls saved_tls_of(const Session_Data &s) {
  Saved_Tls t;
  if (s.locator_kind == "url") t.url = s.locator;
  t.ca = s.ca;
  t.cert = s.cert;
  t.key = s.key;
  t.tls = s.tls;
  return t;
}

// A glance at the session file for its TLS part, which leaves any problem
// of the file to be reported in its turn.
Saved_Tls saved_tls(Session_Store &store) {
  try {
    if (std::optional<Session_Data> s = store.load()) return saved_tls_of(*s);
  } catch (const Failure &) {
  }
  return {};
}

// The -ORB options of a command of a logged-in user: the login's TLS
// settings count where the command (its line, the environment, the
// context) gives none and names no other service.
std::vector<std::string> orb_arguments_with(const Options &o, const Saved_Tls &saved) {
  const bool own_tls = o.ca || o.cert || o.key || o.tls;
  const bool own_service = o.ior_dir || (o.url && !o.url_from_environment) || o.orb_references;
  if (own_tls || own_service) return orb_arguments(o, saved.url);
  Options with = o;
  with.ca = saved.ca;
  with.cert = saved.cert;
  with.key = saved.key;
  with.tls = saved.tls;
  return orb_arguments(with, saved.url);
}

Session_Data require_session(Session_Store &store) {
  std::optional<Session_Data> s = store.load();
  if (!s) local_error("not logged in (no session file " + store.path() + "): run smctl login first");
  return std::move(*s);
}

// What a command of a logged-in user starts from, in the order in which
// its problems are reported: the command line (ORB options), then the
// session, then where the service is.
struct Logged_In {
  explicit Logged_In(const Options &o)
      : store(o.session), service(orb_arguments_with(o, saved_tls(store)), o.timeout_seconds),
        session(require_session(store)) {
    service.allow_insecure_ior(o.insecure_ior, o.quiet);
    service.locate(locator_for(o, &session));
    refusal_context().account = session.user;
  }
  Session_Store store;
  Service service;
  Session_Data session;
};

Password_Source password_source(const Options &o) { return Password_Source{o.password_file, o.password_fd}; }

std::string host_name() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

// Data: printed whatever --quiet says.
Result data(std::string text, Json json) { return Result{std::move(text), std::move(json), false, exit_ok}; }
// A confirmation ("Created user alice."): --quiet leaves it out.
Result done(std::string text, Json json) { return Result{std::move(text), std::move(json), true, exit_ok}; }

// Names in the order given, each once.
std::vector<std::string> distinct(std::vector<std::string> names) {
  std::vector<std::string> out;
  for (std::string &n : names)
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
  return out;
}

std::string listed(const std::vector<std::string> &names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + for_terminal(names[i]);
  return out;
}

// A login period whose time range is empty lets nobody in.
void warn_about_periods(const Options &o, const Norvsm::LoginDurationSeq &periods) {
  for (CORBA::ULong i = 0; i < periods.length(); ++i) {
    const Norvsm::Time &a = periods[i].StartTime, &b = periods[i].EndTime;
    if (a.hour == b.hour && a.minute == b.minute && a.second == b.second)
      warn(o, "--login-period " + brief(o.login_periods[i]) +
                  " starts and ends at the same time: no login is possible in it");
    if (periods[i].WeekDays.length() == 7) {
      bool any = false;
      for (CORBA::ULong d = 0; d < 7; ++d) any = any || periods[i].WeekDays[d];
      if (!any) warn(o, "--login-period " + brief(o.login_periods[i]) + " has no week day");
    }
  }
}

Norvsm::LoginDurationSeq periods_of(const Options &o) {
  Norvsm::LoginDurationSeq d;
  d.length(static_cast<CORBA::ULong>(o.login_periods.size()));
  for (CORBA::ULong i = 0; i < d.length(); ++i) d[i] = parse_login_period(o.login_periods[i]);
  return d;
}

// Must the account change its password (pwdStatus 1: after a reset with
// --must-change, or once it expired)? Nothing when the service does not tell.
std::optional<bool> must_change_password(Service &service, const Token &token, const std::string &user) {
  try {
    CORBA::Boolean online = false;
    Norvsm::UserAccount_var account;
    service.users()->getAccountInfo(token.in(), user_name(user), false, online, account.out());
    return account->pwdStatus == 1;
  } catch (const CORBA::Exception &) {
  } catch (const Failure &) {
  }
  return std::nullopt;
}

// ---- login, logout, whoami, status ----

Result login(const Options &o) {
  std::string user;
  if (o.user) {
    user = *o.user;
  } else if (const char *u = std::getenv("USER"); u && *u) {
    user = u;
  } else {
    usage_error("which account? Give --user NAME (USER is not set)");
  }
  if (o.words.size() > 1) usage_error("login takes no arguments; name the account with --user NAME");
  const Norvsm::UserName name = user_name(user);
  refusal_context().target = user;
  Session_Store store(o.session);
  store.prepare();
  Service service(orb_arguments(o), o.timeout_seconds);
  service.allow_insecure_ior(o.insecure_ior, o.quiet);
  service.locate(locator_for(o, nullptr));
  Norvsm::ProductSessionManager_ptr sessions = service.sessions();
  service.check_password_route("ProductSessionManager", o.insecure);

  Password_Reader reader(password_source(o));
  const Password pw(reader.read("password for " + user));
  // From here to the saved file, logins under this session name take turns.
  const Session_Store::Lock held = store.lock();
  Secret token;
  {
    Norvsm::SecurityToken_var t = sessions->login(name, pw.in(), host_name().c_str());
    token = Secret(t->get_buffer(), t->length());
    if (t->length()) wipe_bytes(t->get_buffer(), t->length());
  }
  if (token.empty()) fail(exit_service, "the service answered the login with an empty token");

  // An earlier session of the same service is ended rather than forgotten.
  try {
    if (std::optional<Session_Data> old = store.load())
      if (old->locator_kind == service.where().kind_name() && old->locator == service.where().value) {
        const Token old_token(old->token);
        try {
          sessions->logout(old_token.in());
        } catch (const CORBA::Exception &) {
          // It may have ended already; the new session replaces it either way.
        }
      }
  } catch (const Failure &) {
    // An unusable old file is replaced below.
  }

  Session_Data saved;
  saved.user = user;
  saved.locator_kind = service.where().kind_name();
  saved.locator = service.where().value;
  saved.token = Secret(token.data(), token.size());
  // Later commands use the same TLS settings unless they give their own.
  if (o.ca) saved.ca = absolute(*o.ca);
  if (o.cert) saved.cert = absolute(*o.cert);
  if (o.key) saved.key = absolute(*o.key);
  saved.tls = o.tls;
  store.save(saved);

  Json json = Json::object().set("user", Json::string(user));
  std::string text = "Logged in as " + for_terminal(user);
  const Token t(token);
  try {
    Norvsm::SecuritySession_var s = sessions->getSession(t.in());
    json.set("sessionID", Json::number(s->sessionID));
    text += " (session " + std::to_string(s->sessionID) + ")";
  } catch (const CORBA::Exception &) {
    // The login stands; only its session number is not known.
  }
  json.set("sessionFile", Json::string(store.path()));
  text += ".\nThe session is kept in " + for_terminal(store.path()) + "; smctl logout ends it.\n";
  const std::optional<bool> must_change = must_change_password(service, t, user);
  json.set("mustChangePassword", must_change ? Json::boolean(*must_change) : Json());
  if (must_change && *must_change)
    warn(o, "the password of " + for_terminal(user) + " must be changed: smctl passwd changes it");
  return done(text, json);
}

Result logout(const Options &o) {
  if (o.words.size() > 1) usage_error("logout takes no arguments");
  Session_Store store(o.session);
  if (o.forget) {
    // The token is revoked if the service can be told; the file goes either way.
    bool told = false;
    std::string user;
    try {
      if (std::optional<Session_Data> s = store.load()) {
        user = s->user;
        Service service(orb_arguments_with(o, saved_tls_of(*s)), o.timeout_seconds);
        service.allow_insecure_ior(o.insecure_ior, true);
        service.locate(locator_for(o, &*s));
        const Token token(s->token);
        try {
          service.sessions()->logout(token.in());
          told = true;
        } catch (const Norvsm::SM_INVALID_TOKEN &) {
          told = true;  // it had ended already
        }
      }
    } catch (const CORBA::Exception &) {
    } catch (const Failure &) {
    }
    const bool removed = store.remove();
    return done(!removed ? "There was no session file to remove.\n"
                : told   ? "Ended the session of " + for_terminal(user) + " and removed the session file " +
                             for_terminal(store.path()) + ".\n"
                         : "Removed the session file " + for_terminal(store.path()) +
                             " (the service could not be told: the session may still be valid until it ends).\n",
                Json::object().set("removed", Json::boolean(removed)).set("revoked", Json::boolean(told)));
  }
  Service service(orb_arguments_with(o, saved_tls(store)), o.timeout_seconds);
  service.allow_insecure_ior(o.insecure_ior, o.quiet);
  Session_Data s = require_session(store);
  service.locate(locator_for(o, &s));
  bool already_ended = false;
  {
    const Token token(s.token);
    try {
      service.sessions()->logout(token.in());
    } catch (const Norvsm::SM_INVALID_TOKEN &) {
      already_ended = true;
    } catch (const CORBA::SystemException &e) {
      Failure f = system_failure(e, where_described, "ProductSessionManager", service.timeout_text());
      f.message += "; the session file is kept so that logout can be retried "
                   "(smctl logout --forget removes it without the service)";
      throw f;
    }
  }
  store.remove();
  const std::string who = for_terminal(s.user);
  return done(already_ended ? "The session of " + who + " had already ended; removed its session file.\n"
                            : "Logged out " + who + ".\n",
              Json::object()
                  .set("user", Json::string(s.user))
                  .set("loggedOut", Json::boolean(true))
                  .set("alreadyEnded", Json::boolean(already_ended)));
}

Result whoami(const Options &o) {
  if (o.words.size() > 1) usage_error("whoami takes no arguments");
  Logged_In li(o);
  Session_Store &store = li.store;
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  Norvsm::SecuritySession_var session = service.sessions()->getSession(token.in());
  const std::string user = utf8_of(session->user.name.in());
  // Days until the password expires: -1 never, 0 expired.
  std::optional<CORBA::Short> expires;
  try {
    expires = service.domain()->getTipOfPwdWillExpire(token.in());
  } catch (const CORBA::Exception &) {
    // Not every service tells; the rest of the answer stands.
  } catch (const Failure &) {
    // Nor is every interface named (-ORBInitRef for some only).
  }
  Json json = Json::object()
                  .set("user", Json::string(user))
                  .set("sessionID", Json::number(session->sessionID))
                  .set("remoteIP", Json::string(valid_utf8(session->remoteIP.in())))
                  .set("clientType", Json::number(session->clientType))
                  .set("loginTime", iso_time(session->loginTime))
                  .set("passwordExpiresInDays", expires && *expires >= 0 ? Json::number(*expires) : Json())
                  .set("service", Json::string(service.where().describe()))
                  .set("sessionFile", Json::string(store.path()));
  std::vector<std::pair<std::string, std::string>> lines = {{"user", user},
                                                            {"session", std::to_string(session->sessionID)},
                                                            {"from", valid_utf8(session->remoteIP.in())},
                                                            {"client type", std::to_string(session->clientType)},
                                                            {"logged in", local_time(session->loginTime)}};
  const std::optional<bool> must_change = must_change_password(service, token, user);
  json.set("mustChangePassword", must_change ? Json::boolean(*must_change) : Json());
  std::string password_line;
  if (expires)
    password_line = *expires < 0    ? std::string("does not expire")
                    : *expires == 0 ? std::string("expired")
                                    : "expires in " + std::to_string(*expires) + " days";
  if (must_change && *must_change)
    password_line = "must be changed (smctl passwd)" + (password_line.empty() ? "" : "; " + password_line);
  if (!password_line.empty()) lines.push_back({"password", password_line});
  lines.push_back({"service", service.where().describe()});
  lines.push_back({"session file", store.path()});
  if (expires && *expires >= 0 && *expires <= 7)
    warn(o, *expires == 0 ? "the password of " + for_terminal(user) + " has expired: change it with smctl passwd"
                          : "the password of " + for_terminal(user) + " expires in " + std::to_string(*expires) +
                                (*expires == 1 ? " day" : " days") + ": smctl passwd changes it");
  return data(pairs(lines), json);
}

// Is the service there? No login needed: a check of an empty token is
// answered with SM_INVALID_TOKEN by a live service.
Result status(const Options &o) {
  if (o.words.size() > 1) usage_error("status takes no arguments");
  Session_Store store(o.session);
  std::optional<Session_Data> saved;
  try {
    saved = store.load();
  } catch (const Failure &) {
    // An unusable session file: the service can still be asked.
  }
  Service service(orb_arguments_with(o, saved ? saved_tls_of(*saved) : Saved_Tls()), o.timeout_seconds);
  service.allow_insecure_ior(o.insecure_ior, o.quiet);
  service.locate(locator_for(o, saved ? &*saved : nullptr));
  {
    const Norvsm::SecurityToken empty;
    try {
      service.sessions()->checkToken(empty);
    } catch (const Norvsm::SM_INVALID_TOKEN &) {
      // The expected answer.
    }
  }
  std::vector<std::pair<std::string, std::string>> lines = {{"service", service.where().describe()},
                                                            {"answers", "yes"}};
  Json json = Json::object().set("service", Json::string(service.where().describe())).set("answers", Json::boolean(true));
  if (saved) {
    const Token token(saved->token);
    bool valid = true;
    try {
      service.sessions()->checkToken(token.in());
    } catch (const Norvsm::SM_INVALID_TOKEN &) {
      valid = false;
    }
    lines.push_back({"session", for_terminal(saved->user) + (valid ? " (valid)" : " (ended: log in again)")});
    json.set("session", Json::object().set("user", Json::string(saved->user)).set("valid", Json::boolean(valid)));
    if (valid) {
      try {
        const Norvsm::SystemMode m = service.sessions()->getSystemMode(token.in());
        lines.push_back({"system mode", system_mode_name(m)});
        json.set("systemMode", Json::string(system_mode_name(m)));
      } catch (const Norvsm::SM_EXCEED_RIGHT &) {
        // Not this account's to know.
      }
    }
  } else {
    lines.push_back({"session", "none (smctl login)"});
    json.set("session", Json());
  }
  return data(pairs(lines), json);
}

// ---- sessions ----

Result sessions(const Options &o) {
  if (o.words.size() > 2) usage_error("sessions takes at most one account NAME");
  Logged_In li(o);
  if (o.words.size() == 2) refusal_context().target = o.words[1];
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  Norvsm::LoginSessionsSeq_var list =
      o.words.size() == 2 ? service.sessions()->getUserLoginSessions(token.in(), user_name(o.words[1]))
                          : service.sessions()->getAllLoginSessions(token.in());
  Json json = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < list->length(); ++i) {
    const Norvsm::SecuritySession &x = list[i];
    const std::string user = utf8_of(x.user.name.in()), ip = valid_utf8(x.remoteIP.in());
    json.push(Json::object()
                  .set("sessionID", Json::number(x.sessionID))
                  .set("user", Json::string(user))
                  .set("remoteIP", Json::string(ip))
                  .set("clientType", Json::number(x.clientType))
                  .set("loginTime", iso_time(x.loginTime)));
    rows.push_back({std::to_string(x.sessionID), user, ip, std::to_string(x.clientType), local_time(x.loginTime)});
  }
  std::string text = rows.empty() ? (o.no_headers ? "" : "No login sessions.\n")
                                  : table({"SESSION", "USER", "FROM", "CLIENT", "LOGGED IN"}, rows);
  return data(text, json);
}

Result logins(const Options &o) {
  if (o.words.size() > 1) usage_error("logins takes no arguments");
  Logged_In li(o);
  const Token token(li.session.token);
  Norvsm::LoginRecSeq_var list = li.service.sessions()->getLoginRec(token.in());
  Json json = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < list->length(); ++i) {
    const Norvsm::LoginRec &x = list[i];
    const std::string user = utf8_of(x.user.name.in()), ip = valid_utf8(x.remoteIP.in());
    json.push(Json::object()
                  .set("user", Json::string(user))
                  .set("remoteIP", Json::string(ip))
                  .set("loginTime", iso_time(x.loginTime))
                  .set("logoutTime", iso_time(x.logoutTime))
                  .set("succeeded", Json::boolean(x.succeeded)));
    rows.push_back({local_time(x.loginTime), user, ip, x.succeeded ? "yes" : "no", local_time(x.logoutTime)});
  }
  return data(rows.empty() ? (o.no_headers ? "" : "No login records.\n")
                           : table({"TIME", "USER", "FROM", "SUCCEEDED", "LOGGED OUT"}, rows),
              json);
}

// ---- accounts ----

Result users(const Options &o) {
  if (o.words.size() > 1) usage_error("users takes no arguments (user show NAME shows one)");
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  Norvsm::UserAccountSeq_var accounts;
  service.users()->loadAllUsers(token.in(), true, accounts.out());
  Json json = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < accounts->length(); ++i) {
    const Norvsm::UserAccount &a = accounts[i];
    json.push(account_json(a));
    rows.push_back({std::to_string(a.userid), utf8_of(a.user.name.in()), account_type(a.usrType),
                    utf8_of(a.UserFullName.in()), account_state(a)});
  }
  std::string text = rows.empty() ? (o.no_headers ? "" : "No accounts.\n")
                                  : table({"ID", "NAME", "TYPE", "FULL NAME", "STATE"}, rows);
  return data(text, json);
}

Norvsm::UserAccount *account_info(Service &service, const Token &token, const Norvsm::UserName &name) {
  CORBA::Boolean online = false;
  Norvsm::UserAccount_var account;
  service.users()->getAccountInfo(token.in(), name, true, online, account.out());
  return account._retn();
}

Result user_show(const Options &o) {
  if (o.words.size() != 3) usage_error("user show takes one account NAME");
  const Norvsm::UserName name = user_name(o.words[2]);
  Logged_In li(o);
  refusal_context().target = o.words[2];
  const Token token(li.session.token);
  Norvsm::UserAccount_var account = account_info(li.service, token, name);
  Norvsm::UserGroupNameSeq_var groups = li.service.users()->getAllGroupsOfUser(token.in(), name);
  Json json = account_json(account.in());
  json.set("groups", names_json(groups.in()));
  auto lines = account_lines(account.in());
  const std::string group_list = names_text(groups.in());
  lines.push_back({"groups", group_list.empty() ? "-" : group_list});
  return data(pairs(lines), json);
}

Norvsm::UserType parse_type(const std::optional<std::string> &t) {
  if (!t || *t == "common") return Norvsm::COMMON_USER;
  if (*t == "admin") return Norvsm::ADMIN_USER;
  if (*t == "ne") return Norvsm::NE_USER;
  usage_error("--type is common, admin or ne, not '" + brief(*t) + "'");
}

Result user_create(const Options &o) {
  if (o.words.size() != 3) usage_error("user create takes one account NAME");
  const std::string user = o.words[2];
  Norvsm::UserAccount a;
  a.userid = 0;
  a.user = user_name(user);
  a.UserFullName = wide(o.full_name.value_or(""), "--full-name").c_str();
  a.userDesc = wide(o.description.value_or(""), "--description").c_str();
  a.usrType = parse_type(o.type);
  a.loginDurations = periods_of(o);
  a.accountValidity = !o.disabled;
  a.pwdStatus = static_cast<CORBA::Short>(o.password_status.value_or(0));
  a.igflag = false;
  a.lockflag = false;
  a.onLine = false;
  a.LoginTime = 0;
  a.TerminalID = "";
  a.ChangePwdDate = 0;
  a.pwdMinValidDays = static_cast<CORBA::Short>(o.password_min_days.value_or(0));
  a.pwdMinValidDate = 0;
  a.pwdMaxValidDays = static_cast<CORBA::Short>(o.password_max_days.value_or(0));
  a.pwdMaxValidDate = 0;
  a.usingUserInactivePolicy = o.inactive_days.has_value();
  a.noLoginPolicy = 0;
  a.loginMaxInterval = 0;
  a.maxLoginNum = static_cast<CORBA::Short>(o.max_sessions.value_or(0));
  a.userInactiveTime = static_cast<CORBA::Short>(o.inactive_days.value_or(0));
  warn_about_periods(o, a.loginDurations);

  Logged_In li(o);
  refusal_context().target = user;
  refusal_context().fields = "--type, --password-status, --password-min-days, --password-max-days, "
                             "--max-sessions, --inactive-days";
  Norvsm::ProductUserManager_ptr manager = li.service.users();
  li.service.check_password_route("ProductUserManager", o.insecure);
  Password_Reader reader(password_source(o));
  const Password pw(reader.read_new("password for the new account " + user));
  const Token token(li.session.token);
  CORBA::Long id = 0;
  const CORBA::Long result = manager->createUser(token.in(), a, pw.in(), id);
  return done("Created user " + for_terminal(user) + " (id " + std::to_string(id) + ").\n",
              Json::object()
                  .set("user", Json::string(user))
                  .set("userid", Json::number(id))
                  .set("result", Json::number(result)));
}

// Applies each given setting with its own operation; a refusal says which
// were applied before it.
Result user_edit(const Options &o) {
  if (o.words.size() != 3) usage_error("user edit takes one account NAME");
  const std::string user = o.words[2];
  for (const char *fixed : {"--full-name", "--type", "--password-min-days", "--max-sessions"})
    if (std::find(o.given.begin(), o.given.end(), fixed) != o.given.end())
      usage_error(std::string("user edit cannot change ") + fixed +
                  ": the service has no operation that changes it for an existing account");
  if (o.any_time && !o.login_periods.empty()) usage_error("--any-time and --login-period: give one");
  const bool periods = o.any_time || !o.login_periods.empty();
  if (!o.description && !periods && !o.password_max_days && !o.password_status && !o.inactive_days)
    usage_error("user edit needs a setting to change (smctl help user edit lists them)");
  const Norvsm::UserName name = user_name(user);
  const Wide description = wide(o.description.value_or(""), "--description");
  const Norvsm::LoginDurationSeq durations = periods_of(o);
  warn_about_periods(o, durations);

  Logged_In li(o);
  refusal_context().target = user;
  const Token token(li.session.token);
  Norvsm::ProductUserManager_ptr m = li.service.users();
  std::vector<std::string> applied;
  Json changed = Json::array();
  const auto step = [&](const char *field, const std::function<void()> &call) {
    refusal_context().fields = field;
    try {
      call();
    } catch (const CORBA::UserException &e) {
      Failure f = refusal(e);
      if (!applied.empty()) f.message += " (" + std::string(field) + "; already changed: " + listed(applied) + ")";
      throw f;
    } catch (const CORBA::SystemException &e) {
      Failure f = system_failure(e, where_described, "ProductUserManager", li.service.timeout_text());
      f.message += " (" + std::string(field) + (applied.empty() ? "" : "; already changed: " + listed(applied)) + ")";
      throw f;
    }
    applied.push_back(field);
    changed.push(Json::string(field));
  };
  if (o.description) step("--description", [&] { m->setUserDesc(token.in(), name, description.c_str()); });
  if (periods)
    step(o.any_time ? "--any-time" : "--login-period",
         [&] { m->setUserValidLoginDurations(token.in(), name, durations, !o.any_time); });
  if (o.password_max_days)
    step("--password-max-days",
         [&] { m->setPwdValidDays(token.in(), name, static_cast<CORBA::Short>(*o.password_max_days)); });
  if (o.password_status)
    step("--password-status",
         [&] { m->setPwdStatus(token.in(), name, static_cast<CORBA::Short>(*o.password_status)); });
  if (o.inactive_days)
    step("--inactive-days",
         [&] { m->setUserInactivePolicy(token.in(), name, *o.inactive_days > 0, static_cast<CORBA::Long>(*o.inactive_days)); });
  return done("Changed " + listed(applied) + " of " + for_terminal(user) + ".\n",
              Json::object().set("user", Json::string(user)).set("changed", std::move(changed)));
}

Result user_delete(const Options &o) {
  if (o.words.size() < 3) usage_error("user delete takes one or more account NAMEs");
  const std::vector<std::string> names = distinct({o.words.begin() + 2, o.words.end()});
  Norvsm::UserNameSeq seq;
  seq.length(static_cast<CORBA::ULong>(names.size()));
  for (CORBA::ULong i = 0; i < seq.length(); ++i) seq[i] = user_name(names[i]);
  Logged_In li(o);
  refusal_context().target = names.size() == 1 ? names[0] : "";
  const Token token(li.session.token);
  if (names.size() > 100) progress(o, "deleting " + std::to_string(names.size()) + " accounts in one request...");
  li.service.users()->deleteUser(token.in(), seq);
  Json deleted = Json::array();
  for (const std::string &n : names) deleted.push(Json::string(n));
  return done((names.size() == 1 ? "Deleted user " : "Deleted users ") + listed(names) + ".\n",
              Json::object().set("deleted", std::move(deleted)));
}

Result user_validity(const Options &o, bool valid) {
  const char *verb = valid ? "enable" : "disable";
  if (o.words.size() != 3) usage_error(std::string("user ") + verb + " takes one account NAME");
  const std::string user = o.words[2];
  const Norvsm::UserName name = user_name(user);
  Logged_In li(o);
  refusal_context().target = user;
  const Token token(li.session.token);
  li.service.users()->setAccountValidity(token.in(), name, valid);
  return done((valid ? "Enabled " : "Disabled ") + for_terminal(user) + ".\n",
              Json::object().set("user", Json::string(user)).set("accountValidity", Json::boolean(valid)));
}

// The contract has no operation that only lifts a lock: the account's
// validity is set again as it is, which a service may take as the lift,
// and the account is read back to say what happened.
Result user_unlock(const Options &o) {
  if (o.words.size() != 3) usage_error("user unlock takes one account NAME");
  const std::string user = o.words[2];
  const Norvsm::UserName name = user_name(user);
  Logged_In li(o);
  refusal_context().target = user;
  const Token token(li.session.token);
  Norvsm::UserAccount_var before = account_info(li.service, token, name);
  if (!before->lockflag)
    return done(for_terminal(user) + " is not locked.\n",
                Json::object().set("user", Json::string(user)).set("wasLocked", Json::boolean(false)).set("locked", Json::boolean(false)));
  li.service.users()->setAccountValidity(token.in(), name, before->accountValidity);
  Norvsm::UserAccount_var after = account_info(li.service, token, name);
  if (after->lockflag)
    fail(exit_refused, "the service did not lift the lock of " + for_terminal(user) +
                           " (it lifts one when the password is reset: smctl user reset-password " +
                           for_terminal(user) + ")");
  return done("Unlocked " + for_terminal(user) + ".\n",
              Json::object().set("user", Json::string(user)).set("wasLocked", Json::boolean(true)).set("locked", Json::boolean(false)));
}

Result user_reset_password(const Options &o) {
  if (o.words.size() != 3) usage_error("user reset-password takes one account NAME");
  const std::string user = o.words[2];
  const Norvsm::UserName name = user_name(user);
  Logged_In li(o);
  refusal_context().target = user;
  Norvsm::ProductUserManager_ptr m = li.service.users();
  li.service.check_password_route("ProductUserManager", o.insecure);
  Password_Reader reader(password_source(o));
  const Password pw(reader.read_new("new password for " + user));
  const Token token(li.session.token);
  m->resetPassword(token.in(), name, pw.in(), o.must_change);
  return done("Reset the password of " + for_terminal(user) +
                  (o.must_change ? "; it must be changed at the next login.\n" : ".\n"),
              Json::object()
                  .set("user", Json::string(user))
                  .set("passwordReset", Json::boolean(true))
                  .set("mustChange", Json::boolean(o.must_change)));
}

Result passwd(const Options &o) {
  if (o.words.size() > 1) usage_error("passwd takes no arguments; it changes the session account's password");
  Logged_In li(o);
  Session_Data &s = li.session;
  refusal_context().target = s.user;
  Norvsm::ProductUserManager_ptr manager = li.service.users();
  li.service.check_password_route("ProductUserManager", o.insecure);
  Password_Reader reader(password_source(o));
  const Password old_pw(reader.read("current password for " + s.user));
  const Password new_pw(reader.read_new("new password for " + s.user));
  const Token token(s.token);
  manager->changePassword(token.in(), user_name(s.user), old_pw.in(), new_pw.in());
  return done("Changed the password of " + for_terminal(s.user) + ".\n",
              Json::object().set("user", Json::string(s.user)).set("passwordChanged", Json::boolean(true)));
}

// ---- groups ----

Result groups(const Options &o) {
  if (o.words.size() > 2) usage_error("groups takes at most one account NAME");
  Logged_In li(o);
  if (o.words.size() == 2) refusal_context().target = o.words[1];
  const Token token(li.session.token);
  Norvsm::UserGroupNameSeq_var list = o.words.size() == 2
                                          ? li.service.users()->getAllGroupsOfUser(token.in(), user_name(o.words[1]))
                                          : li.service.groups()->getAllUserGroups(token.in());
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < list->length(); ++i) rows.push_back({utf8_of(list[i].name.in())});
  return data(rows.empty() ? (o.no_headers ? "" : "No groups.\n") : table({"GROUP"}, rows), names_json(list.in()));
}

Result group_show(const Options &o) {
  if (o.words.size() != 3) usage_error("group show takes one GROUP");
  const std::string group = o.words[2];
  Norvsm::UserGroupNameSeq only;
  only.length(1);
  only[0] = group_name(group);
  Logged_In li(o);
  refusal_context().target = group;
  const Token token(li.session.token);
  // Unknown groups are refused here, by the service.
  Norvsm::UserGroupNameSeq_var found =
      li.service.groups()->getUserGroupsBy(token.in(), Norvsm::CommonNameSeq(), Norvsm::AccessInfoSeq(), only);
  Norvsm::UserAccountSeq_var accounts;
  li.service.users()->loadAllUsers(token.in(), false, accounts.out());
  const Wide wanted = wide(group, "the group name");
  std::vector<std::string> members;
  const CORBA::ULong n = accounts->length();
  if (n > 50) progress(o, "reading the groups of " + std::to_string(n) + " accounts...");
  for (CORBA::ULong i = 0; i < n; ++i) {
    Norvsm::UserGroupNameSeq_var of = li.service.users()->getAllGroupsOfUser(token.in(), accounts[i].user);
    for (CORBA::ULong k = 0; k < of->length(); ++k)
      if (Wide(of[k].name.in()) == wanted) members.push_back(utf8_of(accounts[i].user.name.in()));
  }
  Json list = Json::array();
  for (const std::string &m : members) list.push(Json::string(m));
  const std::string shown = found->length() ? utf8_of(found[0].name.in()) : group;
  return data(pairs({{"group", shown}, {"members", members.empty() ? "-" : listed(members)}}),
              Json::object().set("group", Json::string(shown)).set("members", std::move(list)));
}

// The group the service keeps administrators in (getDefUserandGroup), or
// "" when it does not say.
Wide administrators_group(Service &service, const Token &token) {
  try {
    Norvsm::defUserandGroup_var d;
    service.domain()->getDefUserandGroup(token.in(), d.out());
    return Wide(d->defGroup.name.in());
  } catch (const CORBA::Exception &) {
  } catch (const Failure &) {
  }
  return Wide();
}

// The accounts in `group`, by name: every account's groups, read once.
std::vector<std::string> members_of(const Options &o, Service &service, const Token &token, const Wide &group) {
  Norvsm::UserAccountSeq_var accounts;
  service.users()->loadAllUsers(token.in(), false, accounts.out());
  std::vector<std::string> members;
  const CORBA::ULong n = accounts->length();
  if (n > 50) progress(o, "reading the groups of " + std::to_string(n) + " accounts...");
  for (CORBA::ULong i = 0; i < n; ++i) {
    Norvsm::UserGroupNameSeq_var of = service.users()->getAllGroupsOfUser(token.in(), accounts[i].user);
    for (CORBA::ULong k = 0; k < of->length(); ++k)
      if (Wide(of[k].name.in()) == group) members.push_back(utf8_of(accounts[i].user.name.in()));
  }
  return members;
}

// One account of a membership change, as read before the first change.
struct Membership {
  std::string name;
  CORBA::Long id = 0;
  bool member = false;
};

// Reads every account's id and groups, so that an unknown account or group
// stops the command before anything is changed.
std::vector<Membership> memberships(Logged_In &li, const Token &token, const std::string &group,
                                    const std::vector<std::string> &names) {
  Norvsm::UserGroupNameSeq only;
  only.length(1);
  only[0] = group_name(group);
  refusal_context().target = group;
  li.service.groups()->getUserGroupsBy(token.in(), Norvsm::CommonNameSeq(), Norvsm::AccessInfoSeq(), only);
  const Wide wanted = wide(group, "the group name");
  std::vector<Membership> out;
  for (const std::string &n : names) {
    refusal_context().target = n;
    Membership m;
    m.name = n;
    Norvsm::UserAccount_var a = account_info(li.service, token, user_name(n));
    m.id = a->userid;
    Norvsm::UserGroupNameSeq_var of = li.service.users()->getAllGroupsOfUser(token.in(), user_name(n));
    for (CORBA::ULong k = 0; k < of->length(); ++k) m.member = m.member || Wide(of[k].name.in()) == wanted;
    out.push_back(m);
  }
  return out;
}

// Taking accounts out of the administrators' group: the caller's own
// membership and the last one stay unless --force; with it the caller
// goes last, so that the rights last until the others are done.
void guard_administrators(const Options &o, Logged_In &li, const Token &token, const std::string &group,
                          std::vector<Membership> &changes) {
  const Wide admins = administrators_group(li.service, token);
  if (admins.empty() || admins != wide(group, "the group name") || changes.empty()) return;
  const std::vector<std::string> members = members_of(o, li.service, token, admins);
  const bool none_left = std::all_of(members.begin(), members.end(), [&](const std::string &m) {
    return std::any_of(changes.begin(), changes.end(), [&](const Membership &c) { return c.name == m; });
  });
  if (none_left && !o.force)
    local_error("refused to take the last members out of " + for_terminal(group) +
                ", the administrators' group: nobody could administer the service. Give --force to ask the "
                "service all the same");
  const auto self = std::find_if(changes.begin(), changes.end(),
                                 [&](const Membership &m) { return m.name == li.session.user; });
  if (self == changes.end()) return;
  if (!o.force)
    local_error("refused to take your own account " + for_terminal(li.session.user) + " out of " +
                for_terminal(group) + ", the administrators' group: you would lose the rights to undo it. "
                "Give --force to do it all the same (your account goes last)");
  std::rotate(self, self + 1, changes.end());
}

Result group_members(const Options &o, bool add) {
  const char *verb = add ? "add-member" : "remove-member";
  if (o.words.size() < 4) usage_error(std::string("group ") + verb + " takes a GROUP and one or more account NAMEs");
  const std::string group = o.words[2];
  const std::vector<std::string> names = distinct({o.words.begin() + 3, o.words.end()});
  Norvsm::UserGroupNameSeq one;
  one.length(1);
  one[0] = group_name(group);
  for (const std::string &n : names) user_name(n);
  Logged_In li(o);
  const Token token(li.session.token);
  std::vector<Membership> changes, unchanged;
  for (Membership &m : memberships(li, token, group, names)) (m.member == add ? unchanged : changes).push_back(m);
  if (!add) guard_administrators(o, li, token, group, changes);

  Norvsm::ProductUserManager_ptr m = li.service.users();
  std::vector<std::string> done_for;
  for (const Membership &c : changes) {
    refusal_context().target = c.name;
    try {
      m->allocateGroups(token.in(), c.id, add ? one : Norvsm::UserGroupNameSeq(), add ? Norvsm::UserGroupNameSeq() : one);
    } catch (const CORBA::UserException &e) {
      Failure f = refusal(e);
      f.message += " (" + std::string(verb) + " " + for_terminal(group) + " " + for_terminal(c.name) +
                   (done_for.empty() ? "" : "; already done for " + listed(done_for)) + ")";
      throw f;
    }
    done_for.push_back(c.name);
  }
  Json changed = Json::array(), left = Json::array();
  std::vector<std::string> left_names;
  for (const std::string &n : done_for) changed.push(Json::string(n));
  for (const Membership &u : unchanged) {
    left.push(Json::string(u.name));
    left_names.push_back(u.name);
  }
  std::string text;
  if (!done_for.empty())
    text = (add ? "Added " : "Removed ") + listed(done_for) + (add ? " to " : " from ") + for_terminal(group) + ".\n";
  if (!left_names.empty())
    text += listed(left_names) + (left_names.size() == 1 ? " is " : " are ") + (add ? "already " : "not ") +
            (left_names.size() == 1 ? "a member" : "members") + " of " + for_terminal(group) + ".\n";
  return done(text, Json::object()
                        .set("group", Json::string(group))
                        .set(add ? "added" : "removed", std::move(changed))
                        .set(add ? "alreadyMembers" : "notMembers", std::move(left)));
}

// OID:ACCESS items (security object id, numeric access id) as the
// contract's AuthInfo records; `what` names the command in errors.
template <class Seq>
Seq access_items(const Options &o, std::size_t first, const std::string &what, bool granted) {
  Seq items;
  if (o.words.size() <= first) usage_error(what + " takes one or more OID:ACCESS items");
  items.length(static_cast<CORBA::ULong>(o.words.size() - first));
  for (CORBA::ULong i = 0; i < items.length(); ++i) {
    const std::string &w = o.words[i + first];
    const std::size_t colon = w.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == w.size())
      usage_error(what + " items are OID:ACCESS (a security object id and a numeric access id), not '" + brief(w) +
                  "'");
    long id = 0;
    if (!strict_number(w.substr(colon + 1), INT_MIN, INT_MAX, id))
      usage_error(what + ": the access after ':' is a number (in '" + brief(w) + "')");
    Norvsm::AuthInfo &a = items[i];
    a.so.soOID = w.substr(0, colon).c_str();
    a.so.soType = static_cast<CORBA::Long>(o.so_type.value_or(0));
    a.so.soName = Wide().c_str();
    a.accessID = static_cast<CORBA::Long>(id);
    a.granted = granted;
  }
  return items;
}

// grantAccess with one group and its list; revoking is the same request
// with each item marked as not granted.
Result group_access(const Options &o, bool grant) {
  const std::string what = grant ? "group grant" : "group revoke";
  if (o.words.size() < 4) usage_error(what + " takes a GROUP and one or more OID:ACCESS items");
  const std::string group = o.words[2];
  Norvsm::UserGroupNameSeq groups;
  groups.length(1);
  groups[0] = group_name(group);
  Norvsm::AuthInfoSeqSeq lists;
  lists.length(1);
  lists[0] = access_items<Norvsm::AuthInfoSeq>(o, 3, what, grant);
  Logged_In li(o);
  refusal_context().target = group;
  const Token token(li.session.token);
  li.service.groups()->grantAccess(token.in(), groups, lists);
  Json items = Json::array();
  std::vector<std::string> shown;
  for (CORBA::ULong i = 0; i < lists[0].length(); ++i) {
    const Norvsm::AuthInfo &a = lists[0][i];
    items.push(Json::object()
                   .set("soOID", Json::string(a.so.soOID.in()))
                   .set("soType", Json::number(a.so.soType))
                   .set("accessID", Json::number(a.accessID))
                   .set("granted", Json::boolean(grant)));
    shown.push_back(std::string(a.so.soOID.in()) + ":" + std::to_string(a.accessID));
  }
  return done((grant ? "Granted " : "Revoked ") + listed(shown) + (grant ? " to " : " from ") + for_terminal(group) + ".\n",
              Json::object().set("group", Json::string(group)).set(grant ? "granted" : "revoked", std::move(items)));
}

// ---- access, modes ----

Result check_access(const Options &o) {
  if (o.words.size() < 2) usage_error("check-access takes one or more OID:ACCESS items");
  if (o.all && o.user) usage_error("--all and --user: the combined check is for the session's account only");
  const Norvsm::AccessInfoSeq items = access_items<Norvsm::AccessInfoSeq>(o, 1, "check-access", false);

  Session_Store store(o.session);
  Service service(orb_arguments_with(o, saved_tls(store)), o.timeout_seconds);
  service.allow_insecure_ior(o.insecure_ior, o.quiet);
  std::optional<Session_Data> s;
  if (o.user)
    s = store.load();  // only for where the service is
  else
    s = require_session(store);
  service.locate(locator_for(o, s ? &*s : nullptr));
  if (o.user) refusal_context().target = *o.user;
  else refusal_context().account = s->user;

  // Objects the service says do not exist: never shown as granted.
  std::vector<std::string> unknown;
  if (!o.user) {
    const Token token(s->token);
    Norvsm::SOSeq objects;
    objects.length(items.length());
    for (CORBA::ULong i = 0; i < items.length(); ++i) objects[i] = items[i].so;
    try {
      CORBA::LongLong iterator = 0;
      service.domain()->getSecurityObjectsNew(token.in(), objects, Norvsm::SecurityObject(), iterator);
    } catch (const Norvsm::SM_UNKNOWN_SECURITY_OBJECT &x) {
      for (CORBA::ULong i = 0; i < x.name.length(); ++i) unknown.push_back(x.name[i].soOID.in());
    } catch (const CORBA::Exception &) {
      // This service does not tell: the answers below stand as given.
    } catch (const Failure &) {
      // Nor is its domain manager named (-ORBInitRef for some only).
    }
  }
  const auto exists = [&](const std::string &oid) {
    return std::find(unknown.begin(), unknown.end(), oid) == unknown.end();
  };

  if (o.all) {
    const Token token(s->token);
    const bool granted = service.access()->checkCombinedAccess(token.in(), items) && unknown.empty();
    const std::string n = std::to_string(items.length());
    std::string text = granted ? "Granted: all " + n + (items.length() == 1 ? " access.\n" : " accesses.\n")
                               : "Denied: not all of the " + n +
                                     (items.length() == 1 ? " access is granted" : " accesses are granted");
    if (!granted) text += unknown.empty() ? ".\n" : " (no such security object: " + listed(distinct(unknown)) + ").\n";
    Result r = data(text, Json::object()
                              .set("allGranted", Json::boolean(granted))
                              .set("count", Json::number(items.length())));
    if (!granted) r.exit_code = exit_denied;
    return r;
  }
  Norvsm::CheckingResults_var results;
  if (o.user) {
    results = service.access()->checkUserAccess(wide(*o.user, "--user").c_str(), items);
  } else {
    const Token token(s->token);
    results = service.access()->checkAccess(token.in(), items);
  }
  Json json = Json::array();
  std::vector<std::vector<std::string>> rows;
  bool all_granted = true;
  for (CORBA::ULong i = 0; i < items.length(); ++i) {
    const std::string oid = items[i].so.soOID.in();
    const bool answered = i < results->length();
    const CORBA::Short r = answered ? results[i] : 0;
    const bool known = exists(oid);
    const bool granted = answered && known && r == 1;
    all_granted = all_granted && granted;
    Json item = Json::object().set("soOID", Json::string(oid)).set("accessID", Json::number(items[i].accessID));
    item.set("result", answered ? Json::number(r) : Json()).set("granted", Json::boolean(granted));
    if (!known) item.set("exists", Json::boolean(false));
    json.push(std::move(item));
    rows.push_back({oid, std::to_string(items[i].accessID),
                    !known      ? "no such object"
                    : !answered ? "no answer"
                    : r == 1    ? "granted"
                    : r == 0    ? "denied"
                                : "result " + std::to_string(r)});
  }
  Result out = data(table({"OBJECT", "ACCESS", "RESULT"}, rows), json);
  if (!all_granted) out.exit_code = exit_denied;
  return out;
}

// The security objects the session's account manages, for check-access.
Result objects(const Options &o) {
  if (o.words.size() > 1) usage_error("objects takes no arguments");
  Logged_In li(o);
  const Token token(li.session.token);
  CORBA::Long cursor = 0;
  CORBA::LongLong total = 0;
  const CORBA::Long count = li.service.domain()->getManagedSONew(token.in(), cursor, total);
  std::vector<std::vector<std::string>> rows;
  Json json = Json::array();
  // Pages until the service gives no more, bounded by what it announced.
  while (rows.size() < static_cast<std::size_t>(std::max<CORBA::Long>(count, 0))) {
    Norvsm::SOIDSeq_var page;
    li.service.domain()->getIterNextSOIDs(token.in(), cursor, 500, page.out());
    if (page->length() == 0) break;
    for (CORBA::ULong i = 0; i < page->length(); ++i) {
      const std::string oid = valid_utf8(page[i].in());
      rows.push_back({oid});
      json.push(Json::string(oid));
    }
    if (rows.size() > 1000) progress(o, std::to_string(rows.size()) + " of " + std::to_string(total) + " objects...");
  }
  return data(rows.empty() ? (o.no_headers ? "" : "No security objects.\n") : table({"OBJECT"}, rows), json);
}

Result mode(const Options &o) {
  if (o.words.size() > 1) usage_error("mode takes no arguments");
  Logged_In li(o);
  const Token token(li.session.token);
  const Norvsm::SystemMode system = li.service.sessions()->getSystemMode(token.in());
  const Norvsm::SessionMode session = li.service.sessions()->getSessionMode(token.in());
  return data(pairs({{"system mode", system_mode_name(system)}, {"session mode", session_mode_name(session)}}),
              Json::object()
                  .set("systemMode", Json::string(system_mode_name(system)))
                  .set("sessionMode", Json::string(session_mode_name(session))));
}

// ---- the password policy and the static filter ----

Result password_policy(const Options &o) {
  if (o.words.size() > 1) usage_error("password-policy takes no arguments");
  Logged_In li(o);
  const Token token(li.session.token);
  Norvsm::PolicyPairSeq_var policies;
  li.service.domain()->getPwdPolicy(token.in(), policies.out());
  Json json = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < policies->length(); ++i) {
    const std::string name = valid_utf8(policies[i].policyName.in()), value = valid_utf8(policies[i].policyValue.in());
    json.push(Json::object().set("policyName", Json::string(name)).set("policyValue", Json::string(value)));
    rows.push_back({name, value});
  }
  return data(rows.empty() ? (o.no_headers ? "" : "No password policy.\n") : table({"POLICY", "VALUE"}, rows), json);
}

Result filter_switch(const Options &o, bool on) {
  if (o.words.size() != 2) usage_error(std::string("filter ") + (on ? "enable" : "disable") + " takes no arguments");
  Logged_In li(o);
  const Token token(li.session.token);
  const CORBA::Short answer =
      on ? li.service.access()->enableStaticFilter(token.in()) : li.service.access()->disableStaticFilter(token.in());
  return done(std::string(on ? "Switched the static filter on" : "Switched the static filter off") +
                  " (the service answered " + std::to_string(answer) + ").\n",
              Json::object().set("enabled", Json::boolean(on)).set("result", Json::number(answer)));
}

// TYPE:ACCESS[:NAME]: a security object type, an access id and, if given,
// the type's name.
Norvsm::StaticTypeSeq static_types(const Options &o) {
  Norvsm::StaticTypeSeq types;
  types.length(static_cast<CORBA::ULong>(o.words.size() - 2));
  for (CORBA::ULong i = 0; i < types.length(); ++i) {
    const std::string &w = o.words[i + 2];
    const std::size_t a = w.find(':');
    const std::size_t b = a == std::string::npos ? a : w.find(':', a + 1);
    long type = 0, access = 0;
    if (a == std::string::npos || !strict_number(w.substr(0, a), INT_MIN, INT_MAX, type) ||
        !strict_number(w.substr(a + 1, b == std::string::npos ? b : b - a - 1), INT_MIN, INT_MAX, access))
      usage_error("filter set items are TYPE:ACCESS[:NAME] (a security object type and an access id, both "
                  "numbers), not '" + brief(w) + "'");
    types[i].staticTypeID = static_cast<CORBA::Long>(type);
    types[i].accessID = static_cast<CORBA::Long>(access);
    types[i].typeName = wide(b == std::string::npos ? "" : w.substr(b + 1), "the type name").c_str();
  }
  return types;
}

Result filter_set(const Options &o, bool clear) {
  if (clear && o.words.size() != 2) usage_error("filter clear takes no arguments");
  if (!clear && o.words.size() < 3) usage_error("filter set takes one or more TYPE:ACCESS items (filter clear empties it)");
  const Norvsm::StaticTypeSeq types = clear ? Norvsm::StaticTypeSeq() : static_types(o);
  Logged_In li(o);
  const Token token(li.session.token);
  Norvsm::StaticTypeManager_ptr m = li.service.static_types();
  if (o.filter_mode) m->updateFilterEx(token.in(), static_cast<CORBA::Long>(*o.filter_mode), types);
  else m->updateFilter(token.in(), types);
  Json items = Json::array();
  std::vector<std::string> shown;
  for (CORBA::ULong i = 0; i < types.length(); ++i) {
    items.push(Json::object()
                   .set("staticTypeID", Json::number(types[i].staticTypeID))
                   .set("accessID", Json::number(types[i].accessID))
                   .set("typeName", Json::string(utf8_of(types[i].typeName.in()))));
    shown.push_back(std::to_string(types[i].staticTypeID) + ":" + std::to_string(types[i].accessID));
  }
  const std::string how = o.filter_mode ? " with mode " + std::to_string(*o.filter_mode) : std::string();
  return done(clear ? "Emptied the static filter.\n"
                    : "Sent the static filter " + listed(shown) + how + ".\n",
              Json::object()
                  .set("mode", o.filter_mode ? Json::number(*o.filter_mode) : Json())
                  .set("staticTypes", std::move(items)));
}

Result completion(const Options &o) {
  if (o.words.size() != 2) usage_error("completion takes the shell: bash or zsh");
  const std::string script = completion_script(o.words[1]);
  if (script.empty()) usage_error("completion knows bash and zsh, not '" + brief(o.words[1]) + "'");
  return data(script, Json::string(script));
}

}  // namespace

std::string service_description() { return where_described; }

namespace {

// What a refusal can add once the command has failed, asked of the service
// with the session's token: each returns "" when the service does not tell.
template <class F>
std::string ask_after_refusal(const Options &o, F ask) {
  try {
    Session_Store store(o.session);
    std::optional<Session_Data> s = store.load();
    if (!s) return "";
    Service service(orb_arguments_with(o, saved_tls_of(*s)), o.timeout_seconds);
    service.allow_insecure_ior(o.insecure_ior, true);
    service.locate(locator_for(o, &*s));
    const Token token(s->token);
    return ask(service, token, *s);
  } catch (const CORBA::Exception &) {
  } catch (const Failure &) {
  }
  return "";
}

// Why the session's account lacks a right: whether it is in the
// administrators' group, and which groups it is in.
std::string why_no_right(const Options &o) {
  const std::string refused_by = latest_interface();
  return ask_after_refusal(o, [&](Service &service, const Token &token, const Session_Data &s) {
    const Wide admins = administrators_group(service, token);
    Norvsm::UserGroupNameSeq_var groups = service.users()->getAllGroupsOfUser(token.in(), user_name(s.user));
    bool admin = false;
    for (CORBA::ULong i = 0; i < groups->length(); ++i) admin = admin || Wide(groups[i].name.in()) == admins;
    const std::string list = names_text(groups.in());
    const std::string of = " (its groups: " + (list.empty() ? std::string("none") : for_terminal(list)) + ")";
    if (admins.empty()) return std::string();
    if (admin)
      return (refused_by.empty() ? std::string("the service") : refused_by) +
             " refused it although the account is in " + for_terminal(utf8_of(admins.c_str())) +
             ", the administrators' group";
    return "it is not in " + for_terminal(utf8_of(admins.c_str())) + ", the administrators' group" + of;
  });
}

// The value of the password policy rule `name`, from getPwdPolicy.
std::string policy_value(const Options &o, const std::string &name) {
  return ask_after_refusal(o, [&](Service &service, const Token &token, const Session_Data &) {
    Norvsm::PolicyPairSeq_var policies;
    service.domain()->getPwdPolicy(token.in(), policies.out());
    for (CORBA::ULong i = 0; i < policies->length(); ++i)
      if (valid_utf8(policies[i].policyName.in()) == name) return valid_utf8(policies[i].policyValue.in());
    return std::string();
  });
}

Result dispatch(const std::string &command, const Options &options) {
  if (command == "login") return login(options);
  if (command == "logout") return logout(options);
  if (command == "whoami") return whoami(options);
  if (command == "status") return status(options);
  if (command == "sessions") return sessions(options);
  if (command == "logins") return logins(options);
  if (command == "users") return users(options);
  if (command == "user show") return user_show(options);
  if (command == "user create") return user_create(options);
  if (command == "user edit") return user_edit(options);
  if (command == "user delete") return user_delete(options);
  if (command == "user enable") return user_validity(options, true);
  if (command == "user disable") return user_validity(options, false);
  if (command == "user unlock") return user_unlock(options);
  if (command == "user reset-password") return user_reset_password(options);
  if (command == "passwd") return passwd(options);
  if (command == "groups") return groups(options);
  if (command == "group show") return group_show(options);
  if (command == "group add-member") return group_members(options, true);
  if (command == "group remove-member") return group_members(options, false);
  if (command == "check-access") return check_access(options);
  if (command == "mode") return mode(options);
  if (command == "objects") return objects(options);
  if (command == "group grant") return group_access(options, true);
  if (command == "group revoke") return group_access(options, false);
  if (command == "password-policy") return password_policy(options);
  if (command == "filter enable") return filter_switch(options, true);
  if (command == "filter disable") return filter_switch(options, false);
  if (command == "filter set") return filter_set(options, false);
  if (command == "filter clear") return filter_set(options, true);
  if (command == "completion") return completion(options);
  usage_error("unknown command");
}

}  // namespace

Result run_command(const std::string &command, const Options &options) {
  try {
    return dispatch(command, options);
  } catch (const Norvsm::SM_EXCEED_RIGHT &) {
    refusal_context().missing_right = why_no_right(options);
    throw;
  } catch (const Norvsm::SM_PWD_POLICY_CHECK_ERR &e) {
    refusal_context().policy_value = policy_value(options, valid_utf8(e.pwdPolicyName.in()));
    throw;
  }
}

}  // namespace smctl
