// What every _out holder of a pointer shares (strings, records, sequences,
// object references): it binds to the caller's pointer, which it sets to `empty`
// when made from the pointer itself (from a _var, the _var's out() already
// emptied it), and the callee stores through it. Self is the holder, so
// that assignment returns it.
#ifndef SM_ORB_CORE_OUT_HOLDER_T_H
#define SM_ORB_CORE_OUT_HOLDER_T_H

template <typename T, typename Self> class TAO_Out_Holder_T {
 public:
  TAO_Out_Holder_T(const TAO_Out_Holder_T &o) noexcept : ptr_(o.ptr_) {}

  TAO_Out_Holder_T &operator=(const TAO_Out_Holder_T &o) noexcept {
    ptr_ = o.ptr_;
    return *this;
  }
  // Adopts p.
  Self &operator=(T *p) noexcept {
    ptr_ = p;
    return static_cast<Self &>(*this);
  }

  operator T *&() noexcept { return ptr_; }
  T *&ptr() noexcept { return ptr_; }

 protected:
  TAO_Out_Holder_T(T *&p, T *empty) noexcept : ptr_(p) { ptr_ = empty; }
  explicit TAO_Out_Holder_T(T *&emptied) noexcept : ptr_(emptied) {}

  T *&ptr_;
};

#endif
