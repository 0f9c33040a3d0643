// One row of an operation's table of declared user exceptions: the adapter
// matches a reply's repository id against `id` and builds the exception with
// `alloc`.
#ifndef SM_ORB_INVOCATION_EXCEPTION_DATA_H
#define SM_ORB_INVOCATION_EXCEPTION_DATA_H

#include "orb/core/Basic_Types.h"
#include "orb/core/Export.h"

#include <cstring>

namespace TAO {
typedef CORBA::Exception *(*Exception_Alloc)();

struct SM_ORB_EXPORT Exception_Data {
  const char *id;             // repository id, compared exactly
  Exception_Alloc alloc;      // returns a new, default-constructed exception
  CORBA::TypeCode_ptr tc_ptr; // the exception's TypeCode (not used on the wire)
};

// The row of `table` (count rows, may be null) whose id is `id`; null if none.
inline const Exception_Data *find_exception(const char *id, const Exception_Data *table,
                                            unsigned long count) {
  for (unsigned long i = 0; table != nullptr && i < count; ++i)
    if (table[i].id != nullptr && std::strcmp(table[i].id, id) == 0) return &table[i];
  return nullptr;
}
}  // namespace TAO

#endif
