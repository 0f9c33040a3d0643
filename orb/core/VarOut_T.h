// The _var and _out holders of records and sequences.
//
//   TAO_Fixed_Var_T<T>  fixed-size record: out() gives T&
//   TAO_Var_Var_T<T>    variable-size record: out() frees and gives T*&
//   TAO_Seq_Var_T<T>    sequence: as TAO_Var_Var_T plus operator[]
//   TAO_Out_T<T>        out parameter of a variable-size record
//   TAO_Seq_Out_T<T>    out parameter of a sequence
//
// A _var owns what it points to; copying a _var copies the value.
#ifndef SM_ORB_CORE_VAROUT_T_H
#define SM_ORB_CORE_VAROUT_T_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Out_Holder_T.h"

#include <utility>

// What every record and sequence _var shares: ownership, copying the value.
template <typename T> class TAO_Var_Base_T {
 public:
  typedef const T &_in_type;
  typedef T &_inout_type;
  typedef T *_retn_type;

  TAO_Var_Base_T() noexcept : ptr_(nullptr) {}
  TAO_Var_Base_T(T *p) noexcept : ptr_(p) {}
  TAO_Var_Base_T(const TAO_Var_Base_T &p) : ptr_(p.ptr_ ? new T(*p.ptr_) : nullptr) {}
  TAO_Var_Base_T(TAO_Var_Base_T &&p) noexcept : ptr_(p.ptr_) { p.ptr_ = nullptr; }
  ~TAO_Var_Base_T() { delete ptr_; }

  TAO_Var_Base_T &operator=(const TAO_Var_Base_T &p) {
    if (this != &p) {
      TAO_Var_Base_T tmp(p);
      std::swap(ptr_, tmp.ptr_);
    }
    return *this;
  }
  TAO_Var_Base_T &operator=(TAO_Var_Base_T &&p) noexcept {
    std::swap(ptr_, p.ptr_);
    return *this;
  }

  T *operator->() noexcept { return ptr_; }
  const T *operator->() const noexcept { return ptr_; }

  operator const T &() const { return *ptr_; }
  operator T &() { return *ptr_; }
  operator T &() const { return *ptr_; }

  _in_type in() const { return *ptr_; }
  _inout_type inout() { return *ptr_; }
  T *ptr() const noexcept { return ptr_; }
  T *_retn() noexcept {
    T *p = ptr_;
    ptr_ = nullptr;
    return p;
  }

 protected:
  void reset(T *p) noexcept {
    if (p != ptr_) {
      delete ptr_;
      ptr_ = p;
    }
  }
  T *ptr_;
};

template <typename T> class TAO_Fixed_Var_T : public TAO_Var_Base_T<T> {
 public:
  typedef T &_out_type;

  TAO_Fixed_Var_T() noexcept {}
  TAO_Fixed_Var_T(T *p) noexcept : TAO_Var_Base_T<T>(p) {}
  TAO_Fixed_Var_T(const T &v) : TAO_Var_Base_T<T>(new T(v)) {}

  TAO_Fixed_Var_T &operator=(T *p) noexcept {
    this->reset(p);
    return *this;
  }
  TAO_Fixed_Var_T &operator=(const T &v) {
    if (this->ptr_ == nullptr) {
      this->ptr_ = new T(v);
    } else if (this->ptr_ != &v) {
      *this->ptr_ = v;
    }
    return *this;
  }

  // A fixed-size out value is written in place; allocate it if needed.
  _out_type out() {
    if (this->ptr_ == nullptr) this->ptr_ = new T();
    return *this->ptr_;
  }
};

// The _var of a variable-size record (Self: TAO_Var_Var_T) or a sequence
// (TAO_Seq_Var_T): out() hands the callee a pointer to replace.
template <typename T, typename Self> class TAO_Ptr_Var_T : public TAO_Var_Base_T<T> {
 public:
  typedef T *&_out_type;

  TAO_Ptr_Var_T() noexcept {}
  TAO_Ptr_Var_T(T *p) noexcept : TAO_Var_Base_T<T>(p) {}

  Self &operator=(T *p) noexcept {
    this->reset(p);
    return static_cast<Self &>(*this);
  }

  operator T *&() noexcept { return this->ptr_; }

  // Frees the current value so that the callee can store a new one.
  _out_type out() noexcept {
    this->reset(nullptr);
    return this->ptr_;
  }
};

template <typename T> class TAO_Var_Var_T : public TAO_Ptr_Var_T<T, TAO_Var_Var_T<T>> {
 public:
  using TAO_Ptr_Var_T<T, TAO_Var_Var_T<T>>::TAO_Ptr_Var_T;
  using TAO_Ptr_Var_T<T, TAO_Var_Var_T<T>>::operator=;
};

template <typename T> class TAO_Seq_Var_T : public TAO_Ptr_Var_T<T, TAO_Seq_Var_T<T>> {
 public:
  typedef typename T::subscript_type T_elem;
  typedef typename T::const_subscript_type T_const_elem;

  using TAO_Ptr_Var_T<T, TAO_Seq_Var_T<T>>::TAO_Ptr_Var_T;
  using TAO_Ptr_Var_T<T, TAO_Seq_Var_T<T>>::operator=;

  T_elem operator[](CORBA::ULong i) { return (*this->ptr_)[i]; }
  T_const_elem operator[](CORBA::ULong i) const {
    return static_cast<const T &>(*this->ptr_)[i];
  }
};

template <typename T> class TAO_Out_T : public TAO_Out_Holder_T<T, TAO_Out_T<T>> {
 public:
  TAO_Out_T(T *&p) noexcept : TAO_Out_Holder_T<T, TAO_Out_T<T>>(p, nullptr) {}
  TAO_Out_T(TAO_Var_Var_T<T> &v) noexcept : TAO_Out_Holder_T<T, TAO_Out_T<T>>(v.out()) {}
  using TAO_Out_Holder_T<T, TAO_Out_T<T>>::operator=;

  T *operator->() noexcept { return this->ptr_; }
};

template <typename T> class TAO_Seq_Out_T : public TAO_Out_Holder_T<T, TAO_Seq_Out_T<T>> {
 public:
  typedef typename T::subscript_type T_elem;

  TAO_Seq_Out_T(T *&p) noexcept : TAO_Out_Holder_T<T, TAO_Seq_Out_T<T>>(p, nullptr) {}
  TAO_Seq_Out_T(TAO_Seq_Var_T<T> &v) noexcept : TAO_Out_Holder_T<T, TAO_Seq_Out_T<T>>(v.out()) {}
  using TAO_Out_Holder_T<T, TAO_Seq_Out_T<T>>::operator=;

  T *operator->() noexcept { return this->ptr_; }
  T_elem operator[](CORBA::ULong i) { return (*this->ptr_)[i]; }
};

#endif
