// The pieces a module's sendc_<op> and <op>_async are written with, on the
// operation's descriptor (orb/mapping/Operation.h); knows no module. Each
// form of an operation is one statement:
//
//   TAO::AMI::send(ops::checkAccess, this,
//                  TAO::AMI::to_handler(handler, &H::checkAccess, &H::checkAccess_excep),
//                  token, access);
//   return TAO::AMI::call<CheckingResults>(ops::checkAccess, this, token, access);
//
// with the descriptor (wire name, parameters, exception table), where the
// end goes, and the in and inout values in order.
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

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace TAO {
namespace AMI {

// Stands for an out parameter among the values given to send().
struct Out_Tag {};
constexpr Out_Tag out{};

// What a call keeps for one argument: the argument object the invocation
// writes or decodes, and the storage behind it. `delivered`: its value
// goes to the handler or future (the result, inout and out values).
template <class Arg>
struct Slot;

// ---- results
template <>
struct Slot<RetArgument> {
  static constexpr bool delivered = false;
  RetArgument arg;
};
template <class S>
struct Slot<Ret_Basic_Argument_T<S>> {
  static constexpr bool delivered = true;
  Ret_Basic_Argument_T<S> arg;
  S view() { return arg.arg(); }
  S take() { return arg.arg(); }
};
template <class S, class To, class From>
struct Slot<Ret_Special_Basic_Argument_T<S, To, From>> {
  static constexpr bool delivered = true;
  Ret_Special_Basic_Argument_T<S, To, From> arg;
  S view() { return arg.arg(); }
  S take() { return arg.arg(); }
};
template <class S>
struct Slot<Ret_Var_Size_Argument_T<S>> {
  static constexpr bool delivered = true;
  Ret_Var_Size_Argument_T<S> arg;
  std::unique_ptr<S> held;  // the decoded value, once given up by arg
  const S &view() {
    if (!held) held.reset(arg.retn());
    return *held;
  }
  S take() { return std::move(const_cast<S &>(view())); }
};
template <class S_var>
struct Slot<Ret_UB_String_Argument_T<S_var>> {
  static constexpr bool delivered = true;
  Ret_UB_String_Argument_T<S_var> arg;
  S_var held;  // the decoded string, once given up by arg
  const typename S_var::s_traits::char_type *view() {
    if (held.in() == nullptr) held = arg.retn();
    return held.in();
  }
  S_var take() {
    view();
    return std::move(held);
  }
};

// ---- in parameters: a copy of the value
template <class S>
struct Slot<In_Basic_Argument_T<S>> {
  static constexpr bool delivered = false;
  explicit Slot(S v) : value(v), arg(value) {}
  S value;
  In_Basic_Argument_T<S> arg;
};
template <class S>
struct Slot<In_Var_Size_Argument_T<S>> {
  static constexpr bool delivered = false;
  explicit Slot(const S &v) : value(v), arg(value) {}
  S value;
  In_Var_Size_Argument_T<S> arg;
};
template <class S>
struct Slot<In_Fixed_Size_Argument_T<S>> {
  static constexpr bool delivered = false;
  explicit Slot(const S &v) : value(v), arg(value) {}
  S value;
  In_Fixed_Size_Argument_T<S> arg;
};
template <class S_var>
struct Slot<In_UB_String_Argument_T<S_var>> {
  typedef typename S_var::s_traits::char_type char_type;
  static constexpr bool delivered = false;
  explicit Slot(const char_type *v) : value(v), arg(value.in()) {}
  S_var value;
  In_UB_String_Argument_T<S_var> arg;
};

// ---- inout parameters: a copy sent, the new value delivered
template <class S>
struct Slot<Inout_Basic_Argument_T<S>> {
  static constexpr bool delivered = true;
  explicit Slot(S v) : value(v), arg(value) {}
  S value;
  Inout_Basic_Argument_T<S> arg;
  S view() { return value; }
  S take() { return value; }
};
template <class S>
struct Slot<Inout_Var_Size_Argument_T<S>> {
  static constexpr bool delivered = true;
  explicit Slot(const S &v) : value(v), arg(value) {}
  S value;
  Inout_Var_Size_Argument_T<S> arg;
  const S &view() { return value; }
  S take() { return std::move(value); }
};
template <class S_var>
struct Slot<Inout_UB_String_Argument_T<S_var>> {
  typedef typename S_var::s_traits::char_type char_type;
  static constexpr bool delivered = true;
  explicit Slot(const char_type *v) : value(S_var::s_traits::dup(v)), arg(value) {}
  ~Slot() { S_var::s_traits::free(value); }
  Slot(const Slot &) = delete;
  char_type *value;
  Inout_UB_String_Argument_T<S_var> arg;
  const char_type *view() { return value; }
  S_var take() {
    char_type *v = value;
    value = nullptr;
    return S_var(v);
  }
};

// ---- out parameters: storage for the value
template <class S>
struct Slot<Out_Basic_Argument_T<S>> {
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : value(), arg(value) {}
  S value;
  Out_Basic_Argument_T<S> arg;
  S view() { return value; }
  S take() { return value; }
};
template <class S>
struct Slot<Out_Var_Size_Argument_T<S>> {
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : arg(ptr) {}
  ~Slot() { delete ptr; }
  Slot(const Slot &) = delete;
  S *ptr = nullptr;
  Out_Var_Size_Argument_T<S> arg;
  const S &view() { return *ptr; }
  S take() { return std::move(*ptr); }
};
template <class S_var>
struct Slot<Out_UB_String_Argument_T<S_var>> {
  typedef typename S_var::s_traits::char_type char_type;
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : arg(ptr) {}
  ~Slot() { S_var::s_traits::free(ptr); }
  Slot(const Slot &) = delete;
  char_type *ptr = nullptr;
  Out_UB_String_Argument_T<S_var> arg;
  const char_type *view() { return ptr; }
  S_var take() {
    char_type *v = ptr;
    ptr = nullptr;
    return S_var(v);
  }
};

template <class S, class To, class From>
struct Slot<In_Special_Basic_Argument_T<S, To, From>> {
  static constexpr bool delivered = false;
  explicit Slot(S v) : value(v), arg(value) {}
  S value;
  In_Special_Basic_Argument_T<S, To, From> arg;
};
template <class S, class To, class From>
struct Slot<Out_Special_Basic_Argument_T<S, To, From>> {
  static constexpr bool delivered = true;
  explicit Slot(Out_Tag) : value(), arg(value) {}
  S value;
  Out_Special_Basic_Argument_T<S, To, From> arg;
  S view() { return value; }
  S take() { return value; }
};

namespace detail {

// The delivered slots of a call, as references.
template <class S>
auto pick(S &s) {
  if constexpr (S::delivered)
    return std::tuple<S &>(s);
  else
    return std::tuple<>();
}

// One call: its slots, the argument array over them, and where its end goes.
template <class Done, class Ret, class... Params>
class Call final : public Async_Reply {
 public:
  template <class... V>
  Call(Done done, V &&...v)
      : done_(std::move(done)), params_(std::forward<V>(v)...) {
    args_[0] = &ret_.arg;
    fill(std::index_sequence_for<Params...>());
  }
  Argument *const *arguments() override { return args_; }
  int argument_count() const override { return static_cast<int>(1 + sizeof...(Params)); }
  void reply() override {
    auto slots = std::apply(
        [this](auto &...p) { return std::tuple_cat(pick(ret_), pick(p)...); }, params_);
    std::apply([this](auto &...s) { done_.reply(s...); }, slots);
  }
  void exception(const CORBA::Exception &ex) override { done_.exception(ex); }

 private:
  template <size_t... I>
  void fill(std::index_sequence<I...>) {
    ((args_[I + 1] = &std::get<I>(params_).arg), ...);
  }

  Done done_;
  Slot<Ret> ret_;
  std::tuple<Slot<Params>...> params_;
  Argument *args_[1 + sizeof...(Params)];
};

}  // namespace detail

namespace detail {

// The in and inout values given, with Out_Tag in the place of each out
// parameter: one constructor argument per slot.
template <class Params, std::size_t P, std::size_t V, class Values>
auto interleave(const Values &values) {
  if constexpr (P == std::tuple_size_v<Params>) {
    return std::tuple<>();
  } else if constexpr (std::tuple_element_t<P, Params>::direction == Argument::DIR_OUT) {
    return std::tuple_cat(std::tuple<Out_Tag>(out), interleave<Params, P + 1, V>(values));
  } else {
    return std::tuple_cat(std::forward_as_tuple(std::get<V>(values)),
                          interleave<Params, P + 1, V + 1>(values));
  }
}

// The call of descriptor Op whose end goes to Done.
template <class Done, class Op, class Params = typename Op::parameters>
struct Call_Of;
template <class Done, class Op, class... P>
struct Call_Of<Done, Op, std::tuple<P...>> {
  typedef Call<Done, typename sm_mapping::Result<typename Op::result_type>::argument,
               typename P::argument...>
      type;
};

template <class Op>
Async_Operation operation_of(const Op &op) {
  return Async_Operation{op.name(), op.name_length(), Op::raises(), Op::raises_count};
}

}  // namespace detail

// Sends the request of operation `op` (its descriptor, orb/mapping/
// Operation.h) to `target` with the in and inout values in order; `done`
// receives its end (to_handler, or a future through call()).
template <class Op, class Done, class... V>
void send(const Op &op, CORBA::Object_ptr target, Done done, const V &...values) {
  typedef typename detail::Call_Of<Done, Op>::type Call_Type;
  auto all = detail::interleave<typename Op::parameters, 0, 0>(std::forward_as_tuple(values...));
  std::unique_ptr<Async_Reply> call(std::apply(
      [&done](const auto &...v) { return new Call_Type(std::move(done), v...); }, all));
  async_invoke(target, detail::operation_of(op), std::move(call));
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

// Sends the request of `op` and returns the future of its end: T is the
// result, or std::tuple of the result and the inout and out values in
// order (without the result when there is none), or void.
template <class T, class Op, class... V>
Future<T> call(const Op &op, CORBA::Object_ptr target, const V &...values) {
  auto state = std::make_shared<future_detail::State<T>>(target);
  send(op, target, Future_Done<T>{state}, values...);
  return Future<T>(state);
}

}  // namespace AMI
}  // namespace TAO

#endif
