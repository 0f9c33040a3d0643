// The _var and _out holders of object references.
//
// They manage references through TAO::Objref_Traits<T>, which each interface
// fills in (next to its class) with:
//   static T *duplicate(T *p);
//   static void release(T *p);
//   static T *nil();
//   static CORBA::Boolean marshal(const T *p, TAO_OutputCDR &cdr);
#ifndef SM_ORB_CORE_OBJREF_VAROUT_T_H
#define SM_ORB_CORE_OBJREF_VAROUT_T_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Out_Holder_T.h"

#include <utility>

namespace TAO {
template <typename T> struct Objref_Traits;
}  // namespace TAO

template <typename T> class TAO_Objref_Var_T {
 public:
  typedef TAO::Objref_Traits<T> traits;

  TAO_Objref_Var_T() : ptr_(traits::nil()) {}
  // Adopts p.
  TAO_Objref_Var_T(T *p) : ptr_(p) {}
  TAO_Objref_Var_T(const TAO_Objref_Var_T &p) : ptr_(traits::duplicate(p.ptr_)) {}
  TAO_Objref_Var_T(TAO_Objref_Var_T &&p) noexcept : ptr_(p.ptr_) { p.ptr_ = traits::nil(); }
  ~TAO_Objref_Var_T() { traits::release(ptr_); }

  TAO_Objref_Var_T &operator=(T *p) {
    if (p != ptr_) {
      traits::release(ptr_);
      ptr_ = p;
    }
    return *this;
  }
  TAO_Objref_Var_T &operator=(const TAO_Objref_Var_T &p) {
    if (this != &p) {
      T *d = traits::duplicate(p.ptr_);
      traits::release(ptr_);
      ptr_ = d;
    }
    return *this;
  }
  TAO_Objref_Var_T &operator=(TAO_Objref_Var_T &&p) noexcept {
    std::swap(ptr_, p.ptr_);
    return *this;
  }

  T *operator->() const noexcept { return ptr_; }
  operator T *const &() const noexcept { return ptr_; }
  operator T *&() noexcept { return ptr_; }

  T *in() const noexcept { return ptr_; }
  T *&inout() noexcept { return ptr_; }
  // Releases the current reference so that the callee can store a new one.
  T *&out() {
    traits::release(ptr_);
    ptr_ = traits::nil();
    return ptr_;
  }
  T *_retn() {
    T *p = ptr_;
    ptr_ = traits::nil();
    return p;
  }
  T *ptr() const noexcept { return ptr_; }

  static T *tao_duplicate(T *p) { return traits::duplicate(p); }
  static void tao_release(T *p) { traits::release(p); }

 private:
  T *ptr_;
};

template <typename T>
class TAO_Objref_Out_T : public TAO_Out_Holder_T<T, TAO_Objref_Out_T<T>> {
 public:
  typedef TAO::Objref_Traits<T> traits;

  TAO_Objref_Out_T(T *&p) : TAO_Out_Holder_T<T, TAO_Objref_Out_T<T>>(p, traits::nil()) {}
  TAO_Objref_Out_T(TAO_Objref_Var_T<T> &p) : TAO_Out_Holder_T<T, TAO_Objref_Out_T<T>>(p.out()) {}

  using TAO_Out_Holder_T<T, TAO_Objref_Out_T<T>>::operator=;
  // Stores a duplicate of what the var holds.
  TAO_Objref_Out_T &operator=(const TAO_Objref_Var_T<T> &p) {
    this->ptr_ = traits::duplicate(p.ptr());
    return *this;
  }

  T *operator->() noexcept { return this->ptr_; }
};

#endif
