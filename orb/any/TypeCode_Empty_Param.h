// TypeCode of a kind without parameters (tk_null, tk_void, the basic
// numbers, tk_boolean, tk_char, tk_octet, tk_any, tk_TypeCode, ...). Only
// static instances exist; counting is ignored.
#ifndef SM_ORB_ANY_TYPECODE_EMPTY_PARAM_H
#define SM_ORB_ANY_TYPECODE_EMPTY_PARAM_H

#include "orb/any/TypeCode.h"

namespace TAO {
namespace TypeCode {

class Empty_Param : public CORBA::TypeCode {
 public:
  constexpr explicit Empty_Param(CORBA::TCKind kind) : CORBA::TypeCode(kind) {}

  void tao_duplicate() override {}
  void tao_release() override {}
};

}  // namespace TypeCode
}  // namespace TAO

#endif
