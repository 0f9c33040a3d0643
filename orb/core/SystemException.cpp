#include "orb/core/SystemException.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace CORBA {

SystemException::SystemException(const char *repository_id, const char *local_name, ULong minor,
                                 CompletionStatus completed)
    : Exception(repository_id, local_name), minor_(minor), completed_(completed) {}

SystemException::SystemException(const SystemException &src) = default;

SystemException &SystemException::operator=(const SystemException &src) = default;

SystemException::~SystemException() = default;

SystemException *SystemException::_downcast(Exception *e) {
  return dynamic_cast<SystemException *>(e);
}

const SystemException *SystemException::_downcast(const Exception *e) {
  return dynamic_cast<const SystemException *>(e);
}

ACE_CString SystemException::_info() const {
  static const char *const completion[] = {"YES", "NO", "MAYBE"};
  char code[16];
  std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(minor_));

  ACE_CString s("CORBA::");
  s += _name();
  s += " (";
  s += _rep_id();
  s += "): minor code ";
  s += code;
  if (const char *text = TAO::minor_code_text(minor_, _rep_id())) {
    s += " (";
    s += text;
    s += ")";
  }
  s += ", completed ";
  s += unsigned(completed_) <= COMPLETED_MAYBE ? completion[completed_] : "?";
  return s;
}

}  // namespace CORBA

namespace TAO {
namespace {
std::atomic<System_Exception_TypeCode_Hook> typecode_hook{nullptr};
}

System_Exception_TypeCode_Hook set_system_exception_typecode_hook(System_Exception_TypeCode_Hook hook) {
  return typecode_hook.exchange(hook);
}

CORBA::TypeCode_ptr system_exception_typecode(const char *local_name) {
  System_Exception_TypeCode_Hook hook = typecode_hook.load();
  return hook ? hook(local_name) : nullptr;
}
}  // namespace TAO

#define SM_ORB_DEFINE_SYSTEM_EXCEPTION(NAME)                                                 \
  namespace CORBA {                                                                         \
  NAME::NAME(ULong minor, CompletionStatus completed)                                       \
      : SystemException(_tao_repository_id(), #NAME, minor, completed) {}                   \
  NAME *NAME::_downcast(Exception *e) { return dynamic_cast<NAME *>(e); }                   \
  const NAME *NAME::_downcast(const Exception *e) { return dynamic_cast<const NAME *>(e); } \
  void NAME::_raise() const { throw *this; }                                                \
  Exception *NAME::_tao_duplicate() const { return new NAME(*this); }                       \
  TypeCode_ptr NAME::_tao_type() const { return TAO::system_exception_typecode(#NAME); }    \
  SystemException *NAME::_tao_create() { return new NAME(); }                               \
  }

SM_ORB_SYSTEM_EXCEPTION_LIST(SM_ORB_DEFINE_SYSTEM_EXCEPTION)

namespace TAO {
namespace {
struct Factory {
  const char *id;
  CORBA::SystemException *(*create)();
};

#define SM_ORB_SYSTEM_EXCEPTION_FACTORY(NAME) \
  {"IDL:omg.org/CORBA/" #NAME ":1.0", &CORBA::NAME::_tao_create},
const Factory factories[] = {SM_ORB_SYSTEM_EXCEPTION_LIST(SM_ORB_SYSTEM_EXCEPTION_FACTORY)};
#undef SM_ORB_SYSTEM_EXCEPTION_FACTORY
}  // namespace

CORBA::SystemException *create_system_exception(const char *repository_id) {
  if (repository_id == nullptr) return nullptr;
  for (const Factory &f : factories)
    if (std::strcmp(f.id, repository_id) == 0) return f.create();
  return nullptr;
}
}  // namespace TAO
