// The argument objects of a call. A proxy builds one per result and parameter
// on its stack and hands an array of pointers to TAO::Invocation_Adapter,
// which marshals the in and inout ones into the request and demarshals the
// result and the inout and out ones from the reply.
//
// Ownership: in values stay the caller's and are not copied. A reply's
// values are decoded into the argument objects themselves; only once the
// whole reply decoded does the adapter call hand_over(), which gives each
// inout and out value to the caller's variable (moving it, it cannot fail
// for want of memory). A reply that fails half-way therefore changes none of
// the caller's variables: what decoded is freed with the argument objects,
// and the caller's out pointers stay null.
#ifndef SM_ORB_INVOCATION_ARGUMENT_H
#define SM_ORB_INVOCATION_ARGUMENT_H

#include "orb/cdr/CDR.h"
#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/core/String.h"

#include <memory>
#include <utility>

namespace TAO {

class SM_ORB_EXPORT Argument {
 public:
  // Which way the value travels; the adapter uses it to pick the arguments
  // of the request body and of the reply body.
  enum Direction { DIR_RETURN, DIR_IN, DIR_INOUT, DIR_OUT };

  Argument() = default;
  Argument(const Argument &) = delete;
  Argument &operator=(const Argument &) = delete;
  virtual ~Argument();

  virtual CORBA::Boolean marshal(TAO_OutputCDR &cdr);
  // Decodes into the argument object; the caller's variable is untouched.
  virtual CORBA::Boolean demarshal(TAO_InputCDR &cdr);
  // After every value of the reply decoded: the decoded value goes to the
  // caller's variable. Does nothing for in arguments and results.
  virtual void hand_over();
  virtual Direction direction() const = 0;
};

// Whether the request body carries it (in, inout), and the reply body (out,
// inout; the result is read on its own).
inline bool sends_argument(const Argument *a) {
  const Argument::Direction d = a->direction();
  return d == Argument::DIR_IN || d == Argument::DIR_INOUT;
}
inline bool receives_argument(const Argument *a) {
  const Argument::Direction d = a->direction();
  return d == Argument::DIR_OUT || d == Argument::DIR_INOUT;
}

class SM_ORB_EXPORT InArgument : public Argument {
 public:
  Direction direction() const override { return DIR_IN; }
};

class SM_ORB_EXPORT InoutArgument : public Argument {
 public:
  Direction direction() const override { return DIR_INOUT; }
};

class SM_ORB_EXPORT OutArgument : public Argument {
 public:
  Direction direction() const override { return DIR_OUT; }
};

// Also used as is for a void result: marshals and demarshals nothing.
class SM_ORB_EXPORT RetArgument : public Argument {
 public:
  Direction direction() const override { return DIR_RETURN; }
  void retn() {}
};

namespace details {
// A string or a record or sequence from the reply, kept in `target` only
// once it decoded whole (a partial one is freed at once).
template <typename S_var>
bool decode_string(TAO_InputCDR &cdr, S_var &target) {
  S_var fresh;
  if (!(cdr >> fresh.out())) return false;
  target = fresh._retn();
  return true;
}

template <typename S>
bool decode_value(TAO_InputCDR &cdr, std::unique_ptr<S> &target) {
  std::unique_ptr<S> fresh(new S);
  if (!(cdr >> *fresh)) return false;
  target = std::move(fresh);
  return true;
}

// How a value held by copy reaches the stream: as it is, or through a CDR
// wrapper (boolean: ACE_OutputCDR::from_boolean / TAO_InputCDR::to_boolean).
struct Plain_Codec {
  template <typename S>
  static CORBA::Boolean write(TAO_OutputCDR &cdr, const S &x) { return cdr << x; }
  template <typename S>
  static CORBA::Boolean read(TAO_InputCDR &cdr, S &x) { return cdr >> x; }
};
template <typename to_S, typename from_S>
struct Wrapped_Codec {
  template <typename S>
  static CORBA::Boolean write(TAO_OutputCDR &cdr, const S &x) { return cdr << from_S(x); }
  template <typename S>
  static CORBA::Boolean read(TAO_InputCDR &cdr, S &x) { return cdr >> to_S(x); }
};

// An in value of a basic type, copied.
template <typename S, typename Codec>
class In_Copy_Argument : public InArgument {
 public:
  explicit In_Copy_Argument(S const &x) : x_(x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return Codec::write(cdr, x_); }
  S arg() const { return x_; }

 private:
  S x_;
};

// An in record or sequence, marshalled from the caller's value.
template <typename S>
class In_Ref_Argument : public InArgument {
 public:
  explicit In_Ref_Argument(S const &x) : x_(&x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << *x_; }
  S const &arg() const { return *x_; }

 private:
  S const *x_;
};

// The inout, out and result argument objects of a value held by copy (basic
// types, fixed-size records). An inout or out value from the reply decodes
// beside the caller's and is copied over by hand_over().
template <typename Direction_Base, typename S, typename Codec>
class Reply_Copy_Argument : public Direction_Base {
 public:
  explicit Reply_Copy_Argument(S &x) : x_(x), decoded_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return Codec::read(cdr, decoded_); }
  void hand_over() override { x_ = decoded_; }
  S &arg() { return x_; }

 protected:
  S &x_;

 private:
  S decoded_;
};

template <typename S, typename Codec>
class Inout_Copy_Argument : public Reply_Copy_Argument<InoutArgument, S, Codec> {
 public:
  using Reply_Copy_Argument<InoutArgument, S, Codec>::Reply_Copy_Argument;
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return Codec::write(cdr, this->x_); }
};

template <typename S, typename Codec>
using Out_Copy_Argument = Reply_Copy_Argument<OutArgument, S, Codec>;

template <typename S, typename Codec>
class Ret_Copy_Argument : public RetArgument {
 public:
  Ret_Copy_Argument() : x_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return Codec::read(cdr, x_); }
  S &arg() { return x_; }
  S retn() { return x_; }

 private:
  S x_;
};
}  // namespace details

// ------------------------------------------------------------ basic types
// (boolean through its CDR wrappers, see Special)

template <typename S>
using In_Basic_Argument_T = details::In_Copy_Argument<S, details::Plain_Codec>;
template <typename S>
using Inout_Basic_Argument_T = details::Inout_Copy_Argument<S, details::Plain_Codec>;
template <typename S>
using Out_Basic_Argument_T = details::Out_Copy_Argument<S, details::Plain_Codec>;
template <typename S>
using Ret_Basic_Argument_T = details::Ret_Copy_Argument<S, details::Plain_Codec>;

template <typename S, typename to_S, typename from_S>
using In_Special_Basic_Argument_T = details::In_Copy_Argument<S, details::Wrapped_Codec<to_S, from_S>>;
template <typename S, typename to_S, typename from_S>
using Inout_Special_Basic_Argument_T =
    details::Inout_Copy_Argument<S, details::Wrapped_Codec<to_S, from_S>>;
template <typename S, typename to_S, typename from_S>
using Out_Special_Basic_Argument_T = details::Out_Copy_Argument<S, details::Wrapped_Codec<to_S, from_S>>;
template <typename S, typename to_S, typename from_S>
using Ret_Special_Basic_Argument_T = details::Ret_Copy_Argument<S, details::Wrapped_Codec<to_S, from_S>>;

// -------------------------------------------------------- unbounded strings
// S_var is TAO::String_var<char> or TAO::String_var<wchar_t>.

template <typename S_var>
class In_UB_String_Argument_T : public InArgument {
 public:
  typedef typename S_var::s_traits::char_type char_type;

  explicit In_UB_String_Argument_T(const char_type *x) : x_(x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << x_; }
  const char_type *arg() const { return x_; }

 private:
  const char_type *x_;
};

namespace details {
// An inout or out string: the reply's decodes beside the caller's, which
// hand_over() frees only then.
template <typename Direction_Base, typename S_var>
class Reply_String_Argument : public Direction_Base {
 public:
  typedef typename S_var::s_traits::char_type char_type;

  explicit Reply_String_Argument(char_type *&x) : x_(x) {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return decode_string(cdr, decoded_); }
  void hand_over() override {
    if (decoded_.in() == nullptr) return;
    S_var old(x_);
    x_ = decoded_._retn();
  }
  char_type *&arg() { return x_; }

 protected:
  char_type *&x_;

 private:
  S_var decoded_;
};
}  // namespace details

template <typename S_var>
class Inout_UB_String_Argument_T : public details::Reply_String_Argument<InoutArgument, S_var> {
 public:
  using typename details::Reply_String_Argument<InoutArgument, S_var>::char_type;
  using details::Reply_String_Argument<InoutArgument, S_var>::Reply_String_Argument;

  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override {
    return cdr << static_cast<const char_type *>(this->x_);
  }
};

template <typename S_var>
class Out_UB_String_Argument_T : public details::Reply_String_Argument<OutArgument, S_var> {
 public:
  using typename details::Reply_String_Argument<OutArgument, S_var>::char_type;
  using details::Reply_String_Argument<OutArgument, S_var>::Reply_String_Argument;

  // From the caller's out holder (TAO::String_out<CharT>), which has already
  // set the caller's pointer to null; binds to that pointer.
  template <typename Out_Holder>
  explicit Out_UB_String_Argument_T(Out_Holder x)
      : details::Reply_String_Argument<OutArgument, S_var>(x.ptr()) {}
};

template <typename S_var>
class Ret_UB_String_Argument_T : public RetArgument {
 public:
  typedef typename S_var::s_traits::char_type char_type;

  Ret_UB_String_Argument_T() = default;
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_string(cdr, x_); }
  // Gives up ownership of the decoded string (null if none was decoded).
  char_type *retn() { return x_._retn(); }

 private:
  S_var x_;
};

// ------------------------------------------------ variable-size types
// Records and sequences, marshalled with the type's own CDR operators. A
// value from the reply is decoded into a new one of the argument's own.

template <typename S>
using In_Var_Size_Argument_T = details::In_Ref_Argument<S>;

template <typename S>
class Inout_Var_Size_Argument_T : public InoutArgument {
 public:
  explicit Inout_Var_Size_Argument_T(S &x) : x_(&x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << *x_; }
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_value(cdr, decoded_); }
  void hand_over() override {
    if (decoded_) *x_ = std::move(*decoded_);
  }
  S &arg() { return *x_; }

 private:
  S *x_;
  std::unique_ptr<S> decoded_;
};

template <typename S>
class Out_Var_Size_Argument_T : public OutArgument {
 public:
  // From the caller's out holder (TAO_Out_T<S> or TAO_Seq_Out_T<S>), which
  // has already set the caller's pointer to null; binds to that pointer.
  template <typename Out_Holder>
  explicit Out_Var_Size_Argument_T(Out_Holder x) : x_(x.ptr()) {}
  explicit Out_Var_Size_Argument_T(S *&x) : x_(x) {}

  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_value(cdr, decoded_); }
  void hand_over() override {
    if (!decoded_) return;
    std::unique_ptr<S> old(x_);
    x_ = decoded_.release();
  }
  S *&arg() { return x_; }

 private:
  S *&x_;
  std::unique_ptr<S> decoded_;
};

template <typename S>
class Ret_Var_Size_Argument_T : public RetArgument {
 public:
  Ret_Var_Size_Argument_T() = default;
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_value(cdr, x_); }
  // Gives up ownership of the decoded value (null if none was decoded); a
  // value not given up is freed with the argument object.
  S *retn() { return x_.release(); }

 private:
  std::unique_ptr<S> x_;
};

// --------------------------------------------------- fixed-size types
// Records of fixed size, held by value or reference like basic types.

template <typename S>
using In_Fixed_Size_Argument_T = details::In_Ref_Argument<S>;
template <typename S>
using Inout_Fixed_Size_Argument_T = details::Inout_Copy_Argument<S, details::Plain_Codec>;
template <typename S>
using Out_Fixed_Size_Argument_T = details::Out_Copy_Argument<S, details::Plain_Codec>;
template <typename S>
using Ret_Fixed_Size_Argument_T = details::Ret_Copy_Argument<S, details::Plain_Codec>;

}  // namespace TAO

#endif
