#include "Errors.h"

#include "orb/core/Minor_Codes.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace smctl {
namespace {

template <class Seq>
std::string join_names(const Seq &names) {
  std::string out;
  for (CORBA::ULong i = 0; i < names.length(); ++i) {
    if (i) out += ", ";
    out += utf8_of(names[i].name.in());
  }
  return out;
}

// The names as a refusal quotes them: each cut by brief(), so that a huge
// name sent back by the service is not printed whole.
template <class Seq>
std::string brief_names(const Seq &names) {
  std::string out;
  for (CORBA::ULong i = 0; i < names.length(); ++i) out += (i ? ", " : "") + brief(utf8_of(names[i].name.in()));
  return out;
}

template <class Seq>
Json names_array(const Seq &names) {
  Json a = Json::array();
  for (CORBA::ULong i = 0; i < names.length(); ++i) a.push(Json::string(utf8_of(names[i].name.in())));
  return a;
}

// "what: a, b", or "what" alone when the service named none.
std::string with_list(const std::string &what, const std::string &list) {
  return list.empty() ? what : what + ": " + list;
}

std::string with_text(const std::string &what, const std::string &text) {
  return text.empty() ? what : what + ": " + text;
}

// " (of alice)"-style suffixes from the context; empty when unknown.
std::string of_target() {
  const std::string &t = refusal_context().target;
  return t.empty() ? "" : " (" + brief(t) + ")";
}
std::string the_account() {
  const std::string &a = refusal_context().account;
  return a.empty() ? std::string("the account") : "the account " + brief(a);
}

struct Refusal {
  std::string message;
  Json members = Json::object();
};

// One entry per exception smctl's operations declare: its class and how it
// reads. The first that matches the exception's class wins.
using Describe = std::function<bool(const CORBA::UserException &, Refusal &)>;

template <class X, class F>
Describe as(F f) {
  return [f](const CORBA::UserException &e, Refusal &r) {
    const X *x = dynamic_cast<const X *>(&e);
    if (!x) return false;
    f(*x, r);
    return true;
  };
}

template <class X>
Describe plain(const char *sentence) {
  return as<X>([sentence](const X &, Refusal &r) { r.message = sentence; });
}

// A sentence that names the command's target, when there is one.
template <class X>
Describe about_target(const char *sentence) {
  return as<X>([sentence](const X &, Refusal &r) { r.message = sentence + of_target(); });
}

std::string group_right_name(Norvsm::SM_GROUP_RIFHT_EXC_TYPE t) {
  switch (t) {
    case Norvsm::SMGROUPRIGHTRESTRICT: return "SMGROUPRIGHTRESTRICT";
    case Norvsm::SSAGROUPRIGHTRESTRICT: return "SSAGROUPRIGHTRESTRICT";
    case Norvsm::SSAGROUPCREATESSA: return "SSAGROUPCREATESSA";
    case Norvsm::SAGROUPANDSSAGROUPCONFILCT: return "SAGROUPANDSSAGROUPCONFILCT";
  }
  return "SM_GROUP_RIFHT_EXC_TYPE(" + std::to_string(static_cast<CORBA::ULong>(t)) + ")";
}

std::string used_password_name(Norvsm::usedPasswordType t) {
  switch (t) {
    case Norvsm::HISTORY_PASSWORD: return "HISTORY_PASSWORD";
    case Norvsm::CURRENT_PASSWORD: return "CURRENT_PASSWORD";
  }
  return "usedPasswordType(" + std::to_string(static_cast<CORBA::ULong>(t)) + ")";
}

// Static types as TYPE:ACCESS, the way filter set takes them.
std::string static_types_text(const Norvsm::StaticTypeSeq &types) {
  std::string out;
  for (CORBA::ULong i = 0; i < types.length() && i < 20; ++i)
    out += (i ? ", " : "") + std::to_string(types[i].staticTypeID) + ":" + std::to_string(types[i].accessID);
  return types.length() > 20 ? out + ", ..." : out;
}

Json static_types_json(const Norvsm::StaticTypeSeq &types) {
  Json a = Json::array();
  for (CORBA::ULong i = 0; i < types.length(); ++i)
    a.push(Json::object()
               .set("staticTypeID", Json::number(types[i].staticTypeID))
               .set("accessID", Json::number(types[i].accessID))
               .set("typeName", Json::string(utf8_of(types[i].typeName.in()))));
  return a;
}

const std::vector<Describe> &catalogue() {
  using namespace Norvsm;
  static const std::vector<Describe> c = {
      // ---- logins and sessions ----
      as<SM_LOGIN_FAILURE>([](const SM_LOGIN_FAILURE &x, Refusal &r) {
        r.message = with_text("login refused", utf8_of(x.description.in())) + " (reason " +
                    std::to_string(x.reason) + ")";
        r.members.set("reason", Json::number(x.reason));
        r.members.set("description", Json::string(utf8_of(x.description.in())));
      }),
      plain<SM_INVALID_TOKEN>("the session is not valid any more (it ended, or the service restarted): "
                              "log in again"),
      as<SM_EXCEED_RIGHT>([](const SM_EXCEED_RIGHT &, Refusal &r) {
        const std::string &why = refusal_context().missing_right;
        r.message = "permission denied: " + the_account() + " lacks the rights for this" +
                    (why.empty() ? std::string() : ": " + why);
        if (!why.empty()) r.members.set("why", Json::string(why));
      }),
      as<SM_USER_LOCKED>([](const SM_USER_LOCKED &, Refusal &r) {
        r.message = the_account() + " is locked (failed logins); an administrator can lift it: smctl user unlock";
      }),
      about_target<SM_UNKNOWN_LOGIN_USER>("no such login user"),
      // ---- users ----
      as<SM_UNKNOWN_USER>([](const SM_UNKNOWN_USER &x, Refusal &r) {
        r.message = with_list("no such user", brief_names(x.name));
        r.members.set("name", names_array(x.name));
      }),
      as<SM_EXIST_USER>([](const SM_EXIST_USER &x, Refusal &r) {
        r.message = with_list("user already exists", brief_names(x.name));
        r.members.set("name", names_array(x.name));
      }),
      as<SM_NOT_IDLE_USER>([](const SM_NOT_IDLE_USER &x, Refusal &r) {
        r.message = with_list("user is logged in (not idle)", brief_names(x.name));
        r.members.set("name", names_array(x.name));
      }),
      about_target<SM_SMUSER_BEEN_DELETED>("the account has been deleted"),
      as<SM_INVALID_NAME>([](const SM_INVALID_NAME &x, Refusal &r) {
        r.message = with_text("invalid name" + of_target(), utf8_of(x.description.in()));
        r.members.set("description", Json::string(utf8_of(x.description.in())));
      }),
      // ---- groups ----
      as<SM_UNKNOWN_GROUP>([](const SM_UNKNOWN_GROUP &x, Refusal &r) {
        r.message = with_list("no such group", brief_names(x.name));
        r.members.set("name", names_array(x.name));
      }),
      as<SM_SMGROUPRIGHT_RESTRICT>([](const SM_SMGROUPRIGHT_RESTRICT &x, Refusal &r) {
        r.message = x.type == SMGROUPRIGHTRESTRICT
                        ? std::string("refused by a group-right restriction: the service must keep an "
                                      "administrator (SMGROUPRIGHTRESTRICT)")
                        : "refused by a group-right restriction: " + group_right_name(x.type);
        r.members.set("type", Json::string(group_right_name(x.type)));
      }),
      // ---- passwords and policies ----
      as<SM_WRONG_PASSWORD>([](const SM_WRONG_PASSWORD &, Refusal &r) {
        const std::string &t = refusal_context().target;
        r.message = t.empty() ? std::string("wrong password") : "wrong password for " + for_terminal(t);
      }),
      as<SM_PASSWORD_USED>([](const SM_PASSWORD_USED &x, Refusal &r) {
        r.message = x.type == CURRENT_PASSWORD ? std::string("the new password is the current one")
                    : x.type == HISTORY_PASSWORD
                        ? std::string("the new password was used before")
                        : "the new password was used before (" + used_password_name(x.type) + ")";
        r.members.set("type", Json::string(used_password_name(x.type)));
      }),
      about_target<SM_PWD_INDIC>("the password is missing or not acceptable"),
      about_target<SM_FORBIT_CHANGE>("this account may not change its password"),
      as<SM_NOTREACH_MINVALIDDAY>([](const SM_NOTREACH_MINVALIDDAY &x, Refusal &r) {
        r.message = "the password may not be changed yet: " + std::to_string(x.days) +
                    (x.days == 1 ? " more day" : " more days");
        r.members.set("days", Json::number(x.days));
      }),
      as<SM_PWD_POLICY_CHECK_ERR>([](const SM_PWD_POLICY_CHECK_ERR &x, Refusal &r) {
        // The rule's value, from getPwdPolicy: "minLength 12" says what to do.
        const std::string &value = refusal_context().policy_value;
        r.message = with_text("the password breaks the password policy",
                              brief(valid_utf8(x.pwdPolicyName.in())) + (value.empty() ? "" : " " + brief(value)));
        r.members.set("pwdPolicyName", Json::string(valid_utf8(x.pwdPolicyName.in())));
        if (!value.empty()) r.members.set("policyValue", Json::string(value));
      }),
      as<SM_USER_POLICY_CHECK_ERR>([](const SM_USER_POLICY_CHECK_ERR &x, Refusal &r) {
        r.message = with_text("the account breaks the user policy", valid_utf8(x.userPolicyName.in()));
        r.members.set("userPolicyName", Json::string(valid_utf8(x.userPolicyName.in())));
      }),
      // ---- login periods ----
      about_target<SM_INVALID_DURATION>("invalid login period (--login-period)"),
      about_target<SM_INVALID_DATE>("invalid date in a login period (--login-period)"),
      // ---- security objects ----
      as<SM_UNKNOWN_SECURITY_OBJECT>([](const SM_UNKNOWN_SECURITY_OBJECT &x, Refusal &r) {
        std::string list;
        Json oids = Json::array();
        for (CORBA::ULong i = 0; i < x.name.length(); ++i) {
          const std::string oid = valid_utf8(x.name[i].soOID.in());
          list += (i ? ", " : "") + oid;
          oids.push(Json::object()
                        .set("soOID", Json::string(oid))
                        .set("soType", Json::number(x.name[i].soType))
                        .set("soName", Json::string(utf8_of(x.name[i].soName.in()))));
        }
        r.message = with_list("no such security object", list);
        r.members.set("name", std::move(oids));
      }),
      as<SM_UNKNOWN_SO_CLASS>([](const SM_UNKNOWN_SO_CLASS &x, Refusal &r) {
        r.message = with_list("no such security object type", static_types_text(x.soClassList));
        r.members.set("soClassList", static_types_json(x.soClassList));
      }),
      as<SM_UNKNOWN_SO_CLASS_ACCESSID>([](const SM_UNKNOWN_SO_CLASS_ACCESSID &x, Refusal &r) {
        r.message = with_list("no such access id for the security object type", static_types_text(x.soClassList));
        r.members.set("soClassList", static_types_json(x.soClassList));
      }),
      as<SM_ILLEGAL_ACCESSPOLICY>([](const SM_ILLEGAL_ACCESSPOLICY &x, Refusal &r) {
        r.message = with_text("illegal access policy", utf8_of(x.content.in()));
        r.members.set("content", Json::string(utf8_of(x.content.in())));
      }),
      // ---- general ----
      as<SM_DB_ERROR>([](const SM_DB_ERROR &x, Refusal &r) {
        r.message = with_text("the service's database failed", valid_utf8(x.description.in()));
        r.members.set("description", Json::string(valid_utf8(x.description.in())));
      }),
      as<SM_MIT_ERROR>([](const SM_MIT_ERROR &x, Refusal &r) {
        r.message = with_text("the service could not do it", valid_utf8(x.description.in()));
        r.members.set("description", Json::string(valid_utf8(x.description.in())));
      }),
      as<SYSTEM_CONFIG_ERROR>([](const SYSTEM_CONFIG_ERROR &x, Refusal &r) {
        r.message = with_text("the service is misconfigured", valid_utf8(x.description.in()));
        r.members.set("description", Json::string(valid_utf8(x.description.in())));
      }),
      as<SM_EXTERNAL_FAIL>([](const SM_EXTERNAL_FAIL &x, Refusal &r) {
        r.message = "an external system failed (code " + std::to_string(x.failCode) + ")";
        r.members.set("failCode", Json::number(x.failCode));
      }),
      as<Norvsm::BAD_PARAM>([](const Norvsm::BAD_PARAM &, Refusal &r) {
        const std::string &f = refusal_context().fields;
        r.message = "the service refused a value of the request as invalid" +
                    (f.empty() ? std::string() : " (one of " + f + ")") + of_target();
      }),
  };
  return c;
}

std::string enum_or_number(const char *type, CORBA::ULong v, std::initializer_list<const char *> names) {
  if (v < names.size()) return *(names.begin() + v);
  return std::string(type) + "(" + std::to_string(v) + ")";
}

}  // namespace

Refusal_Context &refusal_context() {
  static Refusal_Context c;
  return c;
}

Failure refusal(const CORBA::UserException &e) {
  Refusal r;
  bool known = false;
  for (const Describe &d : catalogue())
    if ((known = d(e, r))) break;
  if (!known) r.message = std::string("the service refused the request (") + e._name() + ")";
  Failure f;
  f.code = exit_refused;
  f.message = r.message;
  f.detail = Json::object()
                 .set("kind", Json::string("refused"))
                 .set("exception", Json::string(e._name()))
                 .set("repositoryId", Json::string(e._rep_id()))
                 .set("message", Json::string(r.message))
                 .set("members", std::move(r.members));
  return f;
}

namespace {

// The runtime's TLS texts name its -ORBSSL options; smctl's users set them
// with smctl's own.
std::string with_smctl_options(std::string text) {
  static const std::pair<const char *, const char *> names[] = {
      {"-ORBSSLCAFile / -ORBSSLCADir", "--ca FILE|DIR"},
      {"-ORBSSLCAFile or -ORBSSLCADir", "--ca FILE|DIR"},
      {"-ORBSSLCertFile and -ORBSSLKeyFile", "--cert FILE and --key FILE"},
      {"the -ORBSSL options", "--ca, --cert and --key"},
      {"-ORBSSLCAFile", "--ca"},
      {"-ORBSSLCADir", "--ca"},
      {"-ORBSSLCertFile", "--cert"},
      {"-ORBSSLKeyFile", "--key"},
  };
  for (const auto &[from, to] : names)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to)))
      text.replace(at, std::strlen(from), to);
  return text;
}

}  // namespace

Failure system_failure(const CORBA::SystemException &e, const std::string &where,
                       const std::string &interface_name, const std::string &timeout_text) {
  const std::string name = e._name();
  const bool timed_out = name == "TIMEOUT" || (name == "TRANSIENT" && e.minor() == TAO::Minor::CONNECT_TIMEOUT);
  const std::string place = interface_name.empty() ? where : interface_name + " at " + where;
  const char *meaning = TAO::minor_code_text(e.minor(), e._rep_id());
  const char *completed = e.completed() == CORBA::COMPLETED_YES ? "YES"
                          : e.completed() == CORBA::COMPLETED_NO ? "NO"
                                                                 : "MAYBE";
  const bool unreachable = name == "TRANSIENT" || name == "COMM_FAILURE" || name == "OBJECT_NOT_EXIST" ||
                           name == "TIMEOUT";
  std::string message = unreachable ? "cannot reach the service (" + place + "): CORBA::" + name
                                    : "the request failed (" + place + "): CORBA::" + name;
  if (meaning) message += ", " + with_smctl_options(meaning);
  if (timed_out && !timeout_text.empty())
    message = timeout_text + " (" + place + ", CORBA::" + name + (name == "TRANSIENT" ? " while connecting" : "") +
              "); --timeout SECONDS waits longer";
  if (name == "NO_PERMISSION" && e.minor() == TAO::Minor::TLS_REQUIRED)
    message = "the service takes TLS only (" + place +
              "), and no TLS is configured: give --ca FILE|DIR with the CA of its certificate "
              "(or --tls for the system's CA store)";
  else if (name == "NO_PERMISSION" && e.minor() == TAO::Minor::TLS_PLAIN_REFUSED)
    message = "the service's reference (" + place + ") offers plain IIOP only, and -ORBSSLOnly refuses it";
  else if (name == "NO_PERMISSION")
    message = "permission denied by the service (" + (interface_name.empty() ? std::string() : interface_name + ", ") +
              "CORBA::NO_PERMISSION)";
  Failure f;
  f.code = exit_service;
  f.message = message;
  char minor[16];
  std::snprintf(minor, sizeof minor, "0x%08x", static_cast<unsigned>(e.minor()));
  f.detail = Json::object()
                 .set("kind", Json::string(timed_out ? "timeout" : unreachable ? "unreachable" : "failed"))
                 .set("exception", Json::string(name))
                 .set("repositoryId", Json::string(e._rep_id()))
                 .set("interface", interface_name.empty() ? Json() : Json::string(interface_name))
                 .set("minor", Json::string(minor))
                 .set("completed", Json::string(completed))
                 .set("message", Json::string(message));
  return f;
}

std::string user_type_name(Norvsm::UserType t) {
  return enum_or_number("UserType", static_cast<CORBA::ULong>(t), {"COMMON_USER", "ADMIN_USER", "NE_USER"});
}

std::string system_mode_name(Norvsm::SystemMode m) {
  return enum_or_number("SystemMode", static_cast<CORBA::ULong>(m), {"MAINTENANCE_MODE", "RUNTIME_MODE"});
}

std::string session_mode_name(Norvsm::SessionMode m) {
  return enum_or_number("SessionMode", static_cast<CORBA::ULong>(m), {"SINGLE_SESSION", "MULTIPLE_SESSION"});
}

std::string names_text(const Norvsm::UserNameSeq &names) { return join_names(names); }
std::string names_text(const Norvsm::UserGroupNameSeq &names) { return join_names(names); }
Json names_json(const Norvsm::UserNameSeq &names) { return names_array(names); }
Json names_json(const Norvsm::UserGroupNameSeq &names) { return names_array(names); }

}  // namespace smctl
