#include "orb/naming/Naming_Client.h"

#include "orb/core/SystemException.h"
#include "orb/invocation/Argument.h"
#include "orb/invocation/Exception_Data.h"
#include "orb/invocation/Invocation_Adapter.h"

#include <new>

namespace TAO {
namespace Naming {

const char NotFound::_tao_repository_id[] = "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0";
const char CannotProceed::_tao_repository_id[] =
    "IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0";
const char InvalidName::_tao_repository_id[] =
    "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0";
const char AlreadyBound::_tao_repository_id[] =
    "IDL:omg.org/CosNaming/NamingContext/AlreadyBound:1.0";

namespace {

// ---- argument objects of the three calls

// The Name parameter, by reference to the caller's value.
using In_Name = TAO::In_Var_Size_Argument_T<Name>;

// An object reference parameter (nil travels as the nil IOR).
class In_Object : public TAO::InArgument {
 public:
  explicit In_Object(CORBA::Object_ptr obj) : obj_(obj) {}
  CORBA::Boolean marshal(TAO_OutputCDR &cdr) override { return CORBA::Object::marshal(obj_, cdr); }

 private:
  CORBA::Object_ptr obj_;
};

// An object reference result, bound to the reply's ORB core.
class Ret_Object : public TAO::RetArgument {
 public:
  CORBA::Boolean demarshal(TAO_InputCDR &cdr) override {
    CORBA::Object_ptr p = nullptr;
    if (!(cdr >> p)) return false;
    obj_ = p;
    return true;
  }
  CORBA::Object_ptr retn() { return obj_._retn(); }

 private:
  CORBA::Object_var obj_;
};

const TAO::Exception_Data lookup_exceptions[] = {
    {NotFound::_tao_repository_id, &NotFound::_alloc, nullptr},
    {CannotProceed::_tao_repository_id, &CannotProceed::_alloc, nullptr},
    {InvalidName::_tao_repository_id, &InvalidName::_alloc, nullptr},
};

const TAO::Exception_Data binding_exceptions[] = {
    {NotFound::_tao_repository_id, &NotFound::_alloc, nullptr},
    {CannotProceed::_tao_repository_id, &CannotProceed::_alloc, nullptr},
    {InvalidName::_tao_repository_id, &InvalidName::_alloc, nullptr},
    {AlreadyBound::_tao_repository_id, &AlreadyBound::_alloc, nullptr},
};

template <size_t N, size_t L, size_t E>
void call(CORBA::Object_ptr target, TAO::Argument *(&args)[N], const char (&op)[L],
          const TAO::Exception_Data (&ex)[E]) {
  TAO::Invocation_Adapter adapter(target, args, static_cast<int>(N), op, L - 1);
  adapter.invoke(ex, E);
}

template <class X>
CORBA::Exception *alloc() {
  return new (std::nothrow) X;
}

// Members of a reply's exception: a stream failure becomes its system
// exception (the adapter sets the completion status).
void check(TAO_InputCDR &cdr, bool ok) {
  if (!ok) TAO::raise_cdr_error(cdr, CORBA::COMPLETED_YES);
}

void check(TAO_OutputCDR &cdr, bool ok) {
  if (!ok) TAO::raise_cdr_error(cdr, CORBA::COMPLETED_NO);
}

bool is_special(char c) { return c == '/' || c == '.' || c == '\\'; }

void append_escaped(std::string &out, const char *s) {
  for (; *s; ++s) {
    if (is_special(*s)) out += '\\';
    out += *s;
  }
}

}  // namespace

// ---- CDR

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const NameComponent &c) {
  return (cdr << c.id) && (cdr << c.kind);
}

CORBA::Boolean operator>>(TAO_InputCDR &cdr, NameComponent &c) {
  return (cdr >> c.id) && (cdr >> c.kind);
}

CORBA::Boolean operator<<(TAO_OutputCDR &cdr, const Name &n) { return TAO::marshal_sequence(cdr, n); }

CORBA::Boolean operator>>(TAO_InputCDR &cdr, Name &n) { return TAO::demarshal_sequence(cdr, n); }

// ---- NotFound

NotFound::NotFound() : CORBA::UserException(_tao_repository_id, "NotFound") {}

NotFound::NotFound(NotFoundReason w, const Name &rest)
    : CORBA::UserException(_tao_repository_id, "NotFound"), why(w), rest_of_name(rest) {}

NotFound *NotFound::_downcast(CORBA::Exception *e) { return dynamic_cast<NotFound *>(e); }
CORBA::Exception *NotFound::_alloc() { return alloc<NotFound>(); }
CORBA::Exception *NotFound::_tao_duplicate() const { return new NotFound(*this); }
void NotFound::_raise() const { throw *this; }

void NotFound::_tao_encode(TAO_OutputCDR &cdr) const {
  check(cdr, (cdr << _rep_id()) && cdr.write_ulong(why) && (cdr << rest_of_name));
}

void NotFound::_tao_decode(TAO_InputCDR &cdr) {
  CORBA::ULong w = 0;
  check(cdr, cdr.read_ulong(w));
  if (w > not_object) throw CORBA::MARSHAL(Minor::BAD_USER_EXCEPTION, CORBA::COMPLETED_YES);
  Name rest;
  check(cdr, cdr >> rest);
  why = static_cast<NotFoundReason>(w);
  rest_of_name.swap(rest);
}

ACE_CString NotFound::_info() const {
  static const char *const reasons[] = {"missing_node", "not_context", "not_object"};
  ACE_CString s = CORBA::UserException::_info();
  s += " (";
  s += reasons[why <= not_object ? static_cast<CORBA::ULong>(why) : 0u];
  if (rest_of_name.length() > 0) {
    s += ", rest of name '";
    try {
      s += to_string(rest_of_name).c_str();
    } catch (const InvalidName &) {
    }
    s += "'";
  }
  s += ")";
  return s;
}

// ---- CannotProceed

CannotProceed::CannotProceed() : CORBA::UserException(_tao_repository_id, "CannotProceed") {}

CannotProceed *CannotProceed::_downcast(CORBA::Exception *e) {
  return dynamic_cast<CannotProceed *>(e);
}
CORBA::Exception *CannotProceed::_alloc() { return alloc<CannotProceed>(); }
CORBA::Exception *CannotProceed::_tao_duplicate() const { return new CannotProceed(*this); }
void CannotProceed::_raise() const { throw *this; }

void CannotProceed::_tao_encode(TAO_OutputCDR &cdr) const {
  check(cdr, (cdr << _rep_id()) && (cdr << cxt.in()) && (cdr << rest_of_name));
}

void CannotProceed::_tao_decode(TAO_InputCDR &cdr) {
  CORBA::Object_ptr p = nullptr;
  check(cdr, cdr >> p);
  CORBA::Object_var context(p);
  Name rest;
  check(cdr, cdr >> rest);
  cxt = context._retn();
  rest_of_name.swap(rest);
}

// ---- InvalidName, AlreadyBound

InvalidName::InvalidName() : CORBA::UserException(_tao_repository_id, "InvalidName") {}
InvalidName *InvalidName::_downcast(CORBA::Exception *e) { return dynamic_cast<InvalidName *>(e); }
CORBA::Exception *InvalidName::_alloc() { return alloc<InvalidName>(); }
CORBA::Exception *InvalidName::_tao_duplicate() const { return new InvalidName(*this); }
void InvalidName::_raise() const { throw *this; }
void InvalidName::_tao_encode(TAO_OutputCDR &cdr) const { check(cdr, cdr << _rep_id()); }
void InvalidName::_tao_decode(TAO_InputCDR &) {}

AlreadyBound::AlreadyBound() : CORBA::UserException(_tao_repository_id, "AlreadyBound") {}
AlreadyBound *AlreadyBound::_downcast(CORBA::Exception *e) {
  return dynamic_cast<AlreadyBound *>(e);
}
CORBA::Exception *AlreadyBound::_alloc() { return alloc<AlreadyBound>(); }
CORBA::Exception *AlreadyBound::_tao_duplicate() const { return new AlreadyBound(*this); }
void AlreadyBound::_raise() const { throw *this; }
void AlreadyBound::_tao_encode(TAO_OutputCDR &cdr) const { check(cdr, cdr << _rep_id()); }
void AlreadyBound::_tao_decode(TAO_InputCDR &) {}

// ---- string form

Name to_name(const std::string &sn) {
  if (sn.empty()) throw InvalidName();
  Name n;
  std::string id, kind;
  bool dot = false;    // this component has its '.'
  bool empty = true;   // nothing at all seen in this component yet
  auto finish = [&]() {
    // "a." has a dot but nothing after it; "." alone is the empty id and kind.
    if (empty || (dot && kind.empty() && !id.empty())) throw InvalidName();
    const CORBA::ULong i = n.length();
    n.length(i + 1);
    n[i].id = id.c_str();
    n[i].kind = kind.c_str();
    id.clear();
    kind.clear();
    dot = false;
    empty = true;
  };
  for (size_t i = 0; i < sn.size(); ++i) {
    const char c = sn[i];
    if (c == '\0') throw InvalidName();  // a CORBA string cannot hold it
    if (c == '/') {
      finish();
      continue;
    }
    empty = false;
    if (c == '.') {
      if (dot) throw InvalidName();
      dot = true;
      continue;
    }
    char literal = c;
    if (c == '\\') {
      if (i + 1 >= sn.size() || !is_special(sn[i + 1])) throw InvalidName();
      literal = sn[++i];
    }
    (dot ? kind : id) += literal;
  }
  finish();
  return n;
}

std::string to_string(const Name &n) {
  if (n.length() == 0) throw InvalidName();
  std::string out;
  for (CORBA::ULong i = 0; i < n.length(); ++i) {
    if (i > 0) out += '/';
    const char *id = n[i].id.in();
    const char *kind = n[i].kind.in();
    if (!id || !kind) throw InvalidName();
    append_escaped(out, id);
    if (*kind != '\0' || *id == '\0') out += '.';
    append_escaped(out, kind);
  }
  return out;
}

// ---- calls

CORBA::Object_ptr resolve(CORBA::Object_ptr context, const Name &n) {
  Ret_Object result;
  In_Name name(n);
  TAO::Argument *args[] = {&result, &name};
  call(context, args, "resolve", lookup_exceptions);
  return result.retn();
}

void bind(CORBA::Object_ptr context, const Name &n, CORBA::Object_ptr obj) {
  TAO::RetArgument result;
  In_Name name(n);
  In_Object object(obj);
  TAO::Argument *args[] = {&result, &name, &object};
  call(context, args, "bind", binding_exceptions);
}

CORBA::Object_ptr bind_new_context(CORBA::Object_ptr context, const Name &n) {
  Ret_Object result;
  In_Name name(n);
  TAO::Argument *args[] = {&result, &name};
  call(context, args, "bind_new_context", binding_exceptions);
  return result.retn();
}

}  // namespace Naming
}  // namespace TAO
