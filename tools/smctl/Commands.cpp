#include "Commands.h"

#include "Accounts.h"
#include "Errors.h"
#include "Failure.h"
#include "Secrets.h"
#include "Service.h"
#include "Session_File.h"

#include <sm_stub/sm_stub.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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
  n.name = wide(utf8, "the account name").c_str();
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
  if (!::getcwd(buf, sizeof buf)) local_error("cannot tell the current directory for --ior " + path);
  return std::string(buf) + "/" + path;
}

// The service for a command: the command line's --ior or --url, else its
// -ORBInitRef/-ORBDefaultInitRef, else what the login remembered.
Locator locator_for(const Options &o, const Session_Data *saved) {
  Locator l;
  if (o.ior_dir) {
    l.kind = Locator::Kind::Ior_Dir;
    l.value = absolute(*o.ior_dir);
  } else if (o.url) {
    check_url(*o.url);
    l.kind = Locator::Kind::Url;
    l.value = *o.url;
  } else if (!o.orb_references && saved) {
    l = Locator::from_saved(saved->locator_kind, saved->locator);
  }
  where_described = l.describe();
  return l;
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
      : store(o.session), service(o.orb_args), session(require_session(store)) {
    service.locate(locator_for(o, &session));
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

Result text_only(std::string text, Json json) { return Result{std::move(text), std::move(json)}; }

// ---- login, logout, whoami ----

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
  Session_Store store(o.session);
  store.prepare();
  Service service(o.orb_args);
  service.locate(locator_for(o, nullptr));
  Norvsm::ProductSessionManager_ptr sessions = service.sessions();

  Password_Reader reader(password_source(o));
  Secret token;
  {
    const Password pw(reader.read("password for " + user));
    Norvsm::SecurityToken_var t = sessions->login(name, pw.in(), host_name().c_str());
    token = Secret(t->get_buffer(), t->length());
    if (t->length()) wipe_bytes(t->get_buffer(), t->length());
  }
  remember_token(token);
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

  Session_Data data;
  data.user = user;
  data.locator_kind = service.where().kind_name();
  data.locator = service.where().value;
  data.token = Secret(token.data(), token.size());
  store.save(data);

  Json json = Json::object().set("user", Json::string(user));
  std::string text = "Logged in as " + for_terminal(user);
  const Token t(token);
  try {
    Norvsm::SecuritySession_var s = sessions->getSession(t.in());
    json.set("session", Json::number(s->sessionID));
    text += " (session " + std::to_string(s->sessionID) + ")";
  } catch (const CORBA::Exception &) {
    // The login stands; only its session number is not known.
  }
  json.set("session_file", Json::string(store.path()));
  text += ".\nThe session is kept in " + for_terminal(store.path()) + "; smctl logout ends it.\n";
  return text_only(text, json);
}

Result logout(const Options &o) {
  if (o.words.size() > 1) usage_error("logout takes no arguments");
  Session_Store store(o.session);
  if (o.forget) {
    const bool removed = store.remove();
    return text_only(removed ? "Removed the session file " + for_terminal(store.path()) +
                                   " (the service was not told).\n"
                             : "There was no session file to remove.\n",
                     Json::object().set("removed", Json::boolean(removed)));
  }
  Service service(o.orb_args);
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
      Failure f = system_failure(e, where_described);
      f.message += "; the session file is kept so that logout can be retried "
                   "(smctl logout --forget removes it without the service)";
      throw f;
    }
  }
  store.remove();
  const std::string who = for_terminal(s.user);
  return text_only(already_ended ? "The session of " + who + " had already ended; removed its session file.\n"
                                 : "Logged out " + who + ".\n",
                   Json::object()
                       .set("user", Json::string(s.user))
                       .set("logged_out", Json::boolean(true))
                       .set("already_ended", Json::boolean(already_ended)));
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
  Json json = Json::object()
                  .set("user", Json::string(user))
                  .set("sessionID", Json::number(session->sessionID))
                  .set("remoteIP", Json::string(valid_utf8(session->remoteIP.in())))
                  .set("clientType", Json::number(session->clientType))
                  .set("loginTime", Json::number(session->loginTime))
                  .set("service", Json::string(service.where().describe()))
                  .set("session_file", Json::string(store.path()));
  const std::string text = pairs({{"user", user},
                                  {"session", std::to_string(session->sessionID)},
                                  {"from", valid_utf8(session->remoteIP.in())},
                                  {"client type", std::to_string(session->clientType)},
                                  {"logged in", local_time(session->loginTime)},
                                  {"service", service.where().describe()},
                                  {"session file", store.path()}});
  return text_only(text, json);
}

// ---- sessions ----

Result sessions(const Options &o) {
  if (o.words.size() > 2) usage_error("sessions takes at most one account NAME");
  Logged_In li(o);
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
                  .set("loginTime", Json::number(x.loginTime)));
    rows.push_back({std::to_string(x.sessionID), user, ip, std::to_string(x.clientType), local_time(x.loginTime)});
  }
  std::string text = rows.empty() ? "No login sessions.\n"
                                  : table({"SESSION", "USER", "FROM", "CLIENT", "LOGGED IN"}, rows);
  return text_only(text, json);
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
  std::string text = rows.empty() ? "No accounts.\n" : table({"ID", "NAME", "TYPE", "FULL NAME", "STATE"}, rows);
  return text_only(text, json);
}

Result user_show(const Options &o) {
  if (o.words.size() != 3) usage_error("user show takes one account NAME");
  const Norvsm::UserName name = user_name(o.words[2]);
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  CORBA::Boolean online = false;
  Norvsm::UserAccount_var account;
  service.users()->getAccountInfo(token.in(), name, true, online, account.out());
  Norvsm::UserGroupNameSeq_var groups = service.users()->getAllGroupsOfUser(token.in(), name);
  Json json = account_json(account.in());
  json.set("groups", names_json(groups.in()));
  auto lines = account_lines(account.in());
  const std::string group_list = names_text(groups.in());
  lines.push_back({"groups", group_list.empty() ? "-" : group_list});
  return text_only(pairs(lines), json);
}

Norvsm::UserType parse_type(const std::optional<std::string> &t) {
  if (!t || *t == "common") return Norvsm::COMMON_USER;
  if (*t == "admin") return Norvsm::ADMIN_USER;
  if (*t == "ne") return Norvsm::NE_USER;
  usage_error("--type is common, admin or ne");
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
  a.loginDurations.length(static_cast<CORBA::ULong>(o.login_periods.size()));
  for (CORBA::ULong i = 0; i < a.loginDurations.length(); ++i) a.loginDurations[i] = parse_login_period(o.login_periods[i]);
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

  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  Norvsm::ProductUserManager_ptr manager = service.users();
  Password_Reader reader(password_source(o));
  const Password pw(reader.read_new("password for the new account " + user));
  const Token token(s.token);
  CORBA::Long id = 0;
  const CORBA::Long result = manager->createUser(token.in(), a, pw.in(), id);
  return text_only("Created user " + for_terminal(user) + " (id " + std::to_string(id) + ").\n",
                   Json::object()
                       .set("user", Json::string(user))
                       .set("userid", Json::number(id))
                       .set("result", Json::number(result)));
}

Result user_delete(const Options &o) {
  if (o.words.size() < 3) usage_error("user delete takes one or more account NAMEs");
  Norvsm::UserNameSeq names;
  names.length(static_cast<CORBA::ULong>(o.words.size() - 2));
  Json deleted = Json::array();
  std::string list;
  for (CORBA::ULong i = 0; i < names.length(); ++i) {
    const std::string &n = o.words[i + 2];
    names[i] = user_name(n);
    deleted.push(Json::string(n));
    list += (i ? ", " : "") + for_terminal(n);
  }
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  service.users()->deleteUser(token.in(), names);
  return text_only((names.length() == 1 ? "Deleted user " : "Deleted users ") + list + ".\n",
                   Json::object().set("deleted", std::move(deleted)));
}

Result passwd(const Options &o) {
  if (o.words.size() > 1) usage_error("passwd takes no arguments; it changes the session account's password");
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  Norvsm::ProductUserManager_ptr manager = service.users();
  Password_Reader reader(password_source(o));
  const Password old_pw(reader.read("current password for " + s.user));
  const Password new_pw(reader.read_new("new password for " + s.user));
  const Token token(s.token);
  manager->changePassword(token.in(), user_name(s.user), old_pw.in(), new_pw.in());
  return text_only("Changed the password of " + for_terminal(s.user) + ".\n",
                   Json::object().set("user", Json::string(s.user)).set("password_changed", Json::boolean(true)));
}

// ---- groups, access, modes ----

Result groups(const Options &o) {
  if (o.words.size() > 2) usage_error("groups takes at most one account NAME");
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  Norvsm::UserGroupNameSeq_var list = o.words.size() == 2
                                          ? service.users()->getAllGroupsOfUser(token.in(), user_name(o.words[1]))
                                          : service.groups()->getAllUserGroups(token.in());
  std::vector<std::vector<std::string>> rows;
  for (CORBA::ULong i = 0; i < list->length(); ++i) rows.push_back({utf8_of(list[i].name.in())});
  return text_only(rows.empty() ? "No groups.\n" : table({"GROUP"}, rows), names_json(list.in()));
}

Result check_access(const Options &o) {
  if (o.words.size() < 2) usage_error("check-access takes one or more OID:ACCESS items");
  if (o.all && o.user) usage_error("--all and --user: the combined check is for the session's account only");
  Norvsm::AccessInfoSeq items;
  items.length(static_cast<CORBA::ULong>(o.words.size() - 1));
  for (CORBA::ULong i = 0; i < items.length(); ++i) {
    const std::string &w = o.words[i + 1];
    const std::size_t colon = w.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == w.size())
      usage_error("check-access items are OID:ACCESS (a security object id and a numeric access id)");
    const std::string access = w.substr(colon + 1);
    char *end = nullptr;
    errno = 0;
    const long id = std::strtol(access.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || id < INT_MIN || id > INT_MAX)
      usage_error("check-access: the access after ':' is a number");
    Norvsm::AuthInfo &a = items[i];
    a.so.soOID = w.substr(0, colon).c_str();
    a.so.soType = static_cast<CORBA::Long>(o.so_type.value_or(0));
    a.so.soName = Wide().c_str();
    a.accessID = static_cast<CORBA::Long>(id);
    a.granted = false;
  }

  Session_Store store(o.session);
  Service service(o.orb_args);
  std::optional<Session_Data> s;
  if (o.user)
    s = store.load();  // only for where the service is
  else
    s = require_session(store);
  service.locate(locator_for(o, s ? &*s : nullptr));

  if (o.all) {
    const Token token(s->token);
    const bool granted = service.access()->checkCombinedAccess(token.in(), items);
    const std::string n = std::to_string(items.length());
    return text_only(granted ? "Granted: all " + n + (items.length() == 1 ? " access.\n" : " accesses.\n")
                             : "Denied: not all of the " + n + (items.length() == 1 ? " access is granted.\n"
                                                                                    : " accesses are granted.\n"),
                     Json::object()
                         .set("all_granted", Json::boolean(granted))
                         .set("count", Json::number(items.length())));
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
  for (CORBA::ULong i = 0; i < items.length(); ++i) {
    const std::string oid = items[i].so.soOID.in();
    const bool answered = i < results->length();
    const CORBA::Short r = answered ? results[i] : 0;
    Json item = Json::object().set("soOID", Json::string(oid)).set("accessID", Json::number(items[i].accessID));
    if (answered) {
      item.set("result", Json::number(r)).set("granted", Json::boolean(r == 1));
    } else {
      item.set("result", Json()).set("granted", Json::boolean(false));
    }
    json.push(std::move(item));
    rows.push_back({oid, std::to_string(items[i].accessID),
                    !answered ? "no answer" : r == 1 ? "granted" : r == 0 ? "denied" : "result " + std::to_string(r)});
  }
  return text_only(table({"OBJECT", "ACCESS", "RESULT"}, rows), json);
}

Result mode(const Options &o) {
  if (o.words.size() > 1) usage_error("mode takes no arguments");
  Logged_In li(o);
  Session_Data &s = li.session;
  Service &service = li.service;
  const Token token(s.token);
  const Norvsm::SystemMode system = service.sessions()->getSystemMode(token.in());
  const Norvsm::SessionMode session = service.sessions()->getSessionMode(token.in());
  return text_only(pairs({{"system mode", system_mode_name(system)}, {"session mode", session_mode_name(session)}}),
                   Json::object()
                       .set("systemMode", Json::string(system_mode_name(system)))
                       .set("sessionMode", Json::string(session_mode_name(session))));
}

}  // namespace

std::string service_description() { return where_described; }

Result run_command(const std::string &command, const Options &options) {
  if (command == "login") return login(options);
  if (command == "logout") return logout(options);
  if (command == "whoami") return whoami(options);
  if (command == "sessions") return sessions(options);
  if (command == "users") return users(options);
  if (command == "user show") return user_show(options);
  if (command == "user create") return user_create(options);
  if (command == "user delete") return user_delete(options);
  if (command == "passwd") return passwd(options);
  if (command == "groups") return groups(options);
  if (command == "check-access") return check_access(options);
  if (command == "mode") return mode(options);
  usage_error("unknown command");
}

}  // namespace smctl
