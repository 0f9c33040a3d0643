// Counting for static TypeCodes (the basic constants and those the stubs
// define as namespace-scope objects): counts are ignored, nothing is ever
// freed. Empty and constexpr, so those objects are constant-initialised.
#ifndef SM_ORB_ANY_NULL_REFCOUNT_POLICY_H
#define SM_ORB_ANY_NULL_REFCOUNT_POLICY_H

#include "orb/any/True_RefCount_Policy.h"
#include "orb/core/Export.h"

namespace TAO {
class SM_ORB_EXPORT Null_RefCount_Policy {
 public:
  void add_ref() {}
  bool remove_ref() { return false; }

 protected:
  constexpr Null_RefCount_Policy() = default;
  ~Null_RefCount_Policy() = default;
};
}  // namespace TAO

#endif
