// The pieces a module's sendc_<op> and <op>_async are written with, on the
// operation's descriptor (orb/mapping/Operation.h); knows no module. Each
// asynchronous form is one statement:
//
//   TAO::AMI::send(this, ops::checkAccess,
//                  TAO::AMI::to_handler(handler, &AMI_H::checkAccess,
//                                       &AMI_H::checkAccess_excep),
//                  token, access);
//   return TAO::AMI::call(this, ops::checkAccess, token, access);
//
// with the in and inout values in order (an inout is sent as an in, as
// tao_idl's sendc_ takes it). The descriptor gives the wire name, the
// exception table and, per parameter, how it travels; the result and the
// inout and out values, in order, are what the handler's reply method and
// the future receive.
//
// A call keeps its own copy of every in and inout value (a forward sends
// the request again after sendc_ has returned), and its own storage for the
// result and the out values, which the handler receives as the mapping
// passes in parameters (const T& for records and sequences, the value for
// basic types, const CharT * for strings) and a future as values of its own
// (T, TAO::String_var<CharT>).
#ifndef SM_ORB_MESSAGING_ASYNC_OPERATION_H
#define SM_ORB_MESSAGING_ASYNC_OPERATION_H

#include "orb/core/String.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Async_Invocation.h"
#include "orb/mapping/Operation.h"
#include "orb/messaging/Future.h"
#include "orb/messaging/Messaging.h"

#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TAO {
namespace AMI {

namespace detail {

// Stands for an out parameter among the values a call's slots are made of.
struct Out_Tag {};

// How a call keeps a value of IDL type T: strings as their own characters,
// records and sequences of variable size (their result is T *) apart from
// the values held by value (basic types, enumerations, fixed-size records).
template <class T>
constexpr bool is_string_v =
    std::is_same<T, sm_mapping::String>::value || std::is_same<T, sm_mapping::WString>::value;
template <class T>
constexpr bool is_var_v =
    !is_string_v<T> && std::is_pointer<typename sm_mapping::Value_Traits<T>::ret_type>::value;
template <class T>
using char_of = std::conditional_t<std::is_same<T, sm_mapping::String>::value, char, CORBA::WChar>;

// The value a future receives for T.
template <class T, class Enable = void>
struct Delivered {
  using type = T;
};
template <class T>
struct Delivered<T, std::enable_if_t<is_string_v<T>>> {
  using type = String_var<char_of<T>>;
};

// What a call keeps for one parameter kind (In<T>, Inout<T>, Out<T>) or its
// result (Ret<R>): the argument object the invocation writes or decodes and
// the storage behind it. `delivered`: its value goes to the handler or the
// future, through view() (as the mapping passes an in parameter) and take()
// (a value of the future's own). Values are read only after the invocation
// handed the reply's values over (Argument::hand_over).
template <class R>
struct Ret {};

template <class Kind, class Enable = void>
struct Slot;

// ---- results
template <>
struct Slot<Ret<void>> {
  static constexpr bool delivered = false;
  RetArgument arg;
};
template <class T>
struct Slot<Ret<T>, std::enable_if_t<!std::is_void<T>::value && !is_string_v<T> && !is_var_v<T>>> {
  static constexpr bool delivered = true;
  typename sm_mapping::Value_Traits<T>::Ret_Arg arg;
  const T &view() { return arg.arg(); }
  T take() { return arg.arg(); }
};
template <class T>
struct Slot<Ret<T>, std::enable_if_t<is_var_v<T>>> {
  static constexpr bool delivered = true;
  typename sm_mapping::Value_Traits<T>::Ret_Arg arg;
  std::unique_ptr<T> value;
  const T &view() { return held(); }
  T take() { return std::move(held()); }
  T &held() {
    if (!value) value.reset(arg.retn());
    return *value;
  }
};
template <class T>
struct Slot<Ret<T>, std::enable_if_t<is_string_v<T>>> {
  typedef char_of<T> char_type;
  static constexpr bool delivered = true;
  typename sm_mapping::Value_Traits<T>::Ret_Arg arg;
  String_var<char_type> value;
  const char_type *view() { return held().in(); }
  String_var<char_type> take() { return std::move(held()); }
  String_var<char_type> &held() {
    if (value.in() == nullptr) value = arg.retn();
    return value;
  }
};

// ---- in parameters: a copy of the value
template <class T>
struct Slot<sm_mapping::In<T>, std::enable_if_t<!is_string_v<T>>> {
  static constexpr bool delivered = false;
  explicit Slot(typename sm_mapping::Value_Traits<T>::in_type v) : value(v), arg(value) {}
  T value;
  typename sm_mapping::Value_Traits<T>::In_Arg arg;
};
template <class T>
struct Slot<sm_mapping::In<T>, std::enable_if_t<is_string_v<T>>> {
  typedef char_of<T> char_type;
  static constexpr bool delivered = false;
  explicit Slot(const char_type *v) : value(v), arg(value.in()) {}
  String_var<char_type> value;
  typename sm_mapping::Value_Traits<T>::In_Arg arg;
};

// ---- inout parameters: a copy sent, the new value delivered
template <class T>
struct Slot<sm_mapping::Inout<T>, std::enable_if_t<!is_string_v<T>>> {
  static constexpr bool delivered = true;
  explicit Slot(typename sm_mapping::Value_Traits<T>::in_type v) : value(v), arg(value) {}
  T value;
  typename sm_mapping::Value_Traits<T>::Inout_Arg arg;
  const T &view() { return value; }
  T take() { return std::move(value); }
};
template <class T>
struct Slot<sm_mapping::Inout<T>, std::enable_if_t<is_string_v<T>>> {
  typedef char_of<T> char_type;
  static constexpr bool delivered = true;
  explicit Slot(const char_type *v) : value(String_var<char_type>::s_traits::dup(v)), arg(value) {}
  ~Slot() { String_var<char_type>::s_traits::free(value); }
  Slot(const Slot &) = delete;
  char_type *value;
  typename sm_mapping::Value_Traits<T>::Inout_Arg arg;
  const char_type *view() { return value; }
  String_var<char_type> take() {
    char_type *v = value;
    value = nullptr;
    return String_var<char_type>(v);
  }
};

// ---- out parameters: storage for the value
template <class T>
struct Slot<sm_mapping::Out<T>, std::enable_if_t<!is_string_v<T> && !is_var_v<T>>> {
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : value(), arg(value) {}
  T value;
  typename sm_mapping::Value_Traits<T>::Out_Arg arg;
  const T &view() { return value; }
  T take() { return value; }
};
template <class T>
struct Slot<sm_mapping::Out<T>, std::enable_if_t<is_var_v<T>>> {
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : arg(ptr) {}
  ~Slot() { delete ptr; }
  Slot(const Slot &) = delete;
  T *ptr = nullptr;
  typename sm_mapping::Value_Traits<T>::Out_Arg arg;
  const T &view() { return *ptr; }
  T take() { return std::move(*ptr); }
};
template <class T>
struct Slot<sm_mapping::Out<T>, std::enable_if_t<is_string_v<T>>> {
  typedef char_of<T> char_type;
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : arg(ptr) {}
  ~Slot() { String_var<char_type>::s_traits::free(ptr); }
  Slot(const Slot &) = delete;
  char_type *ptr = nullptr;
  typename sm_mapping::Value_Traits<T>::Out_Arg arg;
  const char_type *view() { return ptr; }
  String_var<char_type> take() {
    char_type *v = ptr;
    ptr = nullptr;
    return String_var<char_type>(v);
  }
};

template <class Kind>
constexpr bool is_out_v = Kind::direction == Argument::DIR_OUT;

// For each parameter, its place among the values given (in and inout
// ones), or npos for an out parameter.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
template <class... P>
constexpr std::array<std::size_t, sizeof...(P)> value_places() {
  std::array<std::size_t, sizeof...(P)> places{};
  const bool out[] = {false, is_out_v<P>...};
  std::size_t next = 0;
  for (std::size_t i = 0; i < sizeof...(P); ++i) places[i] = out[i + 1] ? npos : next++;
  return places;
}

template <std::size_t Place, class Values>
decltype(auto) value_at(Values &values) {
  if constexpr (Place == npos)
    return Out_Tag{};
  else
    return std::get<Place>(values);
}

// The delivered slots of a call, as references.
template <class S>
auto pick(S &s) {
  if constexpr (S::delivered)
    return std::tuple<S &>(s);
  else
    return std::tuple<>();
}

// What the future of an operation holds: nothing, the one value delivered,
// or a tuple of the result and the inout and out values in order.
template <class... V>
struct Future_Value {
  using type = std::tuple<V...>;
};
template <class V>
struct Future_Value<V> {
  using type = V;
};
template <>
struct Future_Value<> {
  using type = void;
};

template <class Op>
struct Op_Types;
template <class R, class... P, class... X>
struct Op_Types<sm_mapping::Operation<R(P...), X...>> {
  template <class Kind>
  using value_of = typename Delivered<typename Kind::value_type>::type;
  template <class Kind>
  using if_delivered = std::conditional_t<Kind::direction == Argument::DIR_IN, std::tuple<>,
                                          std::tuple<value_of<Kind>>>;
  using result_part =
      std::conditional_t<std::is_void<R>::value, std::tuple<>, std::tuple<typename Delivered<R>::type>>;
  using all = decltype(std::tuple_cat(std::declval<result_part>(),
                                      std::declval<if_delivered<P>>()...));
  template <class Tuple>
  struct to_future;
  template <class... V>
  struct to_future<std::tuple<V...>> {
    using type = typename Future_Value<V...>::type;
  };
  using future_value = typename to_future<all>::type;
  static constexpr std::size_t sent = (std::size_t{0} + ... + (is_out_v<P> ? 0 : 1));
};

// One call: its slots, the argument array over them, and where its end goes.
template <class Done, class R, class... P>
class Call final : public Async_Reply {
 public:
  template <class... V>
  Call(Done done, V &&...v) : Call(std::move(done), std::index_sequence_for<P...>(),
                                   std::forward_as_tuple(std::forward<V>(v)...)) {}
  Argument *const *arguments() override { return args_; }
  int argument_count() const override { return static_cast<int>(1 + sizeof...(P)); }
  void reply() override {
    auto slots = std::apply(
        [this](auto &...p) { return std::tuple_cat(pick(ret_), pick(p)...); }, params_);
    std::apply([this](auto &...s) { done_.reply(s...); }, slots);
  }
  void exception(const CORBA::Exception &ex) override { done_.exception(ex); }

 private:
  static constexpr std::array<std::size_t, sizeof...(P)> places_ = value_places<P...>();

  template <std::size_t... I, class Values>
  Call(Done done, std::index_sequence<I...>, Values values)
      : done_(std::move(done)), params_(value_at<places_[I]>(values)...) {
    args_[0] = &ret_.arg;
    ((args_[I + 1] = &std::get<I>(params_).arg), ...);
  }

  Done done_;
  Slot<Ret<R>> ret_;
  std::tuple<Slot<P>...> params_;
  Argument *args_[1 + sizeof...(P)];
};

template <class R, class... P, class... X, class Done, class... V>
void send_on(const sm_mapping::Operation<R(P...), X...> &op, CORBA::Object_ptr target, Done done,
             V &&...values) {
  static_assert(Op_Types<sm_mapping::Operation<R(P...), X...>>::sent == sizeof...(V),
                "one value per in and inout parameter");
  const Async_Operation facts{op.name(), op.name_length(), op.raises(), op.raises_count};
  std::unique_ptr<Async_Reply> call(
      new Call<Done, R, P...>(std::move(done), std::forward<V>(values)...));
  async_invoke(target, facts, std::move(call));
}

}  // namespace detail

// The value a future of operation Op holds.
template <class Op>
using future_value_t = typename detail::Op_Types<std::remove_cv_t<Op>>::future_value;

// Sends the request of `op` with the in and inout values in order; `done`
// receives its end (to_handler, or a future through call()).
template <class Op, class Done, class... V>
void send(CORBA::Object_ptr target, const Op &op, Done done, V &&...values) {
  detail::send_on(op, target, std::move(done), std::forward<V>(values)...);
}

// The end of a call goes to a reply handler's methods (nothing, for a nil
// handler: send and forget).
template <class H, class Reply_Method, class Excep_Method>
struct Handler_Done {
  TAO_Objref_Var_T<H> handler;
  Reply_Method on_reply;
  Excep_Method on_excep;

  template <class... S>
  void reply(S &...slots) {
    if (H *h = handler.in()) (h->*on_reply)(slots.view()...);
  }
  void exception(const CORBA::Exception &ex) {
    H *h = handler.in();
    if (h == nullptr) return;
    ::Messaging::ExceptionHolder_var holder(new ::Messaging::ExceptionHolder(ex));
    (h->*on_excep)(holder.in());
  }
};
template <class H, class Reply_Method, class Excep_Method>
Handler_Done<H, Reply_Method, Excep_Method> to_handler(H *handler, Reply_Method on_reply,
                                                       Excep_Method on_excep) {
  return Handler_Done<H, Reply_Method, Excep_Method>{
      TAO_Objref_Var_T<H>(H::_duplicate(handler)), on_reply, on_excep};
}

// The end of a call completes a future.
template <class T>
struct Future_Done {
  std::shared_ptr<future_detail::State<T>> state;

  template <class... S>
  void reply(S &...slots) {
    if constexpr (sizeof...(S) <= 1)
      state->set_value(slots.take()...);
    else
      state->set_value(std::make_tuple(slots.take()...));
  }
  void exception(const CORBA::Exception &ex) {
    try {
      ex._raise();
    } catch (...) {
      state->set_exception(std::current_exception());
    }
  }
};

// Sends the request and returns the future of its end.
template <class Op, class... V>
Future<future_value_t<Op>> call(CORBA::Object_ptr target, const Op &op, V &&...values) {
  typedef future_value_t<Op> T;
  auto state = std::make_shared<future_detail::State<T>>(target);
  send(target, op, Future_Done<T>{state}, std::forward<V>(values)...);
  return Future<T>(state);
}

}  // namespace AMI
}  // namespace TAO

#endif
