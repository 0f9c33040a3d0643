// Member tables of records and exceptions: one constant list of (member
// pointer, name, TypeCode) per type drives its CDR operators and the member
// table of its TypeCode, so each type states its members exactly once.
//
// Header-only: the sibling libraries use it too.
#ifndef SM_ORB_MAPPING_MEMBERS_H
#define SM_ORB_MAPPING_MEMBERS_H

#include "orb/any/TypeCode.h"
#include "orb/any/TypeCode_Struct_Field.h"
#include "orb/cdr/CDR.h"
#include "orb/core/Export.h"
#include "orb/core/String.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace sm_mapping {

typedef TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> Struct_Field;

template <class Owner, class M>
struct Field {
  M Owner::*member;
  const char *name;
  // Address of the member type's exported TypeCode constant, read only when
  // the TypeCode is queried (so static initialisation order never matters).
  CORBA::TypeCode_ptr const *type;
};

template <class Owner, class M>
constexpr Field<Owner, M> field(M Owner::*member, const char *name,
                                CORBA::TypeCode_ptr const *type) {
  return Field<Owner, M>{member, name, type};
}

// One entry of a field list: member, its name as written, its TypeCode.
#define SM_FIELD(R, MEMBER, TC) sm_mapping::field(&R::MEMBER, #MEMBER, &TC)

// ---- writing one member ----
inline bool write_member(TAO_OutputCDR &cdr, const TAO::String_Manager &s) {
  return cdr << s.in();
}
inline bool write_member(TAO_OutputCDR &cdr, const TAO::WString_Manager &s) {
  return cdr << s.in();
}
inline bool write_member(TAO_OutputCDR &cdr, bool b) {
  cdr << ACE_OutputCDR::from_boolean(b);
  return cdr.good_bit();
}
// Numbers go straight to the stream's writers: through `cdr << v` a number
// could also reach a record's or exception's operator through its one-member
// constructor.
inline bool write_member(TAO_OutputCDR &cdr, CORBA::Short v) { return cdr.write_short(v); }
inline bool write_member(TAO_OutputCDR &cdr, CORBA::UShort v) { return cdr.write_ushort(v); }
inline bool write_member(TAO_OutputCDR &cdr, CORBA::Long v) { return cdr.write_long(v); }
inline bool write_member(TAO_OutputCDR &cdr, CORBA::ULong v) { return cdr.write_ulong(v); }
inline bool write_member(TAO_OutputCDR &cdr, CORBA::LongLong v) { return cdr.write_longlong(v); }
inline bool write_member(TAO_OutputCDR &cdr, CORBA::ULongLong v) { return cdr.write_ulonglong(v); }
template <class T>
bool write_member(TAO_OutputCDR &cdr, const T &v) {
  return cdr << v;
}

// ---- reading one member ----
// A string member's old text is freed before the read; if the read fails the
// member holds "" again, so it is never left null.
inline bool read_member(TAO_InputCDR &cdr, TAO::String_Manager &s) {
  char *&p = s.out();
  char *raw = nullptr;
  const bool ok = cdr.read_string(raw) && cdr.good_bit();
  if (ok) {
    p = raw;
  } else {
    CORBA::string_free(raw);
    s = static_cast<const char *>(nullptr);
  }
  return ok;
}
inline bool read_member(TAO_InputCDR &cdr, TAO::WString_Manager &s) {
  CORBA::WChar *&p = s.out();
  CORBA::WChar *raw = nullptr;
  const bool ok = cdr.read_wstring(raw) && cdr.good_bit();
  if (ok) {
    p = raw;
  } else {
    CORBA::wstring_free(raw);
    s = static_cast<const CORBA::WChar *>(nullptr);
  }
  return ok;
}
// Numbers and booleans are read in place, inline (a call per member would
// cost more than the read).
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, bool &b) { return cdr.read_boolean(b); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::Short &v) { return cdr.read_short(v); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::UShort &v) { return cdr.read_ushort(v); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::Long &v) { return cdr.read_long(v); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::ULong &v) { return cdr.read_ulong(v); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::LongLong &v) { return cdr.read_longlong(v); }
[[gnu::always_inline]] inline bool read_member(TAO_InputCDR &cdr, CORBA::ULongLong &v) { return cdr.read_ulonglong(v); }
template <class T>
bool read_member(TAO_InputCDR &cdr, T &v) {
  return cdr >> v;
}

// ---- whole member lists ----
// Writes the members in order and stops at the first failure.
template <class Owner, class Fields>
bool write_fields(TAO_OutputCDR &cdr, const Owner &x, const Fields &fields) {
  return std::apply(
      [&](const auto &...f) { return (true && ... && write_member(cdr, x.*(f.member))); },
      fields);
}

// Reads the members in order; at the first failure the members before it
// keep what was read and false is returned.
template <class Owner, class Fields>
bool read_fields(TAO_InputCDR &cdr, Owner &x, const Fields &fields) {
  return std::apply(
      [&](const auto &...f) { return (true && ... && read_member(cdr, x.*(f.member))); },
      fields);
}

// The TypeCode member table of a member list, as constant data.
template <class Fields, std::size_t... I>
constexpr std::array<Struct_Field, sizeof...(I)> struct_fields_impl(const Fields &fields,
                                                                    std::index_sequence<I...>) {
  return {{Struct_Field{std::get<I>(fields).name, std::get<I>(fields).type}...}};
}
template <class Fields>
constexpr auto struct_fields(const Fields &fields) {
  return struct_fields_impl(fields, std::make_index_sequence<std::tuple_size<Fields>::value>{});
}

// A member table's address for a TypeCode constructor: null when empty.
template <std::size_t N>
constexpr const Struct_Field *table(const std::array<Struct_Field, N> &a) {
  return N == 0 ? nullptr : a.data();
}

}  // namespace sm_mapping

// Declarations of the free operators (CDR and Any) of a record, sequence or
// exception T of namespace NS, at global scope.
#define SM_FRAME_DECLARE_OPERATORS(NS, T)                                               \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator<<(TAO_OutputCDR &, const NS::T &);      \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>(TAO_InputCDR &, NS::T &);             \
  SM_VISIBILITY_DEFAULT void operator<<=(CORBA::Any &, const NS::T &);                  \
  SM_VISIBILITY_DEFAULT void operator<<=(CORBA::Any &, NS::T *);                        \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>=(const CORBA::Any &, const NS::T *&); \
  SM_VISIBILITY_DEFAULT CORBA::Boolean operator>>=(const CORBA::Any &, NS::T *&);

#endif
