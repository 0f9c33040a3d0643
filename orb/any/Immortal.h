// Holds a static object that is never destroyed: static TypeCodes may be
// released by other libraries' static destructors after this library's have
// run, so their storage must stay valid until the process ends.
// Construction is still constant (constexpr constructors) where T allows.
#ifndef SM_ORB_ANY_IMMORTAL_H
#define SM_ORB_ANY_IMMORTAL_H

namespace TAO {
template <typename T>
union Immortal {
  template <typename... Args>
  constexpr explicit Immortal(Args... args) : value(args...) {}
  ~Immortal() {}
  T value;
};
}  // namespace TAO

#endif
