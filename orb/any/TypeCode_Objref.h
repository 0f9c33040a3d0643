// TypeCode of an interface: repository id and name. Kinds tk_objref,
// tk_abstract_interface, tk_local_interface, tk_native, tk_component,
// tk_home.
#ifndef SM_ORB_ANY_TYPECODE_OBJREF_H
#define SM_ORB_ANY_TYPECODE_OBJREF_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename StringType, typename RefCountPolicy>
class Objref : public CORBA::TypeCode, private RefCountPolicy {
 public:
  constexpr Objref(CORBA::TCKind kind, StringType id, StringType name)
      : CORBA::TypeCode(kind), RefCountPolicy(), id_(std::move(id)), name_(std::move(name)) {}

  const char *id() const override { return get_string(id_); }
  const char *name() const override { return get_string(name_); }

  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 private:
  StringType id_;
  StringType name_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
