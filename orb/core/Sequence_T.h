// Unbounded sequences of the C++ mapping: of values (records, enums, basic
// types) and of strings.
//
// A sequence has a maximum (allocated elements), a length (used elements)
// and a release flag (whether it owns its buffer). Buffers come from
// allocbuf and go back through freebuf. Growing past the maximum, or growing
// a buffer the sequence does not own, moves the contents into a new owned
// buffer (moving the elements when the old buffer is owned). Every
// assignment copies into a temporary first and swaps, so a failed
// allocation leaves the target as it was.
#ifndef SM_ORB_CORE_SEQUENCE_T_H
#define SM_ORB_CORE_SEQUENCE_T_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/core/String.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace TAO {

template <typename T> class SM_ORB_EXPORT unbounded_value_sequence {
 public:
  typedef T value_type;
  typedef T element_type;
  typedef T const const_value_type;
  typedef value_type &subscript_type;
  typedef value_type const &const_subscript_type;

  unbounded_value_sequence() noexcept : maximum_(0), length_(0), buffer_(nullptr), release_(false) {}
  explicit unbounded_value_sequence(CORBA::ULong maximum)
      : maximum_(maximum), length_(0), buffer_(allocbuf(maximum)), release_(true) {}
  unbounded_value_sequence(CORBA::ULong maximum, CORBA::ULong length, T *data,
                           CORBA::Boolean release = false) noexcept
      : maximum_(maximum), length_(length), buffer_(data), release_(release) {}
  unbounded_value_sequence(const unbounded_value_sequence &rhs)
      : maximum_(0), length_(0), buffer_(nullptr), release_(false) {
    if (rhs.buffer_ == nullptr) {
      maximum_ = rhs.maximum_;
      return;
    }
    T *buf = allocbuf(rhs.maximum_);
    try {
      std::copy(rhs.buffer_, rhs.buffer_ + rhs.length_, buf);
    } catch (...) {
      freebuf(buf);
      throw;
    }
    maximum_ = rhs.maximum_;
    length_ = rhs.length_;
    buffer_ = buf;
    release_ = true;
  }
  unbounded_value_sequence(unbounded_value_sequence &&rhs) noexcept : unbounded_value_sequence() {
    swap(rhs);
  }
  unbounded_value_sequence &operator=(const unbounded_value_sequence &rhs) {
    unbounded_value_sequence tmp(rhs);
    swap(tmp);
    return *this;
  }
  unbounded_value_sequence &operator=(unbounded_value_sequence &&rhs) noexcept {
    unbounded_value_sequence tmp(std::move(rhs));
    swap(tmp);
    return *this;
  }
  ~unbounded_value_sequence() {
    if (release_) freebuf(buffer_);
  }

  CORBA::ULong maximum() const noexcept { return maximum_; }
  CORBA::ULong length() const noexcept { return length_; }
  CORBA::Boolean release() const noexcept { return release_; }

  // New elements are value-initialised (0 for basic types).
  void length(CORBA::ULong new_length) {
    if (new_length == 0) {
      length_ = 0;
      return;
    }
    if (new_length > maximum_ || buffer_ == nullptr || (new_length > length_ && !release_)) {
      const CORBA::ULong new_max = std::max(new_length, maximum_);
      unbounded_value_sequence tmp(new_max);
      T *const keep_end = buffer_ + std::min(length_, new_length);
      // An owned buffer's elements move when that cannot fail half-way;
      // a borrowed buffer stays the caller's, so its elements are copied.
      if (release_ && std::is_nothrow_move_assignable_v<T>)
        std::move(buffer_, keep_end, tmp.buffer_);
      else
        std::copy(buffer_, keep_end, tmp.buffer_);
      tmp.length_ = new_length;
      swap(tmp);
      return;
    }
    if (new_length > length_) std::fill(buffer_ + length_, buffer_ + new_length, T());
    length_ = new_length;
  }

  const T *get_buffer() const noexcept { return buffer_; }
  // With orphan, the caller takes the buffer (only if this sequence owns it;
  // otherwise null) and the sequence becomes empty.
  T *get_buffer(CORBA::Boolean orphan = false) {
    if (!orphan) {
      if (buffer_ == nullptr) {
        buffer_ = allocbuf(maximum_);
        release_ = true;
      }
      return buffer_;
    }
    if (!release_) return nullptr;
    T *buf = buffer_;
    maximum_ = length_ = 0;
    buffer_ = nullptr;
    release_ = false;
    return buf;
  }

  void replace(CORBA::ULong maximum, CORBA::ULong length, T *data,
               CORBA::Boolean release = false) noexcept {
    unbounded_value_sequence tmp(maximum, length, data, release);
    swap(tmp);
  }

  subscript_type operator[](CORBA::ULong i) { return buffer_[i]; }
  const_subscript_type operator[](CORBA::ULong i) const { return buffer_[i]; }

  void swap(unbounded_value_sequence &rhs) noexcept {
    std::swap(maximum_, rhs.maximum_);
    std::swap(length_, rhs.length_);
    std::swap(buffer_, rhs.buffer_);
    std::swap(release_, rhs.release_);
  }

  // Elements are value-initialised.
  static T *allocbuf(CORBA::ULong n) { return new T[n](); }
  static void freebuf(T *buf) noexcept { delete[] buf; }

 private:
  CORBA::ULong maximum_;
  CORBA::ULong length_;
  T *buffer_;
  CORBA::Boolean release_;
};

namespace details {
// What operator[] of a string sequence gives: a reference to one element
// that copies a const string and adopts a non-const one, freeing the old
// string when the sequence owns its elements.
template <typename CharT> class string_sequence_element {
 public:
  typedef String_Traits<CharT> s_traits;

  string_sequence_element(CharT *&e, CORBA::Boolean release) noexcept : element_(&e), release_(release) {}
  string_sequence_element(const string_sequence_element &) = default;

  string_sequence_element &operator=(const CharT *p) {
    CharT *n = s_traits::copy(p);
    store(n);
    return *this;
  }
  string_sequence_element &operator=(CharT *p) noexcept {
    if (p != *element_) store(p);
    return *this;
  }
  string_sequence_element &operator=(const String_var<CharT> &v) { return *this = v.in(); }
  string_sequence_element &operator=(const String_Manager_T<CharT> &m) { return *this = m.in(); }
  string_sequence_element &operator=(const string_sequence_element &rhs) {
    if (this != &rhs) *this = static_cast<const CharT *>(*rhs.element_);
    return *this;
  }

  operator const CharT *() const noexcept { return *element_; }
  const CharT *in() const noexcept { return *element_; }
  CharT *&inout() noexcept { return *element_; }
  CharT *&out() noexcept {
    store(nullptr);
    return *element_;
  }
  CharT *_retn() noexcept {
    CharT *p = *element_;
    *element_ = nullptr;
    return p;
  }
  CharT &operator[](CORBA::ULong i) { return (*element_)[i]; }
  CharT operator[](CORBA::ULong i) const { return (*element_)[i]; }

 private:
  void store(CharT *p) noexcept {
    if (release_) s_traits::free(*element_);
    *element_ = p;
  }
  CharT **element_;
  CORBA::Boolean release_;
};
}  // namespace details

template <typename CharT> class unbounded_basic_string_sequence {
 public:
  typedef CharT *value_type;
  typedef CharT *element_type;
  typedef const CharT *const_value_type;
  typedef details::string_sequence_element<CharT> element_reference;
  typedef element_reference subscript_type;
  typedef const CharT *const_subscript_type;
  typedef String_Traits<CharT> s_traits;

  unbounded_basic_string_sequence() noexcept : maximum_(0), length_(0), buffer_(nullptr), release_(false) {}
  explicit unbounded_basic_string_sequence(CORBA::ULong maximum)
      : maximum_(maximum), length_(0), buffer_(allocbuf(maximum)), release_(true) {}
  unbounded_basic_string_sequence(CORBA::ULong maximum, CORBA::ULong length, CharT **data,
                                  CORBA::Boolean release = false) noexcept
      : maximum_(maximum), length_(length), buffer_(data), release_(release) {}
  unbounded_basic_string_sequence(const unbounded_basic_string_sequence &rhs)
      : maximum_(0), length_(0), buffer_(nullptr), release_(false) {
    if (rhs.buffer_ == nullptr) {
      maximum_ = rhs.maximum_;
      return;
    }
    unbounded_basic_string_sequence tmp(rhs.maximum_);
    for (CORBA::ULong i = 0; i < rhs.length_; ++i) {
      CharT *d = s_traits::copy(rhs.buffer_[i]);
      s_traits::free(tmp.buffer_[i]);
      tmp.buffer_[i] = d;
    }
    tmp.length_ = rhs.length_;
    swap(tmp);
  }
  unbounded_basic_string_sequence(unbounded_basic_string_sequence &&rhs) noexcept
      : unbounded_basic_string_sequence() {
    swap(rhs);
  }
  unbounded_basic_string_sequence &operator=(const unbounded_basic_string_sequence &rhs) {
    unbounded_basic_string_sequence tmp(rhs);
    swap(tmp);
    return *this;
  }
  unbounded_basic_string_sequence &operator=(unbounded_basic_string_sequence &&rhs) noexcept {
    unbounded_basic_string_sequence tmp(std::move(rhs));
    swap(tmp);
    return *this;
  }
  ~unbounded_basic_string_sequence() {
    if (release_) freebuf(buffer_);
  }

  CORBA::ULong maximum() const noexcept { return maximum_; }
  CORBA::ULong length() const noexcept { return length_; }
  CORBA::Boolean release() const noexcept { return release_; }

  // New elements are empty strings.
  void length(CORBA::ULong new_length) {
    if (new_length == 0) {
      length_ = 0;
      return;
    }
    if (new_length > maximum_ || buffer_ == nullptr || (new_length > length_ && !release_)) {
      unbounded_basic_string_sequence tmp(std::max(new_length, maximum_));
      const CORBA::ULong keep = std::min(length_, new_length);
      for (CORBA::ULong i = 0; i < keep; ++i) {
        CharT *d = release_ ? buffer_[i] : s_traits::copy(buffer_[i]);
        if (release_) buffer_[i] = nullptr;  // moved into tmp
        s_traits::free(tmp.buffer_[i]);
        tmp.buffer_[i] = d;
      }
      tmp.length_ = new_length;
      swap(tmp);
      return;
    }
    for (CORBA::ULong i = length_; i < new_length; ++i) {
      if (buffer_[i] != nullptr && buffer_[i][0] == 0) continue;  // already ""
      CharT *e = s_traits::empty();
      s_traits::free(buffer_[i]);
      buffer_[i] = e;
    }
    length_ = new_length;
  }

  const CharT *const *get_buffer() const noexcept { return buffer_; }
  CharT **get_buffer(CORBA::Boolean orphan = false) {
    if (!orphan) {
      if (buffer_ == nullptr) {
        buffer_ = allocbuf(maximum_);
        release_ = true;
      }
      return buffer_;
    }
    if (!release_) return nullptr;
    CharT **buf = buffer_;
    maximum_ = length_ = 0;
    buffer_ = nullptr;
    release_ = false;
    return buf;
  }

  void replace(CORBA::ULong maximum, CORBA::ULong length, CharT **data,
               CORBA::Boolean release = false) noexcept {
    unbounded_basic_string_sequence tmp(maximum, length, data, release);
    swap(tmp);
  }

  element_reference operator[](CORBA::ULong i) { return element_reference(buffer_[i], release_); }
  const_subscript_type operator[](CORBA::ULong i) const { return buffer_[i]; }

  void swap(unbounded_basic_string_sequence &rhs) noexcept {
    std::swap(maximum_, rhs.maximum_);
    std::swap(length_, rhs.length_);
    std::swap(buffer_, rhs.buffer_);
    std::swap(release_, rhs.release_);
  }

  // n empty strings (the shared one, so this allocates only the array). The
  // element count is kept in a slot before the first element so that
  // freebuf can free every string.
  static CharT **allocbuf(CORBA::ULong n) {
    static_assert(sizeof(std::size_t) <= sizeof(CharT *), "count slot");
    void *mem = ::operator new(sizeof(CharT *) * (std::size_t(n) + 1));
    new (mem) std::size_t(n);
    CharT **buf = reinterpret_cast<CharT **>(static_cast<char *>(mem) + sizeof(CharT *));
    for (std::size_t i = 0; i < n; ++i) new (buf + i) CharT *(s_traits::empty());
    return buf;
  }
  static void freebuf(CharT **buf) noexcept {
    if (buf == nullptr) return;
    char *mem = reinterpret_cast<char *>(buf) - sizeof(CharT *);
    const std::size_t n = *reinterpret_cast<std::size_t *>(mem);
    for (std::size_t i = 0; i < n; ++i) s_traits::free(buf[i]);
    ::operator delete(mem);
  }

 private:
  CORBA::ULong maximum_;
  CORBA::ULong length_;
  CharT **buffer_;
  CORBA::Boolean release_;
};

typedef unbounded_basic_string_sequence<char> unbounded_string_sequence;
typedef unbounded_basic_string_sequence<CORBA::WChar> unbounded_wstring_sequence;

}  // namespace TAO

#endif
