// TypeCodes on the wire.
//
// Theory of operation. Writing walks a TypeCode through its public queries
// (so any implementation can be written) and keeps the chain of TypeCodes
// being written: meeting one of them again (the same node, see node_of: a
// recursive type) writes an indirection to its kind instead. Encapsulations are written in place with
// a patched length, so all positions are those of the one stream.
//
// Reading builds a graph of Decoded_TypeCode nodes that share one count
// (Decoded_Graph): the edges between nodes are plain pointers, so the cycles
// of recursive types need no counting and the whole graph is freed when the
// last reference to any of its nodes goes. Basic kinds are the static
// constants. Indirections may name any TypeCode already read within the same
// top-level TypeCode (enclosing or earlier); one naming an enclosing
// TypeCode (a cycle) must name a kind that can contain itself, through a
// sequence or a value type between. Every count is checked against the
// bytes left before anything is reserved, and nesting is bounded.
#include "orb/any/Any.h"
#include "orb/any/Any_Basic_Impl.h"
#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/CDR_Padding.h"
#include "orb/any/TypeCode.h"
#include "orb/any/TypeCode_Kinds.h"
#include "orb/cdr/CDR.h"
#include "orb/core/String.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TAO::TypeCode;

constexpr unsigned MAX_DEPTH = 128;
// Writing expands TypeCodes that a stream shared through indirections, which
// can grow exponentially; more TypeCodes than this in one is refused.
constexpr unsigned long MAX_WRITTEN = 100000;
constexpr CORBA::ULong INDIRECTION = 0xffffffffu;

bool is_eight_byte(CORBA::TCKind k) {
  return k == CORBA::tk_longlong || k == CORBA::tk_ulonglong;
}

// The unaliased kind; tk_null when the chain is nil or does not end.
CORBA::TCKind base_kind(const CORBA::TypeCode *tc) {
  CORBA::TypeCode_var hold;
  for (unsigned i = 0; tc && tc->kind() == CORBA::tk_alias; ++i) {
    if (i >= MAX_DEPTH) return CORBA::tk_null;
    hold = tc->content_type();
    tc = hold.in();
  }
  return tc ? tc->kind() : CORBA::tk_null;
}

// The kinds through which a type may contain itself (through a sequence of
// itself, or a value type's members): the only targets of a recursive
// indirection.
bool can_recurse(CORBA::ULong k) {
  return k == CORBA::tk_struct || k == CORBA::tk_union || k == CORBA::tk_value ||
         k == CORBA::tk_event;
}

bool valid_discriminator(CORBA::TCKind k) {
  switch (k) {
    case CORBA::tk_short: case CORBA::tk_ushort: case CORBA::tk_long: case CORBA::tk_ulong:
    case CORBA::tk_longlong: case CORBA::tk_ulonglong: case CORBA::tk_boolean:
    case CORBA::tk_char: case CORBA::tk_wchar: case CORBA::tk_enum:
      return true;
    default:
      return false;
  }
}

// =====================================================================
// writing

struct Out_Frame {
  Node node;
  size_t position;
};

class Writer {
 public:
  explicit Writer(TAO_OutputCDR &cdr) : cdr_(cdr) {}

  bool write(const CORBA::TypeCode *tc) {
    if (!tc) return fail(TAO::CDR_Error::BadParam, TAO::Minor::NIL_TYPECODE);
    if (!TAO::pad_zero(cdr_, 4)) return false;
    const size_t here = cdr_.total_length();
    // A TypeCode met again inside itself (the same node, not merely one
    // with its id: a struct may hold another struct of the same id) is a
    // recursive type, written as an indirection to its kind; only the kinds
    // that can contain themselves are.
    const Node node = node_of(tc);
    if (can_recurse(tc->kind())) {
      for (const Out_Frame &f : stack_) {
        if (f.node == node) {
          const CORBA::Long offset =
              static_cast<CORBA::Long>(static_cast<long long>(f.position) -
                                       static_cast<long long>(here + 4));
          return cdr_.write_ulong(INDIRECTION) && cdr_.write_long(offset);
        }
      }
    }
    if (stack_.size() >= MAX_DEPTH || ++written_ > MAX_WRITTEN)
      return fail(TAO::CDR_Error::Marshal, TAO::Minor::TYPECODE_TOO_DEEP);
    if (!cdr_.write_ulong(tc->kind())) return false;
    stack_.push_back(Out_Frame{node, here});
    const bool ok = write_params(tc);
    stack_.pop_back();
    return ok;
  }

  // The parameters of tc, whose kind was written at `position`.
  bool write_params_at(const CORBA::TypeCode *tc, size_t position) {
    stack_.push_back(Out_Frame{node_of(tc), position});
    const bool ok = write_params(tc);
    stack_.pop_back();
    return ok;
  }

 private:
  bool fail(TAO::CDR_Error e, CORBA::ULong minor) {
    cdr_.error(e, minor);
    return false;
  }
  bool ulong(CORBA::ULong v) { return TAO::pad_zero(cdr_, 4) && cdr_.write_ulong(v); }
  bool slong(CORBA::Long v) { return TAO::pad_zero(cdr_, 4) && cdr_.write_long(v); }
  bool sshort(CORBA::Short v) { return TAO::pad_zero(cdr_, 2) && cdr_.write_short(v); }
  bool string(const char *s) { return TAO::pad_zero(cdr_, 4) && (cdr_ << s); }

  bool write_params(const CORBA::TypeCode *tc) {
    const CORBA::TCKind kind = tc->kind();
    const unsigned p = params(kind);
    if (p & P_INVALID) return fail(TAO::CDR_Error::BadParam, TAO::Minor::BAD_TYPECODE_KIND);
    if (!is_complex(kind)) {
      if (p & P_LENGTH) return ulong(tc->length());
      if (p & P_FIXED)
        return TAO::pad_zero(cdr_, 2) && cdr_.write_ushort(tc->fixed_digits()) &&
               sshort(tc->fixed_scale());
      return true;
    }
    // An encapsulation: length (patched), byte order, body.
    if (!TAO::pad_zero(cdr_, 4)) return false;
    char *length_at = cdr_.write_long_placeholder();
    if (!length_at) return false;
    const size_t start = cdr_.total_length();
    if (!cdr_.write_octet(static_cast<CORBA::Octet>(cdr_.byte_order()))) return false;
    if (!write_body(tc, p, start)) return false;
    const size_t length = cdr_.total_length() - start;
    return cdr_.replace(static_cast<CORBA::Long>(length), length_at);
  }

  bool write_body(const CORBA::TypeCode *tc, unsigned p, size_t start) {
    if ((p & P_ID) && !(string(tc->id()) && string(tc->name()))) return false;
    if (p & P_UNION) return write_union(tc, start);
    if (p & P_VALUE) {
      if (!sshort(tc->type_modifier())) return false;
      CORBA::TypeCode_var base = tc->concrete_base_type();
      if (!(base.in() ? write(base.in()) : write(CORBA::_tc_null))) return false;
    }
    if (p & (P_MEMBERS | P_ENUMERATORS)) {
      const CORBA::ULong n = tc->member_count();
      if (!ulong(n)) return false;
      for (CORBA::ULong i = 0; i < n; ++i) {
        if (!string(tc->member_name(i))) return false;
        if (p & P_MEMBERS) {
          CORBA::TypeCode_var mt = tc->member_type(i);
          if (!write(mt.in())) return false;
        }
        if ((p & P_VALUE) && !sshort(tc->member_visibility(i))) return false;
      }
    }
    if (p & P_CONTENT) {
      CORBA::TypeCode_var content = tc->content_type();
      if (!write(content.in())) return false;
      if ((p & P_LENGTH) && !ulong(tc->length())) return false;
    }
    return true;
  }

  bool write_union(const CORBA::TypeCode *tc, size_t start) {
    CORBA::TypeCode_var disc = tc->discriminator_type();
    if (!write(disc.in())) return false;
    const CORBA::TCKind dk = base_kind(disc.in());
    if (!valid_discriminator(dk))
      return fail(TAO::CDR_Error::BadParam, TAO::Minor::BAD_TYPECODE_KIND);
    const CORBA::Long default_index = tc->default_index();
    const CORBA::ULong n = tc->member_count();
    if (!slong(default_index) || !ulong(n)) return false;
    for (CORBA::ULong i = 0; i < n; ++i) {
      if (static_cast<CORBA::Long>(i) == default_index) {
        if (!cdr_.write_octet(0)) return false;
      } else {
        CORBA::Any_var label = tc->member_label(i);
        if (!label.ptr() || !write_label(*label.ptr(), dk, start)) return false;
      }
      if (!string(tc->member_name(i))) return false;
      CORBA::TypeCode_var mt = tc->member_type(i);
      if (!write(mt.in())) return false;
    }
    return true;
  }

  // 8-byte labels are aligned relative to the encapsulation, whose start need
  // not be 8-aligned in the stream.
  bool write_label(const CORBA::Any &label, CORBA::TCKind dk, size_t start) {
    TAO::Any_Impl *impl = label.impl();
    if (!impl) return false;
    if (!is_eight_byte(dk)) {
      const size_t align = (dk == CORBA::tk_boolean || dk == CORBA::tk_char) ? 1
                           : (dk == CORBA::tk_short || dk == CORBA::tk_ushort) ? 2 : 4;
      if (dk != CORBA::tk_wchar && !TAO::pad_zero(cdr_, align)) return false;
      return impl->marshal_value(cdr_);
    }
    CORBA::ULongLong v = 0;
    if (!(label >>= v)) {
      CORBA::LongLong sv = 0;
      if (!(label >>= sv)) return false;
      std::memcpy(&v, &sv, sizeof v);
    }
    while ((cdr_.total_length() - start) % 8 != 0)
      if (!cdr_.write_octet(0)) return false;
    return cdr_.write_octet_array(reinterpret_cast<const CORBA::Octet *>(&v), sizeof v);
  }

  TAO_OutputCDR &cdr_;
  std::vector<Out_Frame> stack_;
  unsigned long written_ = 0;
};

// =====================================================================
// reading

class Decoded_Graph;

struct Label {
  CORBA::TCKind kind;  // unaliased discriminator kind; tk_octet: the default
  CORBA::ULongLong bits;
};

struct Member {
  std::string name;
  CORBA::TypeCode_ptr type = nullptr;  // not counted: a node of the graph or a constant
  Label label{CORBA::tk_null, 0};
  CORBA::Visibility visibility = 0;
};

class Decoded_TypeCode final : public CORBA::TypeCode {
 public:
  Decoded_TypeCode(CORBA::TCKind kind, Decoded_Graph *graph)
      : CORBA::TypeCode(kind), graph_(graph), params_(params(kind)) {}
  ~Decoded_TypeCode() override = default;

  const char *id() const override {
    need(P_ID);
    return id_.c_str();
  }
  const char *name() const override {
    need(P_ID);
    return name_.c_str();
  }
  CORBA::ULong member_count() const override {
    need(P_MEMBERS | P_ENUMERATORS);
    return static_cast<CORBA::ULong>(members_.size());
  }
  const char *member_name(CORBA::ULong i) const override { return member(P_MEMBERS | P_ENUMERATORS, i).name.c_str(); }
  CORBA::TypeCode_ptr member_type(CORBA::ULong i) const override {
    return CORBA::TypeCode::_duplicate(member(P_MEMBERS, i).type);
  }
  CORBA::Any *member_label(CORBA::ULong i) const override;
  CORBA::TypeCode_ptr discriminator_type() const override {
    need(P_UNION);
    return CORBA::TypeCode::_duplicate(discriminator_);
  }
  CORBA::Long default_index() const override {
    need(P_UNION);
    return default_index_;
  }
  CORBA::ULong length() const override {
    need(P_LENGTH);
    return length_;
  }
  CORBA::TypeCode_ptr content_type() const override {
    need(P_CONTENT);
    return CORBA::TypeCode::_duplicate(content_);
  }
  CORBA::UShort fixed_digits() const override {
    need(P_FIXED);
    return digits_;
  }
  CORBA::Short fixed_scale() const override {
    need(P_FIXED);
    return scale_;
  }
  CORBA::Visibility member_visibility(CORBA::ULong i) const override {
    return member(P_VALUE, i).visibility;
  }
  CORBA::ValueModifier type_modifier() const override {
    need(P_VALUE);
    return modifier_;
  }
  CORBA::TypeCode_ptr concrete_base_type() const override {
    need(P_VALUE);
    return CORBA::TypeCode::_duplicate(base_);
  }

  void tao_duplicate() override;
  void tao_release() override;

  std::string id_, name_;
  std::vector<Member> members_;
  CORBA::TypeCode_ptr discriminator_ = nullptr;
  CORBA::Long default_index_ = -1;
  CORBA::ULong length_ = 0;
  CORBA::TypeCode_ptr content_ = nullptr;
  CORBA::UShort digits_ = 0;
  CORBA::Short scale_ = 0;
  CORBA::ValueModifier modifier_ = 0;
  CORBA::TypeCode_ptr base_ = nullptr;

 private:
  void need(unsigned p) const {
    if (!(params_ & p)) throw_bad_kind();
  }
  const Member &member(unsigned p, CORBA::ULong i) const {
    need(p);
    if (i >= members_.size()) throw_bounds();
    return members_[i];
  }

  Decoded_Graph *graph_;
  unsigned params_;
};

// The nodes of one TypeCode read from a stream, with their shared count.
class Decoded_Graph {
 public:
  Decoded_TypeCode *add(CORBA::TCKind kind) {
    nodes_.emplace_back(new Decoded_TypeCode(kind, this));
    return nodes_.back().get();
  }
  void add_ref() { count_.fetch_add(1, std::memory_order_relaxed); }
  void remove_ref() {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<unsigned long> count_{1};
  std::vector<std::unique_ptr<Decoded_TypeCode>> nodes_;
};

void Decoded_TypeCode::tao_duplicate() { graph_->add_ref(); }
void Decoded_TypeCode::tao_release() { graph_->remove_ref(); }

CORBA::Any *Decoded_TypeCode::member_label(CORBA::ULong i) const {
  const Label &l = member(P_UNION, i).label;
  std::unique_ptr<CORBA::Any> any(new CORBA::Any);
  switch (l.kind) {
    case CORBA::tk_octet: *any <<= CORBA::Any::from_octet(0); break;
    case CORBA::tk_enum: {
      const CORBA::ULong v = static_cast<CORBA::ULong>(l.bits);
      TAO::Any_Basic_Impl_T<CORBA::ULong>::insert(*any, discriminator_, v);
      break;
    }
    default: {
      // Any_Basic_Impl copies the value of the discriminator's own size.
      union {
        CORBA::Short s; CORBA::UShort us; CORBA::Long l; CORBA::ULong ul;
        CORBA::LongLong ll; CORBA::ULongLong ull; CORBA::Boolean b; CORBA::Char c;
        CORBA::WChar wc;
      } v;
      std::memset(&v, 0, sizeof v);
      switch (l.kind) {
        case CORBA::tk_short: v.s = static_cast<CORBA::Short>(l.bits); break;
        case CORBA::tk_ushort: v.us = static_cast<CORBA::UShort>(l.bits); break;
        case CORBA::tk_long: v.l = static_cast<CORBA::Long>(l.bits); break;
        case CORBA::tk_ulong: v.ul = static_cast<CORBA::ULong>(l.bits); break;
        case CORBA::tk_longlong: v.ll = static_cast<CORBA::LongLong>(l.bits); break;
        case CORBA::tk_ulonglong: v.ull = l.bits; break;
        case CORBA::tk_boolean: v.b = l.bits != 0; break;
        case CORBA::tk_char: v.c = static_cast<CORBA::Char>(l.bits); break;
        case CORBA::tk_wchar: v.wc = static_cast<CORBA::WChar>(l.bits); break;
        default: return nullptr;
      }
      TAO::Any_Basic_Impl::insert(*any, discriminator_, &v);
    }
  }
  return any.release();
}

CORBA::TypeCode_ptr basic_constant(CORBA::ULong kind) {
  switch (kind) {
    case CORBA::tk_null: return CORBA::_tc_null;
    case CORBA::tk_void: return CORBA::_tc_void;
    case CORBA::tk_short: return CORBA::_tc_short;
    case CORBA::tk_long: return CORBA::_tc_long;
    case CORBA::tk_ushort: return CORBA::_tc_ushort;
    case CORBA::tk_ulong: return CORBA::_tc_ulong;
    case CORBA::tk_float: return CORBA::_tc_float;
    case CORBA::tk_double: return CORBA::_tc_double;
    case CORBA::tk_boolean: return CORBA::_tc_boolean;
    case CORBA::tk_char: return CORBA::_tc_char;
    case CORBA::tk_octet: return CORBA::_tc_octet;
    case CORBA::tk_any: return CORBA::_tc_any;
    case CORBA::tk_TypeCode: return CORBA::_tc_TypeCode;
    case CORBA::tk_longlong: return CORBA::_tc_longlong;
    case CORBA::tk_ulonglong: return CORBA::_tc_ulonglong;
    case CORBA::tk_wchar: return CORBA::_tc_wchar;
    default: return nullptr;
  }
}

// Restores a stream's byte order when an encapsulation ends.
class Byte_Order_Guard {
 public:
  Byte_Order_Guard(TAO_InputCDR &cdr, int order) : cdr_(cdr), saved_(cdr.byte_order()) {
    cdr_.reset_byte_order(order);
  }
  ~Byte_Order_Guard() { cdr_.reset_byte_order(saved_); }

 private:
  TAO_InputCDR &cdr_;
  int saved_;
};

class Reader {
 public:
  explicit Reader(TAO_InputCDR &cdr) : cdr_(cdr) {}
  ~Reader() {
    if (graph_) graph_->remove_ref();
  }

  // The graph's count passes to the caller with the root.
  bool read_root(CORBA::TypeCode_ptr &tc) {
    CORBA::TypeCode_ptr root = nullptr;
    if (!read(root)) return false;
    if (graph_ && root != nodes_root_) {
      // A root that is a constant cannot hold nodes; reaching here means a
      // malformed stream built nodes it did not use.
      return fail(TAO::Minor::BAD_TYPECODE_INDIRECTION);
    }
    graph_ = nullptr;  // the count goes with the root
    tc = root;
    return true;
  }

 private:
  bool fail(CORBA::ULong minor) {
    cdr_.error(TAO::CDR_Error::Marshal, minor);
    return false;
  }
  bool truncated() { return fail(TAO::Minor::CDR_TRUNCATED); }

  bool read(CORBA::TypeCode_ptr &out) {
    if (depth_ >= MAX_DEPTH) return fail(TAO::Minor::TYPECODE_TOO_DEEP);
    ++depth_;
    const bool ok = read_one(out);
    --depth_;
    return ok;
  }

  bool read_one(CORBA::TypeCode_ptr &out) {
    CORBA::ULong kind = 0;
    if (!cdr_.read_ulong(kind)) return truncated();
    const char *at = cdr_.rd_ptr() - 4;
    if (kind == INDIRECTION) {
      CORBA::Long offset = 0;
      if (!cdr_.read_long(offset)) return truncated();
      const char *target = cdr_.rd_ptr() - 4 + offset;
      for (const auto &seen : seen_) {
        if (seen.first == target) {
          if (!acyclic_or_legal(seen.second)) return fail(TAO::Minor::BAD_TYPECODE_INDIRECTION);
          out = seen.second;
          return true;
        }
      }
      return fail(TAO::Minor::BAD_TYPECODE_INDIRECTION);
    }
    const unsigned p = params(kind);
    if (p & P_INVALID) return fail(TAO::Minor::BAD_TYPECODE_KIND);
    if (CORBA::TypeCode_ptr basic = basic_constant(kind)) {
      seen_.emplace_back(at, basic);
      out = basic;
      return true;
    }
    Decoded_TypeCode *node = new_node(static_cast<CORBA::TCKind>(kind));
    seen_.emplace_back(at, node);
    out = node;
    open_.push_back(node);
    const bool ok = read_node(node, kind, p);
    open_.pop_back();
    return ok;
  }

  // A TypeCode still being read is a cycle: only a kind that can contain
  // itself may be one, and only through what holds its elements apart (a
  // sequence) or by reference (a value type); a struct or union that holds
  // itself directly has no value of finite size.
  bool acyclic_or_legal(const CORBA::TypeCode *tc) const {
    size_t i = 0;
    while (i < open_.size() && open_[i] != tc) ++i;
    if (i == open_.size()) return true;  // an earlier TypeCode, shared
    if (!can_recurse(tc->kind())) return false;
    for (; i < open_.size(); ++i) {
      const CORBA::TCKind k = open_[i]->kind();
      if (k == CORBA::tk_sequence || k == CORBA::tk_value || k == CORBA::tk_event ||
          k == CORBA::tk_value_box)
        return true;
    }
    return false;
  }

  bool read_node(Decoded_TypeCode *node, CORBA::ULong kind, unsigned p) {
    if (!is_complex(kind)) {
      if (p & P_LENGTH) return cdr_.read_ulong(node->length_) || truncated();
      if (p & P_FIXED)
        return (cdr_.read_ushort(node->digits_) && cdr_.read_short(node->scale_)) || truncated();
      return true;  // tk_Principal, tk_longdouble
    }
    CORBA::ULong length = 0;
    if (!cdr_.read_ulong(length)) return truncated();
    if (length == 0 || length > cdr_.length()) return fail(TAO::Minor::BAD_ENCAPSULATION);
    const char *start = cdr_.rd_ptr();
    const char *end = start + length;
    CORBA::Octet order = 0;
    if (!cdr_.read_octet(order) || order > 1) return fail(TAO::Minor::BAD_ENCAPSULATION);
    {
      Byte_Order_Guard guard(cdr_, order);
      if (!read_body(node, p, start)) return false;
    }
    if (cdr_.rd_ptr() > end) return fail(TAO::Minor::BAD_ENCAPSULATION);
    return cdr_.skip_bytes(static_cast<size_t>(end - cdr_.rd_ptr())) || truncated();
  }

  Decoded_TypeCode *new_node(CORBA::TCKind kind) {
    if (!graph_) {
      graph_ = new Decoded_Graph;
      Decoded_TypeCode *root = graph_->add(kind);
      nodes_root_ = root;
      return root;
    }
    return graph_->add(kind);
  }

  bool string(std::string &s) {
    CORBA::String_var tmp;
    if (!(cdr_ >> tmp.out())) return fail(TAO::Minor::CDR_TRUNCATED);
    s = tmp.in();
    return true;
  }

  // A count of entries of at least `min_size` bytes each.
  bool count(CORBA::ULong &n, size_t min_size) {
    if (!cdr_.read_ulong(n)) return truncated();
    if (static_cast<size_t>(n) > cdr_.length() / min_size) return fail(TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return true;
  }

  bool read_body(Decoded_TypeCode *node, unsigned p, const char *start) {
    if ((p & P_ID) && !(string(node->id_) && string(node->name_))) return false;
    if (p & P_UNION) return read_union(node, start);
    if (p & P_VALUE) {
      if (!cdr_.read_short(node->modifier_)) return truncated();
      CORBA::TypeCode_ptr base = nullptr;
      if (!read(base)) return false;
      node->base_ = base->kind() == CORBA::tk_null ? nullptr : base;
    }
    if (p & (P_MEMBERS | P_ENUMERATORS)) {
      CORBA::ULong n = 0;
      // A member is at least its name (length and NUL) and, for members
      // with a type, that type's kind.
      if (!count(n, (p & P_MEMBERS) ? 9 : 5)) return false;
      node->members_.resize(n);
      for (Member &m : node->members_) {
        if (!string(m.name)) return false;
        if ((p & P_MEMBERS) && !read(m.type)) return false;
        if ((p & P_VALUE) && !cdr_.read_short(m.visibility)) return truncated();
      }
    }
    if (p & P_CONTENT) {
      if (!read(node->content_)) return false;
      if ((p & P_LENGTH) && !cdr_.read_ulong(node->length_)) return truncated();
    }
    return true;
  }

  bool read_union(Decoded_TypeCode *node, const char *start) {
    if (!read(node->discriminator_)) return false;
    CORBA::TCKind dk = CORBA::tk_null;
    try {
      dk = base_kind(node->discriminator_);
    } catch (const CORBA::Exception &) {
      return fail(TAO::Minor::BAD_TYPECODE_KIND);
    }
    if (!valid_discriminator(dk)) return fail(TAO::Minor::BAD_TYPECODE_KIND);
    CORBA::ULong n = 0;
    if (!cdr_.read_long(node->default_index_)) return truncated();
    if (!count(n, 10)) return false;
    if (node->default_index_ < -1 || node->default_index_ >= static_cast<CORBA::Long>(n))
      return fail(TAO::Minor::BAD_ENCAPSULATION);
    node->members_.resize(n);
    for (CORBA::ULong i = 0; i < n; ++i) {
      Member &m = node->members_[i];
      if (static_cast<CORBA::Long>(i) == node->default_index_) {
        CORBA::Octet ignored = 0;
        if (!cdr_.read_octet(ignored)) return truncated();
        m.label = Label{CORBA::tk_octet, 0};
      } else if (!read_label(dk, start, m.label)) {
        return false;
      }
      if (!string(m.name) || !read(m.type)) return false;
    }
    return true;
  }

  bool read_label(CORBA::TCKind dk, const char *start, Label &label) {
    label.kind = dk;
    switch (dk) {
      case CORBA::tk_short: { CORBA::Short v; if (!cdr_.read_short(v)) return truncated(); label.bits = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(v)); return true; }
      case CORBA::tk_ushort: { CORBA::UShort v; if (!cdr_.read_ushort(v)) return truncated(); label.bits = v; return true; }
      case CORBA::tk_long: { CORBA::Long v; if (!cdr_.read_long(v)) return truncated(); label.bits = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(v)); return true; }
      case CORBA::tk_ulong:
      case CORBA::tk_enum: { CORBA::ULong v; if (!cdr_.read_ulong(v)) return truncated(); label.bits = v; return true; }
      case CORBA::tk_boolean: { CORBA::Boolean v; if (!cdr_.read_boolean(v)) return truncated(); label.bits = v ? 1 : 0; return true; }
      case CORBA::tk_char: { CORBA::Char v; if (!cdr_.read_char(v)) return truncated(); label.bits = static_cast<unsigned char>(v); return true; }
      case CORBA::tk_wchar: { CORBA::WChar v; if (!cdr_.read_wchar(v)) return truncated(); label.bits = static_cast<CORBA::ULongLong>(v); return true; }
      case CORBA::tk_longlong:
      case CORBA::tk_ulonglong: {
        // Aligned relative to the encapsulation.
        const size_t pad = (8 - static_cast<size_t>(cdr_.rd_ptr() - start) % 8) % 8;
        if (!cdr_.skip_bytes(pad)) return truncated();
        CORBA::Octet raw[8];
        if (!cdr_.read_octet_array(raw, 8)) return truncated();
        CORBA::ULongLong v = 0;
        if (cdr_.do_byte_swap()) {
          for (int k = 0; k < 8; ++k) reinterpret_cast<CORBA::Octet *>(&v)[k] = raw[7 - k];
        } else {
          std::memcpy(&v, raw, 8);
        }
        label.bits = v;
        return true;
      }
      default:
        return fail(TAO::Minor::BAD_TYPECODE_KIND);
    }
  }

  TAO_InputCDR &cdr_;
  Decoded_Graph *graph_ = nullptr;
  Decoded_TypeCode *nodes_root_ = nullptr;
  std::vector<std::pair<const char *, CORBA::TypeCode_ptr>> seen_;
  std::vector<const CORBA::TypeCode *> open_;  // the TypeCodes being read, outermost first
  unsigned depth_ = 0;
};

}  // namespace

bool CORBA::TypeCode::tao_marshal(TAO_OutputCDR &cdr, CORBA::ULong offset) const {
  Writer w(cdr);
  try {
    return w.write_params_at(this, offset);
  } catch (const CORBA::Exception &) {
    cdr.error(TAO::CDR_Error::BadParam, TAO::Minor::BAD_TYPECODE_KIND);
    return false;
  }
}

bool CORBA::TypeCode::tao_marshal_kind(TAO_OutputCDR &cdr) const {
  return TAO::pad_zero(cdr, 4) && cdr.write_ulong(kind_);
}

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::TypeCode_ptr tc) {
  Writer w(cdr);
  try {
    return w.write(tc);
  } catch (const CORBA::Exception &) {
    // A TypeCode that cannot answer the queries of its own kind.
    cdr.error(TAO::CDR_Error::BadParam, TAO::Minor::BAD_TYPECODE_KIND);
    return false;
  }
}

namespace {
// The reader keeps positions in the stream (indirections point back into
// the TypeCode): on a stream decoded as it arrives, the whole TypeCode is
// made readable in one run first. Its kind, and for a complex kind the
// length of its encapsulation, tell how long it is.
bool make_readable(TAO_InputCDR &cdr) {
  if (cdr.source() == nullptr) return true;
  if (cdr.align_read_ptr(4) != 0 || !cdr.ensure(4)) return false;
  CORBA::ULong kind = 0, length = 0;
  {
    TAO_InputCDR peek(cdr);
    if (!peek.read_ulong(kind) || kind == INDIRECTION || !is_complex(kind)) return true;
  }
  if (!cdr.ensure(8)) return false;
  TAO_InputCDR peek(cdr);
  if (!peek.read_ulong(kind) || !peek.read_ulong(length)) return false;
  if (length > cdr.available() - 8) {
    cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::BAD_ENCAPSULATION);
    return false;
  }
  return cdr.ensure(8 + size_t(length));
}
}  // namespace

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::TypeCode_ptr &tc) {
  tc = nullptr;
  if (!make_readable(cdr)) {
    if (cdr.error() == TAO::CDR_Error::None || cdr.good_bit())
      cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return false;
  }
  Reader r(cdr);
  try {
    const bool ok = r.read_root(tc);
    cdr.settle();
    return ok;
  } catch (const std::bad_alloc &) {
    cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
}
