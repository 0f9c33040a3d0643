// The ORBs that ORB_init made and that are not destroyed yet, in the order
// they were made. The table holds one count of each. Internal to orb/orb.
#ifndef SM_ORB_ORB_ORB_TABLE_H
#define SM_ORB_ORB_ORB_TABLE_H

#include "orb/core/Basic_Types.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TAO_ORB_Table {
 public:
  // Never destroyed, so that references released during static destruction
  // still find it.
  static TAO_ORB_Table &instance();

  std::mutex &lock() { return lock_; }
  // The following require lock() to be held.
  CORBA::ORB_ptr find(const std::string &id) const;  // not duplicated; nil if none
  void add(const std::string &id, CORBA::ORB_ptr orb);  // adopts one count
  CORBA::ORB_ptr remove(CORBA::ORB_ptr orb);  // gives the count back; nil if absent
  // The core of the newest ORB whose core is not shut down, or null.
  TAO_ORB_Core *newest_live_core() const;

 private:
  TAO_ORB_Table() = default;
  std::mutex lock_;
  std::vector<std::pair<std::string, CORBA::ORB_ptr>> orbs_;
};

#endif
