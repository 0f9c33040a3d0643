// The runtime's CDR streams: ACE's streams plus the GIOP version, the code
// set translators, the reason of a failure, and (for input) the ORB core
// that object references read from the stream belong to.
//
// Operators return false on failure; the stream then tells why through
// error() (and error_minor(), the minor code to raise), and
// TAO::raise_cdr_error turns that into the matching system exception.
//
// Byte order: this ACE build writes every value in the host's order, so an
// output stream always uses the host's order whatever the constructor is
// asked for; byte_order() tells which. Input streams read either order.
#ifndef SM_ORB_CDR_CDR_H
#define SM_ORB_CDR_CDR_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Exception.h"
#include "orb/core/String.h"

#include <ace/CDR_Stream.h>
#include <ace/Message_Block.h>

namespace TAO {
enum class CDR_Error : unsigned char {
  None,                 // no failure recorded
  Marshal,              // truncated or malformed data
  DataConversion,       // a character that cannot be converted
  CodesetIncompatible,  // wide characters with no negotiated wide code set
  BadParam              // a value the stream refuses to write (null string)
};
}  // namespace TAO

class TAO_OutputCDR : public ACE_OutputCDR {
 public:
  // The wide-char translator is UTF-16 (our native wide code set), and there
  // is no char translator (ISO-8859-1 passes through).
  explicit TAO_OutputCDR(size_t size = 0, int byte_order = ACE_CDR::BYTE_ORDER_NATIVE,
                         ACE_CDR::Octet major = 1, ACE_CDR::Octet minor = 2);
  ~TAO_OutputCDR();

  TAO_OutputCDR(const TAO_OutputCDR &) = delete;
  TAO_OutputCDR &operator=(const TAO_OutputCDR &) = delete;

  // Installs the negotiated translators. A null char translator passes
  // chars through; a null wchar translator means UTF-16.
  void codesets(ACE_Char_Codeset_Translator *char_tr, ACE_WChar_Codeset_Translator *wchar_tr);

  // Why the stream failed: the first recorded reason; Marshal when the
  // stream is bad but no reason was recorded; None while it is good.
  TAO::CDR_Error error() const;
  // The minor code recorded with the reason (0 if none).
  CORBA::ULong error_minor() const;
  // Records a failure reason and marks the stream bad (None clears the
  // recorded reason only). The first reason wins.
  void error(TAO::CDR_Error e, CORBA::ULong minor = 0);

  // A null string is refused (BadParam) instead of being sent as "".
  using ACE_OutputCDR::write_string;
  using ACE_OutputCDR::write_wstring;
  ACE_CDR::Boolean write_string(const ACE_CDR::Char *x);
  ACE_CDR::Boolean write_string(ACE_CDR::ULong len, const ACE_CDR::Char *x);
  ACE_CDR::Boolean write_wstring(const ACE_CDR::WChar *x);

  ACE_CDR::Octet major_version() const { return major_version_; }
  ACE_CDR::Octet minor_version() const { return minor_version_; }

  // ---- sending as the stream is written ----
  //
  // A stream with a fragment sink hands its bytes to the sink while it is
  // written, so that a large message leaves in fragments as it is
  // marshalled instead of being held whole. The stream decides where a cut
  // may fall; the sink sends bytes [0, cut) and starts the next fragment in
  // the same stream (its header, then the bytes beyond the cut), keeping
  // every offset's alignment modulo 8.
  //
  // Cuts fall at stream offsets `residue` modulo 8, at or beyond
  // `fragment_bytes`. Bulk writes (octet and char arrays, strings, wide
  // strings through write_chunked) are cut exactly at such a point. With
  // `cut_between_writes` (GIOP 1.2, where any 8-byte multiple is a safe
  // cut) a stream that has reached the size is also cut after a bulk write,
  // at its last 8-byte multiple; otherwise (GIOP 1.1, whose fragments are
  // aligned on their own) only inside bulk data, where no primitive can
  // straddle the cut.
  class Fragment_Sink {
   public:
    // False on failure; the sink has then marked the stream failed.
    virtual bool fragment(TAO_OutputCDR &out, size_t cut) = 0;
    // Sends the whole stream followed by data[0, n) as one fragment (n
    // brings it to a cut) and starts the next: large octet arrays leave
    // from the caller's memory, not copied into the stream.
    virtual bool fragment_with(TAO_OutputCDR &out, const char *data, size_t n) = 0;

   protected:
    ~Fragment_Sink() = default;
  };
  // A null sink (the default) keeps everything in the stream.
  // `fragment_bytes` must exceed what the sink writes at a fragment's start.
  void fragment_sink(Fragment_Sink *sink, size_t fragment_bytes = 0, unsigned residue = 0,
                     bool cut_between_writes = false) {
    sink_ = sink;
    fragment_bytes_ = fragment_bytes;
    residue_ = residue & 7u;
    cut_between_writes_ = cut_between_writes;
  }
  // The write position, counted from the stream's (or current fragment's) start.
  size_t offset() const { return current_alignment(); }

  // Octets and chars (without a char translator) in chunks cut for the sink.
  using ACE_OutputCDR::write_char_array;
  using ACE_OutputCDR::write_octet_array;
  ACE_CDR::Boolean write_octet_array(const ACE_CDR::Octet *x, ACE_CDR::ULong length);
  ACE_CDR::Boolean write_char_array(const ACE_CDR::Char *x, ACE_CDR::ULong length);

  // n bytes of bulk data aligned to `align`: fill(dst, k) is called with
  // consecutive pieces that together make the n bytes, each k a multiple of
  // `align` (at most 4), and must write exactly k bytes.
  template <typename Fill>
  ACE_CDR::Boolean write_chunked(size_t n, size_t align, Fill &&fill);

 private:
  // The next offset at which a cut may fall, from `at` on.
  size_t next_cut(size_t at) const {
    const size_t base = at > fragment_bytes_ ? at : fragment_bytes_;
    return base + ((residue_ - base) & 7u);
  }
  ACE_CDR::Boolean cut_after_write();

  TAO::CDR_Error error_;
  CORBA::ULong error_minor_;
  Fragment_Sink *sink_ = nullptr;
  size_t fragment_bytes_ = 0;
  unsigned residue_ = 0;
  bool cut_between_writes_ = false;
};

template <typename Fill>
ACE_CDR::Boolean TAO_OutputCDR::write_chunked(size_t n, size_t align, Fill &&fill) {
  if (n == 0) return true;
  char *buf = nullptr;
  if (sink_ == nullptr) {
    if (adjust(n, align, buf) != 0) return false;
    fill(buf, n);
    return true;
  }
  if (align_write_ptr(align) != 0) return false;
  while (n > 0) {
    const size_t at = offset();
    const size_t cut = next_cut(at);
    size_t k = cut - at < n ? cut - at : n;
    if (k > 0) {
      if (adjust(k, 1, buf) != 0) return false;
      fill(buf, k);
      n -= k;
    }
    if (n > 0 && offset() == cut && !sink_->fragment(*this, cut)) return false;
  }
  return cut_after_write();
}

class TAO_InputCDR : public ACE_InputCDR {
 public:
  // Reads buf in place: the caller keeps it alive; it must be 8-aligned,
  // since alignment is computed from its first byte.
  TAO_InputCDR(const char *buf, size_t size, int byte_order = ACE_CDR::BYTE_ORDER_NATIVE,
               ACE_CDR::Octet major = 1, ACE_CDR::Octet minor = 2);
  // Shares (or, for a chain, copies) the block's data.
  explicit TAO_InputCDR(const ACE_Message_Block *data, int byte_order = ACE_CDR::BYTE_ORDER_NATIVE,
                        ACE_CDR::Octet major = 1, ACE_CDR::Octet minor = 2);
  // A copy of everything the output stream holds, with its byte order,
  // GIOP version and translators.
  explicit TAO_InputCDR(const TAO_OutputCDR &out);
  TAO_InputCDR(const TAO_InputCDR &rhs);
  // The size bytes of rhs starting at offset from its read position (an
  // encapsulation), with rhs's settings.
  TAO_InputCDR(const TAO_InputCDR &rhs, size_t size, ACE_CDR::Long offset);
  ~TAO_InputCDR() override;

  TAO_InputCDR &operator=(const TAO_InputCDR &) = delete;

  void codesets(ACE_Char_Codeset_Translator *char_tr, ACE_WChar_Codeset_Translator *wchar_tr);

  // Points a stream made over a caller's buffer at another such buffer
  // (8-aligned, kept alive by the caller), read from its start with a clean
  // state; the translators and ORB core stay. Nothing is allocated, so a
  // stream kept by its owner serves message after message.
  void rebind(const char *buf, size_t size, int byte_order, ACE_CDR::Octet major,
              ACE_CDR::Octet minor);

  TAO::CDR_Error error() const;
  CORBA::ULong error_minor() const;
  void error(TAO::CDR_Error e, CORBA::ULong minor = 0);

  // The ORB core that object references read from this stream are bound to
  // (null: the default one).
  TAO_ORB_Core *orb_core() const { return orb_core_; }
  void orb_core(TAO_ORB_Core *core) { orb_core_ = core; }

  // Strings as CDR has them: length (including the NUL) > 0, within the
  // bytes left, last byte NUL. The result is allocated with
  // CORBA::string_alloc; on failure x is null.
  using ACE_InputCDR::read_string;
  ACE_CDR::Boolean read_string(ACE_CDR::Char *&x);

  // Wide-char arrays through the translator; the bound check counts two
  // bytes per character (ACE's would count four).
  ACE_CDR::Boolean read_wchar_array(ACE_CDR::WChar *x, ACE_CDR::ULong length);

  ACE_CDR::Octet major_version() const { return major_version_; }
  ACE_CDR::Octet minor_version() const { return minor_version_; }

 private:
  TAO::CDR_Error error_;
  CORBA::ULong error_minor_;
  TAO_ORB_Core *orb_core_;
};

namespace TAO {
// Throws the system exception for the stream's failure reason: MARSHAL,
// DATA_CONVERSION, CODESET_INCOMPATIBLE or BAD_PARAM, with the recorded
// minor code (or a default one per reason).
[[noreturn]] void raise_cdr_error(const TAO_InputCDR &cdr, CORBA::CompletionStatus completed);
[[noreturn]] void raise_cdr_error(const TAO_OutputCDR &cdr, CORBA::CompletionStatus completed);
[[noreturn]] void raise_cdr_error(TAO::CDR_Error e, CORBA::ULong minor,
                                  CORBA::CompletionStatus completed);
}  // namespace TAO

// ---- numbers ----
// Exact matches on the runtime's own streams. With only ACE's operators
// (which take the ACE base class), `cdr << a_long` would tie with the
// operator of any record or exception whose one-member constructor takes a
// long, and overload resolution would be ambiguous.
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::Short x) { return cdr.write_short(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::UShort x) { return cdr.write_ushort(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::Long x) { return cdr.write_long(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::ULong x) { return cdr.write_ulong(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::LongLong x) { return cdr.write_longlong(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::ULongLong x) { return cdr.write_ulonglong(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::Float x) { return cdr.write_float(x); }
inline CORBA::Boolean operator<<(TAO_OutputCDR &cdr, CORBA::Double x) { return cdr.write_double(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Short &x) { return cdr.read_short(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::UShort &x) { return cdr.read_ushort(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Long &x) { return cdr.read_long(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::ULong &x) { return cdr.read_ulong(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::LongLong &x) { return cdr.read_longlong(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::ULongLong &x) { return cdr.read_ulonglong(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Float &x) { return cdr.read_float(x); }
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Double &x) { return cdr.read_double(x); }

// ---- string operators ----
// Null strings are refused; strings read are checked as read_string does.
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Char *x);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WChar *x);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::String_var &x);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WString_var &x);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::String_Manager &x);
CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::WString_Manager &x);

// On success the target holds the new string; on failure it is unchanged.
CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Char *&x);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WChar *&x);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::String_var &x);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WString_var &x);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::String_Manager &x);
CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::WString_Manager &x);

#endif
