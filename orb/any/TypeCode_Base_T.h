// What the static and run-time TypeCode templates share: the count policy
// (Counted), the repository id and name (Named), and a member table read
// with a bounds check (Named_Members).
#ifndef SM_ORB_ANY_TYPECODE_BASE_T_H
#define SM_ORB_ANY_TYPECODE_BASE_T_H

#include "orb/any/Null_RefCount_Policy.h"
#include "orb/any/TypeCode_Traits.h"

#include <utility>

namespace TAO {
namespace TypeCode {

template <typename RefCountPolicy>
class Counted : public CORBA::TypeCode, private RefCountPolicy {
 public:
  void tao_duplicate() override { this->RefCountPolicy::add_ref(); }
  void tao_release() override {
    if (this->RefCountPolicy::remove_ref()) delete this;
  }

 protected:
  constexpr explicit Counted(CORBA::TCKind kind) : CORBA::TypeCode(kind), RefCountPolicy() {}
};

template <typename StringType, typename RefCountPolicy>
class Named : public Counted<RefCountPolicy> {
 public:
  const char *id() const override { return get_string(id_); }
  const char *name() const override { return get_string(name_); }

 protected:
  constexpr Named(CORBA::TCKind kind, StringType id, StringType name)
      : Counted<RefCountPolicy>(kind), id_(std::move(id)), name_(std::move(name)) {}

 private:
  StringType id_;
  StringType name_;
};

// A Named TypeCode with a table of `count` members (a static table may be
// null: none).
template <typename StringType, typename ArrayType, typename RefCountPolicy>
class Named_Members : public Named<StringType, RefCountPolicy> {
 public:
  CORBA::ULong member_count() const override {
    return fields_present(members_) ? count_ : 0;
  }

 protected:
  constexpr Named_Members(CORBA::TCKind kind, StringType id, StringType name,
                          ArrayType members, CORBA::ULong count)
      : Named<StringType, RefCountPolicy>(kind, std::move(id), std::move(name)),
        members_(std::move(members)),
        count_(count) {}

  // The member at `index`; CORBA::TypeCode::Bounds beyond the last.
  decltype(auto) member(CORBA::ULong index) const {
    if (index >= member_count()) this->throw_bounds();
    return members_[index];
  }

 private:
  ArrayType members_;
  CORBA::ULong count_;
};

}  // namespace TypeCode
}  // namespace TAO

#endif
