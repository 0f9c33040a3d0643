// CORBA::TypeCode: default answers, comparisons, compaction, the basic
// constants and the nested exceptions.
#include "orb/any/TypeCode.h"

#include "orb/any/Any.h"
#include "orb/any/Immortal.h"
#include "orb/any/TypeCode_Empty_Param.h"
#include "orb/any/TypeCode_Kinds.h"
#include "orb/any/TypeCode_Objref.h"
#include "orb/any/TypeCode_String.h"
#include "orb/any/TypeCode_Struct.h"
#include "orb/cdr/CDR.h"
#include "orb/core/SystemException.h"

#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace TAO {
namespace TypeCode {

unsigned params(CORBA::ULong kind) {
  switch (kind) {
    case CORBA::tk_objref:
    case CORBA::tk_native:
    case CORBA::tk_abstract_interface:
    case CORBA::tk_local_interface:
    case CORBA::tk_component:
    case CORBA::tk_home:
      return P_ID;
    case CORBA::tk_struct:
    case CORBA::tk_except:
      return P_ID | P_MEMBERS;
    case CORBA::tk_union:
      return P_ID | P_MEMBERS | P_UNION;
    case CORBA::tk_enum:
      return P_ID | P_ENUMERATORS;
    case CORBA::tk_string:
    case CORBA::tk_wstring:
      return P_LENGTH;
    case CORBA::tk_sequence:
    case CORBA::tk_array:
      return P_LENGTH | P_CONTENT;
    case CORBA::tk_alias:
    case CORBA::tk_value_box:
      return P_ID | P_CONTENT;
    case CORBA::tk_fixed:
      return P_FIXED;
    case CORBA::tk_value:
    case CORBA::tk_event:
      return P_ID | P_MEMBERS | P_VALUE;
    default:
      return kind <= CORBA::tk_event ? P_NONE : P_INVALID;
  }
}

bool is_complex(CORBA::ULong kind) {
  const unsigned p = params(kind);
  if (p & P_INVALID) return false;
  return (p & ~(P_LENGTH | P_FIXED)) != 0;
}

}  // namespace TypeCode
}  // namespace TAO

namespace {

using namespace TAO::TypeCode;

// Deeper nesting than this is taken as hostile rather than followed.
constexpr unsigned MAX_COMPARE_DEPTH = 256;
// A TypeCode read from a stream may share nodes (indirections to repeated
// types), so a walk over it can be exponentially longer than its encoding;
// comparisons give up (false) after this many steps.
constexpr unsigned long MAX_COMPARE_STEPS = 200000;

// The pairs of nodes a comparison has met: a short list, and a hash set
// once the list grows long (TypeCodes read from a stream may be large).
class Pair_Set {
 public:
  // Adds the pair; false when it was there already.
  bool insert(const Node &a, const Node &b) {
    const Key k{a, b};
    if (many_.empty()) {
      for (const Key &f : few_)
        if (f == k) return false;
      if (few_.size() < FEW) {
        few_.push_back(k);
        return true;
      }
      many_.insert(few_.begin(), few_.end());
    }
    return many_.insert(k).second;
  }

 private:
  static constexpr size_t FEW = 32;
  struct Key {
    Node a, b;
    bool operator==(const Key &o) const { return a == o.a && b == o.b; }
  };
  struct Hash {
    size_t operator()(const Key &k) const {
      const std::hash<const void *> h;
      return h(k.a.tc) * 31 + h(k.b.tc) + (k.a.compact ? 7 : 0) + (k.b.compact ? 13 : 0);
    }
  };
  std::vector<Key> few_;
  std::unordered_set<Key, Hash> many_;
};

struct Compare_Context {
  explicit Compare_Context(bool equiv) : equivalent(equiv) {}
  bool equivalent;
  unsigned depth = 0;
  unsigned long steps = 0;
  // The pairs of nodes compared or being compared. A pair met again counts
  // as equal: met further up, it is a recursive type whose comparison in
  // progress decides; met earlier, it was equal, since any difference ends
  // the whole comparison false. So each pair is compared once, and a pair
  // not met yet is always compared, whatever ids it shares with another.
  Pair_Set met;
};

bool compare(const CORBA::TypeCode *a, const CORBA::TypeCode *b, Compare_Context &cx);

// Resolves aliases; false for an alias chain that does not end.
bool unalias(const CORBA::TypeCode *tc, const CORBA::TypeCode *&out, CORBA::TypeCode_var &hold) {
  out = tc;
  for (unsigned i = 0; out && out->kind() == CORBA::tk_alias; ++i) {
    if (i >= MAX_COMPARE_DEPTH) return false;
    hold = out->content_type();
    out = hold.in();
  }
  return out != nullptr;
}

bool same_string(const char *x, const char *y) { return std::strcmp(x, y) == 0; }

// The value bytes of an Any (labels are basic values or enumerators).
bool value_bytes(const CORBA::Any &any, std::string &out) {
  TAO_OutputCDR cdr;
  if (!any.impl() || !any.impl()->marshal_value(cdr)) return false;
  for (const ACE_Message_Block *mb = cdr.begin(); mb; mb = mb->cont())
    out.append(mb->rd_ptr(), mb->length());
  return true;
}

bool same_label(CORBA::Any *x, CORBA::Any *y) {
  CORBA::Any_var hx(x), hy(y);
  if (!x || !y) return x == y;
  if (!x->_tao_get_typecode()->equivalent(y->_tao_get_typecode())) return false;
  std::string bx, by;
  return value_bytes(*x, bx) && value_bytes(*y, by) && bx == by;
}

bool compare_members(const CORBA::TypeCode *a, const CORBA::TypeCode *b, unsigned p,
                     Compare_Context &cx) {
  const CORBA::ULong n = a->member_count();
  if (n != b->member_count()) return false;
  for (CORBA::ULong i = 0; i < n; ++i) {
    if (!cx.equivalent && !same_string(a->member_name(i), b->member_name(i))) return false;
    if (p & P_MEMBERS) {
      CORBA::TypeCode_var ta = a->member_type(i), tb = b->member_type(i);
      if (!compare(ta.in(), tb.in(), cx)) return false;
    }
    if ((p & P_UNION) && !same_label(a->member_label(i), b->member_label(i))) return false;
    if ((p & P_VALUE) && a->member_visibility(i) != b->member_visibility(i)) return false;
  }
  return true;
}

bool compare_params(const CORBA::TypeCode *a, const CORBA::TypeCode *b, Compare_Context &cx) {
  const unsigned p = params(a->kind());
  if (p & P_INVALID) return false;
  if (p & P_ID) {
    const char *ida = a->id();
    const char *idb = b->id();
    if (cx.equivalent) {
      if (*ida && *idb) return same_string(ida, idb);
    } else if (!same_string(ida, idb) || !same_string(a->name(), b->name())) {
      return false;
    }
  }
  if (p & P_UNION) {
    CORBA::TypeCode_var da = a->discriminator_type(), db = b->discriminator_type();
    if (!compare(da.in(), db.in(), cx)) return false;
    if (a->default_index() != b->default_index()) return false;
  }
  if (p & P_VALUE) {
    if (a->type_modifier() != b->type_modifier()) return false;
    CORBA::TypeCode_var ba = a->concrete_base_type(), bb = b->concrete_base_type();
    if (CORBA::is_nil(ba.in()) != CORBA::is_nil(bb.in())) return false;
    if (!CORBA::is_nil(ba.in()) && !compare(ba.in(), bb.in(), cx)) return false;
  }
  if ((p & (P_MEMBERS | P_ENUMERATORS)) && !compare_members(a, b, p, cx)) return false;
  if ((p & P_LENGTH) && a->length() != b->length()) return false;
  if (p & P_CONTENT) {
    CORBA::TypeCode_var ca = a->content_type(), cb = b->content_type();
    if (!compare(ca.in(), cb.in(), cx)) return false;
  }
  if ((p & P_FIXED) &&
      (a->fixed_digits() != b->fixed_digits() || a->fixed_scale() != b->fixed_scale()))
    return false;
  return true;
}

bool compare(const CORBA::TypeCode *a, const CORBA::TypeCode *b, Compare_Context &cx) {
  CORBA::TypeCode_var hold_a, hold_b;
  if (cx.equivalent) {
    if (!unalias(a, a, hold_a) || !unalias(b, b, hold_b)) return false;
  }
  if (a == b) return true;
  if (!a || !b || a->kind() != b->kind()) return false;

  const Node na = node_of(a), nb = node_of(b);
  if (na == nb) return true;  // two compactions of one node
  if (!cx.met.insert(na, nb)) return true;
  if (cx.depth >= MAX_COMPARE_DEPTH || ++cx.steps > MAX_COMPARE_STEPS) return false;

  ++cx.depth;
  const bool result = compare_params(a, b, cx);
  --cx.depth;
  return result;
}

// A TypeCode without names: forwards every query to the original except the
// names, and compacts the TypeCodes it hands out.
class Compact_TypeCode final : public CORBA::TypeCode, private TAO::True_RefCount_Policy {
 public:
  explicit Compact_TypeCode(CORBA::TypeCode_ptr original)
      : CORBA::TypeCode(original->kind()), original_(CORBA::TypeCode::_duplicate(original)) {}

  const char *id() const override { return original_->id(); }
  const char *name() const override {
    original_->name();  // BadKind as the original
    return "";
  }
  CORBA::ULong member_count() const override { return original_->member_count(); }
  const char *member_name(CORBA::ULong index) const override {
    original_->member_name(index);  // BadKind / Bounds as the original
    return "";
  }
  CORBA::TypeCode_ptr member_type(CORBA::ULong index) const override {
    return compact(original_->member_type(index));
  }
  CORBA::Any *member_label(CORBA::ULong index) const override {
    return original_->member_label(index);
  }
  CORBA::TypeCode_ptr discriminator_type() const override {
    return compact(original_->discriminator_type());
  }
  CORBA::Long default_index() const override { return original_->default_index(); }
  CORBA::ULong length() const override { return original_->length(); }
  CORBA::TypeCode_ptr content_type() const override {
    return compact(original_->content_type());
  }
  CORBA::UShort fixed_digits() const override { return original_->fixed_digits(); }
  CORBA::Short fixed_scale() const override { return original_->fixed_scale(); }
  CORBA::Visibility member_visibility(CORBA::ULong index) const override {
    return original_->member_visibility(index);
  }
  CORBA::ValueModifier type_modifier() const override { return original_->type_modifier(); }
  CORBA::TypeCode_ptr concrete_base_type() const override {
    return compact(original_->concrete_base_type());
  }

  void tao_duplicate() override { this->add_ref(); }
  void tao_release() override {
    if (this->remove_ref()) delete this;
  }

 private:
  // Adopts tc (which may be nil).
  static CORBA::TypeCode_ptr compact(CORBA::TypeCode_ptr tc) {
    CORBA::TypeCode_var hold(tc);
    return tc ? tc->get_compact_typecode() : nullptr;
  }

  CORBA::TypeCode_var original_;

  friend Node TAO::TypeCode::node_of(const CORBA::TypeCode *tc);
};

}  // namespace

namespace TAO {
namespace TypeCode {
Node node_of(const CORBA::TypeCode *tc) {
  Node n{tc, false};
  while (const Compact_TypeCode *c = dynamic_cast<const Compact_TypeCode *>(n.tc)) {
    n.tc = c->original_.in();
    n.compact = true;
  }
  return n;
}
}  // namespace TypeCode
}  // namespace TAO

namespace CORBA {

TypeCode::~TypeCode() = default;

void TypeCode::throw_bad_kind() { throw BadKind(); }
void TypeCode::throw_bounds() { throw Bounds(); }

TypeCode_ptr TypeCode::_duplicate(TypeCode_ptr tc) {
  if (tc) tc->tao_duplicate();
  return tc;
}

void TypeCode::_tao_any_destructor(void *p) { CORBA::release(static_cast<TypeCode_ptr>(p)); }

Boolean TypeCode::equal(TypeCode_ptr tc) const {
  Compare_Context cx(false);
  try {
    return compare(this, tc, cx);
  } catch (const Exception &) {
    return false;  // a TypeCode that cannot answer its own kind's queries
  }
}

Boolean TypeCode::equivalent(TypeCode_ptr tc) const {
  Compare_Context cx(true);
  try {
    return compare(this, tc, cx);
  } catch (const Exception &) {
    return false;
  }
}

TypeCode_ptr TypeCode::get_compact_typecode() const {
  TypeCode_ptr self = const_cast<TypeCode *>(this);
  const unsigned p = params(kind_);
  if ((p & (P_ID | P_MEMBERS | P_ENUMERATORS | P_CONTENT | P_UNION | P_VALUE)) == 0)
    return _duplicate(self);
  return new Compact_TypeCode(self);
}

const char *TypeCode::id() const { throw_bad_kind(); }
const char *TypeCode::name() const { throw_bad_kind(); }
ULong TypeCode::member_count() const { throw_bad_kind(); }
const char *TypeCode::member_name(ULong) const { throw_bad_kind(); }
TypeCode_ptr TypeCode::member_type(ULong) const { throw_bad_kind(); }
Any *TypeCode::member_label(ULong) const { throw_bad_kind(); }
TypeCode_ptr TypeCode::discriminator_type() const { throw_bad_kind(); }
Long TypeCode::default_index() const { throw_bad_kind(); }
ULong TypeCode::length() const { throw_bad_kind(); }
TypeCode_ptr TypeCode::content_type() const { throw_bad_kind(); }
UShort TypeCode::fixed_digits() const { throw_bad_kind(); }
Short TypeCode::fixed_scale() const { throw_bad_kind(); }
Visibility TypeCode::member_visibility(ULong) const { throw_bad_kind(); }
ValueModifier TypeCode::type_modifier() const { throw_bad_kind(); }
TypeCode_ptr TypeCode::concrete_base_type() const { throw_bad_kind(); }

// ---- nested exceptions

#define SM_TYPECODE_NESTED_EXCEPTION(NAME)                                          \
  TypeCode::NAME::NAME()                                                            \
      : UserException("IDL:omg.org/CORBA/TypeCode/" #NAME ":1.0", #NAME) {}         \
  TypeCode::NAME *TypeCode::NAME::_downcast(Exception *e) {                         \
    return dynamic_cast<NAME *>(e);                                                 \
  }                                                                                 \
  const TypeCode::NAME *TypeCode::NAME::_downcast(const Exception *e) {             \
    return dynamic_cast<const NAME *>(e);                                           \
  }                                                                                 \
  Exception *TypeCode::NAME::_alloc() { return new NAME(); }                        \
  void TypeCode::NAME::_raise() const { throw *this; }                              \
  TypeCode_ptr TypeCode::NAME::_tao_type() const { return TypeCode::_tc_##NAME; }   \
  void TypeCode::NAME::_tao_encode(TAO_OutputCDR &cdr) const {                      \
    if (!(cdr << _rep_id())) throw MARSHAL();                                       \
  }                                                                                 \
  void TypeCode::NAME::_tao_decode(TAO_InputCDR &) {}                               \
  Exception *TypeCode::NAME::_tao_duplicate() const { return new NAME(*this); }

SM_TYPECODE_NESTED_EXCEPTION(BadKind)
SM_TYPECODE_NESTED_EXCEPTION(Bounds)
#undef SM_TYPECODE_NESTED_EXCEPTION

}  // namespace CORBA

// ---- the static TypeCodes

namespace {
typedef TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *,
                              TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> const *,
                              TAO::Null_RefCount_Policy>
    Static_Struct;

using TAO::Immortal;

Immortal<TAO::TypeCode::Empty_Param> tc_null(CORBA::tk_null);
Immortal<TAO::TypeCode::Empty_Param> tc_void(CORBA::tk_void);
Immortal<TAO::TypeCode::Empty_Param> tc_short(CORBA::tk_short);
Immortal<TAO::TypeCode::Empty_Param> tc_long(CORBA::tk_long);
Immortal<TAO::TypeCode::Empty_Param> tc_ushort(CORBA::tk_ushort);
Immortal<TAO::TypeCode::Empty_Param> tc_ulong(CORBA::tk_ulong);
Immortal<TAO::TypeCode::Empty_Param> tc_float(CORBA::tk_float);
Immortal<TAO::TypeCode::Empty_Param> tc_double(CORBA::tk_double);
Immortal<TAO::TypeCode::Empty_Param> tc_boolean(CORBA::tk_boolean);
Immortal<TAO::TypeCode::Empty_Param> tc_char(CORBA::tk_char);
Immortal<TAO::TypeCode::Empty_Param> tc_octet(CORBA::tk_octet);
Immortal<TAO::TypeCode::Empty_Param> tc_any(CORBA::tk_any);
Immortal<TAO::TypeCode::Empty_Param> tc_TypeCode(CORBA::tk_TypeCode);
Immortal<TAO::TypeCode::Empty_Param> tc_longlong(CORBA::tk_longlong);
Immortal<TAO::TypeCode::Empty_Param> tc_ulonglong(CORBA::tk_ulonglong);
Immortal<TAO::TypeCode::Empty_Param> tc_wchar(CORBA::tk_wchar);
Immortal<TAO::TypeCode::String<TAO::Null_RefCount_Policy>> tc_string(CORBA::tk_string, 0);
Immortal<TAO::TypeCode::String<TAO::Null_RefCount_Policy>> tc_wstring(CORBA::tk_wstring, 0);
Immortal<TAO::TypeCode::Objref<char const *, TAO::Null_RefCount_Policy>> tc_Object(
    CORBA::tk_objref, "IDL:omg.org/CORBA/Object:1.0", "Object");
Immortal<Static_Struct> tc_BadKind(CORBA::tk_except, "IDL:omg.org/CORBA/TypeCode/BadKind:1.0", "BadKind",
                         nullptr, 0);
Immortal<Static_Struct> tc_Bounds(CORBA::tk_except, "IDL:omg.org/CORBA/TypeCode/Bounds:1.0", "Bounds",
                        nullptr, 0);
}  // namespace

namespace CORBA {
const TypeCode_ptr _tc_null = &tc_null.value;
const TypeCode_ptr _tc_void = &tc_void.value;
const TypeCode_ptr _tc_short = &tc_short.value;
const TypeCode_ptr _tc_long = &tc_long.value;
const TypeCode_ptr _tc_ushort = &tc_ushort.value;
const TypeCode_ptr _tc_ulong = &tc_ulong.value;
const TypeCode_ptr _tc_float = &tc_float.value;
const TypeCode_ptr _tc_double = &tc_double.value;
const TypeCode_ptr _tc_boolean = &tc_boolean.value;
const TypeCode_ptr _tc_char = &tc_char.value;
const TypeCode_ptr _tc_octet = &tc_octet.value;
const TypeCode_ptr _tc_any = &tc_any.value;
const TypeCode_ptr _tc_TypeCode = &tc_TypeCode.value;
const TypeCode_ptr _tc_longlong = &tc_longlong.value;
const TypeCode_ptr _tc_ulonglong = &tc_ulonglong.value;
const TypeCode_ptr _tc_wchar = &tc_wchar.value;
const TypeCode_ptr _tc_string = &tc_string.value;
const TypeCode_ptr _tc_wstring = &tc_wstring.value;
const TypeCode_ptr _tc_Object = &tc_Object.value;
const TypeCode_ptr TypeCode::_tc_BadKind = &tc_BadKind.value;
const TypeCode_ptr TypeCode::_tc_Bounds = &tc_Bounds.value;
}  // namespace CORBA
