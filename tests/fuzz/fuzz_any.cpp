// Anys on the wire. Input: one byte that picks the mode and byte order, then:
//  mode 0  an Any (TypeCode, then value) as a peer would send it: what reads
//          must write again, read back to an equal type (equal(), and node
//          for node as a walk apart from equal() sees it) and the same
//          bytes; typed extractions of many types, refused or not, leave
//          the bytes it writes as they were;
//  mode 1  a kind byte and a numeric value's bytes: the value passes through
//          an Any (inserted, marshalled, read back, extracted) bit for bit;
//  mode 2  a long double's 16 wire bytes: they pass through an Any read off
//          a stream and written again unchanged;
//  mode 3  a long and a repository id: an exception with that id and that
//          member reads the same from either form peers write.
#include "Fuzz_Support.h"

#include "orb/any/Any_Minor_Codes.h"
#include "orb/any/TypeCode_Struct.h"

#include <cstring>
#include <type_traits>

namespace {

// A TypeCode too large to write (shared nodes written out in full) is
// refused by name; any other failure to write what was read is a finding.
bool written(TAO_OutputCDR &out, const CORBA::Any &any) {
  if (out << any) return true;
  fuzz::check(out.error_minor() == TAO::Minor::TYPECODE_TOO_DEEP, "an Any read does not write");
  return false;
}

// Reads an Any from `wire` (native order), which must be whole; null when
// it does not read.
bool read_whole(const std::string &wire, CORBA::Any &any) {
  fuzz::Input in(reinterpret_cast<const uint8_t *>(wire.data()), wire.size(),
                 ACE_CDR::BYTE_ORDER_NATIVE);
  if (!(in.cdr() >> any)) return false;
  fuzz::check(in.cdr().length() == 0, "a written Any reads short");
  return true;
}

std::string rewritten(const CORBA::Any &any) {
  TAO_OutputCDR out;
  fuzz::check(out << any, "a re-read Any does not write");
  return fuzz::bytes_of(out);
}

template <class T>
void extract_value(const CORBA::Any &any) {
  T v;
  (void)(any >>= v);
}

template <class T>
void extract_pointer(const CORBA::Any &any) {
  const T *p = nullptr;
  (void)(any >>= p);
}

// Extractions as the basic types, strings, Anys, TypeCodes and some of the
// module's types (an exception, records, sequences, an enum, an interface).
void extract_all(const CORBA::Any &any) {
  extract_value<CORBA::Short>(any);
  extract_value<CORBA::UShort>(any);
  extract_value<CORBA::Long>(any);
  extract_value<CORBA::ULong>(any);
  extract_value<CORBA::LongLong>(any);
  extract_value<CORBA::ULongLong>(any);
  extract_value<CORBA::Float>(any);
  extract_value<CORBA::Double>(any);
  extract_value<Norvsm::SystemMode>(any);
  CORBA::Boolean b;
  CORBA::Octet o;
  CORBA::Char c;
  CORBA::WChar wc;
  (void)(any >>= CORBA::Any::to_boolean(b));
  (void)(any >>= CORBA::Any::to_octet(o));
  (void)(any >>= CORBA::Any::to_char(c));
  (void)(any >>= CORBA::Any::to_wchar(wc));
  const char *s = nullptr;
  const CORBA::WChar *ws = nullptr;
  (void)(any >>= s);
  (void)(any >>= ws);
  (void)(any >>= CORBA::Any::to_string(s, 8));
  (void)(any >>= CORBA::Any::to_wstring(ws, 8));
  extract_pointer<CORBA::Any>(any);
  CORBA::TypeCode_ptr tc = nullptr;
  (void)(any >>= tc);
  extract_pointer<Norvsm::SM_LOGIN_FAILURE>(any);
  extract_pointer<Norvsm::TimeRange_T>(any);
  extract_pointer<Norvsm::TimeRangeSeq>(any);
  extract_pointer<Norvsm::UserName>(any);
  extract_pointer<Norvsm::SecurityToken>(any);
  Norvsm::ProductSessionManager_ptr proxy = nullptr;
  (void)(any >>= proxy);
}

void any_from_wire(const uint8_t *data, size_t size, int order) {
  fuzz::Input in(data, size, order);
  CORBA::Any any;
  if (!(in.cdr() >> any)) return;
  TAO_OutputCDR first;
  if (!written(first, any)) return;
  std::string wire = fuzz::bytes_of(first);

  CORBA::Any back;
  if (!read_whole(wire, back)) fuzz::finding("a written Any does not read back");
  CORBA::TypeCode_var t1 = any.type(), t2 = back.type();
  if (wire.size() < 16384) {
    fuzz::check(t1->equal(t2.in()), "an Any's TypeCode changes on a round trip");
    fuzz::check(fuzz::compare_shapes(t1.in(), t2.in()) != fuzz::Shape::Differ,
                "an Any's TypeCode describes another type after a round trip");
  }
  std::string again = rewritten(back);
  if (again != wire) {
    fuzz::dump("first", wire);
    fuzz::dump("second", again);
    fuzz::finding("a re-read Any writes different bytes");
  }

  // A read-only query changes nothing the Any sends, whether it succeeds
  // or not (a peer's version of a type may have another layout).
  extract_all(any);
  extract_all(back);
  const std::string after = rewritten(any);
  if (after != wire) {
    fuzz::dump("before", wire);
    fuzz::dump("after", after);
    fuzz::finding("a typed extraction changes what an Any writes");
  }
  fuzz::check(rewritten(back) == wire, "a typed extraction changes what a re-read Any writes");

  // A reference comes out as a duplicate the caller owns, whatever the Any
  // does afterwards; the plain operator lends the Any's own.
  CORBA::Object_var owned;
  if (back >>= CORBA::Any::to_object(owned.out())) {
    CORBA::Object_ptr lent = CORBA::Object::_nil();
    fuzz::check(back >>= lent, "to_object extracts what the plain operator refuses");
    fuzz::check(lent == owned.in(), "to_object and the plain operator give other references");
    back = CORBA::Any();
    any = CORBA::Any();
    if (!CORBA::is_nil(owned.in()))
      fuzz::check(owned->_refcount_value() >= 1, "a reference from to_object died with its Any");
  }
}

// exception E { long reason; } under the id the input gives (any format):
// the form with the id and the form without read back to the same value,
// end where they should and write the standard form.
struct Exception_Type {
  std::string id;
  TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> field[1] = {
      {"reason", &CORBA::_tc_long}};
  TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *,
                        TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> const *,
                        TAO::Null_RefCount_Policy>
      tc;
  explicit Exception_Type(std::string i) : id(std::move(i)), tc(CORBA::tk_except, id.c_str(), "E", field, 1) {}
};

void exception_forms(const uint8_t *data, size_t size) {
  if (size < 5) return;
  CORBA::Long reason;
  std::memcpy(&reason, data, 4);
  std::string id(reinterpret_cast<const char *>(data + 4), size - 4);
  if (id.find('\0') != std::string::npos) return;
  Exception_Type type(id);
  TAO_OutputCDR id_first, members_only;
  fuzz::check((id_first << static_cast<CORBA::TypeCode_ptr>(&type.tc)) && (id_first << id.c_str()) &&
                  id_first.write_long(reason),
              "cannot build an exception's standard form");
  fuzz::check((members_only << static_cast<CORBA::TypeCode_ptr>(&type.tc)) &&
                  members_only.write_long(reason),
              "cannot build an exception's members-only form");
  const std::string standard = fuzz::bytes_of(id_first);
  for (const std::string &wire : {standard, fuzz::bytes_of(members_only)}) {
    fuzz::Input in(reinterpret_cast<const uint8_t *>(wire.data()), wire.size(),
                   ACE_CDR::BYTE_ORDER_NATIVE);
    CORBA::Any any;
    fuzz::check(in.cdr() >> any, "an exception in an Any does not read");
    fuzz::check(in.cdr().length() == 0, "an exception in an Any reads short or long");
    TAO_OutputCDR out;
    fuzz::check(out << any, "an exception in an Any does not write");
    fuzz::check(fuzz::bytes_of(out) == standard, "an exception in an Any changes its value");
  }
}

template <class T>
void numeric(const uint8_t *data, size_t size) {
  T v;
  if (size < sizeof v) return;
  std::memcpy(&v, data, sizeof v);
  CORBA::Any any;
  any <<= v;
  TAO_OutputCDR out;
  fuzz::check(out << any, "an Any of a number does not marshal");
  TAO_InputCDR in(out);
  CORBA::Any back;
  fuzz::check(in >> back, "an Any of a number does not read back");
  T w;
  std::memset(&w, 0x5a, sizeof w);
  fuzz::check(back >>= w, "a number read back does not extract");
  fuzz::check(std::memcmp(&v, &w, sizeof v) == 0, "a number changes its bits through an Any");
}

// Octets, characters and booleans go in and out through their helpers.
template <class From, class To, class T>
void wrapped(const uint8_t *data, size_t size) {
  if (size < 1) return;
  T v = static_cast<T>(data[0]);
  if (std::is_same<From, CORBA::Any::from_boolean>::value) v = static_cast<T>(data[0] & 1);
  CORBA::Any holder;
  holder <<= From(v);
  TAO_OutputCDR out;
  fuzz::check(out << holder, "an Any of an octet-sized value does not marshal");
  TAO_InputCDR in(out);
  CORBA::Any back;
  fuzz::check(in >> back, "an Any of an octet-sized value does not read back");
  T w{};
  fuzz::check(back >>= To(w), "an octet-sized value read back does not extract");
  fuzz::check(v == w, "an octet-sized value changes through an Any");
}

void number(const uint8_t *data, size_t size) {
  if (size < 1) return;
  const uint8_t kind = data[0];
  ++data;
  --size;
  switch (kind % 11) {
    case 0: return numeric<CORBA::Short>(data, size);
    case 1: return numeric<CORBA::UShort>(data, size);
    case 2: return numeric<CORBA::Long>(data, size);
    case 3: return numeric<CORBA::ULong>(data, size);
    case 4: return numeric<CORBA::LongLong>(data, size);
    case 5: return numeric<CORBA::ULongLong>(data, size);
    case 6: return numeric<CORBA::Float>(data, size);
    case 7: return numeric<CORBA::Double>(data, size);
    case 8: return wrapped<CORBA::Any::from_octet, CORBA::Any::to_octet, CORBA::Octet>(data, size);
    case 9: return wrapped<CORBA::Any::from_char, CORBA::Any::to_char, CORBA::Char>(data, size);
    default: return wrapped<CORBA::Any::from_boolean, CORBA::Any::to_boolean, CORBA::Boolean>(data, size);
  }
}

void long_double(const uint8_t *data, size_t size, int order) {
  if (size < 16) return;
  // tk_longdouble in the stream's byte order, padding, the 16 bytes
  uint8_t wire[24] = {0};
  wire[order == 1 ? 0 : 3] = CORBA::tk_longdouble;
  std::memcpy(wire + 8, data, 16);
  fuzz::Input input(wire, sizeof wire, order);
  TAO_InputCDR &in = input.cdr();
  CORBA::Any any;
  fuzz::check(in >> any, "a long double in an Any does not read");
  TAO_OutputCDR out;  // native order
  fuzz::check(out << any, "a long double in an Any does not write");
  const std::string written = fuzz::bytes_of(out);
  fuzz::check(written.size() == 24, "a long double in an Any writes the wrong size");
  uint8_t expected[16];
  for (int i = 0; i < 16; ++i)
    expected[i] = order == ACE_CDR::BYTE_ORDER_NATIVE ? data[i] : data[15 - i];
  fuzz::check(std::memcmp(written.data() + 8, expected, 16) == 0,
              "a long double changes its bytes through an Any");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int order = (data[0] & 0x80) ? !ACE_CDR::BYTE_ORDER_NATIVE : ACE_CDR::BYTE_ORDER_NATIVE;
  switch ((data[0] & 0x7f) % 4) {
    case 0: any_from_wire(data + 1, size - 1, order); break;
    case 1: number(data + 1, size - 1); break;
    case 2: long_double(data + 1, size - 1, order); break;
    default: exception_forms(data + 1, size - 1); break;
  }
  return 0;
}
