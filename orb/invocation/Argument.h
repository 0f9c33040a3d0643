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
}  // namespace details

// ---------------------------------------------------------------- basic types

template <typename S>
class In_Basic_Argument_T : public InArgument {
 public:
  explicit In_Basic_Argument_T(S const &x) : x_(x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << x_; }
  S arg() const { return x_; }

 private:
  S x_;
};

template <typename S>
class Inout_Basic_Argument_T : public InoutArgument {
 public:
  explicit Inout_Basic_Argument_T(S &x) : x_(x), decoded_() {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << x_; }
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> decoded_; }
  void hand_over() override { x_ = decoded_; }
  S &arg() { return x_; }

 private:
  S &x_;
  S decoded_;
};

template <typename S>
class Out_Basic_Argument_T : public OutArgument {
 public:
  explicit Out_Basic_Argument_T(S &x) : x_(x), decoded_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> decoded_; }
  void hand_over() override { x_ = decoded_; }
  S &arg() { return x_; }

 private:
  S &x_;
  S decoded_;
};

template <typename S>
class Ret_Basic_Argument_T : public RetArgument {
 public:
  Ret_Basic_Argument_T() : x_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> x_; }
  S &arg() { return x_; }
  S retn() { return x_; }

 private:
  S x_;
};

// ------------------------------------------- basic types with a CDR wrapper
// (boolean: ACE_OutputCDR::from_boolean / TAO_InputCDR::to_boolean)

template <typename S, typename to_S, typename from_S>
class In_Special_Basic_Argument_T : public InArgument {
 public:
  explicit In_Special_Basic_Argument_T(S const &x) : x_(x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << from_S(x_); }
  S arg() const { return x_; }

 private:
  S x_;
};

template <typename S, typename to_S, typename from_S>
class Inout_Special_Basic_Argument_T : public InoutArgument {
 public:
  explicit Inout_Special_Basic_Argument_T(S &x) : x_(x), decoded_() {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << from_S(x_); }
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> to_S(decoded_); }
  void hand_over() override { x_ = decoded_; }
  S &arg() { return x_; }

 private:
  S &x_;
  S decoded_;
};

template <typename S, typename to_S, typename from_S>
class Out_Special_Basic_Argument_T : public OutArgument {
 public:
  explicit Out_Special_Basic_Argument_T(S &x) : x_(x), decoded_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> to_S(decoded_); }
  void hand_over() override { x_ = decoded_; }
  S &arg() { return x_; }

 private:
  S &x_;
  S decoded_;
};

template <typename S, typename to_S, typename from_S>
class Ret_Special_Basic_Argument_T : public RetArgument {
 public:
  Ret_Special_Basic_Argument_T() : x_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> to_S(x_); }
  S &arg() { return x_; }
  S retn() { return x_; }

 private:
  S x_;
};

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

template <typename S_var>
class Inout_UB_String_Argument_T : public InoutArgument {
 public:
  typedef typename S_var::s_traits::char_type char_type;

  explicit Inout_UB_String_Argument_T(char_type *&x) : x_(x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override {
    return cdr << static_cast<const char_type *>(x_);
  }
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_string(cdr, decoded_); }
  // The caller's old string is freed only now.
  void hand_over() override {
    if (decoded_.in() == nullptr) return;
    S_var old(x_);
    x_ = decoded_._retn();
  }
  char_type *&arg() { return x_; }

 private:
  char_type *&x_;
  S_var decoded_;
};

template <typename S_var>
class Out_UB_String_Argument_T : public OutArgument {
 public:
  typedef typename S_var::s_traits::char_type char_type;

  // From the caller's out holder (TAO::String_out<CharT>), which has already
  // set the caller's pointer to null; binds to that pointer.
  template <typename Out_Holder>
  explicit Out_UB_String_Argument_T(Out_Holder x) : x_(x.ptr()) {}
  explicit Out_UB_String_Argument_T(char_type *&x) : x_(x) {}

  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return details::decode_string(cdr, decoded_); }
  void hand_over() override {
    if (decoded_.in() == nullptr) return;
    S_var old(x_);
    x_ = decoded_._retn();
  }
  char_type *&arg() { return x_; }

 private:
  char_type *&x_;
  S_var decoded_;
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
class In_Var_Size_Argument_T : public InArgument {
 public:
  explicit In_Var_Size_Argument_T(S const &x) : x_(&x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << *x_; }
  S const &arg() const { return *x_; }

 private:
  S const *x_;
};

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
class In_Fixed_Size_Argument_T : public InArgument {
 public:
  explicit In_Fixed_Size_Argument_T(S const &x) : x_(&x) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << *x_; }
  S const &arg() const { return *x_; }

 private:
  S const *x_;
};

template <typename S>
class Inout_Fixed_Size_Argument_T : public InoutArgument {
 public:
  explicit Inout_Fixed_Size_Argument_T(S &x) : x_(&x), decoded_() {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return cdr << *x_; }
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> decoded_; }
  void hand_over() override { *x_ = decoded_; }
  S &arg() { return *x_; }

 private:
  S *x_;
  S decoded_;
};

template <typename S>
class Out_Fixed_Size_Argument_T : public OutArgument {
 public:
  explicit Out_Fixed_Size_Argument_T(S &x) : x_(&x), decoded_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> decoded_; }
  void hand_over() override { *x_ = decoded_; }
  S &arg() { return *x_; }

 private:
  S *x_;
  S decoded_;
};

template <typename S>
class Ret_Fixed_Size_Argument_T : public RetArgument {
 public:
  Ret_Fixed_Size_Argument_T() : x_() {}
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override { return cdr >> x_; }
  S &arg() { return x_; }
  S retn() { return x_; }

 private:
  S x_;
};

}  // namespace TAO

#endif
