// Every operation of the six service proxies against a scripted peer: the
// request names the operation and carries exactly its in and inout
// arguments; a normal reply decodes into the result and the out values; a
// reply cut short anywhere fails with MARSHAL and leaves no out value
// behind; each declared user exception arrives as its class, an undeclared
// one as UNKNOWN.
//
// One generic driver runs a table with one row per operation. A row names
// the method and gives, per parameter, the value sent (in, inout) or the
// value the peer answers (out, inout, result). The expected request body and
// the reply body are written with the types' own CDR operators; after a
// call, the result and out values are written again and must give the reply
// body back, byte for byte.
#include <ace/CDR_Base.h>

#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "wire_test.h"

namespace sm_test {
namespace {

using namespace Norvsm;

// ---------------------------------------------------------------- writing

// Each value as its argument object puts it on the wire.
template <class T>
void put(TAO_OutputCDR &cdr, const T &v) {
  if (!(cdr << v)) ADD_FAILURE() << "cannot encode a " << typeid(T).name();
}
inline void put(TAO_OutputCDR &cdr, bool v) { cdr << ACE_OutputCDR::from_boolean(v); }
inline void put(TAO_OutputCDR &cdr, const std::string &v) { put(cdr, v.c_str()); }
inline void put(TAO_OutputCDR &cdr, const std::wstring &v) { put(cdr, v.c_str()); }

template <class F>
Bytes encode(F &&write) {
  TAO_OutputCDR cdr;
  write(cdr);
  Bytes b;
  for (const ACE_Message_Block *m = cdr.begin(); m != nullptr; m = m->cont())
    b.insert(b.end(), m->rd_ptr(), m->wr_ptr());
  return b;
}

// The stream of a reply in the host's order, as the ORB's own streams are.
constexpr bool host_little_endian = ACE_CDR_BYTE_ORDER == 1;

// ---------------------------------------------------------------- samples

template <class T>
T sample();

template <class S>
S octets(std::initializer_list<CORBA::Octet> v) {
  S s;
  s.length(static_cast<CORBA::ULong>(v.size()));
  CORBA::ULong i = 0;
  for (CORBA::Octet o : v) s[i++] = o;
  return s;
}
template <class S, class E>
S seq(std::initializer_list<E> v) {
  S s;
  s.length(static_cast<CORBA::ULong>(v.size()));
  CORBA::ULong i = 0;
  for (const E &e : v) s[i++] = e;
  return s;
}
template <class S>
S strings(std::initializer_list<const char *> v) {
  S s;
  s.length(static_cast<CORBA::ULong>(v.size()));
  CORBA::ULong i = 0;
  for (const char *e : v) s[i++] = e;
  return s;
}

UserName user(const wchar_t *name) {
  UserName u;
  u.name = name;
  return u;
}
UserGroupName group(const wchar_t *name) {
  UserGroupName g;
  g.name = name;
  return g;
}
SecurityObject security_object(const char *oid, CORBA::Long type, const wchar_t *name) {
  SecurityObject so;
  so.soOID = oid;
  so.soType = type;
  so.soName = name;
  return so;
}
AuthInfo auth(const char *oid, CORBA::Long access, bool granted) {
  AuthInfo a;
  a.so = security_object(oid, 2, L"board");
  a.accessID = access;
  a.granted = granted;
  return a;
}
LoginDuration login_duration() {
  LoginDuration d;
  d.StartDate = {2024, 1, 2};
  d.EndDate = {2025, 3, 4};
  d.StartTime = {8, 30, 0};
  d.EndTime = {17, 45, 59};
  d.WeekDays = seq<WeekDaySettings>({true, false, true, true, false, false, true});
  return d;
}
UserAccount account(CORBA::Long id, const wchar_t *name) {
  UserAccount a;
  a.userid = id;
  a.user = user(name);
  a.UserFullName = L"Full Name";
  a.userDesc = L"d\u00e9scription";
  a.usrType = ADMIN_USER;
  a.loginDurations = seq<LoginDurationSeq>({login_duration()});
  a.accountValidity = true;
  a.pwdStatus = -3;
  a.igflag = false;
  a.lockflag = true;
  a.onLine = true;
  a.LoginTime = 1700000001;
  a.TerminalID = "tty7";
  a.ChangePwdDate = 1700000002;
  a.pwdMinValidDays = 4;
  a.pwdMinValidDate = 1700000003;
  a.pwdMaxValidDays = 90;
  a.pwdMaxValidDate = 1700000004;
  a.usingUserInactivePolicy = true;
  a.noLoginPolicy = 5;
  a.loginMaxInterval = 6;
  a.maxLoginNum = 7;
  a.userInactiveTime = 8;
  return a;
}

template <>
SecurityToken sample() {
  return octets<SecurityToken>({0x5A, 0x01, 0xFE});  // 3 octets: what follows needs padding
}
template <>
PasswordString sample() {
  return octets<PasswordString>({'p', 'w', '1', '2', '3'});
}
template <>
UserName sample() {
  return user(L"alice");
}
template <>
UserGroupName sample() {
  return group(L"operators");
}
template <>
SecurityObject sample() {
  return security_object("ne=7", 3, L"NE 7");
}
template <>
SecurityStaticType sample() {
  SecurityStaticType t;
  t.staticTypeID = 11;
  t.accessID = 12;
  t.typeName = L"board";
  return t;
}
template <>
SecuritySession sample() {
  SecuritySession s;
  s.sessionID = 5;
  s.user = user(L"alice");
  s.remoteIP = "10.0.0.9";
  s.clientType = -2;
  s.loginTime = 1700000000;
  return s;
}
template <>
UserAccount sample() {
  return account(17, L"alice");
}
template <>
defUserandGroup sample() {
  defUserandGroup d;
  d.defUser = user(L"admin");
  d.defGroup = group(L"administrators");
  return d;
}
template <>
LoginSessionsSeq sample() {
  SecuritySession other = sample<SecuritySession>();
  other.sessionID = 6;
  other.remoteIP = "10.0.0.10";
  return seq<LoginSessionsSeq>({sample<SecuritySession>(), other});
}
template <>
LoginRecSeq sample() {
  LoginRec r;
  r.user = user(L"bob");
  r.remoteIP = "10.1.1.1";
  r.loginTime = 100;
  r.logoutTime = 200;
  r.succeeded = true;
  return seq<LoginRecSeq>({r});
}
template <>
CheckingResults sample() {
  return seq<CheckingResults, CORBA::Short>({1, -1, 0, 32767});
}
template <>
UserNameSeq sample() {
  return seq<UserNameSeq>({user(L"alice"), user(L"bob"), user(L"carol")});
}
template <>
UserGroupNameSeq sample() {
  return seq<UserGroupNameSeq>({group(L"operators"), group(L"guests")});
}
template <>
AccessInfoSeq sample() {
  return seq<AccessInfoSeq>({auth("ne=1", 40, true), auth("ne=2", 41, false)});
}
template <>
AuthInfoSeq sample() {
  return seq<AuthInfoSeq>({auth("ne=3", 43, true)});
}
template <>
AuthInfoSeqSeq sample() {
  return seq<AuthInfoSeqSeq>({sample<AuthInfoSeq>(), AuthInfoSeq(), sample<AuthInfoSeq>()});
}
template <>
SubResAccInfoSeq sample() {
  SubResAccInfo a;
  a.subResOID = "port=1";
  a.subResType = 4;
  a.accessName = L"read";
  return seq<SubResAccInfoSeq>({a});
}
template <>
CopySubResAccInfoSeq sample() {
  CopySubResAccInfo c;
  c.soOID = "ne=1";
  c.subResOID = "port=2";
  c.AccessID = 5;
  c.subResType = 6;
  return seq<CopySubResAccInfoSeq>({c});
}
template <>
UserAccountSeq sample() {
  return seq<UserAccountSeq>({account(1, L"alice"), account(2, L"bob")});
}
template <>
LoginDurationSeq sample() {
  return seq<LoginDurationSeq>({login_duration()});
}
template <>
CommonNameSeq sample() {
  return strings<CommonNameSeq>({"cn=a", "cn=bc"});
}
template <>
AccessPolicySeq sample() {
  PolicyPair p;
  p.policyName = "time";
  p.policyValue = "08-17";
  return seq<AccessPolicySeq>({p});
}
template <>
PolicyPairSeq sample() {
  PolicyPair a, b;
  a.policyName = "minLength";
  a.policyValue = "8";
  b.policyName = "history";
  b.policyValue = "5";
  return seq<PolicyPairSeq>({a, b});
}
template <>
SOSeq sample() {
  return seq<SOSeq>({security_object("ne=1", 1, L"one"), security_object("ne=22", 2, L"two")});
}
template <>
StaticTypeSeq sample() {
  SecurityStaticType other = sample<SecurityStaticType>();
  other.staticTypeID = -1;
  return seq<StaticTypeSeq>({sample<SecurityStaticType>(), other});
}
template <>
SOIDSeq sample() {
  return strings<SOIDSeq>({"so-1", "so-22", ""});
}
template <>
SecurityOjbectRelSeq sample() {
  SecurityObjectRel r;
  r.parentOID = "ne=1";
  r.childOID = "board=1";
  r.relType = 2;
  return seq<SecurityOjbectRelSeq>({r});
}
template <>
NEUserTypeInfoSeq sample() {
  NEUserTypeInfo t;
  t.neUserTypeID = 9;
  t.typeName = L"admin";
  return seq<NEUserTypeInfoSeq>({t});
}
template <>
Norvcommon::StringSeq sample() {
  return strings<Norvcommon::StringSeq>({"x", "yz"});
}

// ---------------------------------------------------------------- slots
// One per parameter: what the proxy method is given, what the request
// carries, what the reply carries, what the call left in the caller's
// variable, and whether the caller's holder is empty.

template <class T>
const T &as_arg(const T &v) {
  return v;
}
inline const char *as_arg(const std::string &v) { return v.c_str(); }
inline const CORBA::WChar *as_arg(const std::wstring &v) { return v.c_str(); }

struct Slot_Base {
  void request(TAO_OutputCDR &) const {}
  void reply(TAO_OutputCDR &) const {}
  void received(TAO_OutputCDR &) const {}
  bool holder_null() const { return true; }
};

template <class T>
struct In : Slot_Base {
  explicit In(T v) : value(std::move(v)) {}
  decltype(auto) arg() const { return as_arg(value); }
  void request(TAO_OutputCDR &c) const { put(c, value); }
  T value;
};

// Anything but the answer, so that a value the call did not write shows.
template <class T>
T other_than(T v) {
  if constexpr (std::is_same_v<T, bool>)
    return !v;
  else
    return static_cast<T>(~v);
}

template <class T>
struct Out_Basic : Slot_Base {
  explicit Out_Basic(T v) : answer(v), got(other_than(v)) {}
  T &arg() { return got; }
  void reply(TAO_OutputCDR &c) const { put(c, answer); }
  void received(TAO_OutputCDR &c) const { put(c, got); }
  T answer, got;
};

template <class T>
struct Inout_Basic : Slot_Base {
  Inout_Basic(T sent_, T answer_) : sent(sent_), answer(answer_), var(sent_) {}
  T &arg() { return var; }
  void request(TAO_OutputCDR &c) const { put(c, sent); }
  void reply(TAO_OutputCDR &c) const { put(c, answer); }
  void received(TAO_OutputCDR &c) const { put(c, var); }
  T sent, answer, var;
};

// An out string, record or sequence: the caller's pointer, which the
// method's out holder sets to null before the call.
template <class T>
struct Out_Owned : Slot_Base {
  explicit Out_Owned(T v) : answer(std::move(v)) {}
  Out_Owned(const Out_Owned &o) : answer(o.answer) {}
  Out_Owned &operator=(const Out_Owned &) = delete;
  ~Out_Owned() { delete got; }
  T *&arg() { return got; }
  void reply(TAO_OutputCDR &c) const { put(c, answer); }
  void received(TAO_OutputCDR &c) const {
    if (got == nullptr) return ADD_FAILURE() << "no out value";
    put(c, *got);
  }
  bool holder_null() const { return got == nullptr; }
  T answer;
  T *got = nullptr;
};

struct Out_String : Slot_Base {
  explicit Out_String(std::string v) : answer(std::move(v)) {}
  Out_String(const Out_String &o) : answer(o.answer) {}
  Out_String &operator=(const Out_String &) = delete;
  ~Out_String() { CORBA::string_free(got); }
  char *&arg() { return got; }
  void reply(TAO_OutputCDR &c) const { put(c, answer); }
  void received(TAO_OutputCDR &c) const {
    if (got == nullptr) return ADD_FAILURE() << "no out string";
    put(c, static_cast<const char *>(got));
  }
  bool holder_null() const { return got == nullptr; }
  std::string answer;
  char *got = nullptr;
};

template <class T>
In<T> in(T v) {
  return In<T>(std::move(v));
}
template <class T>
In<T> in() {
  return In<T>(sample<T>());
}
inline In<std::string> in(const char *v) { return In<std::string>(v); }
inline In<std::wstring> in(const wchar_t *v) { return In<std::wstring>(v); }

template <class T>
auto out(T v) {
  if constexpr (std::is_arithmetic_v<T>)
    return Out_Basic<T>(v);
  else
    return Out_Owned<T>(std::move(v));
}
template <class T>
auto out() {
  return out(sample<T>());
}
inline Out_String out(const char *v) { return Out_String(v); }

template <class T>
Inout_Basic<T> inout(T sent, T answer) {
  return Inout_Basic<T>(sent, answer);
}

struct No_Result {
  void reply(TAO_OutputCDR &) const {}
};
template <class T>
struct Result {
  void reply(TAO_OutputCDR &c) const { put(c, answer); }
  T answer;
};
template <class T>
Result<T> ret(T v) {
  return Result<T>{std::move(v)};
}
template <class T>
Result<T> ret() {
  return Result<T>{sample<T>()};
}
inline No_Result no_result() { return {}; }

// ---------------------------------------------------------------- the driver

// One operation, seen through functions that do not name its types.
struct Operation {
  std::string interface_id;
  std::string name;
  Bytes request;  // expected in and inout arguments
  Bytes reply;    // the result, inout and out values the peer answers
  // Calls the operation with the row's values on `target` and gives the
  // result and the inout and out values written again. When the call
  // raises, `holders_null` tells whether every out holder was left empty.
  std::function<Bytes(CORBA::Object_ptr target, bool &holders_null)> call;
  // A user exception reply of each declared exception, with a check that
  // the caught exception is of that class.
  struct Declared {
    std::string id;
    Bytes body;  // repository id and members, as the exception writes itself
    std::function<bool(const CORBA::Exception &)> is;
  };
  std::vector<Declared> raises;
};

template <class X>
Operation::Declared declared() {
  const X x{};
  return {X::_tao_repository_id, encode([&](TAO_OutputCDR &c) { put(c, x); }),
          [](const CORBA::Exception &e) { return X::_downcast(&e) != nullptr; }};
}

// Raises<X...>: the user exceptions the operation declares.
template <class... X>
struct Raises {};

template <class... X, class I, class R, class... P, class Ret, class... S>
Operation operation(const char *name, Raises<X...>, R (I::*method)(P...), Ret result, S... slots) {
  static_assert(sizeof...(P) == sizeof...(S), "one slot per parameter");
  Operation op;
  op.interface_id = I::_tao_repository_id;
  op.name = name;
  op.request = encode([&](TAO_OutputCDR &c) { (slots.request(c), ...); });
  op.reply = encode([&](TAO_OutputCDR &c) {
    result.reply(c);
    (slots.reply(c), ...);
  });
  op.raises = {declared<X>()...};
  op.call = [=](CORBA::Object_ptr target, bool &holders_null) {
    typename I::_var_type proxy = I::_unchecked_narrow(target);
    std::tuple<S...> fresh(slots...);
    holders_null = false;
    try {
      return std::apply(
          [&](auto &...s) {
            return encode([&](TAO_OutputCDR &c) {
              if constexpr (std::is_void_v<R>) {
                (proxy.in()->*method)(s.arg()...);
              } else if constexpr (std::is_pointer_v<R>) {
                std::unique_ptr<std::remove_pointer_t<R>> owned((proxy.in()->*method)(s.arg()...));
                if (owned)
                  put(c, *owned);
                else
                  ADD_FAILURE() << "null result";
              } else {
                put(c, (proxy.in()->*method)(s.arg()...));
              }
              (s.received(c), ...);
            });
          },
          fresh);
    } catch (...) {
      holders_null =
          std::apply([](const auto &...s) { return (true && ... && s.holder_null()); }, fresh);
      throw;
    }
  };
  return op;
}

using PSM = ProductSessionManager;
using AM = AccessManager;
using PUM = ProductUserManager;
using PUGM = ProductUserGroupManager;
using PDM = ProductDomainManager;
using STM = StaticTypeManager;

// Shorter names for the exceptions, in the tables below only.
using IT = SM_INVALID_TOKEN;
using UL = SM_USER_LOCKED;
using EX = SM_EXCEED_RIGHT;
using UU = SM_UNKNOWN_USER;
using UG = SM_UNKNOWN_GROUP;
using US = SM_UNKNOWN_SECURITY_OBJECT;
using MI = SM_MIT_ERROR;
using DB = SM_DB_ERROR;
using SG = SM_SMGROUPRIGHT_RESTRICT;
using LF = SM_LOGIN_FAILURE;

const std::vector<Operation> &operations() {
  static const std::vector<Operation> all = [] {
    return std::vector<Operation>{
        // ---- ProductSessionManager
        operation("login", Raises<LF>(), &PSM::login, ret<SecurityToken>(), in<UserName>(),
                  in<PasswordString>(), in("info")),
        operation("loginByClientType", Raises<LF>(), &PSM::loginByClientType, ret<SecurityToken>(),
                  in<UserName>(), in<PasswordString>(), in("info"), in(CORBA::Short(-7))),
        operation("getAllLoginSessions", Raises<EX, IT, UL>(), &PSM::getAllLoginSessions,
                  ret<LoginSessionsSeq>(), in<SecurityToken>()),
        operation("getUserLoginSessions", Raises<EX, IT, UL, SM_UNKNOWN_LOGIN_USER>(),
                  &PSM::getUserLoginSessions, ret<LoginSessionsSeq>(), in<SecurityToken>(),
                  in<UserName>()),
        operation("getSession", Raises<IT, UL>(), &PSM::getSession, ret<SecuritySession>(),
                  in<SecurityToken>()),
        operation("getSystemMode", Raises<IT, EX, UL>(), &PSM::getSystemMode, ret(RUNTIME_MODE),
                  in<SecurityToken>()),
        operation("getSessionMode", Raises<IT, EX, UL>(), &PSM::getSessionMode,
                  ret(MULTIPLE_SESSION), in<SecurityToken>()),
        operation("getSessionByRemoteIP", Raises<IT>(), &PSM::getSessionByRemoteIP,
                  ret<LoginSessionsSeq>(), in<SecurityToken>(), in("10.0.0.9")),
        operation("validatePasswd", Raises<IT, EX, LF>(), &PSM::validatePasswd, no_result(),
                  in<SecurityToken>(), in<UserName>(), in<PasswordString>()),
        operation("unlockTerminal", Raises<LF, IT>(), &PSM::unlockTerminal, no_result(),
                  in<SecurityToken>(), in<UserName>(), in<PasswordString>()),
        operation("getLoginRec", Raises<IT>(), &PSM::getLoginRec, ret<LoginRecSeq>(),
                  in<SecurityToken>()),
        operation("checkToken", Raises<IT>(), &PSM::checkToken, no_result(), in<SecurityToken>()),
        operation("getServiceToken", Raises<>(), &PSM::getServiceToken, ret(CORBA::Short(-3)),
                  in("first"), in("second"), in("third"), out<SecurityToken>()),
        operation("isServiceToken", Raises<>(), &PSM::isServiceToken, no_result(),
                  in<SecurityToken>(), out(CORBA::Short(-32768))),
        operation("neLogin", Raises<LF>(), &PSM::neLogin, ret<SecurityToken>(), in<UserName>(),
                  in<PasswordString>(), in("info"), out<UserAccount>()),
        operation("neLoginByClientType", Raises<LF>(), &PSM::neLoginByClientType,
                  ret<SecurityToken>(), in<UserName>(), in<PasswordString>(), in("info"),
                  in(CORBA::Short(9)), out<UserAccount>()),
        operation("neLogout", Raises<IT>(), &PSM::neLogout, no_result(), in<SecurityToken>()),
        operation("assignedLogin", Raises<LF>(), &PSM::assignedLogin, ret<SecurityToken>(),
                  in<UserName>(), in<PasswordString>(), in("info")),
        operation("assignedLogout", Raises<>(), &PSM::assignedLogout, no_result(),
                  in<SecurityToken>()),
        operation("neLoginBySRan", Raises<LF>(), &PSM::neLoginBySRan, ret<SecurityToken>(),
                  in<UserName>(), in("a"), in("bc"), in("def"), out<UserAccount>(),
                  out("session text")),

        // ---- AccessManager
        operation("checkAccess", Raises<IT, UL>(), &AM::checkAccess, ret<CheckingResults>(),
                  in<SecurityToken>(), in<AccessInfoSeq>()),
        operation("checkCombinedAccess", Raises<IT, UL>(), &AM::checkCombinedAccess, ret(true),
                  in<SecurityToken>(), in<AccessInfoSeq>()),
        operation("enableStaticFilter", Raises<IT, EX>(), &AM::enableStaticFilter,
                  ret(CORBA::Short(-1)), in<SecurityToken>()),
        operation("disableStaticFilter", Raises<IT, EX>(), &AM::disableStaticFilter,
                  ret(CORBA::Short(2)), in<SecurityToken>()),
        operation("checkUserAccess", Raises<UU>(), &AM::checkUserAccess, ret<CheckingResults>(),
                  in(L"\u00e9mile"), in<AccessInfoSeq>()),
        operation("checkSubResAccess", Raises<IT, UL>(), &AM::checkSubResAccess,
                  ret<CheckingResults>(), in<SecurityToken>(), in("ne=1"), in(L"w\u00f6rd"),
                  in<SubResAccInfoSeq>()),
        operation("checkAccessByUserID", Raises<UU>(), &AM::checkAccessByUserID,
                  ret<CheckingResults>(), in(CORBA::ULong(4294967295u)), in<AccessInfoSeq>()),

        // ---- ProductUserManager
        operation("getUserEPassword", Raises<IT, UL, UU, MI>(), &PUM::getUserEPassword, no_result(),
                  in<SecurityToken>(), in<UserName>(), out<PasswordString>()),
        operation(
            "createUser",
            Raises<IT, UL, EX, SM_EXIST_USER, SM_INVALID_DURATION, SM_INVALID_DATE, SM_INVALID_NAME,
                   MI, SM_EXTERNAL_FAIL, Norvsm::BAD_PARAM, SM_PWD_INDIC, SM_WRONG_PASSWORD, DB,
                   SM_USER_POLICY_CHECK_ERR, SM_PWD_POLICY_CHECK_ERR, SM_SMUSER_BEEN_DELETED>(),
            &PUM::createUser, ret(CORBA::Long(-100000)), in<SecurityToken>(), in<UserAccount>(),
            in<PasswordString>(), out(CORBA::Long(77))),
        operation("deleteUser",
                  Raises<IT, UL, EX, UU, SM_NOT_IDLE_USER, MI, SM_EXTERNAL_FAIL, SG>(),
                  &PUM::deleteUser, no_result(), in<SecurityToken>(), in<UserNameSeq>()),
        operation("setUserDesc", Raises<IT, UL, EX, UU, MI, SG>(), &PUM::setUserDesc, no_result(),
                  in<SecurityToken>(), in<UserName>(), in(L"a description")),
        operation("changePassword",
                  Raises<IT, UL, EX, UU, SM_WRONG_PASSWORD, MI, SM_PASSWORD_USED, SM_PWD_INDIC, DB,
                         SM_PWD_POLICY_CHECK_ERR, SG>(),
                  &PUM::changePassword, no_result(), in<SecurityToken>(), in<UserName>(),
                  in<PasswordString>(), in(octets<PasswordString>({'n', 'e', 'w'}))),
        operation("modifyPassword",
                  Raises<IT, UU, SM_WRONG_PASSWORD, MI, SM_PASSWORD_USED, EX, SM_FORBIT_CHANGE,
                         SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, DB, SM_PWD_POLICY_CHECK_ERR, SG>(),
                  &PUM::modifyPassword, no_result(), in<SecurityToken>(), in("info"),
                  in<UserName>(), in<PasswordString>(), in(octets<PasswordString>({'n'}))),
        operation("resetPassword",
                  Raises<IT, UL, EX, UU, MI, SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_NOT_IDLE_USER,
                         SM_PWD_INDIC, SM_WRONG_PASSWORD, DB, SM_PWD_POLICY_CHECK_ERR, SG>(),
                  &PUM::resetPassword, no_result(), in<SecurityToken>(), in<UserName>(),
                  in<PasswordString>(), in(true)),
        operation("setUserValidLoginDurations",
                  Raises<IT, EX, UU, SM_INVALID_DURATION, MI, UL, SG>(),
                  &PUM::setUserValidLoginDurations, no_result(), in<SecurityToken>(),
                  in<UserName>(), in<LoginDurationSeq>(), in(false)),
        operation("setAccountValidity", Raises<IT, UL, EX, UU, MI, SG>(), &PUM::setAccountValidity,
                  no_result(), in<SecurityToken>(), in<UserName>(), in(true)),
        operation("setUserInactivePolicy", Raises<IT, UL, EX, UU, MI, Norvsm::BAD_PARAM, SG>(),
                  &PUM::setUserInactivePolicy, no_result(), in<SecurityToken>(), in<UserName>(),
                  in(true), in(CORBA::Long(-30))),
        operation("loadAllUsers", Raises<IT, UL, EX, DB, MI>(), &PUM::loadAllUsers, no_result(),
                  in<SecurityToken>(), in(true), out<UserAccountSeq>()),
        operation("setPwdValidDays", Raises<IT, UL, EX, UU, MI, Norvsm::BAD_PARAM, SG>(),
                  &PUM::setPwdValidDays, no_result(), in<SecurityToken>(), in<UserName>(),
                  in(CORBA::Short(180))),
        operation("setPwdStatus", Raises<IT, UL, EX, UU, MI, SM_NOT_IDLE_USER, SG>(),
                  &PUM::setPwdStatus, no_result(), in<SecurityToken>(), in<UserName>(),
                  in(CORBA::Short(-1))),
        operation("getAllUsers", Raises<IT, EX, MI>(), &PUM::getAllUsers, ret<UserNameSeq>(),
                  in<SecurityToken>()),
        operation("getAllGroupsOfUser", Raises<IT, EX, MI, UU>(), &PUM::getAllGroupsOfUser,
                  ret<UserGroupNameSeq>(), in<SecurityToken>(), in<UserName>()),
        operation("forceChangePassword",
                  Raises<IT, EX, UU, MI, SM_PASSWORD_USED, SM_EXTERNAL_FAIL, SM_WRONG_PASSWORD,
                         SM_NOTREACH_MINVALIDDAY, SM_PWD_INDIC, DB, SM_PWD_POLICY_CHECK_ERR>(),
                  &PUM::forceChangePassword, no_result(), in<SecurityToken>(), in<UserName>(),
                  in<PasswordString>(), in(octets<PasswordString>({}))),
        operation("getAllUserGroups", Raises<IT, UL, EX, MI, UU>(), &PUM::getAllUserGroups,
                  ret<UserGroupNameSeq>(), in<SecurityToken>(), in<UserName>()),
        operation("getAccountInfo", Raises<IT, UL, EX, UU, MI>(), &PUM::getAccountInfo, no_result(),
                  in<SecurityToken>(), in<UserName>(), in(false), out(true), out<UserAccount>()),
        operation("allocateGroups", Raises<IT, UL, EX, UG, UU, MI, SG>(), &PUM::allocateGroups,
                  no_result(), in<SecurityToken>(), in(CORBA::Long(12)), in<UserGroupNameSeq>(),
                  in(seq<UserGroupNameSeq>({group(L"x")}))),
        operation("isInAdmins", Raises<IT, EX, UU>(), &PUM::isInAdmins, ret(false),
                  in<SecurityToken>(), in(L"root")),
        operation("getSOByUserAndOp", Raises<IT, EX, UU, SM_UNKNOWN_SO_CLASS_ACCESSID, UG, MI>(),
                  &PUM::getSOByUserAndOp, no_result(), in<SecurityToken>(), in<UserName>(),
                  in<SecurityStaticType>(), out<Norvcommon::StringSeq>()),
        operation("getUserCheckSum", Raises<IT, EX, UU>(), &PUM::getUserCheckSum,
                  ret(CORBA::ULong(4294967295u)), in<SecurityToken>(), in<UserName>()),
        operation("allocateUserSubResAccess", Raises<IT, EX, UL, UU, UG, US, DB>(),
                  &PUM::allocateUserSubResAccess, no_result(), in<SecurityToken>(), in<UserName>(),
                  in("ne=1"), in<SubResAccInfoSeq>(), in(SubResAccInfoSeq())),
        operation("copySubResAccess", Raises<IT, UL, UU, UG, DB>(), &PUM::copySubResAccess,
                  no_result(), in<SecurityToken>(), in<UserName>(), in<CopySubResAccInfoSeq>()),
        operation("queryUserSubRes", Raises<IT, UL, UU, US>(), &PUM::queryUserSubRes, no_result(),
                  in<SecurityToken>(), in<UserName>(), in("ne=1"), in(CORBA::Long(3)),
                  out<Norvcommon::StringSeq>()),
        operation("isInAdminGroups", Raises<IT, EX, UU>(), &PUM::isInAdminGroups, ret(true),
                  in<SecurityToken>(), in<UserName>()),
        operation("getAdminID", Raises<IT, EX>(), &PUM::getAdminID, ret(CORBA::Long(1)),
                  in<SecurityToken>()),

        // ---- ProductUserGroupManager
        operation("getUserGroupsBy", Raises<IT, UL, EX, UG, UU, MI, DB>(), &PUGM::getUserGroupsBy,
                  ret<UserGroupNameSeq>(), in<SecurityToken>(), in<CommonNameSeq>(),
                  in<AccessInfoSeq>(), in<UserGroupNameSeq>()),
        operation("grantAccess", Raises<IT, UL, EX, UG, US, DB>(), &PUGM::grantAccess, no_result(),
                  in<SecurityToken>(), in<UserGroupNameSeq>(), in<AuthInfoSeqSeq>()),
        operation("registerPolicy", Raises<UG, IT, UL, EX, SM_ILLEGAL_ACCESSPOLICY, MI>(),
                  &PUGM::registerPolicy, no_result(), in<SecurityToken>(), in<UserGroupName>(),
                  in<AccessPolicySeq>()),
        operation("getAllUserGroups", Raises<IT, EX, MI>(), &PUGM::getAllUserGroups,
                  ret<UserGroupNameSeq>(), in<SecurityToken>()),
        operation("allocateGroupSubResAccess", Raises<IT, EX, UL, UG, US, DB>(),
                  &PUGM::allocateGroupSubResAccess, no_result(), in<SecurityToken>(),
                  in<UserGroupName>(), in("ne=2"), in(SubResAccInfoSeq()), in<SubResAccInfoSeq>()),
        operation("queryGroupSubRes", Raises<IT, UL, UG, US>(), &PUGM::queryGroupSubRes,
                  no_result(), in<SecurityToken>(), in<UserGroupName>(), in("ne=2"),
                  in(CORBA::Long(-4)), out(Norvcommon::StringSeq())),

        // ---- ProductDomainManager
        operation("getManagedSONew", Raises<IT, UL, DB>(), &PDM::getManagedSONew,
                  ret(CORBA::Long(3)), in<SecurityToken>(), inout(CORBA::Long(5), CORBA::Long(-6)),
                  out(CORBA::LongLong(0x123456789ABCDEFLL))),
        operation("getIterNextSOIDs", Raises<IT>(), &PDM::getIterNextSOIDs, no_result(),
                  in<SecurityToken>(), in(CORBA::LongLong(-0x100000001LL)), in(CORBA::Long(50)),
                  out<SOIDSeq>()),
        operation("getSecurityObjectsNew", Raises<IT, UL, EX, US, DB>(),
                  &PDM::getSecurityObjectsNew, ret(CORBA::Long(2)), in<SecurityToken>(),
                  in<SOSeq>(), in<SecurityObject>(), out(CORBA::LongLong(-1))),
        operation("getAllMOs", Raises<IT, UL, EX, DB>(), &PDM::getAllMOs, no_result(),
                  in<SecurityToken>(), out<SecurityOjbectRelSeq>()),
        operation("queryNEUserType", Raises<EX, IT, UL, SYSTEM_CONFIG_ERROR>(),
                  &PDM::queryNEUserType, ret<NEUserTypeInfoSeq>(), in<SecurityToken>()),
        operation("queryNEUserPolicy", Raises<EX, IT, UL, SYSTEM_CONFIG_ERROR>(),
                  &PDM::queryNEUserPolicy, no_result(), in<SecurityToken>(), out(true), out(false)),
        operation("getAccessBySO", Raises<IT, UL, EX, US, DB>(), &PDM::getAccessBySO,
                  ret<AuthInfoSeq>(), in<SecurityToken>(), in<SOSeq>()),
        operation("getAccessAndGroupRel", Raises<IT, UL, EX, DB>(), &PDM::getAccessAndGroupRel,
                  no_result(), in<SecurityToken>(), out<AuthInfoSeq>()),
        operation("getDefUserandGroup", Raises<EX, IT, UL>(), &PDM::getDefUserandGroup, no_result(),
                  in<SecurityToken>(), out<defUserandGroup>()),
        operation("deleteAllNEUserUnderNEEx", Raises<EX, IT, UL, US, MI>(),
                  &PDM::deleteAllNEUserUnderNEEx, no_result(), in<SecurityToken>(),
                  in<SecurityObject>()),
        operation("deleteAllNEUserOfNE", Raises<EX, IT, UL, US, MI>(), &PDM::deleteAllNEUserOfNE,
                  no_result(), in<SecurityToken>(), in<SecurityObject>()),
        operation("getTipOfPwdWillExpire", Raises<IT, EX, MI>(), &PDM::getTipOfPwdWillExpire,
                  ret(CORBA::Short(-9)), in<SecurityToken>()),
        operation("getPwdPolicy", Raises<IT, EX>(), &PDM::getPwdPolicy, no_result(),
                  in<SecurityToken>(), out<PolicyPairSeq>()),
        operation("updateNEVersion", Raises<IT, EX>(), &PDM::updateNEVersion, ret(CORBA::Short(-4)),
                  in<SecurityToken>(), in("V100R002"), in<SecurityStaticType>()),
        operation("deleteSubRes", Raises<IT, EX, US, DB>(), &PDM::deleteSubRes, no_result(),
                  in<SecurityToken>(), in("ne=3"), in<Norvcommon::StringSeq>()),

        // ---- StaticTypeManager
        operation("updateFilter",
                  Raises<IT, EX, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID, DB>(),
                  &STM::updateFilter, no_result(), in<SecurityToken>(), in<StaticTypeSeq>()),
        operation("updateFilterEx",
                  Raises<IT, EX, SM_UNKNOWN_SO_CLASS, SM_UNKNOWN_SO_CLASS_ACCESSID, DB>(),
                  &STM::updateFilterEx, no_result(), in<SecurityToken>(),
                  in(CORBA::Long(-2147483647 - 1)), in(StaticTypeSeq())),
    };
  }();
  return all;
}

const Operation &find(const std::string &interface_id, const std::string &name) {
  for (const Operation &op : operations())
    if (op.interface_id == interface_id && op.name == name) return op;
  throw std::logic_error("no operation " + name);
}

class Interface_Operations : public Wire_Test {
 protected:
  // Calls `op` against a peer answering with `reply`, in GIOP 1.`minor`.
  Caught call(const Operation &op, Giop_Peer &peer, Handler reply, bool &holders_null,
              Bytes *received = nullptr, std::uint8_t minor = 2) {
    peer.set_handler(std::move(reply));
    CORBA::Object_var target = object(peer.ior(op.interface_id, 1, minor));
    holders_null = false;
    return catch_corba([&] {
      const Bytes got = op.call(target.in(), holders_null);
      if (received) *received = got;
    });
  }
  static Handler answer(std::uint32_t status, const Bytes &body) {
    return reply_with([status, body](const Received_Request &r) {
      return Giop_Builder::reply(
          r, status, [body](Cdr_Out &out) { out.write_octets(body); }, host_little_endian);
    });
  }
};

TEST_F(Interface_Operations, TheTableHoldsEveryOperationOnce) {
  std::set<std::pair<std::string, std::string>> seen;
  std::map<std::string, int> per_interface;
  for (const Operation &op : operations()) {
    EXPECT_TRUE(seen.insert({op.interface_id, op.name}).second) << op.name;
    ++per_interface[op.interface_id];
  }
  const std::map<std::string, int> expected = {
      {"IDL:Norvsm/ProductSessionManager:1.0", 20}, {"IDL:Norvsm/AccessManager:1.0", 7},
      {"IDL:Norvsm/ProductUserManager:1.0", 27},    {"IDL:Norvsm/ProductUserGroupManager:1.0", 6},
      {"IDL:Norvsm/ProductDomainManager:1.0", 15},  {"IDL:Norvsm/StaticTypeManager:1.0", 2}};
  EXPECT_EQ(per_interface, expected);
}

TEST_F(Interface_Operations, RequestCarriesExactlyTheInArgumentsAndTheReplyDecodesBack) {
  Giop_Peer peer;
  for (const Operation &op : operations()) {
    SCOPED_TRACE(op.name);
    const std::size_t before = peer.requests().size();
    bool holders_null = false;
    Bytes received;
    const Caught e = call(op, peer, answer(giop::NO_EXCEPTION, op.reply), holders_null, &received);
    ASSERT_FALSE(e.exception) << e.exception->_info().c_str();
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const Received_Request &r = requests.back();
    EXPECT_EQ(r.operation, op.name);
    EXPECT_EQ(r.response_flags, 3) << "a synchronous two-way request";
    EXPECT_EQ(to_hex(r.body), to_hex(op.request));
    EXPECT_EQ(to_hex(received), to_hex(op.reply));
  }
}

TEST_F(Interface_Operations, ReplyCutShortAnywhereIsMarshalAndLeavesNoOutValue) {
  Giop_Peer peer;
  for (const Operation &op : operations()) {
    for (std::size_t keep = 0; keep < op.reply.size(); ++keep) {
      SCOPED_TRACE(op.name + ", reply body cut to " + std::to_string(keep) + " of " +
                   std::to_string(op.reply.size()) + " bytes");
      bool holders_null = false;
      const Bytes cut(op.reply.begin(), op.reply.begin() + static_cast<std::ptrdiff_t>(keep));
      const Caught e = call(op, peer, answer(giop::NO_EXCEPTION, cut), holders_null);
      ASSERT_TRUE(is_system(e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, 0, true}));
      EXPECT_TRUE(holders_null);
    }
  }
}

TEST_F(Interface_Operations, EachDeclaredExceptionArrivesAsItsClassWithNoOutValue) {
  Giop_Peer peer;
  for (const Operation &op : operations()) {
    for (const Operation::Declared &x : op.raises) {
      SCOPED_TRACE(op.name + " raising " + x.id);
      bool holders_null = false;
      const Caught e = call(op, peer, answer(giop::USER_EXCEPTION, x.body), holders_null);
      ASSERT_TRUE(e.exception);
      EXPECT_TRUE(x.is(*e.exception)) << e.exception->_info().c_str();
      EXPECT_STREQ(e.exception->_rep_id(), x.id.c_str());
      EXPECT_TRUE(holders_null);
    }
  }
}

TEST_F(Interface_Operations, UndeclaredUserExceptionArrivesAsUnknown) {
  struct Case {
    const char *interface_id;
    const char *operation;
    const char *exception_id;
    Bytes members;
  } cases[] = {
      {PUM::_tao_repository_id, "setUserDesc", "IDL:Norvsm/SM_DB_ERROR:1.0",
       encode([](TAO_OutputCDR &c) { put(c, "database down"); })},
      {PSM::_tao_repository_id, "getServiceToken", "IDL:Norvsm/SM_INVALID_TOKEN:1.0", {}},
      {AM::_tao_repository_id, "checkUserAccess", "IDL:Norvsm/SM_INVALID_TOKEN:1.0", {}},
      {PUM::_tao_repository_id, "createUser", "IDL:Norvsm/SM_SMGROUPRIGHT_RESTRICT:1.0",
       encode([](TAO_OutputCDR &c) { put(c, SSAGROUPCREATESSA); })},
      {PSM::_tao_repository_id, "getAllLoginSessions", "IDL:Norvsm/SM_UNKNOWN_LOGIN_USER:1.0", {}},
      {PDM::_tao_repository_id, "getIterNextSOIDs", "IDL:Norvsm/SM_DB_ERROR:1.0", {}},
      {PUGM::_tao_repository_id, "getAllUserGroups", "IDL:Norvsm/SM_USER_LOCKED:1.0", {}},
      {STM::_tao_repository_id, "updateFilter", "IDL:Norvsm/SM_USER_LOCKED:1.0", {}},
  };
  Giop_Peer peer;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " raising " + c.exception_id);
    const Operation &op = find(c.interface_id, c.operation);
    const std::string id = c.exception_id;
    const Bytes members = c.members;
    bool holders_null = false;
    const Caught e = call(op, peer, reply_with([id, members](const Received_Request &r) {
                            return Giop_Builder::user_exception_reply(
                                r, id, [members](Cdr_Out &out) { out.write_octets(members); },
                                host_little_endian);
                          }),
                          holders_null);
    EXPECT_TRUE(
        is_system(e, {typeid(CORBA::UNKNOWN), CORBA::COMPLETED_YES, omg_unknown_user_exception}));
    EXPECT_TRUE(holders_null);
  }
}

TEST_F(Interface_Operations, EnumerationResultBeyondTheLastEnumeratorIsKept) {
  Giop_Peer peer(reply_no_exception([](Cdr_Out &out) { out.write_ulong(2); }));
  CORBA::Object_var obj = object(peer.ior(PSM::_tao_repository_id));
  ProductSessionManager_var psm = PSM::_unchecked_narrow(obj.in());
  SystemMode mode = MAINTENANCE_MODE;
  ASSERT_TRUE(succeeds([&] { mode = psm->getSystemMode(sample<SecurityToken>()); }));
  EXPECT_EQ(static_cast<CORBA::ULong>(mode), 2u);
}

TEST_F(Interface_Operations, LogoutThroughTheSessionManagerIsTheBaseOperation) {
  Giop_Peer peer(reply_no_exception());
  CORBA::Object_var obj = object(peer.ior(PSM::_tao_repository_id));
  ProductSessionManager_var psm = PSM::_unchecked_narrow(obj.in());
  ASSERT_TRUE(succeeds([&] { psm->logout(sample<SecurityToken>()); }));
  const auto r = peer.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].operation, "logout");
  EXPECT_EQ(to_hex(r[0].body),
            to_hex(encode([](TAO_OutputCDR &c) { put(c, sample<SecurityToken>()); })));

  // Its one declared exception arrives as the sibling's class.
  peer.set_handler(reply_with([](const Received_Request &req) {
    return Giop_Builder::user_exception_reply(req, "IDL:Norvsm/SM_INVALID_TOKEN:1.0", {},
                                              host_little_endian);
  }));
  EXPECT_THROW(psm->logout(sample<SecurityToken>()), SM_INVALID_TOKEN);
}

// A GIOP 1.1 reply in fragments must decode exactly to its end; left-over
// bytes are found only after the out value was decoded, and the caller's
// holder must still end up empty.
TEST_F(Interface_Operations, OutValueDecodedBeforeALaterFailureIsNotLeftBehind) {
  const Operation &op = find(PUM::_tao_repository_id, "getUserEPassword");
  const Bytes body = op.reply;
  Giop_Peer peer;
  bool holders_null = false;
  const Caught e =
      call(op, peer, reply_with([body](const Received_Request &r) {
             return Giop_Builder::join({Giop_Builder::with_more_fragments(Giop_Builder::reply(
                                            r, giop::NO_EXCEPTION, {}, host_little_endian)),
                                        Giop_Builder::fragment(
                                            1, 1, 0, false,
                                            [body](Cdr_Out &out) {
                                              out.write_octets(body);
                                              out.write_ulong(0xEEEEEEEE);  // left over
                                            },
                                            host_little_endian)});
           }),
           holders_null, nullptr, 1);
  EXPECT_TRUE(is_system(
      e, {typeid(CORBA::MARSHAL), CORBA::COMPLETED_YES, TAO::Minor::REPLY_TRAILING_BYTES}));
  EXPECT_TRUE(holders_null);
}

}  // namespace
}  // namespace sm_test
