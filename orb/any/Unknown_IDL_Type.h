// TAO::Unknown_IDL_Type: the content of an Any read from a stream, kept as
// the value's bytes together with the stream's byte order, GIOP version and
// code set translators. A typed extraction decodes the bytes once and the
// typed value is kept here, beside them (see Any_Impl); writing the Any
// again re-encodes the bytes by the TypeCode they came with, so it suits any
// target stream and never depends on what was extracted.
#ifndef SM_ORB_ANY_UNKNOWN_IDL_TYPE_H
#define SM_ORB_ANY_UNKNOWN_IDL_TYPE_H

#include "orb/any/Any_Impl.h"

#include <memory>
#include <mutex>
#include <vector>

class TAO_Char_Translator;
class TAO_WChar_Translator;

namespace TAO {

class Unknown_IDL_Type : public Any_Impl {
 public:
  // Reads one value of type tc from cdr (checking it against the TypeCode)
  // and keeps its bytes; null (with the stream's failure reason set) when
  // the value is malformed or of a kind that cannot be carried.
  static Unknown_IDL_Type *read(TAO_InputCDR &cdr, CORBA::TypeCode_ptr tc);

  CORBA::Boolean marshal_value(TAO_OutputCDR &cdr) override;
  bool encoded() const override { return true; }
  // The decoder must consume the value exactly.
  CORBA::Boolean decode_encoded(Value_Decoder decode, void *target) const override;
  // Safe to call from several threads at once.
  Any_Impl *decoded(const Decoding &how) const override;
  // For object references: the reference, decoded once and kept.
  CORBA::Boolean to_object(CORBA::Object_ptr &obj) const override;

  // A stream over the value (for the value walkers and tests).
  std::unique_ptr<TAO_InputCDR> stream() const;

 protected:
  ~Unknown_IDL_Type() override;

 private:
  Unknown_IDL_Type(CORBA::TypeCode_ptr tc, const char *bytes, size_t length, size_t pad,
                   const TAO_InputCDR &from);

  std::unique_ptr<CORBA::ULongLong[]> buffer_;  // 8-aligned; the value at pad_
  size_t pad_;
  size_t length_;
  int byte_order_;
  CORBA::Octet major_;
  CORBA::Octet minor_;
  TAO_Char_Translator *char_translator_;  // process-wide instances
  TAO_WChar_Translator *wchar_translator_;

  // The typed impls decoded from the bytes, one per C++ type extracted.
  class Decoded_Values {
   public:
    Decoded_Values() = default;
    Decoded_Values(const Decoded_Values &) = delete;
    Decoded_Values &operator=(const Decoded_Values &) = delete;
    ~Decoded_Values();
    std::mutex lock;
    std::vector<Any_Impl *> impls;  // counted
  };
  mutable Decoded_Values decoded_;

  mutable std::mutex object_lock_;
  mutable CORBA::Object_ptr object_;  // decoded reference, owned
  mutable bool object_decoded_;
};

// Copies (out non-null) or skips (out null) one value of type tc, checking
// it against the TypeCode. False on malformed input or a kind that cannot be
// carried (value types); the failing stream records why.
bool walk_value(TAO_InputCDR &in, TAO_OutputCDR *out, CORBA::TypeCode_ptr tc);

namespace details {
// tc with its aliases taken off (hold keeps the result alive); null past 32
// levels of alias.
CORBA::TypeCode_ptr unaliased_type(CORBA::TypeCode_ptr tc, CORBA::TypeCode_var &hold);
}  // namespace details

// The alignment of the first primitive of a value of type tc on `cdr`.
size_t value_alignment(CORBA::TypeCode_ptr tc, const TAO_OutputCDR &cdr, unsigned depth = 0);

}  // namespace TAO

#endif
