// The TypeCodes of the standard system exceptions (every one has the members
// `unsigned long minor` and `CompletionStatus completed`), installed as the
// hook that SystemException::_tao_type() asks.
#include "orb/any/Immortal.h"
#include "orb/any/TypeCode_Enum.h"
#include "orb/any/TypeCode_Struct.h"
#include "orb/core/SystemException.h"

#include <cstring>

namespace {

char const *const completion_names[] = {"COMPLETED_YES", "COMPLETED_NO", "COMPLETED_MAYBE"};
TAO::Immortal<TAO::TypeCode::Enum<char const *, char const *const *, TAO::Null_RefCount_Policy>>
    tc_completion("IDL:omg.org/CORBA/CompletionStatus:1.0", "CompletionStatus",
                  completion_names, 3);
CORBA::TypeCode_ptr const tc_completion_ptr = &tc_completion.value;

typedef TAO::TypeCode::Struct_Field<char const *, CORBA::TypeCode_ptr const *> Field;
Field const system_exception_fields[] = {{"minor", &CORBA::_tc_ulong},
                                         {"completed", &tc_completion_ptr}};

typedef TAO::TypeCode::Struct<char const *, CORBA::TypeCode_ptr const *, Field const *,
                              TAO::Null_RefCount_Policy>
    Except_TypeCode;

#define SM_SYSTEM_EXCEPTION_TC(NAME)                                                \
  TAO::Immortal<Except_TypeCode> tc_##NAME(CORBA::tk_except, "IDL:omg.org/CORBA/" #NAME ":1.0", \
                                           #NAME, system_exception_fields, 2u);
SM_ORB_SYSTEM_EXCEPTION_LIST(SM_SYSTEM_EXCEPTION_TC)
#undef SM_SYSTEM_EXCEPTION_TC

struct Entry {
  const char *name;
  CORBA::TypeCode_ptr tc;
};

#define SM_SYSTEM_EXCEPTION_ENTRY(NAME) {#NAME, &tc_##NAME.value},
Entry const entries[] = {SM_ORB_SYSTEM_EXCEPTION_LIST(SM_SYSTEM_EXCEPTION_ENTRY)};
#undef SM_SYSTEM_EXCEPTION_ENTRY

CORBA::TypeCode_ptr lookup(const char *local_name) {
  if (!local_name) return nullptr;
  for (const Entry &e : entries)
    if (std::strcmp(e.name, local_name) == 0) return e.tc;
  return nullptr;
}

struct Install {
  Install() { TAO::set_system_exception_typecode_hook(&lookup); }
} install;

}  // namespace
