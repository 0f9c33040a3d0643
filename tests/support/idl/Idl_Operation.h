// The vocabulary of the operation descriptions that the build derives from
// the contract's IDL (idl_operations.py writes Idl_Operations.h with it).
#ifndef SM_TESTS_SUPPORT_IDL_OPERATION_H
#define SM_TESTS_SUPPORT_IDL_OPERATION_H

namespace sm_idl {

template <class... T> struct list {};

// A parameter's direction and IDL type.
template <class T> struct in {};
template <class T> struct out {};
template <class T> struct inout {};

// IDL string and wstring, which have no single C++ type of their own.
struct string {};
struct wstring {};

// Calls f.template operator()<Op>() for every operation of a list, in order.
template <class... Op, class F> void for_each(list<Op...>, F &&f) {
  (f.template operator()<Op>(), ...);
}

} // namespace sm_idl

#endif
