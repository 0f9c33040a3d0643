// TypeCode of an interface: repository id and name. Kinds tk_objref,
// tk_abstract_interface, tk_local_interface, tk_native, tk_component,
// tk_home.
#ifndef SM_ORB_ANY_TYPECODE_OBJREF_H
#define SM_ORB_ANY_TYPECODE_OBJREF_H

#include "orb/any/TypeCode_Base_T.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename RefCountPolicy>
class Objref : public Named<StringType, RefCountPolicy> {
 public:
  constexpr Objref(CORBA::TCKind kind, StringType id, StringType name)
      : Named<StringType, RefCountPolicy>(kind, std::move(id), std::move(name)) {}
};

}  // namespace TypeCode
}  // namespace TAO

#endif
