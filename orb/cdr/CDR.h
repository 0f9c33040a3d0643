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
#include "orb/core/Export.h"
#include "orb/core/String.h"

#include <ace/CDR_Stream.h>
#include <ace/Message_Block.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace TAO {
enum class CDR_Error : unsigned char {
  None,                 // no failure recorded
  Marshal,              // truncated or malformed data
  DataConversion,       // a character that cannot be converted
  CodesetIncompatible,  // wide characters with no negotiated wide code set
  BadParam,             // a value the stream refuses to write (null string)
  CommFailure,          // the bytes of the message stopped coming (see the minor code)
  Timeout,              // the deadline passed while the message was arriving
  TooLarge              // the message grew beyond the size limit as it arrived
};
}  // namespace TAO

class TAO_InputCDR;
class TAO_Char_Translator;
class TAO_WChar_Translator;

// Where a stream that decodes a message as it arrives gets its next bytes
// (a GIOP channel reading a reply). The stream's readable bytes are a
// window of the source's buffer; whenever a read needs more than the window
// holds, the stream asks the source, which moves the unread bytes (keeping
// their address mod 8, since ACE aligns by address) and appends what
// arrives. The source records why it fails in the stream's error().
class SM_ORB_EXPORT TAO_CDR_Source {
 public:
  // Makes at least `need` bytes readable in one run from the read position.
  // With `join` false it stops early at a fragment boundary where alignment
  // restarts (GIOP 1.1), so that the caller can realign there; when the
  // window is empty at such a boundary it starts the next fragment in that
  // fragment's own alignment. With `join` true it continues byte for byte
  // across boundaries; the caller then reads exactly those bytes and calls
  // settle(). False when the message holds no more bytes or failed.
  virtual bool refill(TAO_InputCDR &cdr, size_t need, bool join) = 0;
  // True when the readable bytes end where a fragment ends.
  virtual bool at_fragment_end() const = 0;
  // An upper bound of the bytes the message still holds beyond the window.
  virtual size_t bound() const = 0;
  // After a joined read: puts the unread bytes in their fragment's alignment.
  virtual void settle(TAO_InputCDR &cdr) = 0;

 protected:
  ~TAO_CDR_Source() = default;
};

class SM_ORB_EXPORT TAO_OutputCDR : public ACE_OutputCDR {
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
  void codesets(TAO_Char_Translator *char_tr, TAO_WChar_Translator *wchar_tr);
  TAO_Char_Translator *char_translator() const { return char_tr_; }
  TAO_WChar_Translator *wchar_translator() const { return wchar_tr_; }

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
  TAO_Char_Translator *char_tr_ = nullptr;
  TAO_WChar_Translator *wchar_tr_ = nullptr;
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

// The input stream holds ACE's stream privately: every read goes through
// the functions below, which refill the window from the source when a value
// runs past it, so no reader (operator, translator, decoder) can read only
// the window of a message that continues in later fragments.
class SM_ORB_EXPORT TAO_InputCDR : private ACE_InputCDR {
 public:
  // The helper types of the single-byte and bounded-string extractions.
  using ACE_InputCDR::to_boolean;
  using ACE_InputCDR::to_char;
  using ACE_InputCDR::to_octet;
  using ACE_InputCDR::to_string;
  using ACE_InputCDR::to_wchar;
  using ACE_InputCDR::to_wstring;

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

  // Installs the negotiated translators. A null char translator passes
  // chars through; a null wchar translator means UTF-16.
  void codesets(TAO_Char_Translator *char_tr, TAO_WChar_Translator *wchar_tr);
  TAO_Char_Translator *char_translator() const { return char_tr_; }
  TAO_WChar_Translator *wchar_translator() const { return wchar_tr_; }

  // Points a stream made over a caller's buffer at another such buffer
  // (8-aligned, kept alive by the caller), read from its start with a clean
  // state; the translators and ORB core stay. Nothing is allocated, so a
  // stream kept by its owner serves message after message.
  void rebind(const char *buf, size_t size, int byte_order, ACE_CDR::Octet major,
              ACE_CDR::Octet minor);

  // The state and the window, which read nothing. length(), rd_ptr() and
  // wr_ptr() describe the window only: bytes read in place (after
  // ensure(n)) are addressed through them; a length from the wire is
  // checked against available().
  using ACE_InputCDR::byte_order;
  using ACE_InputCDR::do_byte_swap;
  using ACE_InputCDR::get_version;
  using ACE_InputCDR::good_bit;
  using ACE_InputCDR::length;
  using ACE_InputCDR::reset_byte_order;
  char *rd_ptr() { return start_.rd_ptr(); }
  char *wr_ptr() { return start_.wr_ptr(); }

  TAO::CDR_Error error() const;
  CORBA::ULong error_minor() const;
  void error(TAO::CDR_Error e, CORBA::ULong minor = 0);

  // The ORB core that object references read from this stream are bound to
  // (null: the default one).
  TAO_ORB_Core *orb_core() const { return orb_core_; }
  void orb_core(TAO_ORB_Core *core) { orb_core_ = core; }

  // ---- reading a message as it arrives ----
  // With a source, the stream reads the window [base + rd, base + wr) of
  // the source's buffer and asks the source for more when a read runs past
  // it. Without one (the default) it reads its buffer only.
  void source(TAO_CDR_Source *s) {
    source_ = s;
    beyond_ = 0;
  }
  TAO_CDR_Source *source() const { return source_; }
  // `beyond`: the source's bound() as the window is set (it changes only
  // when the source sets the window again).
  void window(char *base, size_t capacity, size_t rd, size_t wr, size_t beyond);
  // An upper bound of the bytes the stream can still yield: what it holds,
  // plus what its source may still deliver. Every length from the wire is
  // checked against this before anything is allocated.
  size_t available() const { return length() + beyond_; }
  // Makes n bytes readable in one run from the read position, even across
  // fragments (for the readers that need the bytes of a value together:
  // the code set translators, encapsulations). The caller reads exactly
  // those n bytes, then calls settle(). False if the message is shorter.
  bool ensure(size_t n) {
    if (length() >= n) return true;
    return ensure_slow(n);
  }
  void settle() {
    if (source_) source_->settle(*this);
  }

  // ---- reads that continue across fragments ----
  // Inline when the window holds the value, else they refill.
  [[gnu::always_inline]] ACE_CDR::Boolean read_octet(ACE_CDR::Octet &x) { return get<1>(&x); }
  ACE_CDR::Boolean read_char(ACE_CDR::Char &x);
  [[gnu::always_inline]] ACE_CDR::Boolean read_boolean(ACE_CDR::Boolean &x) {
    ACE_CDR::Octet o = 0;
    if (!get<1>(&o)) return false;
    x = o != 0;
    return true;
  }
  [[gnu::always_inline]] ACE_CDR::Boolean read_short(ACE_CDR::Short &x) { return get<2>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_ushort(ACE_CDR::UShort &x) { return get<2>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_long(ACE_CDR::Long &x) { return get<4>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_ulong(ACE_CDR::ULong &x) { return get<4>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_float(ACE_CDR::Float &x) { return get<4>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_longlong(ACE_CDR::LongLong &x) { return get<8>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_ulonglong(ACE_CDR::ULongLong &x) { return get<8>(&x); }
  [[gnu::always_inline]] ACE_CDR::Boolean read_double(ACE_CDR::Double &x) { return get<8>(&x); }
  ACE_CDR::Boolean read_longdouble(ACE_CDR::LongDouble &x);
  ACE_CDR::Boolean read_wchar(ACE_CDR::WChar &x);

  ACE_CDR::Boolean read_octet_array(ACE_CDR::Octet *x, ACE_CDR::ULong n) { return get_array(x, 1, 1, n); }
  ACE_CDR::Boolean read_char_array(ACE_CDR::Char *x, ACE_CDR::ULong n);
  ACE_CDR::Boolean read_boolean_array(ACE_CDR::Boolean *x, ACE_CDR::ULong n);
  ACE_CDR::Boolean read_short_array(ACE_CDR::Short *x, ACE_CDR::ULong n) { return get_array(x, 2, 2, n); }
  ACE_CDR::Boolean read_ushort_array(ACE_CDR::UShort *x, ACE_CDR::ULong n) { return get_array(x, 2, 2, n); }
  ACE_CDR::Boolean read_long_array(ACE_CDR::Long *x, ACE_CDR::ULong n) { return get_array(x, 4, 4, n); }
  ACE_CDR::Boolean read_ulong_array(ACE_CDR::ULong *x, ACE_CDR::ULong n) { return get_array(x, 4, 4, n); }
  ACE_CDR::Boolean read_float_array(ACE_CDR::Float *x, ACE_CDR::ULong n) { return get_array(x, 4, 4, n); }
  ACE_CDR::Boolean read_longlong_array(ACE_CDR::LongLong *x, ACE_CDR::ULong n) { return get_array(x, 8, 8, n); }
  ACE_CDR::Boolean read_ulonglong_array(ACE_CDR::ULongLong *x, ACE_CDR::ULong n) { return get_array(x, 8, 8, n); }
  ACE_CDR::Boolean read_double_array(ACE_CDR::Double *x, ACE_CDR::ULong n) { return get_array(x, 8, 8, n); }

  ACE_CDR::Boolean skip_bytes(size_t n);
  int align_read_ptr(size_t alignment);

  // Wide strings through the translator; on failure x is null.
  ACE_CDR::Boolean read_wstring(ACE_CDR::WChar *&x);
  ACE_CDR::Boolean read_wstring(std::wstring &x);

  // Strings as CDR has them: length (including the NUL) > 0, within the
  // bytes left, last byte NUL. The result is allocated with
  // CORBA::string_alloc; on failure x is null.
  ACE_CDR::Boolean read_string(ACE_CDR::Char *&x);

  // Wide-char arrays through the translator; the bound check counts two
  // bytes per character (ACE's would count four).
  ACE_CDR::Boolean read_wchar_array(ACE_CDR::WChar *x, ACE_CDR::ULong length);

  ACE_CDR::Octet major_version() const { return major_version_; }
  ACE_CDR::Octet minor_version() const { return minor_version_; }

 private:
  // One value of S bytes, aligned on S, in the stream's byte order.
  template <size_t S> [[gnu::always_inline]] bool get(void *x) {
    char *const p = ACE_ptr_align_binary(start_.rd_ptr(), S);
    if (p + S <= start_.wr_ptr()) {
      load<S>(x, p);
      start_.rd_ptr(p + S);
      return true;
    }
    return get_slow(x, S);
  }
  template <size_t S> [[gnu::always_inline]] void load(void *x, const char *p) const {
    if constexpr (S == 1) {
      *static_cast<char *>(x) = *p;
    } else if constexpr (S == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      if (do_byte_swap_) v = __builtin_bswap16(v);
      std::memcpy(x, &v, 2);
    } else if constexpr (S == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      if (do_byte_swap_) v = __builtin_bswap32(v);
      std::memcpy(x, &v, 4);
    } else {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      if (do_byte_swap_) v = __builtin_bswap64(v);
      std::memcpy(x, &v, 8);
    }
  }
  [[gnu::always_inline]] bool get_array(void *x, size_t size, size_t align, ACE_CDR::ULong n) {
    if (n == 0) return true;
    char *const p = ACE_ptr_align_binary(start_.rd_ptr(), align);
    const std::uint64_t bytes = std::uint64_t(size) * n;
    if (p <= start_.wr_ptr() && bytes <= std::uint64_t(start_.wr_ptr() - p) && (size == 1 || !do_byte_swap_)) {
      std::memcpy(x, p, bytes);
      start_.rd_ptr(p + bytes);
      return true;
    }
    return get_array_slow(x, size, align, n);
  }
  bool get_slow(void *x, size_t size);
  bool get_array_slow(void *x, size_t size, size_t align, ACE_CDR::ULong n);
  // Moves the read position to the next `align` boundary of the value that
  // follows (in the next fragment if this one ends in padding), with the
  // value's first byte readable. False if the message ends first.
  bool align_slow(size_t align);
  // Copies n bytes from the read position, across fragments.
  bool gather(char *dst, size_t n);
  bool ensure_slow(size_t n);
  bool truncated();
  // For the translators' reads: a ULong count (at the read position,
  // aligned) of `unit` bytes each, followed by those bytes, made readable
  // in one run. False (the reason recorded) if the message cannot hold it.
  // `refilled` tells whether the source was asked (then settle()).
  bool ensure_counted(size_t unit, bool &refilled) {
    const char *const p = ACE_ptr_align_binary(start_.rd_ptr(), 4);
    if (p + 4 <= start_.wr_ptr()) {
      ACE_CDR::ULong len = 0;
      load<4>(&len, p);
      if (std::uint64_t(len) * unit <= std::uint64_t(start_.wr_ptr() - (p + 4))) return true;
    }
    refilled = true;
    return ensure_counted_slow(unit);
  }
  bool ensure_counted_slow(size_t unit);

  TAO::CDR_Error error_;
  CORBA::ULong error_minor_;
  TAO_ORB_Core *orb_core_;
  TAO_CDR_Source *source_ = nullptr;
  size_t beyond_ = 0;
  TAO_Char_Translator *char_tr_ = nullptr;
  TAO_WChar_Translator *wchar_tr_ = nullptr;
};

namespace TAO {
// Throws the system exception for the stream's failure reason: MARSHAL,
// DATA_CONVERSION, CODESET_INCOMPATIBLE or BAD_PARAM, with the recorded
// minor code (or a default one per reason).
[[noreturn]] SM_ORB_EXPORT void raise_cdr_error(const TAO_InputCDR &cdr, CORBA::CompletionStatus completed);
[[noreturn]] SM_ORB_EXPORT void raise_cdr_error(const TAO_OutputCDR &cdr, CORBA::CompletionStatus completed);
[[noreturn]] SM_ORB_EXPORT void raise_cdr_error(TAO::CDR_Error e, CORBA::ULong minor,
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
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Short &x) { return cdr.read_short(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::UShort &x) { return cdr.read_ushort(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Long &x) { return cdr.read_long(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::ULong &x) { return cdr.read_ulong(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::LongLong &x) { return cdr.read_longlong(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::ULongLong &x) { return cdr.read_ulonglong(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Float &x) { return cdr.read_float(x); }
[[gnu::always_inline]] inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Double &x) { return cdr.read_double(x); }
// The single-byte forms.
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO_InputCDR::to_boolean x) {
  return cdr.read_boolean(x.ref_);
}
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO_InputCDR::to_octet x) {
  return cdr.read_octet(x.ref_);
}
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO_InputCDR::to_char x) {
  return cdr.read_char(x.ref_);
}
inline CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO_InputCDR::to_wchar x) {
  return cdr.read_wchar(x.ref_);
}

// ---- string operators ----
// Null strings are refused; strings read are checked as read_string does.
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Char *x);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WChar *x);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::String_var &x);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WString_var &x);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::String_Manager &x);
SM_ORB_EXPORT CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::WString_Manager &x);

// On success the target holds the new string; on failure it is unchanged.
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Char *&x);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WChar *&x);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::String_var &x);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WString_var &x);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::String_Manager &x);
SM_ORB_EXPORT CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::WString_Manager &x);

#endif
