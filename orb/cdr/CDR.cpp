#include "orb/cdr/CDR.h"

#include "orb/cdr/Codeset_Translator.h"
#include "orb/cdr/UTF16_Translator.h"
#include "orb/core/Minor_Codes.h"
#include "orb/core/SystemException.h"

#include <ace/Malloc_Allocator.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// ACE_OutputCDR keeps its good bit private; only a codeset translator may
// clear it. This one exists for that and translates nothing.
class Output_Failer : public ACE_Char_Codeset_Translator {
 public:
  static void fail(ACE_OutputCDR &out) {
    Output_Failer f;
    f.good_bit(out, false);
  }
  ACE_CDR::Boolean read_char(ACE_InputCDR &, ACE_CDR::Char &) override { return false; }
  ACE_CDR::Boolean read_string(ACE_InputCDR &, ACE_CDR::Char *&) override { return false; }
  ACE_CDR::Boolean read_string(ACE_InputCDR &, std::string &) override { return false; }
  ACE_CDR::Boolean read_char_array(ACE_InputCDR &, ACE_CDR::Char *, ACE_CDR::ULong) override {
    return false;
  }
  ACE_CDR::Boolean write_char(ACE_OutputCDR &, ACE_CDR::Char) override { return false; }
  ACE_CDR::Boolean write_string(ACE_OutputCDR &, ACE_CDR::ULong, const ACE_CDR::Char *) override {
    return false;
  }
  ACE_CDR::Boolean write_char_array(ACE_OutputCDR &, const ACE_CDR::Char *, ACE_CDR::ULong) override {
    return false;
  }
  ACE_CDR::ULong ncs() override { return 0; }
  ACE_CDR::ULong tcs() override { return 0; }
};

// ACE skips alignment padding without writing it. Buffers from this
// allocator start zeroed, so padding never carries stale heap bytes (which
// may hold an earlier token or password) onto the wire.
//
// A request stream gives its large blocks back after every request; the
// largest few wait here for the next large request instead of being freed,
// so that a client sending large arguments one after the other does not
// map and fault in fresh pages for each. Each block carries its size in a
// header in front of it (free() is told only the address).
class Zeroing_Allocator : public ACE_New_Allocator {
 public:
  void *malloc(size_t nbytes) override {
    if (nbytes >= POOLED_BYTES) {
      if (char *p = take(nbytes)) {
        std::memset(p, 0, nbytes);
        return p;
      }
    }
    char *raw = static_cast<char *>(ACE_New_Allocator::malloc(nbytes + HEADER));
    if (raw == nullptr) return nullptr;
    *reinterpret_cast<size_t *>(raw) = nbytes;
    std::memset(raw + HEADER, 0, nbytes);
    return raw + HEADER;
  }
  void *calloc(size_t nbytes, char initial_value) override {
    char *p = static_cast<char *>(malloc(nbytes));
    if (p != nullptr && initial_value != '\0') std::memset(p, initial_value, nbytes);
    return p;
  }
  void *calloc(size_t n_elem, size_t elem_size, char initial_value) override {
    return calloc(n_elem * elem_size, initial_value);
  }
  void free(void *ptr) override {
    if (ptr == nullptr) return;
    char *p = static_cast<char *>(ptr);
    if (size_of(p) >= POOLED_BYTES && keep(p)) return;
    ACE_New_Allocator::free(p - HEADER);
  }

 private:
  static constexpr size_t HEADER = 16;  // keeps blocks 16-aligned
  static constexpr size_t POOLED_BYTES = size_t(1) << 20;
  static constexpr size_t POOL_BLOCKS = 2;
  static constexpr size_t POOL_LIMIT = size_t(64) << 20;  // largest block kept

  static size_t size_of(const char *p) { return *reinterpret_cast<const size_t *>(p - HEADER); }

  // A pooled block of at least n bytes, or null.
  char *take(size_t n) {
    std::lock_guard<std::mutex> g(lock_);
    for (char *&slot : pool_) {
      if (slot != nullptr && size_of(slot) >= n) {
        char *p = slot;
        slot = nullptr;
        return p;
      }
    }
    return nullptr;
  }
  // True if p now waits in the pool (it fills a free slot or replaces a
  // smaller block, which is freed).
  bool keep(char *p) {
    if (size_of(p) > POOL_LIMIT) return false;
    char *doomed = nullptr;
    {
      std::lock_guard<std::mutex> g(lock_);
      char **smallest = nullptr;
      for (char *&slot : pool_) {
        if (slot == nullptr) {
          slot = p;
          return true;
        }
        if (smallest == nullptr || size_of(slot) < size_of(*smallest)) smallest = &slot;
      }
      if (size_of(*smallest) >= size_of(p)) return false;
      doomed = *smallest;
      *smallest = p;
    }
    ACE_New_Allocator::free(doomed - HEADER);
    return true;
  }

  std::mutex lock_;
  char *pool_[POOL_BLOCKS] = {};
};

ACE_Allocator *zeroing_allocator() {
  static Zeroing_Allocator *const instance = new Zeroing_Allocator;  // never freed: streams may outlive statics
  return instance;
}

TAO_WChar_Translator *default_wchar_translator() { return TAO_UTF16_WChar_Translator::instance(); }

// The bad state shared by both stream kinds: the first reason wins.
TAO::CDR_Error reported(TAO::CDR_Error recorded, bool good) {
  if (recorded != TAO::CDR_Error::None) return recorded;
  return good ? TAO::CDR_Error::None : TAO::CDR_Error::Marshal;
}

// Sub-stream bounds: the encapsulation must lie within what rhs has left.
bool sub_stream_fits(const TAO_InputCDR &rhs, size_t size, ACE_CDR::Long offset) {
  return offset >= 0 && size_t(offset) <= rhs.length() && size <= rhs.length() - size_t(offset);
}

// A NUL among the n bytes at s; short strings (the usual ones) without a
// library call.
bool has_nul(const char *s, size_t n) {
  if (n > 64) return std::memchr(s, '\0', n) != nullptr;
  unsigned char all = 0xFF;
  for (size_t i = 0; i < n; ++i) all = static_cast<unsigned char>(all & (s[i] != '\0' ? 0xFF : 0));
  return all == 0;
}

}  // namespace

// ---- TAO_OutputCDR ----

TAO_OutputCDR::TAO_OutputCDR(size_t size, int /*byte_order: see the header*/, ACE_CDR::Octet major,
                             ACE_CDR::Octet minor)
    : ACE_OutputCDR(size, ACE_CDR_BYTE_ORDER, zeroing_allocator(), nullptr, nullptr,
                    ACE_DEFAULT_CDR_MEMCPY_TRADEOFF, major, minor),
      error_(TAO::CDR_Error::None),
      error_minor_(0) {
  codesets(nullptr, nullptr);
}

TAO_OutputCDR::~TAO_OutputCDR() = default;

void TAO_OutputCDR::codesets(TAO_Char_Translator *char_tr, TAO_WChar_Translator *wchar_tr) {
  char_tr_ = char_tr;
  wchar_tr_ = wchar_tr ? wchar_tr : default_wchar_translator();
  ACE_OutputCDR::char_translator(char_tr_);
  ACE_OutputCDR::wchar_translator(wchar_tr_);
}

TAO::CDR_Error TAO_OutputCDR::error() const { return reported(error_, good_bit()); }

CORBA::ULong TAO_OutputCDR::error_minor() const { return error_minor_; }

void TAO_OutputCDR::error(TAO::CDR_Error e, CORBA::ULong minor) {
  if (e == TAO::CDR_Error::None) {
    error_ = e;
    error_minor_ = 0;
    return;
  }
  if (error_ == TAO::CDR_Error::None) {
    error_ = e;
    error_minor_ = minor;
  }
  Output_Failer::fail(*this);
}

ACE_CDR::Boolean TAO_OutputCDR::write_string(const ACE_CDR::Char *x) {
  if (x == nullptr) {
    error(TAO::CDR_Error::BadParam, TAO::Minor::NULL_STRING);
    return false;
  }
  return ACE_OutputCDR::write_string(x);
}

ACE_CDR::Boolean TAO_OutputCDR::write_string(ACE_CDR::ULong len, const ACE_CDR::Char *x) {
  if (char_translator_ != nullptr || sink_ == nullptr || x == nullptr)
    return ACE_OutputCDR::write_string(len, x);
  // As ACE writes it: the length with the NUL, the characters, the NUL.
  return write_ulong(len + 1) && write_char_array(x, len) && write_octet(0);
}

ACE_CDR::Boolean TAO_OutputCDR::write_octet_array(const ACE_CDR::Octet *x, ACE_CDR::ULong length) {
  if (sink_ == nullptr) return ACE_OutputCDR::write_octet_array(x, length);
  // Short of the first cut nothing can be cut in this write, and the sink
  // holds nothing (each bulk write ends with its flush): the bytes go into
  // the stream as without a sink. The keys, names and tokens of most calls.
  if (offset() + length < fragment_bytes_) {
    if (length == 0) return true;
    char *buf = nullptr;
    if (adjust(length, 1, buf) != 0) return false;
    std::memcpy(buf, x, length);
    return true;
  }
  const char *src = reinterpret_cast<const char *>(x);
  // Whole fragments' worth goes out from the caller's memory; what is left
  // (less than a fragment) is copied into the stream.
  size_t left = length;
  while (left >= fragment_bytes_ / 4) {
    const size_t at = offset();
    const size_t cut = next_cut(at);
    if (left <= cut - at) break;
    if (!sink_->fragment_with(*this, src, cut - at)) return false;
    src += cut - at;
    left -= cut - at;
  }
  length = static_cast<ACE_CDR::ULong>(left);
  return write_chunked(length, 1, [&src](char *dst, size_t k) {
    std::memcpy(dst, src, k);
    src += k;
  });
}

ACE_CDR::Boolean TAO_OutputCDR::write_char_array(const ACE_CDR::Char *x, ACE_CDR::ULong length) {
  if (sink_ == nullptr || char_translator_ != nullptr)
    return ACE_OutputCDR::write_char_array(x, length);
  return write_octet_array(reinterpret_cast<const ACE_CDR::Octet *>(x), length);
}

ACE_CDR::Boolean TAO_OutputCDR::cut_after_write() {
  if (!cut_between_writes_ || sink_ == nullptr || offset() < fragment_bytes_) return true;
  // The last cut point at or before the write position; the bytes beyond
  // it (fewer than 8) open the next fragment.
  const size_t cut = offset() - ((offset() - residue_) & 7u);
  return cut < fragment_bytes_ || sink_->fragment(*this, cut);
}

ACE_CDR::Boolean TAO_OutputCDR::write_wstring(const ACE_CDR::WChar *x) {
  if (x == nullptr) {
    error(TAO::CDR_Error::BadParam, TAO::Minor::NULL_STRING);
    return false;
  }
  return ACE_OutputCDR::write_wstring(x);
}

// ---- TAO_InputCDR ----

TAO_InputCDR::TAO_InputCDR(const char *buf, size_t size, int byte_order, ACE_CDR::Octet major,
                           ACE_CDR::Octet minor)
    : ACE_InputCDR(buf, size, byte_order, major, minor),
      error_(TAO::CDR_Error::None),
      error_minor_(0),
      orb_core_(nullptr) {
  codesets(nullptr, nullptr);
}

TAO_InputCDR::TAO_InputCDR(const ACE_Message_Block *data, int byte_order, ACE_CDR::Octet major,
                           ACE_CDR::Octet minor)
    : ACE_InputCDR(data, byte_order, major, minor),
      error_(TAO::CDR_Error::None),
      error_minor_(0),
      orb_core_(nullptr) {
  codesets(nullptr, nullptr);
}

TAO_InputCDR::TAO_InputCDR(const TAO_OutputCDR &out)
    : ACE_InputCDR(out), error_(TAO::CDR_Error::None), error_minor_(0), orb_core_(nullptr) {
  reset_byte_order(out.byte_order());
  set_version(out.major_version(), out.minor_version());
  // ACE copies the output's translators into its own stream; ours read
  // through this stream instead.
  ACE_InputCDR::char_translator(nullptr);
  ACE_InputCDR::wchar_translator(nullptr);
  codesets(out.char_translator(), out.wchar_translator());
}

TAO_InputCDR::TAO_InputCDR(const TAO_InputCDR &rhs)
    : ACE_InputCDR(rhs), error_(rhs.error_), error_minor_(rhs.error_minor_), orb_core_(rhs.orb_core_) {
  codesets(rhs.char_tr_, rhs.wchar_tr_);
}

TAO_InputCDR::TAO_InputCDR(const TAO_InputCDR &rhs, size_t size, ACE_CDR::Long offset)
    : ACE_InputCDR(rhs, sub_stream_fits(rhs, size, offset) ? size : 0,
                   sub_stream_fits(rhs, size, offset) ? offset : 0),
      error_(TAO::CDR_Error::None),
      error_minor_(0),
      orb_core_(rhs.orb_core_) {
  codesets(rhs.char_tr_, rhs.wchar_tr_);
  if (!sub_stream_fits(rhs, size, offset)) error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
}

TAO_InputCDR::~TAO_InputCDR() = default;

void TAO_InputCDR::codesets(TAO_Char_Translator *char_tr, TAO_WChar_Translator *wchar_tr) {
  char_tr_ = char_tr;
  wchar_tr_ = wchar_tr ? wchar_tr : default_wchar_translator();
}

void TAO_InputCDR::rebind(const char *buf, size_t size, int byte_order, ACE_CDR::Octet major,
                          ACE_CDR::Octet minor) {
  start_.base(const_cast<char *>(buf), size, ACE_Message_Block::DONT_DELETE);
  start_.wr_ptr(size);
  reset_byte_order(byte_order);
  set_version(major, minor);
  good_bit_ = true;
  error_ = TAO::CDR_Error::None;
  error_minor_ = 0;
  beyond_ = 0;
}

TAO::CDR_Error TAO_InputCDR::error() const { return reported(error_, good_bit()); }

CORBA::ULong TAO_InputCDR::error_minor() const { return error_minor_; }

void TAO_InputCDR::error(TAO::CDR_Error e, CORBA::ULong minor) {
  if (e == TAO::CDR_Error::None) {
    error_ = e;
    error_minor_ = 0;
    return;
  }
  if (error_ == TAO::CDR_Error::None) {
    error_ = e;
    error_minor_ = minor;
  }
  good_bit_ = false;
}

ACE_CDR::Boolean TAO_InputCDR::read_string(ACE_CDR::Char *&x) {
  x = nullptr;
  if (char_tr_ != nullptr) {
    bool refilled = false;
    if (source_ != nullptr && !ensure_counted(1, refilled)) return false;
    ACE_CDR::Char *s = nullptr;
    const bool ok = char_tr_->read_string(*this, s);
    if (refilled) settle();
    if (!ok) {
      CORBA::string_free(s);
      if (error_ == TAO::CDR_Error::None) error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
      return false;
    }
    x = s;
    return true;
  }

  ACE_CDR::ULong len = 0;
  if (!read_ulong(len)) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return false;
  }
  if (len == 0) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::STRING_ZERO_LENGTH);
    return false;
  }
  ACE_CDR::Char *s = nullptr;
  const char *p = rd_ptr();
  if (len > length() && len > available()) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  if (len <= length()) {
    s = CORBA::string_alloc(len - 1);
    std::memcpy(s, p, len);
    start_.rd_ptr(len);
  } else {
    // The rest of the string is still to arrive: its characters continue
    // byte for byte in the next fragments.
    s = CORBA::string_alloc(len - 1);
    if (!gather(s, len)) {
      CORBA::string_free(s);
      if (error_ == TAO::CDR_Error::None) error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
      return false;
    }
  }
  if (s[len - 1] != '\0') {
    CORBA::string_free(s);
    error(TAO::CDR_Error::Marshal, TAO::Minor::STRING_NOT_TERMINATED);
    return false;
  }
  if (has_nul(s, len - 1)) {
    CORBA::string_free(s);
    error(TAO::CDR_Error::Marshal, TAO::Minor::EMBEDDED_NUL);
    return false;
  }
  x = s;
  return true;
}

ACE_CDR::Boolean TAO_InputCDR::read_wchar_array(ACE_CDR::WChar *x, ACE_CDR::ULong length) {
  if (std::uint64_t(length) * 2 > available()) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  // Each character through the translator, so that each may refill.
  for (ACE_CDR::ULong i = 0; i < length; ++i)
    if (!read_wchar(x[i])) return false;
  return true;
}

ACE_CDR::Boolean TAO_InputCDR::read_wstring(ACE_CDR::WChar *&x) {
  // The usual translator is called without the virtual call.
  static TAO_WChar_Translator *const utf16 = TAO_UTF16_WChar_Translator::instance();
  if (source_ == nullptr) {
    good_bit_ = wchar_tr_ == utf16 ? TAO_UTF16_WChar_Translator::decode_wstring(*this, x)
                                   : wchar_tr_->read_wstring(*this, x);
    return good_bit_;
  }
  // GIOP 1.2 counts octets, earlier versions two-byte units.
  const bool counts_units = major_version_ == 1 && minor_version_ <= 1;
  bool refilled = false;
  if (!ensure_counted(counts_units ? 2 : 1, refilled)) {
    x = nullptr;
    return false;
  }
  if (wchar_tr_ != utf16) {
    good_bit_ = wchar_tr_->read_wstring(*this, x);
  } else if (!refilled && !counts_units) {
    // The usual case: a GIOP 1.2 string that lay whole in the window,
    // decoded where it is.
    ACE_CDR::ULong len = 0;
    get<4>(&len);
    x = TAO_UTF16_WChar_Translator::read_wstring_12(*this, len);
    good_bit_ = x != nullptr;
  } else {
    good_bit_ = TAO_UTF16_WChar_Translator::decode_wstring(*this, x);
  }
  const bool ok = good_bit_;
  if (refilled) settle();
  return ok;
}

ACE_CDR::Boolean TAO_InputCDR::read_wstring(std::wstring &x) {
  ACE_CDR::WChar *s = nullptr;
  if (!read_wstring(s)) return false;
  CORBA::WString_var owner(s);
  x.assign(s);
  return true;
}

ACE_CDR::Boolean TAO_InputCDR::read_wchar(ACE_CDR::WChar &x) {
  if (source_ != nullptr) {
    if (major_version_ == 1 && minor_version_ >= 2) {
      // An octet count, then the character's bytes.
      if (!ensure(1)) return truncated();
      const size_t n = static_cast<unsigned char>(*rd_ptr());
      if (!ensure(1 + n)) return truncated();
    } else {
      if (align_read_ptr(2) != 0 || !ensure(2)) return truncated();
    }
  }
  good_bit_ = wchar_tr_->read_wchar(*this, x);
  const bool ok = good_bit_;
  settle();
  return ok;
}

ACE_CDR::Boolean TAO_InputCDR::read_char(ACE_CDR::Char &x) {
  if (char_tr_ == nullptr) return get<1>(&x);
  if (source_ != nullptr && !ensure(1)) return truncated();
  const bool ok = char_tr_->read_char(*this, x);
  settle();
  return ok;
}

ACE_CDR::Boolean TAO_InputCDR::read_char_array(ACE_CDR::Char *x, ACE_CDR::ULong n) {
  if (char_tr_ == nullptr) return get_array(x, 1, 1, n);
  if (n > available()) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  if (source_ != nullptr && !ensure(n)) return truncated();
  const bool ok = char_tr_->read_char_array(*this, x, n);
  settle();
  return ok;
}

ACE_CDR::Boolean TAO_InputCDR::read_boolean_array(ACE_CDR::Boolean *x, ACE_CDR::ULong n) {
  // Octets into the booleans' storage, then each made 0 or 1.
  unsigned char *const b = reinterpret_cast<unsigned char *>(x);
  static_assert(sizeof(ACE_CDR::Boolean) == 1, "one octet a boolean");
  if (n <= 16 && n <= length()) {
    // A few flags (a week's days): one pass, no copy call.
    const unsigned char *const p = reinterpret_cast<const unsigned char *>(start_.rd_ptr());
    for (ACE_CDR::ULong i = 0; i < n; ++i) b[i] = p[i] != 0;
    start_.rd_ptr(n);
    return true;
  }
  if (!get_array(b, 1, 1, n)) return false;
  for (ACE_CDR::ULong i = 0; i < n; ++i) b[i] = b[i] != 0;
  return true;
}

ACE_CDR::Boolean TAO_InputCDR::read_longdouble(ACE_CDR::LongDouble &x) {
  if (align_read_ptr(8) != 0 || !ensure(16)) return truncated();
  const bool ok = ACE_InputCDR::read_longdouble(x);
  settle();
  return ok;
}

// ---- reading across fragments ----

void TAO_InputCDR::window(char *base, size_t capacity, size_t rd, size_t wr, size_t beyond) {
  start_.base(base, capacity, ACE_Message_Block::DONT_DELETE);
  start_.rd_ptr(base + rd);
  start_.wr_ptr(base + wr);
  beyond_ = beyond;
}

// As ACE's reads: the stream goes bad; a reason is recorded only where one
// is known (by the source, or by the caller).
bool TAO_InputCDR::truncated() {
  good_bit_ = false;
  return false;
}

bool TAO_InputCDR::align_slow(size_t align) {
  for (;;) {
    char *const rd = start_.rd_ptr();
    char *const wr = start_.wr_ptr();
    char *const p = ACE_ptr_align_binary(rd, align);
    if (p < wr) {
      start_.rd_ptr(p);
      return true;
    }
    if (source_ == nullptr) return false;
    if (source_->at_fragment_end()) {
      // The fragment ends in padding: the value starts the next fragment,
      // aligned within it.
      start_.rd_ptr(wr);
      if (!source_->refill(*this, 1, false)) return false;
    } else if (!source_->refill(*this, static_cast<size_t>(p - rd) + 1, false)) {
      return false;
    }
  }
}

bool TAO_InputCDR::gather(char *dst, size_t n) {
  while (n != 0) {
    const size_t have = length();
    if (have == 0) {
      if (source_ == nullptr || !source_->refill(*this, 1, false)) return false;
      continue;
    }
    const size_t k = have < n ? have : n;
    std::memcpy(dst, start_.rd_ptr(), k);
    start_.rd_ptr(k);
    dst += k;
    n -= k;
  }
  return true;
}

bool TAO_InputCDR::get_slow(void *x, size_t size) {
  if (!align_slow(size)) return truncated();
  if (length() >= size) {
    char *const p = start_.rd_ptr();
    switch (size) {
      case 1: load<1>(x, p); break;
      case 2: load<2>(x, p); break;
      case 4: load<4>(x, p); break;
      default: load<8>(x, p); break;
    }
    start_.rd_ptr(size);
    return true;
  }
  // The value continues in the next fragment, byte for byte.
  alignas(8) char tmp[8];
  if (!gather(tmp, size)) return truncated();
  switch (size) {
    case 1: load<1>(x, tmp); break;
    case 2: load<2>(x, tmp); break;
    case 4: load<4>(x, tmp); break;
    default: load<8>(x, tmp); break;
  }
  return true;
}

bool TAO_InputCDR::get_array_slow(void *x, size_t size, size_t align, ACE_CDR::ULong n) {
  const std::uint64_t bytes = std::uint64_t(size) * n;
  if (bytes > available()) return truncated();
  if (!align_slow(align)) return truncated();
  // Arrays continue byte for byte across fragments.
  char *const out = static_cast<char *>(x);
  if (!gather(out, static_cast<size_t>(bytes))) return truncated();
  if (do_byte_swap_ && size > 1) {
    for (ACE_CDR::ULong i = 0; i < n; ++i) {
      char *e = out + size_t(i) * size;
      switch (size) {
        case 2: load<2>(e, e); break;
        case 4: load<4>(e, e); break;
        default: load<8>(e, e); break;
      }
    }
  }
  return true;
}

bool TAO_InputCDR::ensure_slow(size_t n) {
  if (source_ == nullptr || n > available()) return false;
  return source_->refill(*this, n, true);
}

bool TAO_InputCDR::ensure_counted_slow(size_t unit) {
  if (align_read_ptr(4) != 0 || !ensure(4)) return truncated();
  ACE_CDR::ULong len = 0;
  load<4>(&len, rd_ptr());
  const std::uint64_t bytes = std::uint64_t(len) * unit;
  if (bytes > available() - 4) {
    error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_LENGTH_TOO_LARGE);
    return false;
  }
  if (!ensure(4 + static_cast<size_t>(bytes))) return truncated();
  return true;
}

ACE_CDR::Boolean TAO_InputCDR::skip_bytes(size_t n) {
  if (n <= length()) {
    start_.rd_ptr(n);
    return true;
  }
  if (source_ == nullptr || n > available()) return truncated();
  while (n != 0) {
    const size_t have = length();
    if (have == 0) {
      if (!source_->refill(*this, 1, false)) return truncated();
      continue;
    }
    const size_t k = have < n ? have : n;
    start_.rd_ptr(k);
    n -= k;
  }
  return true;
}

int TAO_InputCDR::align_read_ptr(size_t alignment) {
  char *const p = ACE_ptr_align_binary(start_.rd_ptr(), alignment);
  if (p <= start_.wr_ptr()) {
    start_.rd_ptr(p);
    return 0;
  }
  if (source_ != nullptr && align_slow(alignment)) return 0;
  good_bit_ = false;
  return -1;
}

// ---- failure to exception ----

namespace TAO {

void raise_cdr_error(CDR_Error e, CORBA::ULong minor, CORBA::CompletionStatus completed) {
  switch (e) {
    case CDR_Error::DataConversion:
      throw CORBA::DATA_CONVERSION(minor ? minor : CORBA::OMGVMCID | 1u, completed);
    case CDR_Error::CodesetIncompatible:
      throw CORBA::CODESET_INCOMPATIBLE(minor ? minor : Minor::NO_WCHAR_CODESET, completed);
    case CDR_Error::BadParam:
      throw CORBA::BAD_PARAM(minor ? minor : Minor::NULL_VALUE, completed);
    // The reply stopped arriving: whether the call took effect is unknown.
    case CDR_Error::CommFailure:
      throw CORBA::COMM_FAILURE(minor ? minor : Minor::RECV_FAILED, CORBA::COMPLETED_MAYBE);
    case CDR_Error::Timeout:
      throw CORBA::TIMEOUT(minor ? minor : Minor::REPLY_TIMEOUT, CORBA::COMPLETED_MAYBE);
    case CDR_Error::TooLarge:
      throw CORBA::MARSHAL(minor ? minor : Minor::MESSAGE_TOO_LARGE, CORBA::COMPLETED_MAYBE);
    case CDR_Error::None:
    case CDR_Error::Marshal:
      break;
  }
  throw CORBA::MARSHAL(minor ? minor : Minor::CDR_TRUNCATED, completed);
}

void raise_cdr_error(const TAO_InputCDR &cdr, CORBA::CompletionStatus completed) {
  raise_cdr_error(cdr.error(), cdr.error_minor(), completed);
}

void raise_cdr_error(const TAO_OutputCDR &cdr, CORBA::CompletionStatus completed) {
  raise_cdr_error(cdr.error(), cdr.error_minor(), completed);
}

}  // namespace TAO

// ---- string operators ----

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::Char *x) { return cdr.write_string(x); }

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WChar *x) { return cdr.write_wstring(x); }

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::String_var &x) {
  return cdr.write_string(x.in());
}

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const CORBA::WString_var &x) {
  return cdr.write_wstring(x.in());
}

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::String_Manager &x) {
  return cdr.write_string(x.in());
}

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const TAO::WString_Manager &x) {
  return cdr.write_wstring(x.in());
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::Char *&x) {
  CORBA::Char *s = nullptr;
  if (!cdr.read_string(s)) return false;
  x = s;
  return true;
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WChar *&x) {
  CORBA::WChar *s = nullptr;
  if (!cdr.read_wstring(s) || s == nullptr) {
    CORBA::wstring_free(s);
    if (cdr.error() == TAO::CDR_Error::None) cdr.error(TAO::CDR_Error::Marshal, TAO::Minor::CDR_TRUNCATED);
    return false;
  }
  x = s;
  return true;
}

namespace {
template <typename CharT, typename Holder> CORBA::Boolean read_into(TAO_InputCDR &cdr, Holder &h) {
  CharT *s = nullptr;
  if (!(cdr >> s)) return false;
  h = s;  // adopts
  return true;
}
}  // namespace

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::String_var &x) { return read_into<CORBA::Char>(cdr, x); }

CORBA::Boolean operator>>(TAO_InputCDR &cdr, CORBA::WString_var &x) {
  return read_into<CORBA::WChar>(cdr, x);
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::String_Manager &x) {
  return read_into<CORBA::Char>(cdr, x);
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, TAO::WString_Manager &x) {
  return read_into<CORBA::WChar>(cdr, x);
}
