// Strings of the C++ mapping: allocation functions and the owning holders
// (String_var, String_out, String_Manager) for char and wide strings.
//
// Every string the runtime hands out is allocated with string_alloc (new[])
// and freed with string_free (delete[]), the same allocator ACE's CDR
// streams use when they read a string, so the two may be mixed.
//
// The one exception is the shared empty string: string members and new
// string sequence elements point to it until they are written, so a record
// costs no allocation before it is filled. string_free and wstring_free
// ignore it; it is read-only, and must never be released with delete[].
#ifndef SM_ORB_CORE_STRING_H
#define SM_ORB_CORE_STRING_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"
#include "orb/core/Out_Holder_T.h"

#include <utility>

namespace CORBA {
// A buffer for len characters plus the terminator, holding "" on return.
SM_ORB_EXPORT char *string_alloc(ULong len);
// A copy of s, or null when s is null.
SM_ORB_EXPORT char *string_dup(const char *s);
SM_ORB_EXPORT void string_free(char *s);

SM_ORB_EXPORT WChar *wstring_alloc(ULong len);
SM_ORB_EXPORT WChar *wstring_dup(const WChar *s);
SM_ORB_EXPORT void wstring_free(WChar *s);
}  // namespace CORBA

namespace TAO {
// The shared empty strings (see above).
extern SM_ORB_EXPORT const char shared_empty_string[1];
extern SM_ORB_EXPORT const CORBA::WChar shared_empty_wstring[1];

template <typename CharT> class String_var;
template <typename CharT> class String_out;
template <typename CharT> class String_Manager_T;

// The per-character-type facts the holders and the argument templates need.
template <typename CharT> struct String_Traits;

template <> struct String_Traits<char> {
  typedef char char_type;
  typedef String_var<char> string_var;
  typedef String_out<char> string_out;
  typedef String_Manager_T<char> string_mgr;
  static char *dup(const char *s) { return CORBA::string_dup(s); }
  // Null and the shared empty string need no call (the holders free
  // them often: moved-from, defaulted, about to be read into).
  static void free(char *s) {
    if (s != nullptr && s != shared_empty_string) CORBA::string_free(s);
  }
  static char *alloc(CORBA::ULong len) { return CORBA::string_alloc(len); }
  // The shared empty string: free to take, free to free, never to write.
  static char *empty() noexcept { return const_cast<char *>(shared_empty_string); }
  // A copy of s that shares the empty string (null stays null).
  static char *copy(const char *s) { return s != nullptr && *s == 0 ? empty() : dup(s); }
};

template <> struct String_Traits<CORBA::WChar> {
  typedef CORBA::WChar char_type;
  typedef String_var<CORBA::WChar> string_var;
  typedef String_out<CORBA::WChar> string_out;
  typedef String_Manager_T<CORBA::WChar> string_mgr;
  static CORBA::WChar *dup(const CORBA::WChar *s) { return CORBA::wstring_dup(s); }
  static void free(CORBA::WChar *s) {
    if (s != nullptr && s != shared_empty_wstring) CORBA::wstring_free(s);
  }
  static CORBA::WChar *alloc(CORBA::ULong len) { return CORBA::wstring_alloc(len); }
  static CORBA::WChar *empty() noexcept { return const_cast<CORBA::WChar *>(shared_empty_wstring); }
  static CORBA::WChar *copy(const CORBA::WChar *s) { return s != nullptr && *s == 0 ? empty() : dup(s); }
};

// Owns one string (or null). A CharT* is adopted, a const CharT* copied.
template <typename CharT> class String_var {
 public:
  typedef CharT character_type;
  typedef String_Traits<CharT> s_traits;

  String_var() noexcept : ptr_(nullptr) {}
  String_var(CharT *p) noexcept : ptr_(p) {}
  String_var(const CharT *p) : ptr_(s_traits::dup(p)) {}
  String_var(const String_var &s) : ptr_(s_traits::dup(s.ptr_)) {}
  String_var(String_var &&s) noexcept : ptr_(s.ptr_) { s.ptr_ = nullptr; }
  ~String_var() { s_traits::free(ptr_); }

  String_var &operator=(CharT *p) noexcept {
    if (p != ptr_) {
      s_traits::free(ptr_);
      ptr_ = p;
    }
    return *this;
  }
  String_var &operator=(const CharT *p) {
    String_var tmp(p);
    swap(tmp);
    return *this;
  }
  String_var &operator=(const String_var &s) {
    if (this != &s) {
      String_var tmp(s);
      swap(tmp);
    }
    return *this;
  }
  String_var &operator=(String_var &&s) noexcept {
    String_var tmp(std::move(s));
    swap(tmp);
    return *this;
  }

  operator CharT *&() noexcept { return ptr_; }
  operator const CharT *() const noexcept { return ptr_; }

  CharT &operator[](CORBA::ULong i) { return ptr_[i]; }
  CharT operator[](CORBA::ULong i) const { return ptr_[i]; }

  const CharT *in() const noexcept { return ptr_; }
  CharT *&inout() noexcept { return ptr_; }
  // Frees the current string so that the callee can store a new one.
  CharT *&out() noexcept {
    s_traits::free(ptr_);
    ptr_ = nullptr;
    return ptr_;
  }
  // Gives up ownership.
  CharT *_retn() noexcept {
    CharT *p = ptr_;
    ptr_ = nullptr;
    return p;
  }

  void swap(String_var &o) noexcept { std::swap(ptr_, o.ptr_); }

 private:
  CharT *ptr_;
};

// Holder of a string member of a record or exception: owns its string and is
// "" unless explicitly emptied through out() or _retn(). An empty value is
// the shared empty string, so default construction and copying "" allocate
// nothing.
template <typename CharT> class String_Manager_T {
 public:
  typedef CharT character_type;
  typedef String_Traits<CharT> s_traits;

  String_Manager_T() noexcept : ptr_(s_traits::empty()) {}
  String_Manager_T(const String_Manager_T &s) : ptr_(dup_or_empty(s.ptr_)) {}
  String_Manager_T(const CharT *s) : ptr_(dup_or_empty(s)) {}
  String_Manager_T(String_Manager_T &&s) noexcept : ptr_(s.ptr_) { s.ptr_ = nullptr; }
  ~String_Manager_T() { s_traits::free(ptr_); }

  String_Manager_T &operator=(const String_Manager_T &s) {
    if (this != &s) {
      String_Manager_T tmp(s);
      swap(tmp);
    }
    return *this;
  }
  String_Manager_T &operator=(String_Manager_T &&s) noexcept {
    if (this != &s) {
      s_traits::free(ptr_);
      ptr_ = s.ptr_;
      s.ptr_ = nullptr;
    }
    return *this;
  }
  String_Manager_T &operator=(const CharT *p) {
    String_Manager_T tmp(p);
    swap(tmp);
    return *this;
  }
  // Adopts p; a null p stores "".
  String_Manager_T &operator=(CharT *p) {
    if (p == nullptr) return *this = static_cast<const CharT *>(nullptr);
    if (p != ptr_) {
      s_traits::free(ptr_);
      ptr_ = p;
    }
    return *this;
  }
  String_Manager_T &operator=(const String_var<CharT> &v) { return *this = v.in(); }

  operator const CharT *() const noexcept { return ptr_; }
  const CharT *in() const noexcept { return ptr_; }
  CharT *&inout() noexcept { return ptr_; }
  CharT *&out() noexcept {
    s_traits::free(ptr_);
    ptr_ = nullptr;
    return ptr_;
  }
  CharT *_retn() noexcept {
    CharT *p = ptr_;
    ptr_ = nullptr;
    return p;
  }

  void swap(String_Manager_T &o) noexcept { std::swap(ptr_, o.ptr_); }

 private:
  static CharT *dup_or_empty(const CharT *s) { return s == nullptr ? s_traits::empty() : s_traits::copy(s); }
  CharT *ptr_;
};

// An out parameter: nulls the caller's pointer on construction; the callee
// stores a new string in it.
template <typename CharT>
class String_out : public TAO_Out_Holder_T<CharT, String_out<CharT>> {
 public:
  typedef CharT character_type;
  typedef String_Traits<CharT> s_traits;

  String_out(CharT *&p) noexcept : TAO_Out_Holder_T<CharT, String_out>(p, nullptr) {}
  String_out(String_var<CharT> &v) noexcept : TAO_Out_Holder_T<CharT, String_out>(v.out()) {}
  String_out(String_Manager_T<CharT> &m) noexcept : TAO_Out_Holder_T<CharT, String_out>(m.out()) {}

  using TAO_Out_Holder_T<CharT, String_out>::operator=;
  // Stores a copy.
  String_out &operator=(const CharT *p) {
    this->ptr_ = s_traits::dup(p);
    return *this;
  }
  String_out &operator=(const String_var<CharT> &v) {
    this->ptr_ = s_traits::dup(v.in());
    return *this;
  }
};

typedef String_Manager_T<char> String_Manager;
typedef String_Manager_T<CORBA::WChar> WString_Manager;
}  // namespace TAO

namespace CORBA {
typedef TAO::String_var<char> String_var;
typedef TAO::String_var<WChar> WString_var;
typedef TAO::String_out<char> String_out;
typedef TAO::String_out<WChar> WString_out;
}  // namespace CORBA

#endif
