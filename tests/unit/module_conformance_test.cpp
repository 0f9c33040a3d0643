// Compile-time check that every type and exception of module Norvsm offers
// what its family of the mapping promises: the members, holders and free
// operators, each with its exact signature (so a template elsewhere cannot
// stand in for a missing function). Nothing runs; a gap fails the build and
// the compiler names the type.
#include <sm_stub/sm_stub.h>

#include <type_traits>
#include <utility>

namespace {

using namespace Norvsm;

// ---- detection of the free operators ----
template <class T, class = void>
struct has_cdr : std::false_type {};
template <class T>
struct has_cdr<T, std::void_t<decltype(static_cast<CORBA::Boolean (*)(TAO_OutputCDR &, const T &)>(
                                  &::operator<<)),
                              decltype(static_cast<CORBA::Boolean (*)(TAO_InputCDR &, T &)>(
                                  &::operator>>))>> : std::true_type {};

template <class T, class = void>
struct has_any : std::false_type {};
template <class T>
struct has_any<
    T, std::void_t<decltype(static_cast<void (*)(CORBA::Any &, const T &)>(&::operator<<=)),
                   decltype(static_cast<void (*)(CORBA::Any &, T *)>(&::operator<<=)),
                   decltype(static_cast<CORBA::Boolean (*)(const CORBA::Any &, const T *&)>(
                       &::operator>>=)),
                   decltype(static_cast<CORBA::Boolean (*)(const CORBA::Any &, T *&)>(
                       &::operator>>=))>> : std::true_type {};

template <class N, class = void>
struct has_enum_operators : std::false_type {};
template <class N>
struct has_enum_operators<
    N, std::void_t<decltype(static_cast<CORBA::Boolean (*)(TAO_OutputCDR &, N)>(&::operator<<)),
                   decltype(static_cast<CORBA::Boolean (*)(TAO_InputCDR &, N &)>(&::operator>>)),
                   decltype(static_cast<void (*)(CORBA::Any &, N)>(&::operator<<=)),
                   decltype(static_cast<CORBA::Boolean (*)(const CORBA::Any &, N &)>(
                       &::operator>>=))>> : std::true_type {};

// ---- detection of members ----
template <class T, class = void>
struct has_any_destructor : std::false_type {};
template <class T>
struct has_any_destructor<
    T, std::void_t<decltype(static_cast<void (*)(void *)>(&T::_tao_any_destructor))>>
    : std::true_type {};

template <class T, class = void>
struct has_holders : std::false_type {};
template <class T>
struct has_holders<T, std::void_t<typename T::_var_type, typename T::_out_type>> : std::true_type {};

template <class X, class = void>
struct has_exception_statics : std::false_type {};
template <class X>
struct has_exception_statics<
    X, std::void_t<decltype(static_cast<CORBA::Exception *(*)()>(&X::_alloc)),
                   decltype(static_cast<X *(*)(CORBA::Exception *)>(&X::_downcast)),
                   decltype(static_cast<const X *(*)(const CORBA::Exception *)>(&X::_downcast)),
                   decltype(X::_tao_repository_id), decltype(X::_tao_local_name)>>
    : std::true_type {};

// ---- the families ----
template <class R>
constexpr bool value_type_ok() {
  static_assert(has_cdr<R>::value, "CDR operators << and >>");
  static_assert(has_any<R>::value, "Any operators: copying and adopting <<=, both >>=");
  static_assert(has_any_destructor<R>::value, "static _tao_any_destructor(void *)");
  static_assert(has_holders<R>::value, "_var_type and _out_type");
  static_assert(std::is_default_constructible_v<R> && std::is_copy_constructible_v<R> &&
                    std::is_copy_assignable_v<R>,
                "default construction, copy and assignment");
  return true;
}

template <class R>
constexpr bool variable_record_ok() {
  static_assert(value_type_ok<R>());
  static_assert(!std::is_polymorphic_v<R>, "a record has no virtual function");
  static_assert(!std::is_trivially_destructible_v<R>, "a variable-size record owns its members");
  static_assert(std::is_nothrow_move_constructible_v<R> && std::is_nothrow_move_assignable_v<R> &&
                    std::is_nothrow_default_constructible_v<R>,
                "moves without copying, and a default one allocates nothing that could fail");
  static_assert(std::is_same_v<typename R::_var_type, TAO_Var_Var_T<R>> &&
                    std::is_same_v<typename R::_out_type, TAO_Out_T<R>>,
                "variable-size holders");
  return true;
}

template <class R>
constexpr bool fixed_record_ok() {
  static_assert(value_type_ok<R>());
  static_assert(!std::is_polymorphic_v<R>, "a record has no virtual function");
  static_assert(std::is_trivially_copyable_v<R> && std::is_trivially_destructible_v<R>,
                "a fixed-size record is plain data");
  static_assert(std::is_same_v<typename R::_var_type, TAO_Fixed_Var_T<R>> &&
                    std::is_same_v<typename R::_out_type, R &>,
                "fixed-size holders: an out parameter is a reference");
  return true;
}

template <class S, class Base>
constexpr bool sequence_ok() {
  static_assert(value_type_ok<S>());
  static_assert(std::is_base_of_v<Base, S> && std::is_convertible_v<S *, Base *>,
                "derives publicly from the runtime's template for its element");
  static_assert(!std::is_polymorphic_v<S> && sizeof(S) == sizeof(Base),
                "adds no data and no virtual function of its own");
  static_assert(std::is_nothrow_move_constructible_v<S> && std::is_nothrow_move_assignable_v<S>,
                "moves without copying, so records holding it move too");
  typedef typename Base::value_type E;
  static_assert(std::is_constructible_v<S, CORBA::ULong> &&
                    std::is_constructible_v<S, CORBA::ULong, CORBA::ULong, E *, CORBA::Boolean>,
                "the maximum and the adopting buffer constructors");
  static_assert(std::is_same_v<typename S::_var_type, TAO_Seq_Var_T<S>> &&
                    std::is_same_v<typename S::_out_type, TAO_Seq_Out_T<S>>,
                "sequence holders");
  return true;
}

template <class N>
constexpr bool enum_ok() {
  static_assert(std::is_enum_v<N> && std::is_same_v<std::underlying_type_t<N>, CORBA::ULong>,
                "32 bits with a fixed underlying type, so values beyond the last enumerator "
                "are defined");
  static_assert(has_enum_operators<N>::value, "CDR and Any operators by value");
  return true;
}

// An exception X with the parameter types P of its member constructor.
template <class X, class... P>
struct exception_of {};

template <class X, class... P>
constexpr bool exception_ok(exception_of<X, P...>) {
  static_assert(std::is_base_of_v<CORBA::UserException, X> &&
                    !std::is_base_of_v<CORBA::SystemException, X>,
                "a user exception, never a system exception");
  static_assert(has_exception_statics<X>::value, "_alloc, both _downcast, id and name");
  static_assert(has_any_destructor<X>::value, "static _tao_any_destructor(void *)");
  static_assert(has_cdr<X>::value, "CDR operators << and >>");
  static_assert(has_any<X>::value, "Any operators: copying and adopting <<=, both >>=");
  static_assert(std::has_virtual_destructor_v<X>, "deleted through CORBA::Exception");
  static_assert(std::is_default_constructible_v<X> && std::is_copy_constructible_v<X> &&
                    std::is_copy_assignable_v<X>,
                "default construction, copy and assignment");
  if constexpr (sizeof...(P) == 0) {
    static_assert(sizeof(X) == sizeof(CORBA::UserException), "no members, no data");
  } else {
    static_assert(std::is_constructible_v<X, P...>, "the member constructor");
  }
  return true;
}

template <class... X>
constexpr bool all_exceptions_ok() {
  return (exception_ok(X{}) && ...);
}

static_assert(enum_ok<NEVERSIONUPGRADE>() && enum_ok<SystemMode>() && enum_ok<SessionMode>() &&
              enum_ok<SM_GROUP_RIFHT_EXC_TYPE>());

static_assert(variable_record_ok<LoginDuration>() && variable_record_ok<UserAccount>() &&
              variable_record_ok<SubResAccInfo>() && variable_record_ok<CopySubResAccInfo>() &&
              variable_record_ok<AccessRight>() && variable_record_ok<AreaAccessRight>() &&
              variable_record_ok<OperationRight>() && variable_record_ok<Area_T>() &&
              variable_record_ok<Para_T>() && variable_record_ok<EmsUser_T>() &&
              variable_record_ok<UserInfo_T>());

static_assert(fixed_record_ok<UserAndGroupRel>() && fixed_record_ok<UserAndNEUserRel>() &&
              fixed_record_ok<OperationRightID>() && fixed_record_ok<TimeRange_T>());

template <class T>
using V = TAO::unbounded_value_sequence<T>;

static_assert(sequence_ok<WeekDaySettings, V<bool>>() &&
              sequence_ok<LoginDurationSeq, V<LoginDuration>>() &&
              sequence_ok<SMObjectIDSeq, V<CORBA::ULong>>() &&
              sequence_ok<UserAccountSeq, V<UserAccount>>() &&
              sequence_ok<UserAndGroupRelSeq, V<UserAndGroupRel>>() &&
              sequence_ok<UserAndNEUserRelSeq, V<UserAndNEUserRel>>() &&
              sequence_ok<SubResAccInfoSeq, V<SubResAccInfo>>() &&
              sequence_ok<CopySubResAccInfoSeq, V<CopySubResAccInfo>>() &&
              sequence_ok<AccessRightSeq, V<AccessRight>>() &&
              sequence_ok<AreaAccessRightSeq, V<AreaAccessRight>>() &&
              sequence_ok<OperationRightSeq, V<OperationRight>>() &&
              sequence_ok<OperationIdSeq, V<OperationRightID>>() &&
              sequence_ok<AreaSeq, V<Area_T>>() && sequence_ok<TimeRangeSeq, V<TimeRange_T>>() &&
              sequence_ok<NetAddressSeq, TAO::unbounded_basic_string_sequence<char>>() &&
              sequence_ok<ParaSeq, V<Para_T>>() && sequence_ok<EmsUserSeq, V<EmsUser_T>>() &&
              sequence_ok<UserInfoSeq, V<UserInfo_T>>());

typedef const CORBA::WChar *W;
typedef const char *C;

static_assert(all_exceptions_ok<
              exception_of<SM_EXCEED_RIGHT>, exception_of<SM_USER_LOCKED>,
              exception_of<SM_UNKNOWN_LOGIN_USER>, exception_of<SM_UNKNOWN_USER, const UserNameSeq &>,
              exception_of<SM_EXIST_USER, const UserNameSeq &>,
              exception_of<SM_NOT_IDLE_USER, const UserNameSeq &>,
              exception_of<SM_SMUSER_BEEN_DELETED>, exception_of<SM_INVALID_NAME, W>,
              exception_of<SUCCESSOR_USER_EXIST, C>, exception_of<SUCCESSOR_USER_NOT_EXIST, C>,
              exception_of<SM_UNKNOWN_GROUP, const UserGroupNameSeq &>,
              exception_of<SM_SMGROUPRIGHT_RESTRICT, SM_GROUP_RIFHT_EXC_TYPE>,
              exception_of<SM_EXIST_GROUP, const UserGroupNameSeq &>,
              exception_of<SM_NOT_IDLE_GROUP, const UserGroupNameSeq &>,
              exception_of<SM_WRONG_PASSWORD>, exception_of<SM_PASSWORD_USED, usedPasswordType>,
              exception_of<SM_PWD_INDIC>, exception_of<SM_FORBIT_CHANGE>,
              exception_of<SM_NOTREACH_MINVALIDDAY, CORBA::Long>,
              exception_of<SM_PWD_POLICY_CHECK_ERR, C>, exception_of<SM_USER_POLICY_CHECK_ERR, C>,
              exception_of<SM_INVALID_DURATION>, exception_of<SM_INVALID_DATE>,
              exception_of<SM_INVALID_TIME>, exception_of<SM_EXCEED_MAX_NUMBER, CORBA::Short>,
              exception_of<SM_UNKNOWN_SECURITY_OBJECT, const SOSeq &>,
              exception_of<SM_EXIST_SECURITY_OBJECT, const SOSeq &>,
              exception_of<SM_ILLEGAL_ACCESSPOLICY, W>, exception_of<SM_ACCESS_UPDATED>,
              exception_of<SM_SECURITYOBJECT_UPDATED>,
              exception_of<SM_INVALID_CONDITION, conditionType, W>,
              exception_of<SM_UNKNOWN_SO_CLASS, const StaticTypeSeq &>,
              exception_of<SM_UNKNOWN_SO_CLASS_ACCESSID, const StaticTypeSeq &>,
              exception_of<SM_EXIST_SO_CLASS, const StaticTypeSeq &>,
              exception_of<SM_EXIST_SO_CLASS_OPERATION, const StaticTypeSeq &>,
              exception_of<SM_UNKNOWN_SO_CLASS_OPERATION, const StaticTypeSeq &>,
              exception_of<SM_EXIST_SO_CLASS_ACCESSID, const StaticTypeSeq &>,
              exception_of<SM_UNKNOWN_NEUSER, const NEUserSeq &>,
              exception_of<SM_EXIST_NEUSER, const NEUserSeq &>,
              exception_of<SM_UNKNOWN_NEUSER_TYPE, const NEUserSeq &>,
              exception_of<SM_FORBID_MULTI_NEUSER_ON_NE, const NEUserSeq &>,
              exception_of<SM_FORBID_MULTI_NEUSER_TO_USER, const NEUserSeq &>,
              exception_of<SM_UNKNOWN_SESSIONID>, exception_of<SM_NOT_SINGLE_USER_MODE>,
              exception_of<SM_MODE_ALREADY_CHANGED>, exception_of<SM_CHANGE_MODE_FORBIDDEN>,
              exception_of<SM_SESSION_INCONSISTENT>, exception_of<SM_DB_ERROR, C>,
              exception_of<SM_MIT_ERROR, C>, exception_of<SYSTEM_CONFIG_ERROR, C>,
              exception_of<SM_EXTERNAL_FAIL, CORBA::Long>, exception_of<BAD_PARAM>,
              exception_of<SM_ILLEGAL_POLICY_SETTING, W>, exception_of<SM_REJECT_LOAD>,
              exception_of<SM_REJECT_OPERATE, W>, exception_of<SM_PERSIST_STORE, W>,
              exception_of<SM_EXIST_ACL, C>, exception_of<SM_UNKNOWN_ACL, CORBA::Long>,
              exception_of<SM_INVALID_ACL, C>, exception_of<SM_ADMIN_NO_ACL>,
              exception_of<SM_ACL_EXCEED_MAX_NUMBER>, exception_of<SM_DEV_EXISTNAME, W>,
              exception_of<SM_UNKNOWN_DEVSET, CORBA::Long>,
              exception_of<SM_FORBIDDEN_OPDEFAULTDEVSET>, exception_of<SM_DEL_BRANCHDEVSET>,
              exception_of<SM_DEVSET_TYPE_ERR, CORBA::Long>,
              exception_of<SM_DEVSET_LAYER_ERR, CORBA::Long>, exception_of<SM_OPR_EXISTNAME, W>,
              exception_of<SM_UNKNOWN_OPRSET, CORBA::Long>,
              exception_of<SM_FORBIDDEN_OPDEFAULTOPRSET>,
              exception_of<SM_NOTMATCH_OPRSETACCESS, CORBA::Long>,
              exception_of<SM_DEL_BRANCHOPRSET>, exception_of<SM_OPRSET_TYPE_ERR>,
              exception_of<SM_OPRSET_LAYER_ERR>>());

// A one-member constructor is explicit: a plain value written to a stream
// never turns into an exception on the way.
static_assert(!std::is_convertible_v<const char *, SM_DB_ERROR> &&
              !std::is_convertible_v<CORBA::Long, SM_EXTERNAL_FAIL> &&
              !std::is_convertible_v<const UserNameSeq &, SM_UNKNOWN_USER>);

}  // namespace
