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

#include "Idl_Operations.h"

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

// ---------------------------------------------------------------- the table

// Values by how often the type already came in the operation (and where
// the operation stands), so that repeated parameters differ and the edge
// values of each type are sent somewhere in the table.
template <class T> T value_of(std::size_t n);

template <class T, std::size_t N> T pick(const T (&values)[N], std::size_t n) {
  return values[n % N];
}
template <> CORBA::Short value_of(std::size_t n) {
  const CORBA::Short v[] = {-7, 180, -32768, 9, -1, 32767};
  return pick(v, n);
}
template <> CORBA::Long value_of(std::size_t n) {
  const CORBA::Long v[] = {-100000, 77, -2147483647 - 1, 12,
                           -30,     3,  2147483647,      50};
  return pick(v, n);
}
template <> CORBA::ULong value_of(std::size_t n) {
  const CORBA::ULong v[] = {4294967295u, 0, 1};
  return pick(v, n);
}
template <> CORBA::LongLong value_of(std::size_t n) {
  const CORBA::LongLong v[] = {0x123456789ABCDEFLL, -0x100000001LL, -1, 0};
  return pick(v, n);
}
template <> CORBA::Boolean value_of(std::size_t n) { return n % 2 == 0; }
template <> std::string value_of(std::size_t n) {
  const char *v[] = {"info",     "ne=1",         "",
                     "V100R002", "session text", "10.0.0.9"};
  return pick(v, n);
}
template <> std::wstring value_of(std::size_t n) {
  const wchar_t *v[] = {L"\u00e9mile", L"w\u00f6rd", L"", L"a description",
                        L"root"};
  return pick(v, n);
}
template <> SystemMode value_of(std::size_t) { return RUNTIME_MODE; }
template <> SessionMode value_of(std::size_t) { return MULTIPLE_SESSION; }

struct Sequence_Probe {
  template <class E>
  static std::true_type test(const TAO::unbounded_value_sequence<E> *);
  template <class C>
  static std::true_type test(const TAO::unbounded_basic_string_sequence<C> *);
  static std::false_type test(const void *);
};
template <class T>
constexpr bool is_sequence_v =
    decltype(Sequence_Probe::test(static_cast<const T *>(nullptr)))::value;

// Records and sequences: their sample, a sequence empty every other time.
template <class T> T value_of(std::size_t n) {
  if constexpr (is_sequence_v<T>)
    return n % 2 == 0 ? sample<T>() : T();
  else
    return sample<T>();
}

// The C++ value a test holds for an IDL type.
template <class T> struct held { using type = T; };
template <> struct held<sm_idl::string> { using type = std::string; };
template <> struct held<sm_idl::wstring> { using type = std::wstring; };

template <class T> auto slot(sm_idl::in<T>, std::size_t n) {
  return In<typename held<T>::type>(value_of<typename held<T>::type>(n));
}
template <class T> auto slot(sm_idl::out<T>, std::size_t n) {
  if constexpr (std::is_same_v<T, sm_idl::string>)
    return Out_String(value_of<std::string>(n));
  else
    return out(value_of<T>(n));
}
template <class T> auto slot(sm_idl::inout<T>, std::size_t n) {
  const T sent = value_of<T>(n);
  return inout(sent, other_than(sent));
}

template <class R> auto result_of(std::size_t n) {
  if constexpr (std::is_void_v<R>)
    return no_result();
  else
    return ret(value_of<R>(n));
}

template <class P> struct idl_type_of;
template <template <class> class D, class T> struct idl_type_of<D<T>> {
  using type = T;
};

// The n-th parameter's count: how many before it in the list have its type.
template <std::size_t I, class... P> std::size_t repeats() {
  using T =
      typename idl_type_of<std::tuple_element_t<I, std::tuple<P...>>>::type;
  std::size_t count = 0;
  std::size_t i = 0;
  ((count += (i++ < I && std::is_same_v<typename idl_type_of<P>::type, T>)),
   ...);
  return count;
}

template <class Op, class... X, class... P, std::size_t... I>
Operation from_idl(sm_idl::list<X...>, sm_idl::list<P...>,
                   std::index_sequence<I...>) {
  Operation op = operation(Op::name, Raises<X...>(), Op::method,
                           result_of<typename Op::result>(Op::index),
                           slot(P(), repeats<I, P...>() + Op::index)...);
  op.interface_id =
      Op::interface::_tao_repository_id; // an inherited method names its base
  return op;
}

struct Add_Row {
  std::vector<Operation> &rows;
  template <class Op> void operator()() {
    rows.push_back(
        from_idl<Op>(typename Op::raises(), typename Op::params(),
                     std::make_index_sequence<Op::parameters.size()>()));
  }
};

// One row per operation of the contract, as the IDL declares it.
const std::vector<Operation> &operations() {
  static const std::vector<Operation> all = [] {
    std::vector<Operation> rows;
    sm_idl::for_each(sm_idl::operations(), Add_Row{rows});
    return rows;
  }();
  return all;
}

using PSM = ProductSessionManager;
using AM = AccessManager;
using PUM = ProductUserManager;
using PUGM = ProductUserGroupManager;
using PDM = ProductDomainManager;
using STM = StaticTypeManager;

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
      {"IDL:Norvsm/ProductSessionManager:1.0", 21},
      {"IDL:Norvsm/AccessManager:1.0", 7},
      {"IDL:Norvsm/ProductUserManager:1.0", 27},
      {"IDL:Norvsm/ProductUserGroupManager:1.0", 6},
      {"IDL:Norvsm/ProductDomainManager:1.0", 15},
      {"IDL:Norvsm/StaticTypeManager:1.0", 2},
      {"IDL:Norvsm/StaticTypeViewManager:1.0", 1}};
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
