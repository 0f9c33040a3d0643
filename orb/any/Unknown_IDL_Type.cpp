// TAO::Unknown_IDL_Type and the TypeCode-driven value walker; the Any's CDR
// operators.
#include "orb/any/Unknown_IDL_Type.h"

#include "orb/any/Any.h"
#include "orb/any/Any_Dual_Impl_T.h"
#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/CDR_Padding.h"
#include "orb/cdr/CDR.h"
#include "orb/core/String.h"
#include "orb/cdr/Encapsulation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Deeper values (recursive types) are taken as hostile.
constexpr unsigned MAX_VALUE_DEPTH = 256;
// Types read from a stream may share nodes, so a value's type can be
// exponentially larger than its TypeCode, and members without bytes (empty
// structs) consume nothing: the walk is bounded by steps as well as by bytes.
constexpr unsigned long BASE_STEPS = 100000;
constexpr unsigned long STEPS_PER_BYTE = 16;

class Walker {
 public:
  Walker(TAO_InputCDR &in, TAO_OutputCDR *out)
      : in_(in),
        out_(out),
        steps_left_(BASE_STEPS + STEPS_PER_BYTE * std::min<size_t>(in.available(), size_t(1) << 32)) {}

  bool walk(CORBA::TypeCode_ptr tc) {
    if (!tc) return fail(TAO::Minor::NIL_TYPECODE);
    if (depth_ >= MAX_VALUE_DEPTH || !step()) return fail(TAO::Minor::TYPECODE_TOO_DEEP);
    ++depth_;
    bool ok;
    try {
      ok = walk_kind(tc);
    } catch (const CORBA::Exception &) {
      ok = fail(TAO::Minor::BAD_TYPECODE_KIND);  // a TypeCode that cannot answer
    }
    --depth_;
    return ok;
  }

 private:
  bool fail(CORBA::ULong minor) {
    in_.error(TAO::CDR_Error::Marshal, minor);
    return false;
  }
  bool truncated() { return fail(TAO::Minor::CDR_TRUNCATED); }
  bool step() {
    if (steps_left_ == 0) return false;
    --steps_left_;
    return true;
  }

  template <typename T, typename R, typename W>
  bool copy(R read, W write, size_t align) {
    T v;
    if (!(in_.*read)(v)) return truncated();
    return !out_ || (TAO::pad_zero(*out_, align) && (out_->*write)(v));
  }

  bool copy_ulong(CORBA::ULong &v) {
    if (!in_.read_ulong(v)) return truncated();
    return !out_ || (TAO::pad_zero(*out_, 4) && out_->write_ulong(v));
  }

  // A long double is carried as its 16 wire bytes (the host's type may hold
  // fewer), reversed when the two streams' byte orders differ.
  bool copy_long_double() {
    CORBA::Octet raw[16];
    if (in_.align_read_ptr(8) != 0 || !in_.read_octet_array(raw, 16)) return truncated();
    if (!out_) return true;
    if (in_.byte_order() != out_->byte_order())
      for (int k = 0; k < 8; ++k) std::swap(raw[k], raw[15 - k]);
    return TAO::pad_zero(*out_, 8) && out_->write_octet_array(raw, 16);
  }

  bool copy_octets(size_t n) {
    if (n > in_.available()) return fail(TAO::Minor::CDR_LENGTH_TOO_LARGE);
    if (n <= in_.length()) {
      const char *p = in_.rd_ptr();
      if (!in_.skip_bytes(n)) return truncated();
      return !out_ || out_->write_octet_array(reinterpret_cast<const CORBA::Octet *>(p), n);
    }
    // Bytes still to arrive: in pieces, as the window fills.
    CORBA::Octet piece[512];
    while (n != 0) {
      const size_t k = std::min(n, sizeof piece);
      if (!in_.read_octet_array(piece, static_cast<CORBA::ULong>(k))) return truncated();
      if (out_ && !out_->write_octet_array(piece, k)) return false;
      n -= k;
    }
    return true;
  }

  // Types whose values have no bytes at all: looping over their elements
  // would consume nothing.
  bool zero_size(CORBA::TypeCode_ptr tc, unsigned depth = 0) {
    if (!tc || depth > 32 || !step()) return false;
    switch (tc->kind()) {
      case CORBA::tk_null:
      case CORBA::tk_void:
        return true;
      case CORBA::tk_struct: {
        for (CORBA::ULong i = 0, n = tc->member_count(); i < n; ++i) {
          CORBA::TypeCode_var mt = tc->member_type(i);
          if (!zero_size(mt.in(), depth + 1)) return false;
        }
        return true;
      }
      case CORBA::tk_array: {
        if (tc->length() == 0) return true;
        CORBA::TypeCode_var ct = tc->content_type();
        return zero_size(ct.in(), depth + 1);
      }
      case CORBA::tk_alias: {
        CORBA::TypeCode_var ct = tc->content_type();
        return zero_size(ct.in(), depth + 1);
      }
      default:
        return false;
    }
  }

  bool walk_members(CORBA::TypeCode_ptr tc) {
    for (CORBA::ULong i = 0, n = tc->member_count(); i < n; ++i) {
      CORBA::TypeCode_var mt = tc->member_type(i);
      if (!walk(mt.in())) return false;
    }
    return true;
  }

  bool walk_elements(CORBA::TypeCode_ptr element, CORBA::ULong n) {
    if (n == 0 || zero_size(element)) return true;
    for (CORBA::ULong i = 0; i < n; ++i)
      if (!walk(element)) return false;
    return true;
  }

  bool walk_string() {
    CORBA::String_var s;
    if (!(in_ >> s.out())) return false;
    return !out_ || (TAO::pad_zero(*out_, 4) && (*out_ << s.in()));
  }

  // An exception's value is its repository id, then its members, or (from
  // some peers, omniORB among them) the members only; the copy kept gets the
  // id, so that every exception held here has the one form.
  bool walk_exception_id(CORBA::TypeCode_ptr tc) {
    // The id is looked at in place: have it readable whole first.
    if (in_.source() != nullptr && in_.align_read_ptr(4) == 0 && in_.ensure(4)) {
      TAO_InputCDR peek(in_);
      CORBA::ULong len = 0;
      if (peek.read_ulong(len) && len <= in_.available() - 4) in_.ensure(4 + size_t(len));
    }
    switch (TAO::exception_form(in_, tc)) {
      case TAO::Exception_Form::Id_First: {
        const bool ok = walk_string();
        in_.settle();
        return ok;
      }
      case TAO::Exception_Form::Neither:
        return fail(TAO::Minor::BAD_TYPECODE_KIND);
      case TAO::Exception_Form::Members_Only:
        break;
    }
    return !out_ || (TAO::pad_zero(*out_, 4) && (*out_ << tc->id()));
  }

  bool walk_wstring() {
    CORBA::WString_var s;
    if (!(in_ >> s.out())) return false;
    return !out_ || (TAO::pad_zero(*out_, 4) && (*out_ << s.in()));
  }

  bool walk_objref() {
    std::string type_id;
    if (!TAO::Encapsulation::read_string(in_, type_id)) return truncated();
    if (out_ && !(TAO::pad_zero(*out_, 4) && TAO::Encapsulation::write_string(*out_, type_id)))
      return false;
    CORBA::ULong n = 0;
    if (!copy_ulong(n)) return false;
    if (n > in_.available() / 8) return fail(TAO::Minor::CDR_LENGTH_TOO_LARGE);
    for (CORBA::ULong i = 0; i < n; ++i) {
      CORBA::ULong tag = 0, len = 0;
      if (!copy_ulong(tag) || !copy_ulong(len) || !copy_octets(len)) return false;
    }
    return true;
  }

  // The discriminator's value widened to 64 bits, so labels compare by value.
  bool read_discriminator(CORBA::TCKind kind, CORBA::ULongLong &v) {
    switch (kind) {
      case CORBA::tk_short: { CORBA::Short x; if (!in_.read_short(x)) return truncated(); v = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(x)); return !out_ || (TAO::pad_zero(*out_, 2) && out_->write_short(x)); }
      case CORBA::tk_ushort: { CORBA::UShort x; if (!in_.read_ushort(x)) return truncated(); v = x; return !out_ || (TAO::pad_zero(*out_, 2) && out_->write_ushort(x)); }
      case CORBA::tk_long: { CORBA::Long x; if (!in_.read_long(x)) return truncated(); v = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(x)); return !out_ || (TAO::pad_zero(*out_, 4) && out_->write_long(x)); }
      case CORBA::tk_ulong:
      case CORBA::tk_enum: { CORBA::ULong x; if (!copy_ulong(x)) return false; v = x; return true; }
      case CORBA::tk_longlong:
      case CORBA::tk_ulonglong: { CORBA::ULongLong x; if (!in_.read_ulonglong(x)) return truncated(); v = x; return !out_ || (TAO::pad_zero(*out_, 8) && out_->write_ulonglong(x)); }
      case CORBA::tk_boolean: { CORBA::Boolean x; if (!in_.read_boolean(x)) return truncated(); v = x ? 1 : 0; return !out_ || out_->write_boolean(x); }
      case CORBA::tk_char: { CORBA::Char x; if (!in_.read_char(x)) return truncated(); v = static_cast<unsigned char>(x); return !out_ || out_->write_char(x); }
      case CORBA::tk_wchar: { CORBA::WChar x; if (!in_.read_wchar(x)) return truncated(); v = static_cast<CORBA::ULongLong>(x); return !out_ || out_->write_wchar(x); }
      default: return fail(TAO::Minor::BAD_TYPECODE_KIND);
    }
  }

  // A label's value read back in the discriminator's kind.
  static bool label_value(const CORBA::Any &label, CORBA::TCKind kind, CORBA::ULongLong &v) {
    if (!label.impl()) return false;
    TAO_OutputCDR tmp;
    if (!label.impl()->marshal_value(tmp)) return false;
    TAO_InputCDR rd(tmp);
    switch (kind) {
      case CORBA::tk_short: { CORBA::Short x; if (!rd.read_short(x)) return false; v = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(x)); return true; }
      case CORBA::tk_ushort: { CORBA::UShort x; if (!rd.read_ushort(x)) return false; v = x; return true; }
      case CORBA::tk_long: { CORBA::Long x; if (!rd.read_long(x)) return false; v = static_cast<CORBA::ULongLong>(static_cast<CORBA::LongLong>(x)); return true; }
      case CORBA::tk_ulong: case CORBA::tk_enum: { CORBA::ULong x; if (!rd.read_ulong(x)) return false; v = x; return true; }
      case CORBA::tk_longlong: case CORBA::tk_ulonglong: return rd.read_ulonglong(v);
      case CORBA::tk_boolean: { CORBA::Boolean x; if (!rd.read_boolean(x)) return false; v = x ? 1 : 0; return true; }
      case CORBA::tk_char: { CORBA::Char x; if (!rd.read_char(x)) return false; v = static_cast<unsigned char>(x); return true; }
      case CORBA::tk_wchar: { CORBA::WChar x; if (!rd.read_wchar(x)) return false; v = static_cast<CORBA::ULongLong>(x); return true; }
      default: return false;
    }
  }

  bool walk_union(CORBA::TypeCode_ptr tc) {
    CORBA::TypeCode_var disc = tc->discriminator_type();
    CORBA::TypeCode_var hold;
    CORBA::TypeCode_ptr d = disc.in();
    for (unsigned i = 0; d && d->kind() == CORBA::tk_alias; ++i) {
      if (i >= 32) return fail(TAO::Minor::BAD_TYPECODE_KIND);
      hold = d->content_type();
      d = hold.in();
    }
    if (!d) return fail(TAO::Minor::NIL_TYPECODE);
    const CORBA::TCKind dk = d->kind();
    CORBA::ULongLong v = 0;
    if (!read_discriminator(dk, v)) return false;
    const CORBA::Long default_index = tc->default_index();
    CORBA::Long chosen = -1;
    for (CORBA::ULong i = 0, n = tc->member_count(); i < n && chosen < 0; ++i) {
      if (static_cast<CORBA::Long>(i) == default_index) continue;
      CORBA::Any_var label = tc->member_label(i);
      CORBA::ULongLong lv = 0;
      if (label.ptr() && label_value(*label.ptr(), dk, lv) && lv == v)
        chosen = static_cast<CORBA::Long>(i);
    }
    if (chosen < 0) chosen = default_index;
    if (chosen < 0) return true;  // no member for this discriminator
    CORBA::TypeCode_var mt = tc->member_type(static_cast<CORBA::ULong>(chosen));
    return walk(mt.in());
  }

  // A wide character's alignment depends on the GIOP version of the copy.
  bool copy_wchar(CORBA::TypeCode_ptr tc) {
    CORBA::WChar v;
    if (!in_.read_wchar(v)) return truncated();
    return !out_ || (TAO::pad_zero(*out_, TAO::value_alignment(tc, *out_)) &&
                     out_->write_wchar(v));
  }

  // An Any: its TypeCode, then a value of that type.
  bool walk_any() {
    CORBA::TypeCode_var inner;
    if (!(in_ >> inner.out())) return false;
    if (out_ && !(*out_ << inner.in())) return false;
    return walk(inner.in());
  }

  bool walk_typecode() {
    CORBA::TypeCode_var inner;
    if (!(in_ >> inner.out())) return false;
    return !out_ || (*out_ << inner.in());
  }

  bool walk_principal() {
    CORBA::ULong n = 0;
    return copy_ulong(n) && copy_octets(n);
  }

  // The count, checked against the bound and the bytes left, then the
  // elements.
  bool walk_sequence(CORBA::TypeCode_ptr tc) {
    CORBA::ULong n = 0;
    if (!copy_ulong(n)) return false;
    const CORBA::ULong bound = tc->length();
    if (bound != 0 && n > bound) return fail(TAO::Minor::CDR_LENGTH_TOO_LARGE);
    CORBA::TypeCode_var element = tc->content_type();
    if (!zero_size(element.in()) && n > in_.available())
      return fail(TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return walk_elements(element.in(), n);
  }

  bool walk_kind(CORBA::TypeCode_ptr tc) {
    switch (tc->kind()) {
      case CORBA::tk_null:
      case CORBA::tk_void:
        return true;
      case CORBA::tk_short:
        return copy<CORBA::Short>(&TAO_InputCDR::read_short, &ACE_OutputCDR::write_short, 2);
      case CORBA::tk_ushort:
        return copy<CORBA::UShort>(&TAO_InputCDR::read_ushort, &ACE_OutputCDR::write_ushort, 2);
      case CORBA::tk_long:
      case CORBA::tk_ulong:
      case CORBA::tk_float:
      case CORBA::tk_enum: {
        CORBA::ULong v;
        return copy_ulong(v);
      }
      case CORBA::tk_longlong:
      case CORBA::tk_ulonglong:
      case CORBA::tk_double:
        return copy<CORBA::ULongLong>(&TAO_InputCDR::read_ulonglong,
                                      &ACE_OutputCDR::write_ulonglong, 8);
      case CORBA::tk_longdouble:
        return copy_long_double();
      case CORBA::tk_boolean:
        return copy<CORBA::Boolean>(&TAO_InputCDR::read_boolean, &ACE_OutputCDR::write_boolean, 1);
      case CORBA::tk_char:
        return copy<CORBA::Char>(&TAO_InputCDR::read_char, &ACE_OutputCDR::write_char, 1);
      case CORBA::tk_octet:
        return copy<CORBA::Octet>(&TAO_InputCDR::read_octet, &ACE_OutputCDR::write_octet, 1);
      case CORBA::tk_wchar:
        return copy_wchar(tc);
      case CORBA::tk_string:
        return walk_string();
      case CORBA::tk_wstring:
        return walk_wstring();
      case CORBA::tk_any:
        return walk_any();
      case CORBA::tk_TypeCode:
        return walk_typecode();
      case CORBA::tk_Principal:
        return walk_principal();
      case CORBA::tk_objref:
        return walk_objref();
      case CORBA::tk_except:
        if (!walk_exception_id(tc)) return false;
        return walk_members(tc);
      case CORBA::tk_struct:
        return walk_members(tc);
      case CORBA::tk_union:
        return walk_union(tc);
      case CORBA::tk_sequence:
        return walk_sequence(tc);
      case CORBA::tk_array: {
        CORBA::TypeCode_var element = tc->content_type();
        return walk_elements(element.in(), tc->length());
      }
      case CORBA::tk_alias: {
        CORBA::TypeCode_var content = tc->content_type();
        return walk(content.in());
      }
      case CORBA::tk_fixed:
        return copy_octets(static_cast<size_t>(tc->fixed_digits()) / 2 + 1);
      default:
        // Value types, abstract interfaces and the rest cannot be carried.
        return fail(TAO::Minor::BAD_TYPECODE_KIND);
    }
  }

  TAO_InputCDR &in_;
  TAO_OutputCDR *out_;
  unsigned depth_ = 0;
  unsigned long steps_left_;
};

// Whether a value of type tc may begin with a string (so a leading string
// can be its first member).
bool may_begin_with_string(CORBA::TypeCode_ptr tc, unsigned depth = 0) {
  if (!tc || depth > 32) return true;
  switch (tc->kind()) {
    case CORBA::tk_string:
    case CORBA::tk_wstring:
    case CORBA::tk_objref:  // its type id
    case CORBA::tk_except:
      return true;
    case CORBA::tk_struct: {
      // A first member without bytes (an empty struct) is not looked past.
      if (tc->member_count() == 0) return false;
      CORBA::TypeCode_var mt = tc->member_type(0);
      return may_begin_with_string(mt.in(), depth + 1);
    }
    case CORBA::tk_alias:
    case CORBA::tk_array: {
      CORBA::TypeCode_var ct = tc->content_type();
      return may_begin_with_string(ct.in(), depth + 1);
    }
    default:
      return false;
  }
}

// A CORBA string of printable characters shaped "<format>:<rest>", as every
// form of repository id is.
bool repository_id_shape(const char *p, CORBA::ULong len) {
  if (len < 4 || p[len - 1] != '\0') return false;
  CORBA::ULong colon = 0;
  for (CORBA::ULong i = 0; i + 1 < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c <= 0x20 || c >= 0x7f) return false;
    if (c == ':' && colon == 0) colon = i;
    if (colon == 0 && c != ':' && !std::isalnum(c) && c != '_') return false;
  }
  return colon > 0 && colon + 2 < len;
}

}  // namespace

namespace TAO {

namespace details {
CORBA::TypeCode_ptr unaliased_type(CORBA::TypeCode_ptr tc, CORBA::TypeCode_var &hold) {
  for (unsigned i = 0; tc && tc->kind() == CORBA::tk_alias; ++i) {
    if (i >= 32) return nullptr;
    hold = tc->content_type();
    tc = hold.in();
  }
  return tc;
}
}  // namespace details

Exception_Form exception_form(const TAO_InputCDR &cdr, CORBA::TypeCode_ptr tc) {
  try {
    TAO_InputCDR peek(cdr);
    CORBA::ULong len = 0;
    if (!peek.read_ulong(len) || len == 0 || len > peek.length())
      return Exception_Form::Members_Only;
    const char *p = peek.rd_ptr();
    const char *id = tc ? tc->id() : "";
    if (len == std::strlen(id) + 1 && std::memcmp(p, id, len) == 0) return Exception_Form::Id_First;
    if (!repository_id_shape(p, len) || !tc || tc->member_count() == 0)
      return Exception_Form::Members_Only;
    CORBA::TypeCode_var first = tc->member_type(0);
    return may_begin_with_string(first.in()) ? Exception_Form::Members_Only
                                             : Exception_Form::Neither;
  } catch (const CORBA::Exception &) {
    return Exception_Form::Neither;  // a TypeCode that cannot answer
  }
}

bool walk_value(TAO_InputCDR &in, TAO_OutputCDR *out, CORBA::TypeCode_ptr tc) {
  Walker w(in, out);
  return w.walk(tc);
}

Unknown_IDL_Type::Unknown_IDL_Type(CORBA::TypeCode_ptr tc, const char *bytes, size_t length,
                                   size_t pad, const TAO_InputCDR &from)
    : Any_Impl(tc),
      buffer_(new CORBA::ULongLong[(pad + length) / 8 + 1]),
      pad_(pad),
      length_(length),
      byte_order_(from.byte_order()),
      major_(from.major_version()),
      minor_(from.minor_version()),
      char_translator_(from.char_translator()),
      wchar_translator_(from.wchar_translator()),
      object_(nullptr),
      object_decoded_(false) {
  if (length) std::memcpy(reinterpret_cast<char *>(buffer_.get()) + pad, bytes, length);
}


Unknown_IDL_Type *Unknown_IDL_Type::read(TAO_InputCDR &cdr, CORBA::TypeCode_ptr tc) {
  if (cdr.source() != nullptr) {
    // A message decoded as it arrives holds no value whole: the value is
    // copied as it is walked, into a stream whose offsets have the same
    // alignment as the value's, in this host's byte order.
    const size_t pad = reinterpret_cast<std::uintptr_t>(cdr.rd_ptr()) % 8;
    TAO_OutputCDR out(0, ACE_CDR::BYTE_ORDER_NATIVE, cdr.major_version(), cdr.minor_version());
    out.codesets(cdr.char_translator(), cdr.wchar_translator());
    static const CORBA::Octet zeros[8] = {};
    if (!out.write_octet_array(zeros, pad)) return nullptr;
    if (!walk_value(cdr, &out, tc)) return nullptr;
    TAO_InputCDR copy(out);
    Unknown_IDL_Type *impl = new (std::nothrow)
        Unknown_IDL_Type(tc, copy.rd_ptr() + pad, copy.length() - pad, pad, copy);
    if (!impl) cdr.error(CDR_Error::Marshal, Minor::CDR_LENGTH_TOO_LARGE);
    return impl;
  }
  const char *start = cdr.rd_ptr();
  if (!walk_value(cdr, nullptr, tc)) return nullptr;
  const size_t length = static_cast<size_t>(cdr.rd_ptr() - start);
  const size_t pad = reinterpret_cast<std::uintptr_t>(start) % 8;
  Unknown_IDL_Type *impl = new (std::nothrow) Unknown_IDL_Type(tc, start, length, pad, cdr);
  if (!impl) cdr.error(CDR_Error::Marshal, Minor::CDR_LENGTH_TOO_LARGE);
  return impl;
}

std::unique_ptr<TAO_InputCDR> Unknown_IDL_Type::stream() const {
  std::unique_ptr<TAO_InputCDR> cdr(new TAO_InputCDR(reinterpret_cast<const char *>(buffer_.get()),
                                                     pad_ + length_, byte_order_, major_, minor_));
  cdr->codesets(char_translator_, wchar_translator_);
  cdr->skip_bytes(pad_);
  return cdr;
}

CORBA::Boolean Unknown_IDL_Type::marshal_value(TAO_OutputCDR &cdr) {
  std::unique_ptr<TAO_InputCDR> in = this->stream();
  return walk_value(*in, &cdr, this->_tao_get_typecode());
}

CORBA::Boolean Unknown_IDL_Type::decode_encoded(Value_Decoder decode, void *target) const {
  std::unique_ptr<TAO_InputCDR> in = this->stream();
  try {
    return decode(*in, target) && in->length() == 0;
  } catch (const CORBA::Exception &) {
    return false;
  }
}

Any_Impl *Unknown_IDL_Type::decoded(const Decoding &how) const {
  std::lock_guard<std::mutex> guard(decoded_.lock);
  for (Any_Impl *kept : decoded_.impls)
    if (how.is_it(*kept, how.context)) return kept;
  decoded_.impls.reserve(decoded_.impls.size() + 1);
  Any_Impl *fresh = how.make(*this, how.context);
  if (fresh) decoded_.impls.push_back(fresh);
  return fresh;
}

Unknown_IDL_Type::Decoded_Values::~Decoded_Values() {
  for (Any_Impl *kept : impls) kept->_remove_ref();
}

// The alignment of a value's first primitive, so that the padding before it
// can be written as zeros (the value's own writer would leave it as it was).
size_t value_alignment(CORBA::TypeCode_ptr tc, const TAO_OutputCDR &cdr, unsigned depth) {
  if (!tc || depth > 32) return 1;
  try {
    switch (tc->kind()) {
      case CORBA::tk_short:
      case CORBA::tk_ushort:
        return 2;
      case CORBA::tk_wchar:
        return cdr.major_version() == 1 && cdr.minor_version() >= 2 ? 1 : 2;
      case CORBA::tk_longlong:
      case CORBA::tk_ulonglong:
      case CORBA::tk_double:
      case CORBA::tk_longdouble:
        return 8;
      case CORBA::tk_null:
      case CORBA::tk_void:
      case CORBA::tk_boolean:
      case CORBA::tk_char:
      case CORBA::tk_octet:
      case CORBA::tk_fixed:
        return 1;
      case CORBA::tk_struct: {
        if (tc->member_count() == 0) return 1;
        CORBA::TypeCode_var first = tc->member_type(0);
        return value_alignment(first.in(), cdr, depth + 1);
      }
      case CORBA::tk_union: {
        CORBA::TypeCode_var disc = tc->discriminator_type();
        return value_alignment(disc.in(), cdr, depth + 1);
      }
      case CORBA::tk_array: {
        // An empty array has no bytes, so no padding before it either.
        if (tc->length() == 0) return 1;
        CORBA::TypeCode_var content = tc->content_type();
        return value_alignment(content.in(), cdr, depth + 1);
      }
      case CORBA::tk_alias: {
        CORBA::TypeCode_var content = tc->content_type();
        return value_alignment(content.in(), cdr, depth + 1);
      }
      default:
        return 4;  // everything else starts with a ULong
    }
  } catch (const CORBA::Exception &) {
    return 1;
  }
}

}  // namespace TAO

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Any &any) {
  CORBA::TypeCode_ptr tc = any._tao_get_typecode();
  if (!(cdr << tc)) return false;
  TAO::Any_Impl *impl = any.impl();
  if (!impl) {
    // Only an empty Any (tk_null) has no content.
    return tc->kind() == CORBA::tk_null || tc->kind() == CORBA::tk_void;
  }
  if (!TAO::pad_zero(cdr, TAO::value_alignment(tc, cdr, 0)) || !impl->marshal_value(cdr)) {
    if (cdr.error() == TAO::CDR_Error::None)
      cdr.error(TAO::CDR_Error::BadParam, TAO::Minor::NULL_VALUE);
    return false;
  }
  return true;
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Any &any) {
  CORBA::TypeCode_var tc;
  if (!(cdr >> tc.out())) return false;
  TAO::Unknown_IDL_Type *impl = TAO::Unknown_IDL_Type::read(cdr, tc.in());
  if (!impl) return false;
  any.replace(impl);
  return true;
}
