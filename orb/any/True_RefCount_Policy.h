// Counting for TypeCodes built at run time (read from the wire, compacted):
// thread-safe, starts at one; the owner deletes the TypeCode when
// remove_ref() reports that the last count went.
#ifndef SM_ORB_ANY_TRUE_REFCOUNT_POLICY_H
#define SM_ORB_ANY_TRUE_REFCOUNT_POLICY_H

#include "orb/core/Export.h"

#include <atomic>

namespace TAO {
class SM_ORB_EXPORT True_RefCount_Policy {
 public:
  void add_ref() { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last count.
  bool remove_ref() { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  unsigned long refcount() const { return count_.load(std::memory_order_relaxed); }

 protected:
  True_RefCount_Policy() : count_(1) {}
  ~True_RefCount_Policy() = default;

 private:
  std::atomic<unsigned long> count_;
};
}  // namespace TAO

#endif
