#include "orb/orb/ORB_Table.h"

#include "orb/orb/ORB.h"
#include "orb/orb/ORB_Core.h"

TAO_ORB_Table &TAO_ORB_Table::instance() {
  static TAO_ORB_Table *table = new TAO_ORB_Table;
  return *table;
}

CORBA::ORB_ptr TAO_ORB_Table::find(const std::string &id) const {
  for (const auto &e : orbs_)
    if (e.first == id) return e.second;
  return nullptr;
}

void TAO_ORB_Table::add(const std::string &id, CORBA::ORB_ptr orb) {
  orbs_.emplace_back(id, orb);
}

CORBA::ORB_ptr TAO_ORB_Table::remove(CORBA::ORB_ptr orb) {
  for (auto it = orbs_.begin(); it != orbs_.end(); ++it) {
    if (it->second == orb) {
      orbs_.erase(it);
      return orb;
    }
  }
  return nullptr;
}

TAO_ORB_Core *TAO_ORB_Table::newest_live_core() const {
  for (auto it = orbs_.rbegin(); it != orbs_.rend(); ++it)
    if (!it->second->orb_core()->is_destroyed()) return it->second->orb_core();
  return nullptr;
}

// The default core is the table's newest live one: defined here, so that
// the table calls the core and never the other way round.
TAO_ORB_Core *TAO_ORB_Core::default_core() {
  TAO_ORB_Table &t = TAO_ORB_Table::instance();
  std::lock_guard<std::mutex> g(t.lock());
  return t.newest_live_core();
}

TAO_ORB_Core *TAO_ORB_Core::default_core_dup() {
  TAO_ORB_Table &t = TAO_ORB_Table::instance();
  std::lock_guard<std::mutex> g(t.lock());
  TAO_ORB_Core *core = t.newest_live_core();
  if (core) core->_incr_refcnt();
  return core;
}
