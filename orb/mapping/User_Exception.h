// What every user exception class of the module shares. A class X derives
// from User_Exception<X, &_tc_X> and declares only its repository id, its
// name and its members; the overrides of CORBA::Exception, the static
// helpers and the copy semantics come from here.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_USER_EXCEPTION_H
#define SM_ORB_MAPPING_USER_EXCEPTION_H

#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Struct.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Exception.h"
#include "orb/core/SystemException.h"
#include "orb/invocation/Exception_Data.h"
#include "orb/mapping/Members.h"

#include <cerrno>
#include <new>

namespace sm_mapping {

template <class X, CORBA::TypeCode_ptr const *TC>
class User_Exception : public CORBA::UserException {
 public:
  static X *_downcast(CORBA::Exception *e) { return dynamic_cast<X *>(e); }
  static const X *_downcast(const CORBA::Exception *e) { return dynamic_cast<const X *>(e); }

  // A new default-constructed X, owned by the caller; null (errno ENOMEM)
  // when memory is exhausted. This is what exception tables hold.
  static CORBA::Exception *_alloc() {
    X *p = new (std::nothrow) X;
    if (p == nullptr) errno = ENOMEM;
    return p;
  }

  static void _tao_any_destructor(void *p) { delete static_cast<X *>(p); }

  // The value of the exception's _tc_ constant.
  static CORBA::TypeCode_ptr _tao_typecode() { return *TC; }

  void _raise() const override { throw static_cast<const X &>(*this); }

  CORBA::TypeCode_ptr _tao_type() const override { return *TC; }

  void _tao_encode(TAO_OutputCDR &cdr) const override {
    if (!(cdr << static_cast<const X &>(*this))) throw CORBA::MARSHAL();
  }

  void _tao_decode(TAO_InputCDR &cdr) override {
    if (!(cdr >> static_cast<X &>(*this))) throw CORBA::MARSHAL();
  }

  CORBA::Exception *_tao_duplicate() const override {
    X *p = new (std::nothrow) X(static_cast<const X &>(*this));
    if (p == nullptr) errno = ENOMEM;
    return p;
  }

 protected:
  User_Exception() : CORBA::UserException(X::_tao_repository_id, X::_tao_local_name) {}
  User_Exception(const User_Exception &src) : CORBA::UserException(src._rep_id(), src._name()) {}
  User_Exception &operator=(const User_Exception &src) {
    CORBA::UserException::operator=(src);
    return *this;
  }
  ~User_Exception() override = default;
};

// The record of X in an operation's exception table.
template <class X>
TAO::Exception_Data exception_data() {
  return TAO::Exception_Data{X::_tao_repository_id, &X::_alloc, X::_tao_typecode()};
}

// operator<< of an exception: the repository id, then the members.
template <class X, class Fields>
bool write_exception(TAO_OutputCDR &cdr, const X &x, const Fields &fields) {
  if (!(cdr << x._rep_id())) return false;
  return write_fields(cdr, x, fields);
}

}  // namespace sm_mapping

// The TypeCode object of exception X (id, name and member list from the
// class and its field list) and its exported constant, then the CDR and Any
// operators of X as plain functions forwarding to the frame. Used once per
// exception in its source file, after the field list `FIELDS`.
#define SM_FRAME_DEFINE_EXCEPTION(NS, X, FIELDS)                                              \
  namespace {                                                                                 \
  constexpr auto X##_tc_members = sm_mapping::struct_fields(FIELDS);                            \
  TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *,                            \
                        sm_mapping::Struct_Field const *, TAO::Null_RefCount_Policy>            \
      X##_tc_object(CORBA::tk_except, NS::X::_tao_repository_id, NS::X::_tao_local_name,      \
                    sm_mapping::table(X##_tc_members),                                          \
                    static_cast<CORBA::ULong>(X##_tc_members.size()));                        \
  }                                                                                           \
  namespace NS {                                                                              \
  const CORBA::TypeCode_ptr _tc_##X = &X##_tc_object;                                         \
  }                                                                                           \
  CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const NS::X &x) {                             \
    return sm_mapping::write_exception(cdr, x, FIELDS);                                         \
  }                                                                                           \
  CORBA::Boolean operator>>(TAO_InputCDR &cdr, NS::X &x) {                                    \
    return sm_mapping::read_fields(cdr, x, FIELDS);                                             \
  }                                                                                           \
  void operator<<=(CORBA::Any &any, const NS::X &x) {                                         \
    TAO::Any_Dual_Impl_T<NS::X>::insert_copy(any, NS::X::_tao_any_destructor, NS::_tc_##X, x); \
  }                                                                                           \
  void operator<<=(CORBA::Any &any, NS::X *x) {                                               \
    TAO::Any_Dual_Impl_T<NS::X>::insert(any, NS::X::_tao_any_destructor, NS::_tc_##X, x);      \
  }                                                                                           \
  CORBA::Boolean operator>>=(const CORBA::Any &any, const NS::X *&x) {                        \
    return TAO::Any_Dual_Impl_T<NS::X>::extract(any, NS::X::_tao_any_destructor, NS::_tc_##X,  \
                                                x);                                           \
  }                                                                                           \
  CORBA::Boolean operator>>=(const CORBA::Any &any, NS::X *&x) {                              \
    return any >>= const_cast<const NS::X *&>(x);                                             \
  }

#endif
